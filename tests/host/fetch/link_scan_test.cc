/*
 * Checks ScanLinks: it collects href and src values in document order, keeps only the first base
 * href, and stops without links when the markup is cut short.
 */
#include "host/fetch/LinkScan.h"

#include <gtest/gtest.h>

namespace kelp::fetch {
namespace {

TEST(LinkScanTest, ReadsHrefAndSrcInEveryQuoting) {
  // Expected: every quoting style and spacing, > inside a quoted value, &amp; decoded, surrounding
  // spaces trimmed. Comments, name anchors, empty href and bare href are skipped.
  const PageLinks links = ScanLinks(
      "<HTML><BASE HREF=\"http://h/base/\"><base href=\"ignored/\">"
      "<a href=\"a.html\">a</a><A HREF='B.html'>b</A><a href=c.html>c</a>"
      "<img alt=\"x > y\" src = \" d.gif \"><!-- <a href=\"commented.html\"> -->"
      "<a name=top><a href=\"q?x=1&amp;y=2\"><a href=\"\"><a id=x href>"
      "<link rel=stylesheet href=s.css/><frame src=f.html>");
  EXPECT_EQ(links.base, "http://h/base/");
  const std::vector<std::string> expected = {"a.html", "B.html",  "c.html", "d.gif",
                                             "q?x=1&y=2", "s.css/", "f.html"};
  EXPECT_EQ(links.links, expected);
}

TEST(LinkScanTest, StopsCleanlyAtCutMarkup) {
  for (const char* cut : {"<a href=\"open", "<a href=", "<a", "<", "<!-- open", "<a b c"}) {
    EXPECT_TRUE(ScanLinks(cut).links.empty()) << cut;
  }
}

}  // namespace
}  // namespace kelp::fetch
