// `kelp dump` on built files: the round trip from a site to readable text,
// bitmap export, and clear errors for damaged and foreign files.
#include <gtest/gtest.h>

#include <string>

#include "site/ImageCodecs.h"
#include "host_test_helpers.h"
#include "klb/KlbFile.h"
#include "klb/hostile_klb.h"

namespace kelp::test {
namespace {

// Meta tag that every test page in this file includes, either prepended or concatenated into the
// page text, before `kelp build` runs on it.
const char kPlatform[] =
    "<meta name=\"TernDadorizuzPlatform\" content=\"true\">\n";

// Writes index.html, two.html and a 30x12 GIF under dir, then builds index.html into site.klb and
// returns that path; a failed build is only an EXPECT, so the caller still gets the path and its
// own asserts then fail on the missing file.
std::string BuildSmallSite(const TempDir& dir) {
  // Each construct here (aligned heading, bold, link with fragment, image with alt text, POST form
  // with one text field) has a matching line in the round-trip test below.
  WriteFile(dir / "site/index.html",
            std::string("<title>Dump me</title>") + kPlatform +
                "<h1 align=center>Head</h1><p>Some <b>bold</b> text.\n"
                "<ul><li><a href=\"two.html#x\">Two</a></ul>\n"
                "<img src=\"logo.gif\" alt=\"Logo\">\n"
                "<form action=\"http://example.org/f\" method=post>"
                "<input name=who></form>\n");
  // Holds anchor x, the target of the two.html#x link in index.html.
  WriteFile(dir / "site/two.html", "<p><a name=x>there</a>");
  // The GIF is 30x12 so the dump and the PNG export can both be checked against those numbers.
  WriteBytes(dir / "site/logo.gif", GifOf(30, 12));
  const std::string klb = dir / "site.klb";
  const RunResult r = RunKelp({"build", dir / "site/index.html", "-o", klb});
  EXPECT_EQ(r.status, 0) << r.err;
  return klb;
}

TEST(Dump, RoundTripShowsTableAndDecodedPages) {
  TempDir dir;
  const std::string klb = BuildSmallSite(dir);
  const RunResult r = RunKelp({"dump", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  // Numbering follows the build: index.html is 0, two.html 1 and logo.gif 2, hence "link internal
  // 1" and "img resource 2". Each string is looked for anywhere in stdout, so line order and extra
  // lines are not checked.
  for (const char* expected : {
           "KLB \"site\", format 1, encoder 0x8001, local files",
           "== page 0: index.html", "title \"Dump me\"", "h1 align=center",
           "    \"Head\"", "  /end", "bold", "\"bold\"",
           "link internal 1 -> two.html #x on-device",
           "img resource 2 -> logo.gif alt=\"Logo\"",
           "form 0 -> POST http://example.org/f (1 fields)",
           "field 0: TEXT name=\"who\"", "end-of-page",
           "== page 1: two.html", "anchor name=\"x\"",
           "== bitmap 2: logo.gif", "bitmap 30x12, 2 bits per pixel"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos)
        << "missing: " << expected << "\n" << r.out;
  }
}

TEST(Dump, OnePageAndBitmapExport) {
  TempDir dir;
  const std::string klb = BuildSmallSite(dir);
  // The page is asked for as TWO.HTML while the file is two.html, so the name lookup must ignore
  // case; index.html must not appear, which shows only that one page is printed.
  RunResult r = RunKelp({"dump", "--page", "TWO.HTML", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("anchor name=\"x\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("index.html"), std::string::npos) << r.out;

  const std::string png = dir / "logo.png";
  // With --bitmap and -o the image is written as a PNG; decoding it as grey and reading 30x12 back
  // checks the size survives export.
  r = RunKelp({"dump", "--bitmap", "logo.gif", "-o", png, klb});
  ASSERT_EQ(r.status, 0) << r.err;
  GreyImage image;
  std::string error;
  ASSERT_TRUE(PngDecodeGrey(ReadBytes(png), &image, &error)) << error;
  EXPECT_EQ(image.width, 30u);
  EXPECT_EQ(image.height, 12u);

  // An unknown name fails with status 1 for both --bitmap and --page; only the bitmap case checks
  // the message text.
  r = RunKelp({"dump", "--bitmap", "nothing.gif", "-o", png, klb});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no resource named nothing.gif"), std::string::npos);
  r = RunKelp({"dump", "--page", "nothing.html", klb});
  EXPECT_EQ(r.status, 1);
}

TEST(Dump, EmbeddedBitmapOfAPageExports) {
  TempDir dir;
  WriteFile(dir / "root/index.html", std::string(kPlatform) + "<img src=\"a.gif\">");
  WriteBytes(dir / "root/a.gif", GifOf(16, 8));
  const std::string klb = dir / "u.klb";
  // Built with --url and --root, after which index.html#1 names the page's first image.
  RunResult r = RunKelp({"build", "--url", "http://h/index.html", "--root",
                         dir / "root", "-o", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunKelp({"dump", "--bitmap", "index.html#1", "-o", dir / "e.png", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("16x8"), std::string::npos) << r.out;
  // The page has one image, so index.html#2 is out of range and the error states how many images
  // the page holds.
  r = RunKelp({"dump", "--bitmap", "index.html#2", "-o", dir / "e.png", klb});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds 1 embedded images"), std::string::npos) << r.err;
}

TEST(Dump, DamagedAndForeignFilesGiveOneClearError) {
  TempDir dir;
  const std::string klb = BuildSmallSite(dir);
  std::vector<uint8_t> bytes = ReadBytes(klb);
  // XOR with 0x5A on the middle byte leaves the file length unchanged, so the reader must report a
  // checksum mismatch, prefixed with the file name, and print nothing to stdout.
  bytes[bytes.size() / 2] ^= 0x5A;
  WriteBytes(dir / "damaged.klb", bytes);
  RunResult r = RunKelp({"dump", dir / "damaged.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("damaged.klb: KLB checksum mismatch"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");

  bytes = ReadBytes(klb);
  // Removing the last 7 bytes must be reported as truncation.
  bytes.resize(bytes.size() - 7);
  WriteBytes(dir / "cut.klb", bytes);
  r = RunKelp({"dump", dir / "cut.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;

  // An HTML source file stands for a foreign file and must be rejected as not KLB.
  r = RunKelp({"dump", dir / "site/index.html"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a KLB file"), std::string::npos) << r.err;

  // A path that was never written must fail at open.
  r = RunKelp({"dump", dir / "none.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

TEST(Dump, ExampleSiteBuildsAndEveryPageDecodes) {
  TempDir dir;
  const std::string klb = dir / "example.klb";
  // Builds the example site from KELP_EXAMPLES_DIR and checks that its pages, text file and images
  // all appear, and that tables, select, textarea and numbered lists decode.
  RunResult r = RunKelp({"build", std::string(KELP_EXAMPLES_DIR) + "/site/index.html",
                         "-o", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunKelp({"dump", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* expected :
       {"index.html", "about.html", "tables.html", "form.html", "notes.txt",
        "images/logo.gif", "images/photo.jpg", "table flags=", "select",
        "textarea", "ol type=1"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace kelp::test

namespace kelp::test {
namespace {

// Names, revisions, links, form actions and fields carry an escape sequence
// that would retitle the terminal: `kelp dump` and `kelp render` show them
// quoted, so that no control byte reaches the terminal.
TEST(Dump, TextFromTheFileNeverReachesTheTerminalRaw) {
  // An OSC sequence ending in BEL; since the output must still contain PWNED, the text is shown
  // with its control bytes made visible rather than dropped.
  const std::string evil = "http://evil/\x1b]0;PWNED\x07";
  klb::KlbFile f;
  f.name = "evil";
  // A page with a link to an external URL with that fragment, and a form.
  const std::vector<uint8_t> page = {0x00, 0x01, 17, 0x02, 0x00, 0x00, 0x00, 0x00,
                                     'x', 0x00, 0x01, 113};
  f.data = page;
  klb::KlbResource r;
  r.name = evil;
  r.baseName = "e\x1b[2Jvil.html";
  r.uncompressedSize = r.storedSize = static_cast<uint32_t>(page.size());
  r.revision = "\x1b[31m";
  f.resources = {r};
  klb::KlbPageInfo info;
  info.links = {{evil, 1}};
  // The form's action, method, name and its one field all carry the same string, as do the link
  // and the note, so every text field of the page goes through the printers.
  info.forms = {{evil, evil, evil, {{evil, evil, evil}}}};
  info.notes = {{3, evil}};
  f.pages = {info};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(klb::WriteKlb(f, &bytes, &error)) << error;
  TempDir dir;
  WriteBytes(dir / "evil.klb", bytes);
  // Both dump and render run on the file; render writes its image to e.png, and stdout and stderr
  // are each checked for ESC and BEL.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", dir / "evil.klb"},
        std::vector<std::string>{"render", dir / "evil.klb", "-o", dir / "e.png"}}) {
    const RunResult run = RunKelp(args);
    EXPECT_NE(run.out.find("PWNED"), std::string::npos) << args[0] << run.out << run.err;
    for (const std::string& text : {run.out, run.err}) {
      EXPECT_EQ(text.find('\x1b'), std::string::npos) << args[0] << ": " << text;
      EXPECT_EQ(text.find('\x07'), std::string::npos) << args[0] << ": " << text;
    }
  }
}

// A 1 KB file whose page unpacks to 16 MiB of paragraph breaks: the dump
// shows the first items of the page and says how much it leaves out.
TEST(Dump, PagesOfMillionsOfRecordsAreCut) {
  TempDir dir;
  // BreakFlood makes a file whose page unpacks to kKlbMaxUncompressedSize; the assert keeps the
  // input under 2 KiB so the test is about expansion.
  const std::vector<uint8_t> file = klb::hostile::BreakFlood(klb::kKlbMaxUncompressedSize);
  ASSERT_LT(file.size(), 2048u);
  WriteBytes(dir / "breaks.klb", file);
  const RunResult r = RunKelp({"dump", dir / "breaks.klb"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The dump must say it stops after 262144 items and keep stdout under 8u << 20, that is 8388608
  // bytes.
  EXPECT_NE(r.out.find("more bytes not shown (kelp shows the first 262144 items"),
            std::string::npos);
  EXPECT_LT(r.out.size(), 8u << 20);
}

}  // namespace
}  // namespace kelp::test
