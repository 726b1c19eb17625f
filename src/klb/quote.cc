// Terminal-safe quoting of page and KLB text.
#include "klb/Quote.h"

#include <cstdint>

namespace kelp::klb {
namespace {

// Lower-case digits, so escapes look like "\x1b".
constexpr char kDigits[] = "0123456789abcdef";

// Appends a four-character escape: 0x1B becomes "\x1b" and 0xC2 becomes "\xc2".
void AppendHex(std::string& s, unsigned char c) {
  s += "\\x";
  s += kDigits[c >> 4];
  s += kDigits[c & 0xF];
}

// Bytes of the valid UTF-8 sequence that starts text[i] (2 to 4), or 0.
size_t Utf8Length(std::string_view text, size_t i, uint32_t* codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t n = 0;
  uint32_t cp = 0;
  // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are rejected because they can only start overlong or
  // out-of-range sequences.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid.
  if (text.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  // Indexed by length, this rejects overlong forms. For example, E0 80 80 decodes to 0, which is
  // below 0x800, so it gives 0. Surrogates and values above U+10FFFF are rejected too.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codePoint = cp;
  return n;
}

}  // namespace

// Text whose bytes are all printable ASCII other than '"' and '\' is returned unchanged. Anything
// else is returned by QuoteText in double quotes, so quoted output can be told apart from plain
// output.
std::string SafeText(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return QuoteText(text);
  }
  return std::string(text);
}

// Keeps printable ASCII and valid UTF-8 sequences whose code point is at least U+00A0. It writes
// every other byte as a \x escape: controls, DEL, invalid bytes one at a time, and C1 controls,
// all of whose bytes are escaped. For example, C2 85 becomes "\xc2\x85".
std::string EscapeControls(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t n = c >= 0x80 ? Utf8Length(text, i, &cp) : 0;
    if (n != 0 && cp >= 0xA0) {
      s.append(text.substr(i, n));
      i += n;
      continue;
    }
    const size_t bad = n != 0 ? n : 1;  // a C1 control keeps all its bytes
    for (size_t k = 0; k < bad; ++k) AppendHex(s, static_cast<unsigned char>(text[i + k]));
    i += bad;
  }
  return s;
}

// Treats each byte as Latin-1. The first pass counts the exact output size: 2 for a quote or
// backslash, 4 for a control or C1 byte, 1 for other ASCII and 2 for a high byte. For example, the
// byte E9 comes out as C3 A9.
std::string QuoteText(std::string_view text) {
  size_t size = 2;  // reserved exactly: a page's text can run to megabytes
  for (unsigned char c : text) {
    size += (c == '"' || c == '\\') ? 2 : (c < 0x20 || (c >= 0x7F && c < 0xA0)) ? 4 : c < 0x80 ? 1 : 2;
  }
  std::string s;
  s.reserve(size);
  s += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      AppendHex(s, c);
    } else if (c < 0x80) {
      s += static_cast<char>(c);
    } else {  // Latin-1 to UTF-8
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  s += '"';
  return s;
}

}  // namespace kelp::klb
