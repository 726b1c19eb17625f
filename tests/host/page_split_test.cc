// Where a page too big for one record may be cut.
#include "host/PageSplit.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp {
namespace {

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
    EXPECT_EQ(html.substr(HeadEnd(html)), c.afterHead) << c.html;
  }
}

TEST(PageSplit, CutsOnlyBeforeBlockStartTags) {
  const std::string html =
      "<body><p>one <b>two</b></p><!-- <p> --><script>x='<div>'</script>"
      "<DIV id=a>three</div><style>p{}</style><span>four</span>";
  const size_t div = html.find("<DIV");
  const size_t p = html.find("<p>");
  struct Case {
    size_t from, limit, cut;
  };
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

TEST(PageSplit, ListItemsAndRowsOnlyWhenNoBlockIsThere) {
  const std::string html = "<ul><li>a<li>b<p>c</ul><table><tr><td>d<tr><td>e</table>";
  const size_t p = html.find("<p>");
  const size_t secondRow = html.rfind("<tr>");
  EXPECT_EQ(BlockBoundaryBefore(html, 0, html.size()), html.find("<table>"));
  EXPECT_EQ(BlockBoundaryBefore(html, 0, p), p);
  EXPECT_EQ(BlockBoundaryBefore(html, 0, p - 1), html.find("<li>b"));
  EXPECT_EQ(BlockBoundaryBefore(html, html.find("<table>"), html.size()), secondRow);
}

TEST(PageSplit, LineBoundaries) {
  const std::string text = "ab\ncd\nef";
  EXPECT_EQ(LineBoundaryBefore(text, 0, 100), 6u);
  EXPECT_EQ(LineBoundaryBefore(text, 0, 5), 3u);
  EXPECT_EQ(LineBoundaryBefore(text, 3, 5), 0u);
  EXPECT_EQ(LineBoundaryBefore(text, 0, 2), 0u);
  EXPECT_EQ(LineBoundaryBefore("", 0, 5), 0u);
}

}  // namespace
}  // namespace kelp
