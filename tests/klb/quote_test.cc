// Terminal-safe text: quoting of page text, names shown plain only when
// harmless, whole messages with their control characters escaped.
#include "klb/Quote.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp::klb {
namespace {

TEST(Quote, EveryFormAgainstItsExpectedText) {
  struct Case {
    std::string in;
    const char* quoted;
    const char* safe;
    const char* escaped;
  };
  const Case cases[] = {
      {"a/b.html", "\"a/b.html\"", "a/b.html", "a/b.html"},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\"", "\"say \\\"hi\\\"\\\\\"", "say \"hi\"\\"},
      {"http://evil/\x1b]0;PWNED\x07", "\"http://evil/\\x1b]0;PWNED\\x07\"",
       "\"http://evil/\\x1b]0;PWNED\\x07\"", "http://evil/\\x1b]0;PWNED\\x07"},
      {"\x7f", "\"\\x7f\"", "\"\\x7f\"", "\\x7f"},
      // Latin-1: a C1 control and an accented letter.
      {"\x9b" "31m\xe9", "\"\\x9b31m\xc3\xa9\"", "\"\\x9b31m\xc3\xa9\"", "\\x9b31m\\xe9"},
      // UTF-8: a letter is kept in messages, an encoded C1 control is not.
      {"\xc3\xa9\xc2\x9b", "\"\xc3\x83\xc2\xa9\xc3\x82\\x9b\"",
       "\"\xc3\x83\xc2\xa9\xc3\x82\\x9b\"", "\xc3\xa9\\xc2\\x9b"},
      {"\xe2\x80\x99 \xf0\x9f\x98\x80", nullptr, nullptr, "\xe2\x80\x99 \xf0\x9f\x98\x80"},
      // Overlong, surrogate and cut sequences are not UTF-8.
      {"\xc0\xaf\xed\xa0\x80\xe2\x80", nullptr, nullptr,
       "\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x80"},
      {"", "\"\"", "", ""},
  };
  for (const Case& c : cases) {
    if (c.quoted != nullptr) {
      EXPECT_EQ(QuoteText(c.in), c.quoted) << c.in;
    }
    if (c.safe != nullptr) {
      EXPECT_EQ(SafeText(c.in), c.safe) << c.in;
    }
    EXPECT_EQ(EscapeControls(c.in), c.escaped) << c.in;
  }
}

}  // namespace
}  // namespace kelp::klb
