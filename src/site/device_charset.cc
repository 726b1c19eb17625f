// Finding a source's character set and converting the source to the
// device's bytes: iconv decodes, the bytes for Windows-1252's characters come
// from iconv too, and characters without a device byte get their nearest
// form (CharacterTables.h, then iconv's transliteration, then '?').
#include "site/DeviceCharset.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "site/CharacterTables.h"
#include "html/entities.h"

namespace kelp {
namespace {

// iconv's name for UTF-32 in this machine's byte order, so that its output
// can be read as char32_t.
constexpr const char* kUtf32 =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr const char* kWindows1252 = "WINDOWS-1252";
constexpr const char* kUtf8 = "UTF-8";

// An iconv conversion descriptor, closed on destruction.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much of `in` as fits into `out`; advances both. Returns 0 or
  // the errno of the stop (E2BIG: out full, EILSEQ/EINVAL: a bad sequence).
  int Convert(std::string_view& in, char*& out, size_t& outLeft) {
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    const size_t result = iconv(cd_, &inPtr, &inLeft, &out, &outLeft);
    const int stop = result == static_cast<size_t>(-1) ? errno : 0;
    in.remove_prefix(in.size() - inLeft);
    return stop;
  }

 private:
  iconv_t cd_;
};

// ---- Character set names -----------------------------------------------

struct LabelAlias {
  std::string_view label;  // lower case
  const char* codec;       // iconv's name
};

// Labels that browsers read as another character set than their name says,
// and labels glibc's iconv does not know. Latin-1 and ASCII pages are read
// as Windows-1252, whose characters at 0x80..0x9F such pages rely on.
constexpr LabelAlias kLabelAliases[] = {
    {"ansi_x3.4-1968", kWindows1252},
    {"ascii", kWindows1252},
    {"big5", "BIG5-HKSCS"},
    {"chinese", "GBK"},
    {"cn-big5", "BIG5-HKSCS"},
    {"cp1252", kWindows1252},
    {"cp819", kWindows1252},
    {"csisolatin1", kWindows1252},
    {"csshiftjis", "CP932"},
    {"euc-kr", "CP949"},
    {"gb2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"ibm819", kWindows1252},
    {"iso-8859-1", kWindows1252},
    {"iso-8859-11", "WINDOWS-874"},
    {"iso-8859-9", "WINDOWS-1254"},
    {"iso-ir-100", kWindows1252},
    {"iso8859-1", kWindows1252},
    {"iso8859-9", "WINDOWS-1254"},
    {"iso88591", kWindows1252},
    {"iso_8859-1", kWindows1252},
    {"iso_8859-1:1987", kWindows1252},
    {"iso_8859-9", "WINDOWS-1254"},
    {"ks_c_5601-1987", "CP949"},
    {"l1", kWindows1252},
    {"l5", "WINDOWS-1254"},
    {"latin1", kWindows1252},
    {"latin5", "WINDOWS-1254"},
    {"ms_kanji", "CP932"},
    {"shift_jis", "CP932"},
    {"sjis", "CP932"},
    {"tis-620", "WINDOWS-874"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", kUtf8},
    {"us-ascii", kWindows1252},
    {"utf-16", "UTF-16LE"},
    {"utf8", kUtf8},
    {"windows-1252", kWindows1252},
    {"windows-31j", "CP932"},
    {"windows-949", "CP949"},
    {"x-cp1252", kWindows1252},
    {"x-gbk", "GBK"},
    {"x-sjis", "CP932"},
    {"x-user-defined", kWindows1252},
    {"x-x-big5", "BIG5-HKSCS"},
};
static_assert(std::ranges::is_sorted(kLabelAliases, {}, &LabelAlias::label));

constexpr size_t kMaxLabelLength = 40;

// The two character sets nearly every page is in; iconv's support for them
// is checked once (Windows1252High) instead of for every page.
bool IsAlwaysPresent(std::string_view codec) { return codec == kUtf8 || codec == kWindows1252; }

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsHtmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsHtmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

// iconv's name for a label, if iconv can decode it. Only letters, digits
// and ".:_-" are accepted, so that a page cannot hand iconv options
// ("//IGNORE") or its special names.
std::optional<std::string> CodecOf(std::string_view label) {
  label = TrimSpace(label);
  if (label.empty() || label.size() > kMaxLabelLength) return std::nullopt;
  std::string lower;
  for (const char c : label) {
    if (!IsAsciiAlnum(c) && c != '.' && c != ':' && c != '_' && c != '-') return std::nullopt;
    lower += AsciiLower(c);
  }
  if (lower == "char" || lower == "wchar_t") return std::nullopt;
  std::string codec = lower;
  const auto* alias =
      std::ranges::lower_bound(kLabelAliases, std::string_view(lower), {}, &LabelAlias::label);
  if (alias != std::end(kLabelAliases) && alias->label == lower) {
    codec = alias->codec;
  } else {
    std::ranges::transform(codec, codec.begin(), [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    });
  }
  if (!IsAlwaysPresent(codec) && !Iconv(kUtf32, codec.c_str()).ok()) return std::nullopt;
  return codec;
}

// Whether a character set writes ASCII as ASCII, as a charset named inside
// the page must (the page was read as ASCII to find the name).
bool IsAsciiCompatible(const std::string& codec) {
  Iconv cd(kUtf8, codec.c_str());
  constexpr std::string_view kProbe = "<meta charset=\"a-Z_0.9\"/>";
  std::array<char, 64> buffer{};
  std::string_view in = kProbe;
  char* out = buffer.data();
  size_t outLeft = buffer.size();
  if (!cd.ok() || cd.Convert(in, out, outLeft) != 0 || !in.empty()) return false;
  return std::string_view(buffer.data(), static_cast<size_t>(out - buffer.data())) == kProbe;
}

// The codec for a charset named inside a page: UTF-16 names mean UTF-8
// there (the page could not be read as ASCII otherwise), and a charset that
// does not keep ASCII is passed over.
std::optional<std::string> InPageCodecOf(std::string_view label) {
  auto codec = CodecOf(label);
  if (!codec) return std::nullopt;
  if (codec->starts_with("UTF-16")) return std::string(kUtf8);
  if (!IsAlwaysPresent(*codec) && !IsAsciiCompatible(*codec)) return std::nullopt;
  return codec;
}

// ---- Finding the character set -----------------------------------------

struct Detection {
  std::string label;
  std::string codec;
  CharsetSource source = CharsetSource::kDefault;
  size_t bomLength = 0;
};

std::optional<Detection> FromBom(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) return Detection{"UTF-8", kUtf8, CharsetSource::kBom, 3};
  if (s.starts_with("\xFF\xFE")) return Detection{"UTF-16LE", "UTF-16LE", CharsetSource::kBom, 2};
  if (s.starts_with("\xFE\xFF")) return Detection{"UTF-16BE", "UTF-16BE", CharsetSource::kBom, 2};
  return std::nullopt;
}

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view lowerWord) {
  if (at > s.size() || s.size() - at < lowerWord.size()) return false;
  for (size_t i = 0; i < lowerWord.size(); ++i) {
    if (AsciiLower(s[at + i]) != lowerWord[i]) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view s, std::string_view lowerWord) {
  return s.size() == lowerWord.size() && StartsWithNoCase(s, 0, lowerWord);
}

// Reads the attributes of a tag in the prescan window, the way browsers do
// when they look for a charset before parsing.
class TagAttributes {
 public:
  enum class Step { kAttribute, kTagEnd, kWindowEnd };

  TagAttributes(std::string_view window, size_t& at) : s_(window), at_(at) {}

  // The next attribute into name (lower case) and value; kTagEnd at '>',
  // kWindowEnd when the window ends first.
  Step Next(std::string& name, std::string& value) {
    name.clear();
    value.clear();
    while (at_ < s_.size() && (IsHtmlSpace(s_[at_]) || s_[at_] == '/')) ++at_;
    if (at_ >= s_.size()) return Step::kWindowEnd;
    if (s_[at_] == '>') return Step::kTagEnd;
    for (;; ++at_) {
      if (at_ >= s_.size()) return Step::kWindowEnd;
      const char c = s_[at_];
      if (c == '=' && !name.empty()) break;
      if (IsHtmlSpace(c)) {
        while (at_ < s_.size() && IsHtmlSpace(s_[at_])) ++at_;
        if (at_ >= s_.size()) return Step::kWindowEnd;
        if (s_[at_] != '=') return Step::kAttribute;
        break;
      }
      if (c == '/' || c == '>') return Step::kAttribute;
      name += AsciiLower(c);
    }
    ++at_;  // the '='
    while (at_ < s_.size() && IsHtmlSpace(s_[at_])) ++at_;
    if (at_ >= s_.size()) return Step::kWindowEnd;
    const char quote = s_[at_];
    if (quote == '"' || quote == '\'') {
      const size_t close = s_.find(quote, at_ + 1);
      if (close == std::string_view::npos) return Step::kWindowEnd;
      value.assign(s_.substr(at_ + 1, close - at_ - 1));
      at_ = close + 1;
      return Step::kAttribute;
    }
    while (at_ < s_.size() && !IsHtmlSpace(s_[at_]) && s_[at_] != '>') value += s_[at_++];
    return at_ >= s_.size() ? Step::kWindowEnd : Step::kAttribute;
  }

 private:
  std::string_view s_;
  size_t& at_;
};

// The charset named by a Content-Type value ("text/html; charset=utf-8").
std::optional<std::string_view> CharsetOfContentType(std::string_view value) {
  size_t at = 0;
  for (;;) {
    size_t found = std::string_view::npos;
    for (size_t i = at; i + 7 <= value.size(); ++i) {
      if (StartsWithNoCase(value, i, "charset")) {
        found = i;
        break;
      }
    }
    if (found == std::string_view::npos) return std::nullopt;
    at = found + 7;
    while (at < value.size() && IsHtmlSpace(value[at])) ++at;
    if (at >= value.size() || value[at] != '=') continue;
    ++at;
    while (at < value.size() && IsHtmlSpace(value[at])) ++at;
    if (at >= value.size()) return std::nullopt;
    const char quote = value[at];
    if (quote == '"' || quote == '\'') {
      const size_t close = value.find(quote, at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      return value.substr(at + 1, close - at - 1);
    }
    size_t end = at;
    while (end < value.size() && !IsHtmlSpace(value[end]) && value[end] != ';') ++end;
    return value.substr(at, end - at);
  }
}

// The charset of the first <meta> in the window that names one iconv can
// use, outside comments.
std::optional<Detection> FromMeta(std::string_view s) {
  size_t at = 0;
  std::string name;
  std::string value;
  while ((at = s.find('<', at)) != std::string_view::npos) {
    if (s.compare(at, 4, "<!--") == 0) {
      const size_t end = s.find("-->", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
      continue;
    }
    if (StartsWithNoCase(s, at, "<meta") && at + 5 < s.size() &&
        (IsHtmlSpace(s[at + 5]) || s[at + 5] == '/')) {
      at += 5;
      TagAttributes attributes(s, at);
      bool gotPragma = false;
      std::optional<Detection> found;
      std::vector<std::string> seen;
      for (;;) {
        const auto step = attributes.Next(name, value);
        if (step == TagAttributes::Step::kWindowEnd) return std::nullopt;
        if (step == TagAttributes::Step::kTagEnd) break;
        if (std::ranges::find(seen, name) != seen.end()) continue;
        seen.push_back(name);
        if (name == "http-equiv") {
          if (EqualsNoCase(value, "content-type")) gotPragma = true;
        } else if (name == "content" && !found) {
          if (const auto label = CharsetOfContentType(value)) {
            if (auto codec = InPageCodecOf(*label)) {
              found = Detection{std::string(TrimSpace(*label)), *codec,
                                CharsetSource::kMetaHttpEquiv, 0};
            }
          }
        } else if (name == "charset" && !found) {
          if (auto codec = InPageCodecOf(value)) {
            found = Detection{std::string(TrimSpace(value)), *codec,
                              CharsetSource::kMetaCharset, 0};
          }
        }
      }
      if (found && (found->source == CharsetSource::kMetaCharset || gotPragma)) return found;
      continue;
    }
    if (at + 1 < s.size() &&
        (IsAsciiAlpha(s[at + 1]) ||
         (s[at + 1] == '/' && at + 2 < s.size() && IsAsciiAlpha(s[at + 2])))) {
      // Any other tag: its attributes are stepped over, so that a '>' or a
      // "<meta" inside a quoted value does not count.
      while (at < s.size() && !IsHtmlSpace(s[at]) && s[at] != '>') ++at;
      TagAttributes attributes(s, at);
      TagAttributes::Step step;
      while ((step = attributes.Next(name, value)) == TagAttributes::Step::kAttribute) {
      }
      if (step == TagAttributes::Step::kWindowEnd) return std::nullopt;
      continue;  // at the '>'
    }
    if (at + 1 < s.size() &&
        (s[at + 1] == '!' || s[at + 1] == '/' || s[at + 1] == '?')) {
      const size_t end = s.find('>', at);
      if (end == std::string_view::npos) return std::nullopt;
      at = end;
    }
    ++at;
  }
  return std::nullopt;
}

// The encoding of an XML declaration at the start of the window.
std::optional<Detection> FromXmlDeclaration(std::string_view s) {
  if (!s.starts_with("<?xml") || s.size() < 6 || !IsHtmlSpace(s[5])) return std::nullopt;
  const size_t end = s.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = s.substr(0, end);
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return std::nullopt;
  size_t at = key + 8;
  while (at < declaration.size() && IsHtmlSpace(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
  ++at;
  while (at < declaration.size() && IsHtmlSpace(declaration[at])) ++at;
  if (at >= declaration.size()) return std::nullopt;
  const char quote = declaration[at];
  if (quote != '"' && quote != '\'') return std::nullopt;
  const size_t close = declaration.find(quote, at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view label = declaration.substr(at + 1, close - at - 1);
  auto codec = InPageCodecOf(label);
  if (!codec) return std::nullopt;
  return Detection{std::string(TrimSpace(label)), *codec, CharsetSource::kXmlDeclaration, 0};
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

Detection Detect(std::string_view source, bool isHtml, std::string_view declared) {
  if (auto bom = FromBom(source)) return *bom;
  if (!declared.empty()) {
    if (auto codec = CodecOf(declared)) {
      return Detection{std::string(TrimSpace(declared)), *codec, CharsetSource::kHttpHeader, 0};
    }
  }
  if (isHtml) {
    const std::string_view window = source.substr(0, kCharsetPrescanBytes);
    if (auto meta = FromMeta(window)) return *meta;
    if (auto xml = FromXmlDeclaration(window)) return *xml;
  }
  if (IsValidUtf8(source)) return Detection{"UTF-8", kUtf8, CharsetSource::kValidUtf8, 0};
  return Detection{"windows-1252", kWindows1252, CharsetSource::kDefault, 0};
}

// ---- Device bytes for characters ---------------------------------------

// The characters of Windows-1252's bytes 0x80..0x9F as iconv decodes them;
// 0 where the byte stands for none.
struct HighCharacters {
  std::array<char32_t, 32> of{};
  bool ok = false;
};

const HighCharacters& Windows1252High() {
  // The descriptor stays open for the life of the program: while one is
  // open, iconv keeps its Windows-1252 module loaded instead of loading it
  // again for every page.
  static Iconv cd(kUtf32, kWindows1252);
  static const HighCharacters table = [] {
    HighCharacters high;
    if (!cd.ok()) return high;
    for (size_t i = 0; i < high.of.size(); ++i) {
      const char byte = static_cast<char>(0x80 + i);
      std::string_view in(&byte, 1);
      char32_t c = 0;
      char* out = reinterpret_cast<char*>(&c);
      size_t outLeft = sizeof c;
      if (cd.Convert(in, out, outLeft) == 0 && outLeft == 0) high.of[i] = c;
      cd.Reset();
    }
    high.ok = high.of[0x93 - 0x80] == U'\u201C';
    return high;
  }();
  return table;
}

// The device byte showing c, or 0 when the device has none.
unsigned char DeviceByteOf(char32_t c, const HighCharacters& high) {
  if (c < 0x80) return IsDeviceTextByte(static_cast<unsigned char>(c)) ? static_cast<unsigned char>(c) : 0;
  if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < high.of.size(); ++i) {
    const auto byte = static_cast<unsigned char>(0x80 + i);
    if (high.of[i] == c && IsDeviceTextByte(byte)) return byte;
  }
  return 0;
}

// A C1 control character (U+0080..U+009F) stands for the Windows-1252
// character of its byte, as in numeric references and in pages converted
// from Windows-1252 as if it were Latin-1; 0 where that byte has none.
char32_t UnC1(char32_t c, const HighCharacters& high) {
  return (c >= 0x80 && c < 0xA0) ? high.of[c - 0x80] : c;
}

// Switches the calling thread's locale for the life of the object.
class ThreadLocale {
 public:
  explicit ThreadLocale(locale_t locale) : previous_(uselocale(locale)) {}
  ~ThreadLocale() { uselocale(previous_); }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

 private:
  locale_t previous_;
};

// iconv's transliteration to Windows-1252, which follows the locale of the
// calling thread: C.UTF-8 takes accents off letters, the C locale spells
// Cyrillic and Greek in Latin letters. Both are tried, in that order.
class Transliterator {
 public:
  Transliterator()
      : cd_("WINDOWS-1252//TRANSLIT", kUtf32),
        locales_{newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr),
                 newlocale(LC_CTYPE_MASK, "C", nullptr)} {}
  ~Transliterator() {
    for (locale_t locale : locales_) {
      if (locale != nullptr) freelocale(locale);
    }
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  // Device bytes for c, or nothing when iconv knows no form the device shows.
  std::optional<std::string> Of(char32_t c) {
    if (!cd_.ok()) return std::nullopt;
    for (locale_t locale : locales_) {
      if (locale == nullptr) continue;
      ThreadLocale use(locale);
      std::string_view in(reinterpret_cast<const char*>(&c), sizeof c);
      std::array<char, 32> buffer{};
      char* out = buffer.data();
      size_t outLeft = buffer.size();
      const int stop = cd_.Convert(in, out, outLeft);
      cd_.Reset();
      const std::string_view form(buffer.data(), static_cast<size_t>(out - buffer.data()));
      if (stop != 0 || form == "?") continue;
      if (std::ranges::all_of(form, [](char b) { return IsDeviceTextByte(static_cast<unsigned char>(b)); })) {
        return std::string(form);
      }
    }
    return std::nullopt;
  }

 private:
  Iconv cd_;
  std::array<locale_t, 2> locales_;
};

// The encoder's reading of a named reference at `text` (after the '&'): the
// first of its names that the text begins with, or empty.
std::string_view EncoderNameAt(std::string_view text) {
  for (const auto& entity : kBasicEntities) {
    if (text.starts_with(entity.name)) return entity.name;
  }
  for (const std::string_view name : kLatin1Entities) {
    if (text.starts_with(name)) return name;
  }
  return {};
}

// Characters looked back over for a reference that page text ends in: the
// longest reference name with its '&', and then some.
constexpr size_t kOpenReferenceLookback = 40;

// ASCII bytes the device shows as they are.
constexpr std::array<bool, 256> kKeptAscii = [] {
  std::array<bool, 256> kept{};
  for (unsigned c = 0; c < 0x80; ++c) kept[c] = IsDeviceTextByte(static_cast<unsigned char>(c));
  return kept;
}();

// Writes characters as device bytes and counts those that got a nearest
// form. In a page, a nearest form never writes '<', '>', '&' or a quote
// as such: each becomes a reference the encoder decodes.
class DeviceWriter {
 public:
  DeviceWriter(bool isHtml, const HighCharacters& high, DeviceText& text)
      : isHtml_(isHtml), high_(high), text_(text) {}

  std::string& out() { return text_.bytes; }

  // An ASCII control character: dropped, as the device drops it, except
  // that form feed and vertical tab become spaces (they separate words).
  void Control(unsigned char c) {
    CloseOpenReference();
    if (c == '\f' || c == '\v') text_.bytes += ' ';
  }

  // A character decoded from the source.
  void Character(char32_t c) {
    if (c < 0x80) {
      if (kKeptAscii[c]) {
        text_.bytes += static_cast<char>(c);
      } else {
        Control(static_cast<unsigned char>(c));
      }
      return;
    }
    c = UnC1(c, high_);
    if (c == 0) {
      CloseOpenReference();
      return;
    }
    if (const unsigned char byte = DeviceByteOf(c, high_)) {
      text_.bytes += static_cast<char>(byte);
      return;
    }
    Nearest(c);
  }

  // The character of a character reference that the encoder would not show
  // right. An ASCII character is written as a decimal reference, which the
  // encoder decodes in text and in attribute values alike.
  void Referenced(char32_t c) {
    CloseOpenReference();
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      Nearest(U'\uFFFD');
      return;
    }
    c = UnC1(c, high_);
    if (c == 0) return;
    if (c < 0x80) {
      if (IsDeviceTextByte(static_cast<unsigned char>(c))) AppendReference(c);
      return;
    }
    Character(c);
  }

  // A source byte that does not decode.
  void Undecodable() { Nearest(U'\uFFFD'); }

 private:
  // At least two digits, so that the reference is read even as the last
  // bytes of a page: the encoder needs three characters after "&#".
  void AppendReference(char32_t c) {
    text_.bytes += c < 10 ? "&#0" : "&#";
    text_.bytes += std::to_string(static_cast<uint32_t>(c));
    text_.bytes += ';';
  }

  // Called before a character is replaced or dropped. Page text that ends
  // in what a reference could begin with is closed, so that what follows
  // cannot extend it into another: "&", then "a" for "&#x101;", then "mp;"
  // must not read as "&amp;", nor "&#064", a dropped control, "8" as
  // "&#0648", nor "&para", a zero width space, "llel;" as "&parallel;".
  // A numeric reference gets its ';', a name the encoder reads gets a ';'
  // after the part it reads, and any other '&' becomes "&amp;".
  void CloseOpenReference() {
    if (!isHtml_) return;
    std::string& out = text_.bytes;
    const size_t stop = out.size() - std::min(out.size(), kOpenReferenceLookback);
    size_t k = out.size();
    while (k > stop && (IsAsciiAlnum(out[k - 1]) || out[k - 1] == '#')) --k;
    if (k == 0 || out[k - 1] != '&') return;
    const std::string_view tail = std::string_view(out).substr(k);
    if (tail.starts_with('#')) {
      const bool hex = tail.size() > 1 && (tail[1] == 'x' || tail[1] == 'X');
      size_t end = hex ? 2 : 1;
      while (end < tail.size() && (hex ? std::isxdigit(static_cast<unsigned char>(tail[end]))
                                       : std::isdigit(static_cast<unsigned char>(tail[end])))) {
        ++end;
      }
      if (end > (hex ? 2u : 1u)) {
        out.insert(k + end, 1, ';');
        return;
      }
    } else if (const std::string_view name = EncoderNameAt(tail); !name.empty()) {
      out.insert(k + name.size(), 1, ';');
      return;
    }
    out.insert(k, "amp;");
  }

  void Nearest(char32_t c) {
    CloseOpenReference();
    const std::string& form = FormOf(c);
    if (!form.empty()) ++text_.transliterated;
    for (const char b : form) {
      switch (b) {
        case '<': text_.bytes += isHtml_ ? "&lt;" : "<"; break;
        case '>': text_.bytes += isHtml_ ? "&gt;" : ">"; break;
        case '&': text_.bytes += isHtml_ ? "&amp;" : "&"; break;
        case '"': text_.bytes += isHtml_ ? "&quot;" : "\""; break;
        case '\'': text_.bytes += isHtml_ ? "&#39;" : "'"; break;
        default: text_.bytes += b; break;
      }
    }
  }

  const std::string& FormOf(char32_t c) {
    const auto cached = nearest_.find(c);
    if (cached != nearest_.end()) return cached->second;
    std::string form = "?";
    const auto* row = std::ranges::lower_bound(kNearestForms, c, {}, &NearestForm::codePoint);
    if (row != std::end(kNearestForms) && row->codePoint == c) {
      form = row->form;
    } else {
      if (!transliterator_) transliterator_.emplace();
      if (auto spelled = transliterator_->Of(c)) form = std::move(*spelled);
    }
    return nearest_.emplace(c, std::move(form)).first->second;
  }

  bool isHtml_;
  const HighCharacters& high_;
  DeviceText& text_;
  std::unordered_map<char32_t, std::string> nearest_;
  std::optional<Transliterator> transliterator_;
};

// Decodes `run` with `cd` and writes its characters. A byte that does not
// decode is written as '?', except in Windows-1252, where the five bytes
// without a character stand for control characters the device drops.
void DecodeRun(Iconv& cd, std::string_view run, bool windows1252, DeviceWriter& writer) {
  std::array<char32_t, 4096> buffer;
  while (!run.empty()) {
    char* out = reinterpret_cast<char*>(buffer.data());
    size_t outLeft = sizeof buffer;
    const int stop = cd.Convert(run, out, outLeft);
    const size_t count = (sizeof buffer - outLeft) / sizeof(char32_t);
    for (size_t i = 0; i < count; ++i) writer.Character(buffer[i]);
    if (stop == 0 || stop == E2BIG) continue;
    if (!windows1252) writer.Undecodable();
    run.remove_prefix(1);
    cd.Reset();
  }
}

bool Decode(std::string_view source, const std::string& codec, DeviceWriter& writer,
            std::string& error) {
  std::optional<Iconv> cd;
  const auto open = [&] {
    if (!cd) cd.emplace(kUtf32, codec.c_str());
    if (!cd->ok()) error = "iconv cannot convert from " + codec;
    return cd->ok();
  };
  const bool windows1252 = codec == kWindows1252;
  if (!IsAlwaysPresent(codec)) {
    if (!open()) return false;
    DecodeRun(*cd, source, windows1252, writer);
    return true;
  }
  // In UTF-8 and Windows-1252 every ASCII byte is a character of its own
  // and the runs of other bytes between them decode on their own: ASCII
  // text is copied without iconv.
  const auto byteAt = [&source](size_t i) { return static_cast<unsigned char>(source[i]); };
  std::string& out = writer.out();
  size_t at = 0;
  while (at < source.size()) {
    size_t end = at;
    while (end < source.size() && kKeptAscii[byteAt(end)]) ++end;
    out.append(source.substr(at, end - at));
    if (end == source.size()) break;
    if (byteAt(end) < 0x80) {
      writer.Control(byteAt(end));
      at = end + 1;
      continue;
    }
    at = end;
    while (end < source.size() && byteAt(end) >= 0x80) ++end;
    if (!open()) return false;
    DecodeRun(*cd, source.substr(at, end - at), windows1252, writer);
    at = end;
  }
  return true;
}

// ---- Character references ----------------------------------------------

// kReferenceNames' indexes in the order of their names, for binary search.
constexpr auto kReferenceOrder = [] {
  std::array<uint16_t, std::size(kReferenceNames)> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint16_t>(i);
  std::ranges::sort(order, {}, [](uint16_t i) { return kReferenceNames[i].name; });
  return order;
}();
static_assert(std::ranges::adjacent_find(kReferenceOrder, {}, [](uint16_t i) {
                return kReferenceNames[i].name;
              }) == kReferenceOrder.end(),
              "a reference name appears twice");

std::optional<char32_t> ReferencedCharacter(std::string_view name) {
  const auto* at = std::ranges::lower_bound(
      kReferenceOrder, name, {}, [](uint16_t i) { return kReferenceNames[i].name; });
  if (at == kReferenceOrder.end() || kReferenceNames[*at].name != name) return std::nullopt;
  return kReferenceNames[*at].codePoint;
}

static_assert(std::ranges::is_sorted(kNearestForms, {}, &NearestForm::codePoint));

// Digits of a decimal reference the encoder reads at most.
constexpr size_t kEncoderReferenceDigits = 7;
// Characters the encoder needs after "&#" to read a numeric reference.
constexpr size_t kEncoderReferenceMinTail = 3;

// Replaces, in converted page bytes, the references the encoder would show
// wrongly or not at all.
void ReplaceReferencesIn(DeviceWriter& writer, std::string_view text) {
  std::string& out = writer.out();
  size_t copied = 0;
  size_t at = 0;
  while ((at = text.find('&', at)) != std::string_view::npos) {
    const size_t start = at;
    ++at;
    if (at < text.size() && text[at] == '#') {
      size_t p = at + 1;
      const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
      if (hex) ++p;
      const size_t digitsStart = p;
      uint32_t value = 0;
      for (; p < text.size(); ++p) {
        const char c = text[p];
        int digit;
        if (c >= '0' && c <= '9') {
          digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
          digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
          digit = c - 'A' + 10;
        } else {
          break;
        }
        value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
      }
      const bool encoderReadsIt = text.size() - (at + 1) >= kEncoderReferenceMinTail;
      if (p == digitsStart) {
        // Not a reference, but the encoder would drop the "&#": the '&'
        // becomes a reference of its own.
        if (!encoderReadsIt) continue;
        out.append(text.substr(copied, start - copied));
        writer.Referenced('&');
        copied = start + 1;
        continue;
      }
      const size_t end = (p < text.size() && text[p] == ';') ? p + 1 : p;
      const bool encoderShowsIt = !hex && encoderReadsIt && p - digitsStart <= kEncoderReferenceDigits &&
                                  value <= 0xFF && IsDeviceTextByte(static_cast<unsigned char>(value));
      if (encoderShowsIt) continue;
      out.append(text.substr(copied, start - copied));
      writer.Referenced(value);
      copied = at = end;
      continue;
    }
    size_t p = at;
    while (p < text.size() && IsAsciiAlnum(text[p])) ++p;
    if (p == at || p >= text.size() || text[p] != ';') continue;
    const std::string_view name = text.substr(at, p - at);
    if (EncoderNameAt(text.substr(at)).size() == name.size()) continue;
    const auto character = ReferencedCharacter(name);
    if (!character) continue;
    out.append(text.substr(copied, start - copied));
    writer.Referenced(*character);
    copied = at = p + 1;
  }
  out.append(text.substr(copied));
}

void ReplaceReferences(DeviceWriter& writer, std::string_view text) {
  ReplaceReferencesIn(writer, text);
  // A reference kept because enough of the page followed it for the
  // encoder to read it may have lost what followed ("&#9" before a
  // reference to a character the device lacks, which is dropped): the
  // page's last bytes are read again as the end of the page they now are.
  std::string& out = writer.out();
  const size_t window = kEncoderReferenceMinTail + 1;
  const size_t open = out.find("&#", out.size() - std::min(out.size(), window));
  if (open == std::string::npos) return;
  const std::string tail = out.substr(open);
  out.resize(open);
  ReplaceReferencesIn(writer, tail);
}

}  // namespace

bool ConvertToDeviceCharset(std::string_view source, bool isHtml,
                            std::string_view declaredCharset, DeviceText& out,
                            std::string& error) {
  try {
    const HighCharacters& high = Windows1252High();
    if (!high.ok) {
      error = "iconv cannot convert from Windows-1252";
      return false;
    }
    Detection detection = Detect(source, isHtml, declaredCharset);
    out = DeviceText{};
    out.charset = std::move(detection.label);
    out.source = detection.source;
    DeviceWriter writer(isHtml, high, out);
    out.bytes.reserve(source.size());
    if (!Decode(source.substr(detection.bomLength), detection.codec, writer, error)) return false;
    if (isHtml && out.bytes.find('&') != std::string::npos) {
      // References are replaced in a second pass over the converted bytes,
      // where each is ASCII whatever the source's character set was.
      std::string converted;
      converted.swap(out.bytes);
      out.bytes.reserve(converted.size());
      ReplaceReferences(writer, converted);
    }
    return true;
  } catch (const std::bad_alloc&) {
    error = "out of memory converting to the device's character set";
    return false;
  }
}

std::string_view CharsetSourceName(CharsetSource source) {
  switch (source) {
    case CharsetSource::kHttpHeader: return "HTTP header";
    case CharsetSource::kBom: return "byte order mark";
    case CharsetSource::kMetaCharset: return "meta charset";
    case CharsetSource::kMetaHttpEquiv: return "meta http-equiv";
    case CharsetSource::kXmlDeclaration: return "XML declaration";
    case CharsetSource::kValidUtf8: return "valid UTF-8";
    case CharsetSource::kDefault: return "default";
  }
  return "default";
}

bool DeviceBytesToUtf8(std::string_view bytes, std::string& out, std::string& error) {
  Iconv cd(kUtf8, kWindows1252);
  if (!cd.ok()) {
    error = "iconv cannot convert from Windows-1252";
    return false;
  }
  out.clear();
  std::array<char, 4096> buffer;
  while (!bytes.empty()) {
    char* to = buffer.data();
    size_t toLeft = buffer.size();
    const int stop = cd.Convert(bytes, to, toLeft);
    out.append(buffer.data(), static_cast<size_t>(to - buffer.data()));
    if (stop == 0 || stop == E2BIG) continue;
    out += '?';  // one of the five bytes without a character
    bytes.remove_prefix(1);
    cd.Reset();
  }
  return true;
}

}  // namespace kelp
