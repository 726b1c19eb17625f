// Lists, tables and the document head in whole pages, byte for byte: the
// list and table records with their element ends, META as the host and the
// resource table see it, and content that is left out of the page.
#include <gtest/gtest.h>

#include <string>

#include "acceptance_helpers.h"

namespace kelp::acceptance {
namespace {

TEST(ListPages, OrderedLists) {
  ExpectPages({
      {"<ol><li>x</ol>", {0x01, 26, 3, 0, 0, 0x01, 30, 'x', 0x00}},
      {"<ol type=a start=10><li>x</ol>",
       {0x01, 26, 4, 0, 9, 0x01, 30, 'x', 0x00}},
      {"<ol start=0><li>x</ol>", {0x01, 26, 3, 0, 0, 0x01, 30, 'x', 0x00}},
      {"<ol start=65537><li>x</ol>", {0x01, 26, 3, 0, 0, 0x01, 30, 'x', 0x00}},
      {"<ol type=A><li>x</ol>", {0x01, 26, 5, 0, 0, 0x01, 30, 'x', 0x00}},
      {"<ol type=i><li>x</ol>", {0x01, 26, 6, 0, 0, 0x01, 30, 'x', 0x00}},
      {"<ol type=I start=4><li>x</ol>",
       {0x01, 26, 7, 0, 3, 0x01, 30, 'x', 0x00}},
  });
}

TEST(ListPages, UnorderedDirAndMenuLists) {
  for (const char* tag : {"ul", "dir", "menu"}) {
    const std::string open = std::string("<") + tag;
    const std::string close = std::string("</") + tag + ">";
    EXPECT_EQ(EncodeOne(open + " type=square><li>x" + close),
              Page({0x01, 27, 1, 0x01, 30, 'x', 0x00}))
        << tag;
    EXPECT_EQ(EncodeOne(open + " type=Circle><li>x" + close),
              Page({0x01, 27, 2, 0x01, 30, 'x', 0x00}))
        << tag;
    EXPECT_EQ(EncodeOne(open + "><li>x" + close),
              Page({0x01, 27, 0, 0x01, 30, 'x', 0x00}))
        << tag;
  }
}

TEST(ListPages, ListItems) {
  ExpectPages({
      {"<ul><li>a</ul>", {0x01, 27, 0, 0x01, 30, 'a', 0x00}},
      {"<ol><li value=5>a</ol>",
       {0x01, 26, 3, 0, 0, 0x01, 29, 2, 0, 4, 'a', 0x00}},
      {"<ol><li type=A value=2>a</ol>",
       {0x01, 26, 3, 0, 0, 0x01, 29, 3, 5, 0, 1, 'a', 0x00}},
      {"<ul><li type=circle>a<li>b</ul>",
       {0x01, 27, 0, 0x01, 29, 1, 2, 'a', 0x01, 30, 'b', 0x00}},
      // A list admits no text of its own: text outside an item is dropped.
      {"<ul>a<li>b</ul>", {0x01, 27, 0, 0x01, 30, 'b', 0x00}},
  });
}

TEST(ListPages, DefinitionListsAndNesting) {
  ExpectPages({
      {"<dl><dt>t<dd>d</dl>",
       {0x01, 28, 0x01, 31, 't', 0x01, 32, 'd', 0x00}},
      {"<ul><li>a<ol type=i><li>b</ol><li>c</ul>",
       {0x01, 27, 0, 0x01, 30, 'a', 0x01, 26, 6, 0, 0, 0x01, 30, 'b', 0x00,
        0x01, 30, 'c', 0x00}},
  });
}

TEST(TablePages, TableRecords) {
  struct Case {
    const char* attrs;
    Bytes record;
  };
  const Case cases[] = {
      {"", {0x01, 47, 0}},
      {" border", {0x01, 47, 4, 1}},
      {" width=50%", {0x01, 47, 0}},
      {" align=left width=120 cellpadding=2", {0x01, 47, 0x13, 0, 0, 120, 2}},
      {" cellspacing=3 tablekeeprow=1 tablekeepcol=2",
       {0x01, 47, 0x68, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeOne(std::string("<table") + c.attrs +
                        "><tr><td>x</table>"),
              Page(Cat({c.record, {0x01, 48, 0, 0x01, 50, 0, 'x', 0x00, 0x00,
                                   0x00}})))
        << c.attrs;
  }
}

TEST(TablePages, RowAndCellRecords) {
  struct Case {
    const char* row;
    const char* cell;
    Bytes records;
  };
  const Case cases[] = {
      {"<tr>", "<td colspan=2 nowrap>", {0x01, 48, 0, 0x01, 50, 0x44, 2}},
      {"<tr>", "<td valign=bottom height=20>",
       {0x01, 48, 0, 0x01, 50, 0x12, 2, 0, 20}},
      {"<tr>", "<td colspan=0>", {0x01, 48, 0, 0x01, 50, 4, 0}},
      {"<tr>", "<th colspan=2 nowrap>", {0x01, 48, 0, 0x01, 51, 0x44, 2}},
      {"<tr valign=bottom>", "<td>", {0x01, 48, 1, 1, 2, 0x01, 50, 0}},
      {"<tr align=left>", "<td width=300 rowspan=3>",
       {0x01, 48, 1, 0, 0, 0x01, 50, 0x28, 3, 0x01, 0x2C}},
      // A cell without a row gets an implied row without attributes.
      {"", "<td align=right>", {0x01, 48, 0, 0x01, 50, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeOne(std::string("<table>") + c.row + c.cell +
                        "x</table>"),
              Page(Cat({{0x01, 47, 0}, c.records, {'x', 0x00, 0x00, 0x00}})))
        << c.row << c.cell;
  }
}

TEST(TablePages, Captions) {
  ExpectPages({
      {"<table><caption align=bottom>c</caption><tr><td>x</table>",
       {0x01, 47, 0, 0x01, 49, 0, 'c', 0x00, 0x01, 48, 0, 0x01, 50, 0, 'x',
        0x00, 0x00, 0x00}},
      {"<table><caption align=top>c</caption><tr><td>x</table>",
       {0x01, 47, 0, 0x01, 49, 1, 'c', 0x00, 0x01, 48, 0, 0x01, 50, 0, 'x',
        0x00, 0x00, 0x00}},
  });
}

TEST(TablePages, SecondRowClosesTheOpenCellAndRow) {
  ExpectPages({
      {"<table><tr><td>a<tr><td>b</table>",
       {0x01, 47, 0, 0x01, 48, 0, 0x01, 50, 0, 'a', 0x00, 0x00, 0x01, 48, 0,
        0x01, 50, 0, 'b', 0x00, 0x00, 0x00}},
  });
}

TEST(HeadPages, HistoryListText) {
  ExpectPages({
      {"<head><meta name=HISTORYLISTTEXT content=Home></head>a",
       {0x01, 24, 'H', 'o', 'm', 'e', 0x00, 'a'}},
      {"<head><meta name=historylisttext></head>a", {0x01, 24, 0x00, 'a'}},
  });
}

TEST(HeadPages, MetaTellsTheHost) {
  Session s;
  ASSERT_EQ(s.Encode("http://s/a.htm",
                     "<head><meta http-equiv=refresh content=5>"
                     "<meta http-equiv=Refresh name=HISTORYLISTTEXT "
                     "content=Home>"
                     "<meta name=ternDadorizuzPlatform content=yes>"
                     "<meta name=LocalIcon content=i.gif>"
                     "<meta name=description content=x></head>a"),
            0);
  // Both HTTP-EQUIVs go to the host; the one with a NAME writes nothing;
  // CONTENT=yes declares nothing; LOCALICON does nothing outside local file
  // mode; other names are ignored.
  ASSERT_EQ(s.host.calls.size(), 2u);
  EXPECT_EQ(s.host.calls[0].command, kelpCBCmdHttpEquiv);
  EXPECT_EQ(s.host.calls[0].text, "refresh\n5");
  EXPECT_EQ(s.host.calls[1].command, kelpCBCmdHttpEquiv);
  EXPECT_EQ(s.host.calls[1].text, "Refresh\nHome");
  EXPECT_EQ(s.encoder().KelpGetTernDadorizuzPlatformState(), 0);
  EXPECT_EQ(s.FinishPage(), Page(T("a")));
}

TEST(HeadPages, PlatformDeclarationIgnoresCase) {
  Session s;
  ASSERT_EQ(s.Encode("http://s/a.htm",
                     "<head><META NAME=ternDadorizuzPlatform CONTENT=true>"
                     "</head>a"),
            0);
  EXPECT_EQ(s.encoder().KelpGetTernDadorizuzPlatformState(), 1);
  ASSERT_EQ(s.host.calls.size(), 1u);
  EXPECT_EQ(s.host.calls[0].byte, 1);
}

TEST(HeadPages, LauncherRevisionReachesTheResourceTable) {
  Session s({.localFileMode = true});
  s.host.everyFileExists = true;
  const std::map<std::string, std::string> files = {
      {"a.htm", "<head><meta name=TernLauncherRevision content=\"" +
                    std::string(200, 'r') +
                    "\"></head><a href=b.htm>b</a><a href=c.htm>c</a>"},
      {"b.htm", "<head><meta name=TernLauncherRevision content=2.5></head>b"},
      {"c.htm", "c"},
  };
  ASSERT_EQ(s.EncodeSite(files, "C:/web/a.htm"), 0);
  const std::vector<Resource> resources = s.Finish();
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[0].launcherRevision, std::string(127, 'r'));
  EXPECT_EQ(resources[1].launcherRevision, "2.5");
  EXPECT_EQ(resources[2].launcherRevision, "1");  // each page starts at "1"
}

TEST(HeadPages, LocalIconOfALocalPageIsAResource) {
  Session s({.localFileMode = true});
  s.host.files = {"c:/web/icon.gif"};
  ASSERT_EQ(s.Encode("C:/web/a.htm",
                     "<head><meta name=LocalIcon content=icon.gif>"
                     "<meta name=LocalIcon content=none.gif></head>a"),
            1);
  EXPECT_EQ(s.next(), "c:/web/icon.gif");
  ASSERT_EQ(s.host.calls.size(), 2u);
  EXPECT_EQ(s.host.calls[1].text, "c:/web/none.gif");
}

TEST(IgnoredContent, ScriptStyleAndSmallScreenIgnoreAreLeftOut) {
  ExpectPages({
      {"a<script>var x = 1; document.write(x);</script>b", {'a', 'b'}},
      // No raw text inside a script: a '<' starts a tag that runs to the
      // next '>', swallowing the end tag, so the rest stays left out.
      {"a<script>if (a<b) x();</script>rest", {'a'}},
      {"<head><style>p { color: red }</style></head>a", {'a'}},
      {"a<style>x</style>b", {'a', 'b'}},
      {"a<smallscreenignore>big <b>table</b></smallscreenignore>b",
       {'a', 'b'}},
      // Tags inside are skipped too, end tags of other elements included.
      {"<b>a<script>x</b>y</script>c</b>d", {0x01, 5, 'a', 'c', 0x00, 'd'}},
      // Only the end tag of the same element ends the skipped content; a
      // SMALLSCREENIGNORE inside a script takes over, so the script ends
      // only with a second end of SMALLSCREENIGNORE.
      {"a<script>1<smallscreenignore>2</smallscreenignore>3</script>4"
       "</smallscreenignore>b",
       {'a', 'b'}},
      {"a<smallscreenignore>1<script>2</script>3</smallscreenignore>4",
       {'a', '4'}},
      {"a<applet>x</applet><map>y</map><comment>z</comment>b", {'a', 'b'}},
  });
}

TEST(IgnoredContent, NoscriptContentIsKept) {
  ExpectPages({
      {"a <noscript>n <b>bold</b></noscript> b",
       {'a', ' ', 'n', ' ', 0x01, 5, 'b', 'o', 'l', 'd', 0x00, ' ', 'b'}},
      {"<p>x<noscript><p>y</noscript>z", {'x', 0x0C, 'y', 'z'}},
  });
}

TEST(IgnoredContent, TitleOfTheBodyIsNotText) {
  EXPECT_EQ(EncodeOne("<head><title>Name</title></head>a<title>b</title>c"),
            TitledPage("Name", T("ac")));
}

}  // namespace
}  // namespace kelp::acceptance
