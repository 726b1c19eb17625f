// Whole pages through the public interface: what the tokenizer makes of
// comments, declarations, odd tags, literal-text elements, option values
// and malformed or hostile sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelpEncoder/page_encoding.h"
#include "frame/KelpEncoder.h"

namespace {

using kelp::test::B;
using kelp::test::EncodePage;
using kelp::test::kEnd;
using kelp::test::Page;

TEST(TokenizerPages, CommentsDeclarationsAndOddTags) {
  const struct {
    const char* what;
    std::string html;
    std::string bytes;
  } cases[] = {
      {"doctype and comments",
       "<!DOCTYPE html><!-- <title>No</title> -- x --><title>T</title>"
       "a<!-->b",
       B("T\x00" "ab") + kEnd},
      {"> inside quotes ends the tag", "<b title=\"x>y\">z</b>",
       B("\x00\x01\x05y\">z\x00") + kEnd},
      {"spaces and case in tag names", "< B >x</ b >y",
       B("\x00\x01\x05x\x00y") + kEnd},
      {"self-closing forms are unknown tags", "a<br/>b<p/>c", B("\x00" "abc") + kEnd},
      {"unclosed comment drops the rest", "a<!-- <b>b</b>", B("\x00" "a") + kEnd},
      {"implied body", " \r\n hello", B("\x00hello") + kEnd},
      {"script content is not raw text",
       "<script>if (a<b) x();</script>rest", B("\x00") + kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Page page = EncodePage(c.html);
    // ASSERT_EQ returns from the whole test body, so a page that fails to encode also skips every
    // case after it in the table.
    ASSERT_EQ(page.code, 0);
    EXPECT_EQ(page.bytes, c.bytes);
  }
}

// In both pages, tags inside the literal element are expected back as plain text. After plaintext,
// the line feed before the u tag appears as a single space in the expected bytes.
TEST(TokenizerPages, LiteralTags) {
  const Page area = EncodePage(
      "<form action=/f><textarea name=t>a<b>c</b>d</textarea>e</form>");
  ASSERT_EQ(area.code, 0);
  EXPECT_EQ(area.bytes, B("\x00\x01\x21\x00\x00\x00"
                          "\x01\x29\x00\x02\x00\x14\x00"
                          "a<b>c</b>d\x00" "e\x00") +
                            kEnd);

  const Page plain = EncodePage("x<plaintext>a<i>b</i>\n<u>c");
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(plain.bytes, B("\x00x\x0C\x01\x14" "a\x01\x06<i>b\x00 "
                           "\x01\x07<u>c") +
                             kEnd);
}

TEST(TokenizerPages, OptionValues) {
  // The encoder is built here rather than inside EncodePage so that the form-field table it fills
  // can be read after the page is encoded.
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Page page =
      EncodePage(e, "<form action=/f><select name=colour>"
                    "<option> Red </option><option>A<i>B</i>C</select></form>");
  ASSERT_EQ(page.code, 0);
  EXPECT_EQ(page.bytes, B("\x00\x01\x21\x00\x00\x00\x01\x2A\x00\x00\x00"
                          "\x01\x2BRed\x00\x01\x2B" "ABC\x00\x00\x00") +
                            kEnd);
  std::vector<std::string> values;
  char *type, *name, *value;
  // Indexes run from 0 until KelpGetFormFieldInfo returns nonzero, so the vector ends up holding
  // every field of form 0, in order.
  for (unsigned long i = 0;
       e.KelpGetFormFieldInfo(0, i, &type, &name, &value) == 0; ++i) {
    values.push_back(std::string(type) + "/" + name + "/" + value);
  }
  // Option text is trimmed, so " Red " gives "Red". An option holding an inline tag records one
  // value per text run, so "A<i>B</i>C" yields A, B and C as separate values.
  EXPECT_EQ(values, (std::vector<std::string>{
                        "SELECT/colour/Red", "SELECT/colour/A",
                        "SELECT/colour/B", "SELECT/colour/C"}));
}

// Form controls inside PRE: options still record their text, and the end
// tag of a text area closes it without being shown.
TEST(TokenizerPages, FormControlsInsidePre) {
  const struct {
    const char* what;
    std::string html;
    std::string bytes;
    std::vector<std::string> fields;  // type/name/value
  } cases[] = {
      {"option text", "<pre><form action=x><select name=s><option>Red</select></form></pre>",
       B("\x00\x01\x14\x01\x21\x00\x00\x00\x01\x2A\x00\x00\x00"
         "\x01\x2BRed\x00\x00\x00\x00\x0C") + kEnd,
       {"SELECT/s/Red"}},
      {"text area end tag", "<pre><form action=x><textarea name=t>a</textarea>b</form></pre>",
       B("\x00\x01\x14\x01\x21\x00\x00\x00\x01\x29\x00\x02\x00\x14\x00"
         "a\x00" "b\x00\x00\x0C") + kEnd,
       {"TEXTAREA/t/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own encoder, so the field list read below holds only the fields of that
    // case's page.
    KelpEncoder e(nullptr, 0, nullptr, 0);
    const Page page = EncodePage(e, c.html);
    ASSERT_EQ(page.code, 0);
    EXPECT_EQ(page.bytes, c.bytes);
    std::vector<std::string> fields;
    char *type, *name, *value;
    for (unsigned long i = 0;
         e.KelpGetFormFieldInfo(0, i, &type, &name, &value) == 0; ++i) {
      fields.push_back(std::string(type) + "/" + name + "/" + value);
    }
    EXPECT_EQ(fields, c.fields);
  }
}

// Line feeds are counted once, also inside tags shown as text area content:
// the line number stands at the last line of each page.
TEST(TokenizerPages, LineFeedsCountOnceInLiteralTags) {
  const struct {
    const char* html;
    int lines;
  } cases[] = {
      {"<form action=x><textarea name=t><b\nc></textarea></form>", 2},
      {"<form action=x><textarea name=t>\n<b\n\nc>\n</textarea></form>\n", 6},
      {"x<plaintext>a<i\n>b", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    KelpEncoder e(nullptr, 0, nullptr, 0);
    ASSERT_EQ(EncodePage(e, c.html).code, 0);
    // The line number ends at the count of line feeds plus one. The second page has five line
    // feeds, one of them inside the shown b tag and two together, each counted once, which gives
    // 6.
    EXPECT_EQ(e.lineNumber, c.lines);
  }
}

TEST(TokenizerPages, TruncatedSourcesFail) {
  // Truncation right after "<" or "</", with or without trailing spaces, reports
  // kelpErrUnexpectedEnd through the page interface in every case.
  EXPECT_EQ(EncodePage("text<b").code, kelpErrUnexpectedEnd);
  EXPECT_EQ(EncodePage("text<").code, kelpErrUnexpectedEnd);
  // Cut right after "</": an unexpected end too, never the bare -1.
  EXPECT_EQ(EncodePage("text</").code, kelpErrUnexpectedEnd);
  EXPECT_EQ(EncodePage("text</  ").code, kelpErrUnexpectedEnd);
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string html = "line1\nline2\n<b\n";
  EXPECT_EQ(EncodePage(e, html).code, kelpErrUnexpectedEnd);
  // The source holds three line feeds, all consumed before the cut tag fails, so the line number
  // stands at 4 when the error comes back.
  EXPECT_EQ(e.lineNumber, 4);
}

// Any return code besides 0, kelpErrMemory and kelpErrUnexpectedEnd fails the test, as does a
// crash. The pages cover deep nesting, unclosed containers, a huge tag, every byte value and stray
// brackets.
TEST(TokenizerPages, MalformedPagesEncodeWithoutCrashing) {
  std::vector<std::string> pages;
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += "<font><div>";
  pages.push_back(nested + "deep");

  std::string unclosed;
  for (int i = 0; i < 2000; ++i) unclosed += "<table><tr><td><ul><li><b>x";
  pages.push_back(unclosed);

  // 2 << 20 puts 2,097,152 'a' bytes inside a single tag.
  pages.push_back("<b " + std::string(2 << 20, 'a') + ">x</b>");
  // Stored pages are at most 64 KiB; a longer text run is covered by the
  // pass tests.
  pages.push_back("<p>" + std::string(60000, 'y') + "</p>");

  std::string stray;
  for (int c = 1; c < 256; ++c) stray += static_cast<char>(c);
  pages.push_back(stray + stray);
  // The explicit length keeps the NUL and the bytes after it in the string, where a plain literal
  // would stop at the NUL.
  pages.push_back(std::string("<b>a\0</b>c", 10));
  pages.push_back(std::string("<b\0>x", 5));
  pages.push_back("<<<>><</><!><! ><a<b<c>>></></p></table>");

  for (const std::string& html : pages) {
    SCOPED_TRACE(html.substr(0, 30));
    const Page page = EncodePage(html);
    EXPECT_TRUE(page.code == 0 || page.code == kelpErrMemory ||
                page.code == kelpErrUnexpectedEnd)
        << page.code;
    if (page.code == 0) {
      // Even for these pages, a successful encoding still closes with the kEnd marker.
      EXPECT_EQ(page.bytes.substr(page.bytes.size() - 2), kEnd);
    }
  }
}

TEST(TokenizerPages, LongTextRunIsKeptWhole) {
  const std::string text(60000, 'q');
  // The p element is never closed, so the text runs to the end of the source.
  const Page page = EncodePage("<p>" + text);
  ASSERT_EQ(page.code, 0);
  // EXPECT_TRUE with == is used instead of EXPECT_EQ, so a failure prints only the size rather
  // than two 60000-byte strings. The run must come out whole after the leading byte.
  EXPECT_TRUE(page.bytes == B("\x00") + text + kEnd) << page.bytes.size();
}

TEST(TokenizerPages, NulInsideThePageEndsIt) {
  // The explicit length of 10 carries the NUL into the page.
  const Page page = EncodePage(std::string("<b>a\0</b>c", 10));
  ASSERT_EQ(page.code, 0);
  // Nothing after the NUL reaches the bytes, neither the end tag nor "c", yet the code is still 0.
  EXPECT_EQ(page.bytes, B("\x00\x01\x05" "a") + kEnd);
}

}  // namespace
