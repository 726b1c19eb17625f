// Anchors, named anchors and BASE in whole pages, byte for byte, with the
// external links and their hash words as the host reads them after the
// page, and the resources a local page queues.
#include <gtest/gtest.h>

#include <string>

#include "acceptance_helpers.h"

namespace kelp::acceptance {
namespace {

TEST(LinkPages, FragmentOnlyLinkIsASelfLink) {
  // The page name looks local but this is not local file mode; a fragment-only href adds no
  // external link, asks the host nothing, and is written with its fragment as text.
  Session s;
  ASSERT_EQ(s.Encode("C:/web/a.htm", "<a href=\"#top\">up</a>"), 0);
  EXPECT_TRUE(ExternalLinks(s.encoder()).empty());
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x00, 0x48}, Z("top"), T("up"), {0x00}})));
  EXPECT_TRUE(s.host.calls.empty());
}

TEST(LinkPages, ExternalLinkWithFragmentAndTitle) {
  const std::string html = "x <a href=\"b.htm#s2\" title=\"Next\">n</a>";
  Session s;
  ASSERT_EQ(s.Encode("http://server/d/a.htm", html), 0);
  // The hash word is LinkHash of a place in the source and the resolved target; W(0) is the link's
  // place in the ExternalLinks list.
  const uint16_t hash =
      LinkHash(OffsetAfter(html, "<a "), "http://server/d/b.htm#s2");
  EXPECT_EQ(ExternalLinks(s.encoder()),
            (std::vector<ExternalLink>{{"http://server/d/b.htm#s2", hash}}));
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({T("x "), {0x01, 0x11, 0x00, 0x0A}, W(0), W(hash),
                      Z("Next"), T("n"), {0x00}})));
}

TEST(LinkPages, HashWordsDependOnPlaceAndText) {
  // Two links to the same target get their own index and hash; a third
  // target differs in its text. Each hash counts the position just past
  // its own tag.
  const std::string html =
      "<a href=http://o/x>1</a><a href=http://o/x>2</a>"
      "<p><a href=\"http://o/\xE9\">3</a>";
  Session s;
  ASSERT_EQ(s.Encode("http://server/a.htm", html), 0);
  const size_t first = OffsetAfter(html, "<a href=http://o/x>");
  // The second anchor's start tag ends at the first '>' after the next "<a"; one past it is its
  // position.
  const size_t second = html.find('>', html.find("<a", first)) + 1;
  const size_t third = OffsetAfter(html, "<a href=\"");
  const std::vector<ExternalLink> expected = {
      {"http://o/x", LinkHash(first, "http://o/x")},
      {"http://o/x", LinkHash(second, "http://o/x")},
      {"http://o/\xE9", LinkHash(third, "http://o/\xE9")},
  };
  EXPECT_EQ(ExternalLinks(s.encoder()), expected);
  // The same target at two places gets two different hashes.
  EXPECT_NE(expected[0].hash, expected[1].hash);
  // The P between the second and third links writes 0x0C right after the second link's end byte.
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x00, 0x00}, W(0), W(expected[0].hash),
                      T("1"), {0x00},  //
                      {0x01, 0x11, 0x00, 0x00}, W(1), W(expected[1].hash),
                      T("2"), {0x00, 0x0C},  //
                      {0x01, 0x11, 0x00, 0x00}, W(2), W(expected[2].hash),
                      T("3"), {0x00}})));
}

TEST(LinkPages, HashAfterAnEmbeddedImageCountsFromWhereThePageResumed) {
  // A page suspended for an image goes on in the rest of its source; the
  // position in a later link's hash is counted in that rest. The host reads
  // the hash with the link, so both ends agree whatever the count.
  const std::string head =
      "<head><meta name=TernDadorizuzPlatform content=TRUE></head>";
  const std::string html =
      head + "<a href=x.htm>1</a><img src=i.gif><a href=x.htm>2</a>";
  Session s;
  // The page stops for the image; answering it with empty data finishes the page.
  ASSERT_EQ(s.Encode("http://s/a.htm", html), 1);
  ASSERT_EQ(s.Encode(s.next(), "", "image/gif"), 0);
  const size_t first = OffsetAfter(html, "<a href=x.htm>");
  const size_t resumedAt = OffsetAfter(html, "<img");
  // The last '>' before "2</a>" closes the second anchor's start tag.
  const size_t second = html.rfind('>', html.rfind("2</a>")) + 1;
  const std::vector<ExternalLink> expected = {
      {"http://s/x.htm", LinkHash(first, "http://s/x.htm")},
      {"http://s/x.htm", LinkHash(second - resumedAt, "http://s/x.htm")},
  };
  EXPECT_EQ(ExternalLinks(s.encoder()), expected);
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x00, 0x00}, W(0), W(expected[0].hash),
                      T("1"), {0x00},  //
                      {0x01, 0x34, 0x00},  //
                      {0x01, 0x11, 0x00, 0x00}, W(1), W(expected[1].hash),
                      T("2"), {0x00}})));
}

TEST(LinkPages, ExternalIndicesStartAgainOnTheNextPage) {
  Session s;
  const std::string first = "<a href=b.htm>b</a><a href=c.htm>c</a>";
  ASSERT_EQ(s.Encode("http://server/a.htm", first), 0);
  EXPECT_EQ(ExternalLinks(s.encoder()).size(), 2u);
  // Indices -1 and 2 lie outside this page's two links: null comes back, and the sentinel 12345
  // shows the hash is left alone.
  unsigned long hash = 12345;
  EXPECT_EQ(s.encoder().KelpGetUrlName(-1, &hash), nullptr);
  EXPECT_EQ(s.encoder().KelpGetUrlName(2, &hash), nullptr);
  EXPECT_EQ(hash, 12345u);

  const std::string second = "<a href=d.htm>d</a>";
  ASSERT_EQ(s.Encode("http://server/z.htm", second), 0);
  // The next page's list holds only its own link, again at index 0, and a page without links
  // leaves the list empty.
  EXPECT_EQ(ExternalLinks(s.encoder()),
            (std::vector<ExternalLink>{
                {"http://server/d.htm",
                 LinkHash(OffsetAfter(second, "<a"), "http://server/d.htm")}}));
  ASSERT_EQ(s.Encode("http://server/y.htm", "no links"), 0);
  EXPECT_TRUE(ExternalLinks(s.encoder()).empty());
}

TEST(LinkPages, AllLinksRemoteWritesTargetsAsText) {
  // With allLinksRemote, the resolved URL is written as text in place of the index and hash.
  const Bytes page = EncodeOne("<a href=\"b.htm#s2\" title=\"Next\">n</a>",
                               {.allLinksRemote = 1});
  EXPECT_EQ(page, Page(Cat({{0x01, 0x11, 0x00, 0x2A},
                            Z("http://server/d/b.htm#s2"), Z("Next"), T("n"),
                            {0x00}})));
}

// A mailto target is written as text the same way with default settings, with all links remote and
// in local file mode.
TEST(LinkPages, DeviceSchemesAreTextInEveryMode) {
  const Bytes expected =
      Page(Cat({{0x01, 0x11, 0x01, 0x20}, Z("mailto:someone"), T("m"), {0x00}}));
  const char* html = "<a href=\"mailto:someone\">m</a>";
  EXPECT_EQ(EncodeOne(html), expected);
  EXPECT_EQ(EncodeOne(html, {.allLinksRemote = 1}), expected);
  Session local({.localFileMode = true});
  ASSERT_EQ(local.Encode("C:\\Web\\a.htm", html), 0);
  EXPECT_EQ(local.FinishPage(), expected);
  EXPECT_TRUE(local.host.calls.empty());  // no question for a device scheme
}

TEST(LinkPages, LocalFileTheHostHasIsQueued) {
  Session s({.localFileMode = true});
  // The host has both the linked page and the page itself, spelled in lower case with forward
  // slashes.
  s.host.files = {"c:/web/b.htm", "c:/web/a.htm"};
  ASSERT_EQ(s.Encode("C:\\Web\\a.htm",
                     "<a href=b.htm>b</a><a href=\"B.HTM#x\">again</a>"),
            1);
  EXPECT_EQ(s.next(), "c:/web/b.htm");
  // Two questions: the capitalised "B.HTM#x" is asked about again, but b.htm is queued only once,
  // as the two resources below show.
  ASSERT_EQ(s.host.calls.size(), 2u);
  for (const HostCall& call : s.host.calls) {
    EXPECT_EQ(call.command, kelpCBCmdFileExists);
    EXPECT_EQ(call.resource, "c:/web/a.htm");
    EXPECT_EQ(call.userData, &s.host);
    EXPECT_EQ(call.flagOnEntry, 0u);
    EXPECT_EQ(call.sizeOnEntry, 4u);
  }
  EXPECT_EQ(s.host.calls[0].text, "c:/web/b.htm");
  // The page itself was registered first: a link back to it is index 0
  // and queues nothing.
  ASSERT_EQ(s.Encode(s.next(), "<a href=a.htm>back</a>"), 0);
  const std::vector<Resource> resources = s.Finish();
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].baseName, "a.htm");
  // Local links write index 1 for b.htm in place of a URL; the second link's fragment follows as
  // text.
  EXPECT_EQ(resources[0].bytes,
            Page(Cat({{0x01, 0x11, 0x01, 0x04}, W(1), T("b"), {0x00},  //
                      {0x01, 0x11, 0x01, 0x0C}, W(1), Z("x"), T("again"),
                      {0x00}})));
  EXPECT_EQ(resources[1].baseName, "b.htm");
  EXPECT_EQ(resources[1].bytes,
            Page(Cat({{0x01, 0x11, 0x01, 0x04}, W(0), T("back"), {0x00}})));
}

TEST(LinkPages, LocalFileTheHostLacks) {
  Session s({.localFileMode = true});
  // The host knows no files, so the link fails the page with kelpErrAnchorTag after one question
  // for the resolved path.
  EXPECT_EQ(s.Encode("C:\\Web\\a.htm", "<p>x<a href=missing.htm>m</a>"),
            kelpErrAnchorTag);
  EXPECT_NE(s.ErrorText().find(
                "Error in Anchor tag: file not found or illegal scheme."),
            std::string::npos)
      << s.ErrorText();
  ASSERT_EQ(s.host.calls.size(), 1u);
  EXPECT_EQ(s.host.calls[0].text, "c:/web/missing.htm");

  Session t({.localFileMode = true});
  // http and https links in local file mode are not looked up; they are written as text, with
  // different flag bytes.
  ASSERT_EQ(t.Encode("C:\\Web\\a.htm",
                     "<a href=http://server/x>h</a><a href=https://s/y>s</a>"),
            0);
  EXPECT_EQ(t.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x00, 0x20}, Z("http://server/x"), T("h"),
                      {0x00},  //
                      {0x01, 0x11, 0x00, 0x30}, Z("https://s/y"), T("s"),
                      {0x00}})));
}

TEST(LinkPages, SelfLinksInAnotherCaseOrWithBackslashes) {
  // A target that differs from the page name only in case and slashes is a self link and is
  // written without a target.
  EXPECT_EQ(EncodeOne("<a href=\"C:\\WEB\\A.HTM\">s</a>", {}, "C:/web/a.htm"),
            Page(Cat({{0x01, 0x11, 0x00, 0x40}, T("s"), {0x00}})));
  // In local file mode a self link asks the host nothing.
  Session s({.localFileMode = true});
  ASSERT_EQ(s.Encode("C:\\Web\\a.htm", "<a href=\"A.HTM#end\">s</a>"), 0);
  EXPECT_TRUE(s.host.calls.empty());
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x00, 0x48}, Z("end"), T("s"), {0x00}})));
}

TEST(LinkPages, NamedAnchors) {
  // A named anchor ends without an end byte.
  EXPECT_EQ(EncodeOne("<a name=\"s2\">t</a>u"),
            Page(Cat({{0x01, 0x00}, Z("s2"), T("tu")})));
  // Of two NAME attributes, the last one is written.
  EXPECT_EQ(EncodeOne("<a name=\"x\" name=\"y\">t</a>"),
            Page(Cat({{0x01, 0x00}, Z("y"), T("t")})));
  // A bare NAME is refused: dropped, or -23 in local file mode.
  EXPECT_EQ(EncodeOne("<a name>t</a>u"), Page(T("tu")));
  Session s({.localFileMode = true});
  // In local file mode a bare NAME fails the whole page rather than being dropped.
  EXPECT_EQ(s.Encode("C:/web/a.htm", "<a name>t</a>"), kelpErrBadHtmlTag);
}

TEST(LinkPages, ButtonFakeRemoteAndBinaryFlags) {
  // BUTTON, FAKEREMOTE and TERNBINARY change only the two flag bytes; the link still gets its
  // index and hash.
  const std::string html = "<a href=x.htm button fakeremote ternbinary>b</a>";
  const uint16_t hash =
      LinkHash(OffsetAfter(html, "<a"), "http://server/d/x.htm");
  EXPECT_EQ(EncodeOne(html), Page(Cat({{0x01, 0x11, 0x02, 0x81}, W(0),
                                       W(hash), T("b"), {0x00}})));
}

// Of two TITLE attributes, only the last is written.
TEST(LinkPages, LastTitleIsWritten) {
  EXPECT_EQ(EncodeOne("<a href=mailto:x title=One title=\"Two\">t</a>"),
            Page(Cat({{0x01, 0x11, 0x01, 0x22}, Z("mailto:x"), Z("Two"),
                      T("t"), {0x00}})));
}

TEST(LinkPages, BaseNamesTheDirectoryOfLaterLinks) {
  const std::string html =
      "<head><base href=\"http://server/other\"></head>"
      "<a href=a.htm>a</a>";
  Session s;
  ASSERT_EQ(s.Encode("http://server/d/p.htm", html), 0);
  ASSERT_EQ(ExternalLinks(s.encoder()).size(), 1u);
  EXPECT_EQ(ExternalLinks(s.encoder())[0].url, "http://server/other/a.htm");
  // The next page starts from its own name again.
  ASSERT_EQ(s.Encode("http://server/d/q.htm", "<a href=a.htm>a</a>"), 0);
  EXPECT_EQ(ExternalLinks(s.encoder())[0].url, "http://server/d/a.htm");
}

TEST(LinkPages, ThePageItselfIsResourceZeroAndLinksAreAskedForInOrder) {
  Session s({.localFileMode = true});
  // EncodeSite answers each queued name from the map, keyed by the path relative to C:/web.
  s.host.everyFileExists = true;
  const std::map<std::string, std::string> files = {
      {"a.htm", "<a href=b.htm>b</a><a href=c.htm>c</a>"},
      {"b.htm", "<a href=c.htm>c</a><a href=a.htm>a</a>"},
      {"c.htm", "end"},
  };
  ASSERT_EQ(s.EncodeSite(files, "C:/web/a.htm"), 0);
  // c.htm is asked for once though two pages link to it, and the link back to a.htm asks nothing.
  EXPECT_EQ(s.asked(),
            (std::vector<std::string>{"c:/web/b.htm", "c:/web/c.htm"}));
  const std::vector<Resource> resources = s.Finish();
  ASSERT_EQ(resources.size(), 3u);
  // In b.htm, c.htm is index 2 and a.htm index 0, the order in which the resources were
  // registered.
  EXPECT_EQ(resources[1].bytes,
            Page(Cat({{0x01, 0x11, 0x01, 0x04}, W(2), T("c"), {0x00},  //
                      {0x01, 0x11, 0x01, 0x04}, W(0), T("a"), {0x00}})));
}

}  // namespace
}  // namespace kelp::acceptance
