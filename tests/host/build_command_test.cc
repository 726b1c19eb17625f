// `kelp build` on fixture sites, run as the built program: what reaches
// the KLB, what is refused, and that a failed build leaves no file behind
// and never replaces a good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "site/OutputFile.h"
#include "host_test_helpers.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"

namespace kelp::test {
namespace {

// Every page in these tests that carries an IMG tag also carries this meta tag.
const char kPlatform[] =
    "<meta name=\"TernDadorizuzPlatform\" content=\"true\">\n";

// Reads and parses the whole output. A failed parse is an EXPECT, not an ASSERT, so the caller
// gets back the unfilled KlbFile and its own size checks report the rest.
klb::KlbFile ReadKlbFile(const std::string& path) {
  klb::KlbFile f;
  std::string error;
  EXPECT_TRUE(klb::ReadKlb(ReadBytes(path), &f, &error)) << error;
  return f;
}

// Every page in the file decodes exactly to its end-of-page record.
void ExpectPagesDecode(const klb::KlbFile& f) {
  for (size_t i = 0; i < f.resources.size(); ++i) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Bytes are fetched for every resource, page or not, so an unreadable image or text resource
    // also fails. The ASSERT ends only this helper, not the test.
    ASSERT_TRUE(klb::ResourceBytes(f, i, &bytes, &error)) << error;
    if (f.resources[i].kind != klb::kKindPage) continue;
    EXPECT_TRUE(klb::DecodesToEnd(bytes, &error))
        << f.resources[i].name << ": " << error;
  }
}

std::vector<std::string> Names(const klb::KlbFile& f) {
  std::vector<std::string> names;
  for (const klb::KlbResource& r : f.resources) names.push_back(r.name);
  return names;
}

// No stray temporary files next to the output.
void ExpectNoTemporaries(const std::string& folder) {
  // Only the folder itself is searched, not its subfolders; any file name containing .tmp- counts
  // as left behind.
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
        << e.path();
  }
}

TEST(Build, SiteWithLinksAndImagesOfEveryKind) {
  TempDir site, out;
  WriteFile(site / "index.html",
            std::string("<title>Home</title>") + kPlatform +
                "<h1>Hi</h1>\n<a href=\"Sub/Page.HTML\">next</a>\n"
                "<a href=\"notes.txt\">notes</a>\n"
                "<a href=\"http://example.org/x\">away</a>\n"
                "<img src=\"wide.gif\" alt=\"w\"><img src=\"shot.png\">"
                "<img src=\"photo.jpg\"><img src=\"plain.jpg\">\n");
  // Found although the link's case differs from the file's.
  WriteFile(site / "sub/page.html", "<p>second page <a href=\"../index.html\">home</a>");
  WriteFile(site / "notes.txt", "line one\nline two\n");
  WriteBytes(site / "wide.gif", GifOf(400, 60));
  WriteBytes(site / "shot.png", PngOf(300, 200));
  WriteBytes(site / "photo.jpg", BareJpegOf(64, 48));
  WriteBytes(site / "plain.jpg", JfifOf(40, 30));
  const std::string klbPath = out / "site.klb";
  // The output folder is apart from the site, so ExpectNoTemporaries later sees only what the
  // build left there.
  const RunResult r = RunKelp({"build", site / "index.html", "-o", klbPath});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress line when not on a terminal
  // Stdout names wide.gif even though -v is not passed.
  EXPECT_NE(r.out.find("wide.gif"), std::string::npos) << r.out;
  const klb::KlbFile f = ReadKlbFile(klbPath);
  EXPECT_EQ(f.name, "site");
  // The pages and the text file come first, in link order, and the images follow in IMG order. The
  // link Sub/Page.HTML is stored under the file's own spelling, sub/page.html, and the http link
  // adds no resource.
  EXPECT_EQ(Names(f), (std::vector<std::string>{
                          "index.html", "sub/page.html", "notes.txt",
                          "wide.gif", "shot.png", "photo.jpg", "plain.jpg"}));
  for (const klb::KlbResource& res : f.resources) {
    // Compression 1 is what every resource gets unless --no-compress is passed, which gives 0 in
    // OptionsReachTheKlb.
    EXPECT_EQ(res.compression, 1) << res.name;
  }
  // Images were made to fit: the wide GIF is scaled to the content width.
  std::vector<uint8_t> bytes;
  std::string error;
  // Index 3 is wide.gif, by the order checked above.
  ASSERT_TRUE(klb::ResourceBytes(f, 3, &bytes, &error)) << error;
  klb::Bitmap bitmap;
  ASSERT_TRUE(klb::ParseWholeBitmap(bytes, &bitmap, &error)) << error;
  // The 400 x 60 GIF is scaled down to 153 wide; 60 * 153 / 400 is 22.95, which gives 23.
  EXPECT_EQ(bitmap.width, 153);
  EXPECT_EQ(bitmap.height, 23);  // 60 * 153 / 400, rounded
  ExpectPagesDecode(f);
  ExpectNoTemporaries(out.path());
}

TEST(Build, PreformattedTextKeepsItsLines) {
  TempDir site, out;
  WriteFile(site / "index.html",
            "<pre>one\ntwo</pre><a href=\"n.txt\">n</a>\n<p>a\nb");
  WriteFile(site / "n.txt", "first\nsecond\n");
  const RunResult r = RunKelp({"build", site / "index.html", "-o", out / "o.klb"});
  ASSERT_EQ(r.status, 0) << r.err;
  const klb::KlbFile f = ReadKlbFile(out / "o.klb");
  ASSERT_EQ(f.resources.size(), 2u);
  // Resource 0 is index.html: <pre>one\ntwo</pre> gives one|two, the anchor adds n, and a\nb folds
  // to a b, giving one|twona b. Resource 1 is n.txt, where every line ends in a break:
  // first|second|.
  for (size_t i = 0; i < 2; ++i) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(klb::ResourceBytes(f, i, &bytes, &error)) << error;
    klb::Page page;
    ASSERT_TRUE(klb::DecodePage(bytes, &page, &error)) << error;
    std::string text;
    // Text items are joined and each line break becomes '|', so the expected strings show exactly
    // where the breaks fall.
    for (const klb::Item& item : page.items) {
      if (item.kind == klb::ItemKind::kText) text += item.text;
      if (item.kind == klb::ItemKind::kLineBreak) text += '|';
    }
    // Lines of preformatted text stay lines; normal text folds them.
    EXPECT_EQ(text, i == 0 ? "one|twona b" : "first|second|") << i;
  }
}

TEST(Build, BrokenLinkFailsWithFileAndLineAndLeavesNoFile) {
  TempDir site, out;
  WriteFile(site / "index.html",
            "<title>x</title>\n<p>fine\n<a href=\"missing.html\">gone</a>\n");
  const std::string klbPath = out / "site.klb";
  const RunResult r =
      RunKelp({"build", site / "index.html", "-o", klbPath, "--strict"});
  // Under --strict the missing link is a failure, with status 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kelp: error: File: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("index.html Line # 3: Error in Anchor tag: file not "
                       "found or illegal scheme."),
            std::string::npos)
      << r.err;
  // The message names the missing target as well as the file and line of the anchor.
  EXPECT_NE(r.err.find("missing.html"), std::string::npos) << r.err;
  // One line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  // A failed build creates no output file at all.
  EXPECT_FALSE(Exists(klbPath));
  ExpectNoTemporaries(out.path());
}

TEST(Build, FailedBuildKeepsTheGoodFile) {
  TempDir site, out;
  const std::string klbPath = out / "site.klb";
  // A previous output with known contents, which the failed build must leave exactly as it was.
  WriteFile(klbPath, "the good file");
  WriteFile(site / "index.html", std::string(kPlatform) + "<img src=\"nothere.gif\">");
  const RunResult r =
      RunKelp({"build", site / "index.html", "-o", klbPath, "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error in Image tag: File not found."), std::string::npos)
      << r.err;
  const std::vector<uint8_t> kept = ReadBytes(klbPath);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the good file");
  ExpectNoTemporaries(out.path());
}

TEST(Build, NothingOutsideTheRootEntersTheKlb) {
  TempDir top;
  WriteFile(top / "outside.html", "<p>secret");
  WriteBytes(top / "outside.gif", GifOf(10, 10));
  WriteFile(top / "site/ok.html", "<p>ok");
  struct Case {
    const char* what;
    std::string page;
    const char* message;
  };
  // Each case reaches outside.html or outside.gif by another route. The middle-climb case checks
  // only for "site root", a shorter part of the same message.
  const Case cases[] = {
      {"climbing with ..", "<a href=\"../outside.html\">x</a>",
       "outside the site root"},
      {"climbing in the middle", "<a href=\"ok.html/../../outside.html\">x</a>",
       "site root"},
      {"an absolute path", "<a href=\"" + (top / "outside.html") + "\">x</a>",
       "outside the site root"},
      {"a symbolic link", "<a href=\"link.html\">x</a>", "outside the site root"},
      {"an image through a link", std::string(kPlatform) + "<img src=\"pic.gif\">",
       "outside the site root"},
  };
  // The links are made once, in site, before the loop. Each case rewrites only index.html, so
  // link.html and pic.gif are reached only by the cases that name them.
  std::filesystem::create_symlink(top / "outside.html", top / "site/link.html");
  std::filesystem::create_symlink(top / "outside.gif", top / "site/pic.gif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(top / "site/index.html", c.page);
    const std::string klbPath = top / "out.klb";
    const RunResult r =
        RunKelp({"build", top / "site/index.html", "-o", klbPath, "--strict"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(klbPath));
    // Forgiving: built, the page alone, the link or image reported.
    const RunResult f =
        RunKelp({"build", top / "site/index.html", "-o", klbPath, "-v"});
    // Without --strict the same page builds. The refusal is listed on stdout under -v, and the KLB
    // holds the start page alone.
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find("outside the site root"), std::string::npos) << f.out;
    EXPECT_EQ(Names(ReadKlbFile(klbPath)), (std::vector<std::string>{"index.html"}));
    // Removed so that the next case's Exists check starts with no output.
    std::filesystem::remove(klbPath);
  }
}

TEST(Build, SymbolicLinkInsideTheRootIsFollowed) {
  TempDir site, out;
  WriteFile(site / "real.html", "<p>real");
  // The alias points inside the root, so it is followed and stored under the link's own name,
  // alias.html, not real.html.
  std::filesystem::create_symlink(site / "real.html", site / "alias.html");
  WriteFile(site / "index.html", "<a href=\"alias.html\">x</a>");
  const RunResult r = RunKelp({"build", site / "index.html", "-o", out / "s.klb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(ReadKlbFile(out / "s.klb")),
            (std::vector<std::string>{"index.html", "alias.html"}));
}

TEST(Build, ExactNameFirstAndAmbiguityNamesBothFiles) {
  TempDir site, out;
  WriteFile(site / "page.html", "<p>one");
  WriteFile(site / "Page.html", "<p>two");
  // Spelled exactly as one of the two: that one.
  WriteFile(site / "index.html", "<a href=\"Page.html\">x</a>");
  RunResult r = RunKelp({"build", site / "index.html", "-o", out / "s.klb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(ReadKlbFile(out / "s.klb")),
            (std::vector<std::string>{"index.html", "Page.html"}));
  // Spelled as neither: an error naming both, in strict and forgiving mode.
  WriteFile(site / "index.html", "<a href=\"PAGE.html\">x</a>");
  // PAGE.html matches both files only when case is ignored. So, unlike the outside-root cases, the
  // build fails even in forgiving mode, and the message names both candidates.
  for (const char* mode : {"--strict", "-v"}) {
    r = RunKelp({"build", site / "index.html", "-o", out / "t.klb", mode});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ambiguous"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("page.html"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Page.html"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(out / "t.klb"));
  }
}

TEST(Build, UrlModeEmbedsImagesAndKeepsLinksExternal) {
  TempDir root, out;
  WriteFile(root / "d/index.html",
            std::string("<title>Remote</title>") + kPlatform +
                "<a href=\"other.html\">other</a>\n"
                "<img src=\"img/logo.gif\" alt=\"logo\">\n"
                "<img src=\"http://elsewhere.example/x.gif\">\n"
                "<form action=\"/cgi/s\" method=get><input name=q></form>\n");
  WriteBytes(root / "d/img/logo.gif", GifOf(200, 40));
  const std::string klbPath = out / "u.klb";
  // --url gives the page's address and --root the folder that address is served from. The resource
  // name keeps the URL as given, capitals of Example.org included.
  const RunResult r = RunKelp({"build", "--url", "http://Example.org/d/index.html",
                               "--root", root.path(), "-o", klbPath});
  ASSERT_EQ(r.status, 0) << r.err;
  // The remote image is not embedded: it gives a warning naming its host, and no bitmap.
  EXPECT_NE(r.err.find("warning:"), std::string::npos);
  EXPECT_NE(r.err.find("elsewhere.example"), std::string::npos) << r.err;
  const klb::KlbFile f = ReadKlbFile(klbPath);
  ASSERT_EQ(f.resources.size(), 1u);
  EXPECT_EQ(f.resources[0].name, "http://Example.org/d/index.html");
  // URL mode leaves the local-files flag clear.
  EXPECT_EQ(f.flags & klb::kKlbFlagLocalFiles, 0);
  ASSERT_EQ(f.pages[0].links.size(), 1u);
  // other.html is resolved against the page's URL and kept as a link record, not turned into a
  // resource.
  EXPECT_EQ(f.pages[0].links[0].url, "http://Example.org/d/other.html");
  ASSERT_EQ(f.pages[0].forms.size(), 1u);
  // /cgi/s is resolved against the host, so the d folder drops out.
  EXPECT_EQ(f.pages[0].forms[0].action, "http://Example.org/cgi/s");
  ASSERT_EQ(f.pages[0].forms[0].fields.size(), 1u);
  EXPECT_EQ(f.pages[0].forms[0].fields[0].name, "q");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(klb::ResourceBytes(f, 0, &bytes, &error)) << error;
  klb::Page page;
  ASSERT_TRUE(klb::DecodePage(bytes, &page, &error)) << error;
  int bitmaps = 0;
  for (const klb::Item& item : page.items) {
    if (item.hasBitmap) {
      ++bitmaps;
      // The local logo is 200 wide and comes out at 153.
      EXPECT_EQ(item.bitmap.width, 153);  // scaled to fit
    }
  }
  // Only the local logo becomes a bitmap.
  EXPECT_EQ(bitmaps, 1);
}

TEST(Build, UrlModeMissingImageOnOwnServerFails) {
  TempDir root, out;
  WriteFile(root / "index.html", std::string(kPlatform) + "<img src=\"gone.gif\">");
  // The URL names a folder, and its page is index.html under the root.
  RunResult r = RunKelp({"build", "--url", "http://example.org/", "--root",
                         root.path(), "-o", out / "u.klb", "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gone.gif"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(out / "u.klb"));
  // Forgiving: left out, and said so.
  r = RunKelp({"build", "--url", "http://example.org/", "--root", root.path(),
               "-o", out / "u.klb"});
  // Without --strict the missing image is dropped, the build succeeds, and the summary counts it.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("images left out: 1"), std::string::npos) << r.out;
}

TEST(Build, OptionsReachTheKlb) {
  TempDir site, out;
  WriteFile(site / "index.html",
            std::string(kPlatform) +
                "<meta http-equiv=refresh content=5>"
                "<a href=\"b.html\">b</a><img src=\"p.gif\">");
  WriteFile(site / "b.html", "<p>b");
  WriteBytes(site / "p.gif", GifOf(20, 20));
  // Each option is checked against a field of the KLB. --name sets the name, --screen 100x120 sets
  // the content width and screen height, --no-compress gives compression 0, and the two others set
  // their flags next to the local-files flag.
  const RunResult r =
      RunKelp({"build", site / "index.html", "-o", out / "o.klb", "--no-images",
               "--all-links-remote", "--no-compress", "--screen", "100x120",
               "--name", "My Site", "-v"});
  ASSERT_EQ(r.status, 0) << r.err;
  // -v lists the page's http-equiv meta. Only notes[1] is checked below, carrying refresh and 5
  // separated by a newline.
  EXPECT_NE(r.out.find("http-equiv: refresh = 5"), std::string::npos) << r.out;
  const klb::KlbFile f = ReadKlbFile(out / "o.klb");
  EXPECT_EQ(f.name, "My Site");
  EXPECT_EQ(f.contentWidth, 100);
  EXPECT_EQ(f.screenHeight, 120);
  // Exactly these three flags; no other bit may be set.
  EXPECT_EQ(f.flags, klb::kKlbFlagLocalFiles | klb::kKlbFlagAllLinksRemote |
                         klb::kKlbFlagNoImages);
  // Links stay remote and images are left out: the page alone.
  ASSERT_EQ(f.resources.size(), 1u);
  EXPECT_EQ(f.resources[0].compression, 0);
  ASSERT_EQ(f.pages[0].notes.size(), 2u);
  EXPECT_EQ(f.pages[0].notes[1].command, 1);
  EXPECT_EQ(f.pages[0].notes[1].text, "refresh\n5");
  ExpectPagesDecode(f);
}

TEST(Build, NoFitLeavesWideImagesToTheLibrary) {
  TempDir site, out;
  WriteFile(site / "index.html", std::string(kPlatform) + "<img src=\"w.gif\">");
  WriteBytes(site / "w.gif", GifOf(300, 10));
  // --no-fit skips scaling, so the 300-wide GIF reaches the library unchanged, and under --strict
  // its refusal stops the build.
  const RunResult r =
      RunKelp({"build", site / "index.html", "-o", out / "o.klb", "--no-fit",
               "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Image too large."), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(out / "o.klb"));
}

// Random words, so that packing cannot bring the page under a record.
std::string Words(std::mt19937* random, int count) {
  // Each word is 3 to 8 random lowercase letters, since the length is 3 plus a value from 0 to 5,
  // and a space follows it. The caller's seed makes the text the same from run to run.
  std::string text;
  for (int w = 0; w < count; ++w) {
    for (uint32_t n = 3 + (*random)() % 6; n > 0; --n) {
      text += static_cast<char>('a' + (*random)() % 26);
    }
    text += ' ';
  }
  return text;
}

TEST(Build, SplitPagesKeepEveryPartWhateverTheyAreMadeOf) {
  struct Case {
    const char* what;
    const char* open;  // before the items
    const char* item;  // an item's start; its words follow
    const char* close;
  };
  const Case cases[] = {
      {"paragraphs", "", "<p>", ""},
      {"one long list", "<ul>", "<li><p>", "</ul>"},
      {"one long table", "<table>", "<tr><td>", "</table>"},
      {"preformatted", "<pre>", "\n", "</pre>"},
      {"a text file", "", "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir site;
    // Reseeded for each case, so every case builds from the same word sequence.
    std::mt19937 random(5);
    // The text-file case writes no HTML wrapper, uses a .txt name, and puts each block of words on
    // its own line.
    const bool text = std::string(c.what) == "a text file";
    std::string page = text ? "" : std::string("<title>Long</title><body>") + c.open;
    while (page.size() < 300000) page += c.item + Words(&random, 40);
    page += std::string(c.close) + (text ? "\nTHE END" : "<p>THE END");
    const std::string name = text ? "long.txt" : "long.html";
    WriteFile(site / name, page);
    const RunResult r = RunKelp({"build", site / name, "-o", site / "o.klb"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary must count exactly one split page and report nothing left out.
    EXPECT_NE(r.out.find("pages split: 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("left out"), std::string::npos) << r.out;
    const klb::KlbFile f = ReadKlbFile(site / "o.klb");
    // The split page yields at least three resources.
    EXPECT_GE(f.resources.size(), 3u);
    // The last part ends the page.
    std::vector<uint8_t> bytes;
    std::string error;
    // THE END must be in the last resource, so no tail part was lost.
    ASSERT_TRUE(klb::ResourceBytes(f, f.resources.size() - 1, &bytes, &error)) << error;
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("THE END"), std::string::npos);
    ExpectPagesDecode(f);
  }
}

TEST(Build, RootOptionAndStartOutsideIt) {
  TempDir top, out;
  WriteFile(top / "site/pages/index.html", "<a href=\"../top.html\">up</a>");
  WriteFile(top / "site/top.html", "<p>top");
  // With --root at site, the start page below it is named pages/index.html, and ../top.html stays
  // inside the root.
  RunResult r = RunKelp({"build", top / "site/pages/index.html", "--root",
                         top / "site", "-o", out / "o.klb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(ReadKlbFile(out / "o.klb")),
            (std::vector<std::string>{"pages/index.html", "top.html"}));
  // A --root naming a folder that does not exist is refused, with status 1.
  r = RunKelp({"build", top / "site/pages/index.html", "--root",
               top / "site/other", "-o", out / "p.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelp::test

namespace kelp::test {
namespace {

// One whole file as `kelp build` writes it, byte for byte, its CRC-32
// computed outside this code base (so that a reader of another make accepts
// it): a page "T" holding "Hi", filed bit-packed (here in the packer's
// stored mode, the page being too small to pack).
TEST(Build, TinySiteByteForByte) {
  TempDir site, out;
  WriteFile(site / "index.html", "<title>T</title>Hi");
  const RunResult r = RunKelp({"build", site / "index.html", "-o", out / "t.klb"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected file is written out in full, so a change to any header field, offset, padding or
  // checksum fails the comparison.
  std::vector<uint8_t> expected = {
      0x89, 'K', 'L', 'B', 0x0D, 0x0A, 0x1A, 0x0A,  // magic
      0x00, 0x01, 0x00, 0x60,                       // version 1, header 96
      0x00, 0x00, 0x00, 0xA0,                       // file size 160
      0x80, 0x01, 0x00, 0x01,                       // encoder, local files
      0x00, 0x99, 0x00, 0xA0, 0x01, 0x02, 0x00, 0x00,  // 153 x 160, 1, 2
      0x00, 0x00, 0x00, 0x01,                       // one resource
      0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x00, 0x2B,  // table 96, 43
      0x00, 0x00, 0x00, 0x8B, 0x00, 0x00, 0x00, 0x06,  // pages 139, 6
      0x00, 0x00, 0x00, 0x91, 0x00, 0x00, 0x00, 0x0B,  // data 145, 11
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // reserved
  };
  // The 32-byte name field holds the output's stem, t from t.klb, followed by zeros;
  // SiteWithLinksAndImagesOfEveryKind likewise gets site from site.klb.
  std::vector<uint8_t> name(32, 0x00);
  name[0] = 't';
  expected.insert(expected.end(), name.begin(), name.end());
  const std::vector<uint8_t> rest = {
      0x04, 0x01, 0x00, 0x00,                       // page, packed
      0x00, 0x00, 0x00, 0x06,                       // 6 bytes unpacked
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B,  // at 0, 11 stored
      0x00, 0x0A, 'i', 'n', 'd', 'e', 'x', '.', 'h', 't', 'm', 'l',
      0x00, 0x0A, 'i', 'n', 'd', 'e', 'x', '.', 'h', 't', 'm', 'l',
      0x00, 0x01, '1',                              // revision
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,           // no links, forms, notes
      0x00, 0x00, 0x00, 0x00, 0x06,                 // stored mode, 6 bytes
      'T', 0x00, 'H', 'i', 0x01, 0x71,              // the page
      0x34, 0x45, 0x0D, 0x0E,                       // CRC-32
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(ReadBytes(out / "t.klb"), expected)
      << "the KLB file kelp build writes differs from the checked one";
}

// The near miss of root confinement: a sibling folder whose name starts
// with the root's name (site2 next to site) is outside the root however it
// is reached.
TEST(Build, SiblingFolderSharingTheRootsNameIsOutside) {
  TempDir top;
  WriteFile(top / "site2/secret.html", "<p>secret");
  WriteBytes(top / "site2/secret.gif", GifOf(10, 10));
  WriteFile(top / "site/index.html", "");
  // s.html is an absolute symbolic link and p.gif a relative one, resolved from site; both lead
  // into site2.
  std::filesystem::create_symlink(top / "site2/secret.html", top / "site/s.html");
  std::filesystem::create_symlink("../site2/secret.gif", top / "site/p.gif");
  struct Case {
    const char* what;
    std::string page;
  };
  // Each case reaches site2 by a different route. A root check that compared path text by prefix
  // would take .../site2 to be inside .../site.
  const Case cases[] = {
      {"a link by absolute path",
       "<a href=\"" + (top / "site2/secret.html") + "\">x</a>"},
      {"a symbolic link", "<a href=\"s.html\">x</a>"},
      {"a relative symbolic link to an image",
       std::string(kPlatform) + "<img src=\"p.gif\">"},
      {"climbing with ..", "<a href=\"../site2/secret.html\">x</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(top / "site/index.html", c.page);
    const std::string klbPath = top / "out.klb";
    // Strict: the build stops and names the reason.
    const RunResult strict =
        RunKelp({"build", "--strict", top / "site/index.html", "-o", klbPath});
    EXPECT_EQ(strict.status, 1) << c.what << " let a file of site2 into the KLB of site";
    EXPECT_NE(strict.err.find("outside the site root"), std::string::npos) << strict.err;
    EXPECT_FALSE(Exists(klbPath));
    // Default: the link stays text, the build goes on, and the KLB holds
    // the start page alone.
    const RunResult r = RunKelp({"build", "-v", top / "site/index.html", "-o", klbPath});
    EXPECT_EQ(r.status, 0) << r.err;
    // The report is accepted on either stream.
    EXPECT_NE((r.out + r.err).find("outside the site root"), std::string::npos)
        << c.what << " was not reported as outside the root:\n" << r.out << r.err;
    // The KLB is checked through kelp dump, whose listing must show a single resource.
    const RunResult dump = RunKelp({"dump", klbPath});
    EXPECT_NE(dump.out.find(", 1 resources,"), std::string::npos)
        << c.what << " let a file of site2 into the KLB of site:\n" << dump.out;
    std::filesystem::remove(klbPath);
  }
}

// An output that names one of the inputs (the start page, or a page it
// links to) is refused before anything is written; the page stays.
TEST(Build, OutputThatIsAnInputIsRefused) {
  for (const char* output : {"index.html", "keep.html"}) {
    TempDir site;
    WriteFile(site / "index.html", "<a href=\"keep.html\">k</a>");
    WriteFile(site / "keep.html", "kept");
    // The output names an input: first the start page, then a page it links to. Each case gets a
    // fresh folder.
    const RunResult r = RunKelp({"build", site / "index.html", "-o", site / output});
    EXPECT_EQ(r.status, 1) << output;
    EXPECT_NE(r.err.find("is one of the inputs"), std::string::npos) << r.err;
    // 4 is the length of "kept" and 25 the length of the anchor line written above, so neither
    // input was overwritten or truncated.
    EXPECT_EQ(ReadBytes(site / "keep.html").size(), 4u);
    EXPECT_EQ(ReadBytes(site / "index.html").size(), 25u);
  }
}


// An image named by many IMG tags is prepared once and embedded each time
// the same; one that cannot be read is reported for every tag; a URL that
// names a folder gets the base name of its index page.
TEST(Build, RepeatedImagesAreEmbeddedAlikeAndFolderUrlsGetABaseName) {
  TempDir root, out;
  std::string page = std::string("<title>Many</title>") + kPlatform;
  // Thirty pairs of IMG tags: one a valid PNG, the other a file that begins like a GIF but is not
  // one.
  for (int i = 0; i < 30; ++i) page += "<img src=\"shot.png\"><img src=\"bad.gif\">";
  WriteFile(root / "index.html", page);
  WriteBytes(root / "shot.png", PngOf(300, 20));
  WriteFile(root / "bad.gif", "GIF89a but not really");
  const std::string klbPath = out / "m.klb";
  // There is no --strict, so the unreadable image is a warning and the build succeeds.
  const RunResult r = RunKelp({"build", "--url", "http://h/", "--root", root.path(), "-o", klbPath});
  ASSERT_EQ(r.status, 0) << r.err;
  size_t warnings = 0;
  // Counts every occurrence of the warning, searching again from one past the last match.
  for (size_t at = r.err.find("bad.gif cannot be read"); at != std::string::npos;
       at = r.err.find("bad.gif cannot be read", at + 1)) {
    ++warnings;
  }
  // There must be one warning per tag, 30 in all, not a single report for the repeated file.
  EXPECT_EQ(warnings, 30u) << r.err;
  const klb::KlbFile f = ReadKlbFile(klbPath);
  ASSERT_EQ(f.resources.size(), 1u);
  EXPECT_EQ(f.resources[0].baseName, "index.html");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(klb::ResourceBytes(f, 0, &bytes, &error)) << error;
  klb::Page decoded;
  ASSERT_TRUE(klb::DecodePage(bytes, &decoded, &error)) << error;
  std::vector<std::vector<uint8_t>> bitmaps;
  for (const klb::Item& item : decoded.items) {
    if (item.hasBitmap) bitmaps.emplace_back(item.bitmap.bytes.begin(), item.bitmap.bytes.end());
  }
  // Only the PNG tags yield bitmaps, one for each of the 30, and each must equal the first byte
  // for byte.
  ASSERT_EQ(bitmaps.size(), 30u);
  for (const auto& b : bitmaps) EXPECT_EQ(b, bitmaps.front());
}

// File names and page texts that carry terminal escapes reach the
// summary, the -v listing and the messages only quoted or escaped.
TEST(Build, NamesFromTheSiteNeverReachTheTerminalRaw) {
  TempDir site, out;
  // A file name holding ESC and BEL bytes; the meta content and the second link carry ESC too.
  const std::string evil = "e\x1b]0;PWNED\x07.html";
  WriteFile(site / "index.html",
            "<meta http-equiv=refresh content=\"5;\x1b[2J\">"
            "<a href=\"" + evil + "\">e</a><a href=\"missing\x1b[31m.html\">m</a>");
  WriteFile(site / evil, "evil");
  // Present, missing (written as text and reported), missing under --strict
  // (the build stops and names it).
  for (int run : {0, 1, 2}) {
    // In run 0 the missing file exists, run 1 builds without it, and run 2 adds --strict and must
    // fail.
    const bool broken = run > 0, strict = run == 2;
    // The file is written for run 0 only, and it is removed at the end of every run.
    if (!broken) WriteFile(site / "missing\x1b[31m.html", "here");
    std::vector<std::string> args = {"build", "-v", site / "index.html", "-o", out / "e.klb"};
    if (strict) args.push_back("--strict");
    const RunResult r = RunKelp(args);
    EXPECT_EQ(r.status, strict ? 1 : 0) << r.err;
    // Neither stream may contain an ESC or BEL byte, whatever the outcome of the run.
    for (const std::string& text : {r.out, r.err}) {
      EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
      EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    }
    std::filesystem::remove(site / "missing\x1b[31m.html");
  }
}

}  // namespace
}  // namespace kelp::test
