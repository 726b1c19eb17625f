// Readable text of pages: quoting, resolved links, images, indentation.
#include "host/PagePrinter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kelp {
namespace {

using Bytes = std::vector<uint8_t>;

// Page 0 gets one external link at index 0, and the file has two resources. So resource 1 and
// external link 0 resolve to names, while any higher index finds nothing.
klb::KlbFile FileWithTwoResources() {
  klb::KlbFile f;
  f.resources.resize(2);
  f.resources[0].name = "index.html";
  f.resources[1].name = "sub/next.html";
  f.pages.resize(2);
  f.pages[0].links = {{"http://example.org/a#b", 7}};
  return f;
}

// Prints page 0 into a temporary file, rewinds it and reads it back, so the text is whatever
// PrintPage wrote, even when it stopped partway.
std::string Print(const Bytes& page, std::string* error) {
  std::FILE* f = std::tmpfile();
  const klb::KlbFile file = FileWithTwoResources();
  const bool ok = PrintPage(f, file, 0, page, error);
  std::rewind(f);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f) != nullptr) text += buf;
  std::fclose(f);
  // Only a successful print clears the message, so a failure keeps its reason and a success
  // compares equal to the empty string.
  if (ok) error->clear();
  return text;
}

TEST(PagePrinter, QuotesTextReadably) {
  // Quotes and backslashes inside the text are each escaped with a backslash, and the whole is
  // wrapped in double quotes.
  EXPECT_EQ(QuoteText("a \"b\"\\"), "\"a \\\"b\\\"\\\\\"");
  // A control byte becomes a two-digit \x escape, while the single byte 0xE9 comes out as its
  // two-byte UTF-8 encoding C3 A9.
  EXPECT_EQ(QuoteText(std::string("\x07x\xE9", 3)), "\"\\x07x\xC3\xA9\"");
}

TEST(PagePrinter, ResolvesLinksAndIndentsElements) {
  const Bytes page = {'T', 0,
                      1, 5, 'b', 0,                      // bold "b" end
                      1, 17, 1, 0x04, 0, 1,              // link internal 1
                      'n', 0,
                      1, 17, 0, 0x00, 0, 0, 0, 7,        // link external 0
                      'x', 0,
                      0x0D, 1, 113};
  std::string error;
  const std::string text = Print(page, &error);
  EXPECT_EQ(error, "");
  // Top-level elements are indented two spaces and their contents four, each closed by /end. The
  // internal link resolves to resource 1's name; the external one resolves to the URL in page 0's
  // link table.
  EXPECT_EQ(text,
            "  title \"T\"\n"
            "  bold\n"
            "    \"b\"\n"
            "  /end\n"
            "  link internal 1 -> sub/next.html on-device\n"
            "    \"n\"\n"
            "  /end\n"
            "  link external 0 -> http://example.org/a#b\n"
            "    \"x\"\n"
            "  /end\n"
            "  <line break>\n"
            "  end-of-page\n");
}

// Indexes beyond the file's tables do not fail; DescribeTag prints a "(no ...)" note in place of
// the target.
TEST(PagePrinter, DescribesImagesAndBrokenIndexes) {
  klb::KlbFile file = FileWithTwoResources();
  klb::Item item;
  item.kind = klb::ItemKind::kTag;
  item.code = 52;
  item.fields = {{"flags", false, 0x86, {}}, {"internal", false, 1, {}},
                 {"align", false, 4, {}}, {"border-1", false, 0, {}}};
  EXPECT_EQ(DescribeTag(item, file, 0),
            "img resource 1 -> sub/next.html align=middle border=1");
  item.fields = {{"flags", false, 0x80, {}}, {"internal", false, 9, {}}};
  EXPECT_EQ(DescribeTag(item, file, 0), "img resource 9 -> (no resource 9)");
  item.code = 17;
  item.fields = {{"target-flags", false, 0, {}}, {"link-flags", false, 0, {}},
                 {"external", false, 3, {}}, {"hash", false, 0, {}}};
  EXPECT_EQ(DescribeTag(item, file, 0), "link external 3 -> (no external link 3)");
  item.code = 26;
  item.fields = {{"style", false, 4, {}}, {"start-1", false, 9, {}}};
  // As with border-1 above, a field named with -1 is printed one higher: start-1 of 9 gives
  // start=10.
  EXPECT_EQ(DescribeTag(item, file, 0), "ol type=a start=10");
}

TEST(PagePrinter, StopsAtADamagedRecord) {
  std::string error;
  // The input stops in the middle of a record after the text "ok". That text is still printed, and
  // the error names the field it could not read.
  const std::string text = Print({0, 'o', 'k', 1, 4}, &error);
  EXPECT_NE(text.find("\"ok\""), std::string::npos);
  EXPECT_NE(error.find("font-size"), std::string::npos) << error;
}

}  // namespace
}  // namespace kelp
