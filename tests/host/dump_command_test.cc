// `kelp dump` on built files: the round trip from a site to readable text,
// bitmap export, and clear errors for damaged and foreign files.
#include <gtest/gtest.h>

#include <string>

#include "host/ImageCodecs.h"
#include "host_test_helpers.h"

namespace kelp::test {
namespace {

const char kPlatform[] =
    "<meta name=\"TernDadorizuzPlatform\" content=\"true\">\n";

std::string BuildSmallSite(const TempDir& dir) {
  WriteFile(dir / "site/index.html",
            std::string("<title>Dump me</title>") + kPlatform +
                "<h1 align=center>Head</h1><p>Some <b>bold</b> text.\n"
                "<ul><li><a href=\"two.html#x\">Two</a></ul>\n"
                "<img src=\"logo.gif\" alt=\"Logo\">\n"
                "<form action=\"http://example.org/f\" method=post>"
                "<input name=who></form>\n");
  WriteFile(dir / "site/two.html", "<p><a name=x>there</a>");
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
  RunResult r = RunKelp({"dump", "--page", "TWO.HTML", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("anchor name=\"x\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("index.html"), std::string::npos) << r.out;

  const std::string png = dir / "logo.png";
  r = RunKelp({"dump", "--bitmap", "logo.gif", "-o", png, klb});
  ASSERT_EQ(r.status, 0) << r.err;
  GreyImage image;
  std::string error;
  ASSERT_TRUE(PngDecodeGrey(ReadBytes(png), &image, &error)) << error;
  EXPECT_EQ(image.width, 30u);
  EXPECT_EQ(image.height, 12u);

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
  RunResult r = RunKelp({"build", "--url", "http://h/index.html", "--root",
                         dir / "root", "-o", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunKelp({"dump", "--bitmap", "index.html#1", "-o", dir / "e.png", klb});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("16x8"), std::string::npos) << r.out;
  r = RunKelp({"dump", "--bitmap", "index.html#2", "-o", dir / "e.png", klb});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds 1 embedded images"), std::string::npos) << r.err;
}

TEST(Dump, DamagedAndForeignFilesGiveOneClearError) {
  TempDir dir;
  const std::string klb = BuildSmallSite(dir);
  std::vector<uint8_t> bytes = ReadBytes(klb);
  bytes[bytes.size() / 2] ^= 0x5A;
  WriteBytes(dir / "damaged.klb", bytes);
  RunResult r = RunKelp({"dump", dir / "damaged.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("damaged.klb: KLB checksum mismatch"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");

  bytes = ReadBytes(klb);
  bytes.resize(bytes.size() - 7);
  WriteBytes(dir / "cut.klb", bytes);
  r = RunKelp({"dump", dir / "cut.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;

  r = RunKelp({"dump", dir / "site/index.html"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a KLB file"), std::string::npos) << r.err;

  r = RunKelp({"dump", dir / "none.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

TEST(Dump, ExampleSiteBuildsAndEveryPageDecodes) {
  TempDir dir;
  const std::string klb = dir / "example.klb";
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
