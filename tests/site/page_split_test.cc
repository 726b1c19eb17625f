// Where a page too big for one record may be cut.
#include "site/PageSplit.h"
#include "site/SiteResolver.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp {
namespace {

// Each case gives the text expected after the head. The third case, with neither a head nor a body
// tag, expects the whole page, so HeadEnd gives 0 there. The fourth case has a `<body>` inside a
// comment and another inside a script string, and expects both to be passed over for the real
// `BODY` tag.
TEST(PageSplit, HeadEndsAfterBodyOrHead) {
  struct Case {
    const char* html;
    const char* afterHead;  // what follows the head
  };
  const Case cases[] = {
      {"<html><head><title>T</title></head><body class=x><p>a", "<p>a"},
      {"<head><title>T</title></head>\n<p>a<body>", "\n<p>a<body>"},
      {"<title>T</title><p>a", "<title>T</title><p>a"},
      {"<!-- <body> --><script>'<body>'</script><BODY>x", "x"},
  };
  for (const Case& c : cases) {
    const std::string_view html = c.html;
    // Because `substr(0)` is the whole string, a HeadEnd of 0 means the case expects the page
    // unchanged.
    EXPECT_EQ(html.substr(HeadEnd(html)), c.afterHead) << c.html;
  }
}

// BlockBoundaryBefore(html, from, limit) gives the offset of the start tag to cut before, or 0
// when there is none. Block tags match without regard to case, as `<DIV` shows. A `<p>` inside a
// comment and a `<div>` inside a script string must not count.
TEST(PageSplit, CutsOnlyBeforeBlockStartTags) {
  const std::string html =
      "<body><p>one <b>two</b></p><!-- <p> --><script>x='<div>'</script>"
      "<DIV id=a>three</div><style>p{}</style><span>four</span>";
  const size_t div = html.find("<DIV");
  const size_t p = html.find("<p>");
  struct Case {
    size_t from, limit, cut;
  };
  // With a limit of exactly `div`, the cut is still `div`, so the limit is inclusive. One byte
  // less falls back to the `<p>` at offset 6. With `from` at that `<p>` the result is 0, so a tag
  // at `from` itself is not a place to cut.
  const Case cases[] = {
      {0, html.size(), div},      // the last block tag before the limit
      {0, div, div},              // at the limit itself
      {0, div - 1, p},            // the comment and the script do not count
      {p, div - 1, 0},            // none after `from`
      {0, p - 1, 0},              // none before the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlockBoundaryBefore(html, c.from, c.limit), c.cut)
        << c.from << ".." << c.limit;
  }
}

// List items and rows are cut before only when no block tag is in range. Over the whole string,
// `<table>` wins over the later rows. With the limit one byte before the `<p>`, the second `<li>`
// is chosen rather than the first, showing the last one before the limit is taken.
TEST(PageSplit, ListItemsAndRowsOnlyWhenNoBlockIsThere) {
  const std::string html = "<ul><li>a<li>b<p>c</ul><table><tr><td>d<tr><td>e</table>";
  const size_t p = html.find("<p>");
  const size_t secondRow = html.rfind("<tr>");
  EXPECT_EQ(BlockBoundaryBefore(html, 0, html.size()), html.find("<table>"));
  EXPECT_EQ(BlockBoundaryBefore(html, 0, p), p);
  EXPECT_EQ(BlockBoundaryBefore(html, 0, p - 1), html.find("<li>b"));
  // Starting at `<table>`, which is itself at `from`, the cut falls at the second `<tr>` rather
  // than the first.
  EXPECT_EQ(BlockBoundaryBefore(html, html.find("<table>"), html.size()), secondRow);
}

// The cut falls just after a '\n', so it is the start of a line. In "ab\ncd\nef" the newlines sit
// at offsets 2 and 5, giving candidate cuts 3 and 6.
TEST(PageSplit, LineBoundaries) {
  const std::string text = "ab\ncd\nef";
  EXPECT_EQ(LineBoundaryBefore(text, 0, 100), 6u);
  // A limit of 5 excludes the cut at 6 that follows the newline at 5, leaving 3.
  EXPECT_EQ(LineBoundaryBefore(text, 0, 5), 3u);
  // A cut at 3 equals `from`, so it is not counted and the result is 0.
  EXPECT_EQ(LineBoundaryBefore(text, 3, 5), 0u);
  // The only candidate cut, 3, lies past the limit of 2, so the result is 0.
  EXPECT_EQ(LineBoundaryBefore(text, 0, 2), 0u);
  EXPECT_EQ(LineBoundaryBefore("", 0, 5), 0u);
}

}  // namespace
}  // namespace kelp

namespace kelp {
namespace {

std::string TextOf(const PagePart& part) {
  return std::string(part.text.begin(), part.text.end());
}

// The predicate reports which paths already exist, compared in folded form. The plain "_part2"
// name is taken here, so the splitter is expected to choose "__part2".
TEST(PageSplitter, CutsIntoAFirstPartAndARestThatKeepsTheHead) {
  PageSplitter splitter(
      [](const std::string& path) { return FoldedName(path) == "d/big_part2.html"; });
  const std::string html =
      "<title>T</title><body>\n<p>one\n<p>two\n<p>three\n<p>four\n";
  PagePart page{"d/Big.html", "d/Big.html",
                std::vector<uint8_t>(html.begin(), html.end()), 0, 0};
  std::pair<std::string, std::string> rest;
  std::string error;
  // The 0.6 is a fraction of the page to keep in the first part. `rest` receives the library name
  // and the relative name of the new part.
  ASSERT_TRUE(splitter.Cut("/site/d/big.html", page, 0.6, &rest, &error)) << error;
  // The name of a file is passed over.
  EXPECT_EQ(rest.first, "/site/d/Big__part2.html");
  EXPECT_EQ(rest.second, "d/Big__part2.html");
  // Cutting matches the path without regard to case.
  EXPECT_TRUE(splitter.Cutting("/SITE/D/BIG.HTML"));
  PagePart first, second;
  ASSERT_TRUE(splitter.Take("/site/d/big.html", &first));
  ASSERT_TRUE(splitter.Take("/site/d/big__part2.html", &second));
  // Take hands a part out only once, so a second Take of the same path fails.
  EXPECT_FALSE(splitter.Take("/site/d/big.html", &first));
  // The first part keeps the page up to the cut. A CR LF pair then precedes the added "Next part"
  // link, so the text before the first "\r\n" is the kept page.
  EXPECT_EQ(TextOf(first).substr(0, TextOf(first).find("\r\n")),
            "<title>T</title><body>\n<p>one\n<p>two\n");
  EXPECT_NE(TextOf(first).find("<a href=\"/site/d/Big__part2.html\">Next part</a>"),
            std::string::npos);
  // The rest repeats the head, "<title>T</title><body>", and then continues at `<p>three`.
  EXPECT_EQ(TextOf(second), "<title>T</title><body><p>three\n<p>four\n");
  EXPECT_EQ(second.shown, "d/Big__part2.html");
  EXPECT_EQ(second.origin, "d/Big.html");
  // Line 1 of the rest ("<p>three") is line 4 of the page.
  EXPECT_EQ(1 - second.headLines + second.lineOffset, 4u);

  // Still too big: cut shorter from the whole page, the rest named again.
  ASSERT_TRUE(splitter.Cut("/site/d/big.html", page, 0.5, &rest, &error)) << error;
  ASSERT_TRUE(splitter.Take("/site/d/big.html", &first));
  EXPECT_EQ(TextOf(first).substr(0, TextOf(first).find("\r\n")),
            "<title>T</title><body>\n<p>one\n");
  splitter.Filed("/site/d/big.html");
  EXPECT_FALSE(splitter.Cutting("/site/d/big.html"));
  // Splits reports the page as split into 2 parts. Untaken lists the rest part that the second cut
  // produced and nobody took.
  EXPECT_EQ(splitter.Splits(), (std::vector<std::pair<std::string, int>>{{"d/Big.html", 2}}));
  EXPECT_EQ(splitter.Untaken(), (std::vector<std::pair<std::string, std::string>>{
                                    {"d/Big.html", "d/Big__part2.html"}}));

  // Nowhere to cut.
  const std::string flat = "<p>" + std::string(100, 'x');
  PagePart one{"x.html", "x.html", std::vector<uint8_t>(flat.begin(), flat.end()), 0, 0};
  // A page with no newline and no block tag after its head has no place to cut, so Cut fails with
  // a fixed message.
  EXPECT_FALSE(splitter.Cut("/site/x.html", one, 0.5, &rest, &error));
  EXPECT_EQ(error, "kelp finds no place to cut it");
}

}  // namespace
}  // namespace kelp
