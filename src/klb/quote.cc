// Terminal-safe quoting of page and KLB text.
#include "klb/Quote.h"

namespace klb {

std::string QuoteText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "\"";
  s.reserve(text.size() + 2);
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      s += "\\x";
      s += kDigits[c >> 4];
      s += kDigits[c & 0xF];
    } else if (c < 0x80) {
      s += static_cast<char>(c);
    } else {  // Latin-1 to UTF-8
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s + "\"";
}

}  // namespace klb
