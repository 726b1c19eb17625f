// `kelp render`: options, page choice, output names, failures, and the
// example site end to end through the built program.
#include "host/RenderCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "klb/KlbFile.h"
#include "render/PngFile.h"
#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

namespace fs = std::filesystem;
using testing::MakeBitmap;
using testing::PageBuilder;

// One command line, whether it should parse, and a piece of the message expected when it should
// not.
struct ParseCase {
  std::vector<std::string> args;
  bool ok;
  const char* problem;  // part of the message when !ok
};

TEST(RenderCommand, ParsesOptions) {
  const ParseCase cases[] = {
      {{"f.klb", "-o", "p.png"}, true, ""},
      {{"f.klb", "--output=p.png", "--page", "a.html", "--scale", "3", "--width=200", "--no-title"}, true, ""},
      {{"f.klb", "--all", "dir"}, true, ""},
      {{"--help"}, true, ""},
      {{}, false, "no KLB file"},
      {{"f.klb"}, false, "-o PAGE.png, or --all DIR"},
      {{"f.klb", "-o", "p.png", "--all", "d"}, false, "not both"},
      {{"f.klb", "--all", "d", "--page", "x"}, false, "--page"},
      {{"f.klb", "-o"}, false, "-o needs a value"},
      {{"f.klb", "-o", "p", "--scale", "0"}, false, "--scale"},
      {{"f.klb", "-o", "p", "--scale", "17"}, false, "--scale"},
      {{"f.klb", "-o", "p", "--scale", "2x"}, false, "--scale"},
      {{"f.klb", "-o", "p", "--width", "15"}, false, "--width"},
      {{"f.klb", "-o", "p", "--width", "4097"}, false, "--width"},
      {{"f.klb", "-o", "p", "--bogus"}, false, "unknown option"},
      {{"f.klb", "g.klb", "-o", "p"}, false, "more than one"},
  };
  // Each case starts from fresh options so that one case's values cannot leak into the next; the
  // joined arguments label any failure.
  for (const ParseCase& c : cases) {
    RenderCommandOptions o;
    std::string problem;
    const bool ok = ParseRenderOptions(c.args, &o, &problem);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(ok, c.ok) << joined << problem;
    // Only part of the message is matched, so its wording can change around the quoted phrase.
    if (!c.ok) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << joined << problem;
    }
  }
  // Parsing again checks that the long forms, both --name=value and --name value, land in the
  // right fields and that --no-title turns the title bar off.
  RenderCommandOptions o;
  std::string problem;
  ASSERT_TRUE(ParseRenderOptions({"f.klb", "--output=p.png", "--page", "a.html", "--scale", "3",
                                  "--width=200", "--no-title"},
                                 &o, &problem));
  EXPECT_EQ(o.file, "f.klb");
  EXPECT_EQ(o.output, "p.png");
  EXPECT_EQ(o.page, "a.html");
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.width, 200);
  EXPECT_FALSE(o.titleBar);
}

// Each test gets its own empty directory and two temporary files standing in for stdout and
// stderr. Everything a test runs writes to them, so the output of several runs in one test piles
// up.
class RenderCommandRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the random seed and the test's name, so tests and repeated runs do not share
    // a directory.
    dir_ = fs::temp_directory_path() /
           ("kelp_render_cmd_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same name may have left behind, so existence checks see
    // only this run's files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
    fs::remove_all(dir_);
  }

  // Writes a KLB holding the given resources (uncompressed).
  std::string WriteFile(const std::vector<std::tuple<std::string, uint8_t, std::vector<uint8_t>>>& rs,
                        uint16_t contentWidth = 153) {
    // Stores every resource uncompressed and back to back in data. Each dataOffset is the data
    // size before that resource is appended, and each resource gets an empty page entry so pages
    // stay one-to-one with resources.
    klb::KlbFile f;
    f.name = "test";
    f.contentWidth = contentWidth;
    for (const auto& [name, kind, bytes] : rs) {
      klb::KlbResource r;
      r.name = name;
      r.baseName = fs::path(name).filename().string();
      r.kind = kind;
      r.uncompressedSize = r.storedSize = static_cast<uint32_t>(bytes.size());
      r.dataOffset = static_cast<uint32_t>(f.data.size());
      r.revision = "1";
      f.data.insert(f.data.end(), bytes.begin(), bytes.end());
      f.resources.push_back(r);
      f.pages.emplace_back();
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // A write that fails is reported but not fatal, so the caller still gets a path, to a file
    // that may not be valid.
    EXPECT_TRUE(klb::WriteKlb(f, &bytes, &error)) << error;
    const std::string path = (dir_ / "site.klb").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  int Run(const std::vector<std::string>& args) { return RenderMain(args, out_, err_); }

  // Rewinds first because the stream position sits at the end after writing. Reading does not
  // clear the file, so the text holds every earlier run of the test.
  static std::string Read(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
  }

  Canvas Png(const std::string& path) {
    Canvas c(1);
    std::string error;
    EXPECT_TRUE(ReadPng(path, &c, &error)) << error;
    return c;
  }

  fs::path dir_;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

// The bitmap comes first, so the default must skip it and pick index.html, the first page, rather
// than resource 0.
TEST_F(RenderCommandRun, DrawsTheFirstPageByDefault) {
  const std::string klb = WriteFile({{"img/dot.gif", klb::kKindBitmap, MakeBitmap({"3"})},
                                     {"index.html", klb::kKindPage, PageBuilder("Home").Text("x").Build()},
                                     {"b.html", klb::kKindPage, PageBuilder().Text("y").Build()}},
                                    100);
  const std::string png = (dir_ / "p.png").string();
  ASSERT_EQ(Run({klb, "-o", png}), 0) << Read(err_);
  const Canvas c = Png(png);
  // The file's content width is 100, so at the default scale of 2 the image is 200 pixels wide.
  EXPECT_EQ(c.width(), 200);  // the file's content width at the default scale of 2
  EXPECT_EQ(c.At(0, 0), kBlack);  // the title bar of index.html
  // stdout reports the page name, the output path and the size.
  EXPECT_NE(Read(out_).find("index.html -> " + png + " (200x"), std::string::npos);
}

TEST_F(RenderCommandRun, PagesByNameWidthScaleAndBitmaps) {
  const std::string klb = WriteFile({{"index.html", klb::kKindPage, PageBuilder("Home").Text("x").Build()},
                                     {"sub/b.html", klb::kKindPage, PageBuilder().Text("l").Build()},
                                     {"img/dot.gif", klb::kKindBitmap, MakeBitmap({"3"})}});
  const std::string png = (dir_ / "b.png").string();
  // The page is found by its base name without regard to case: B.HTML matches sub/b.html. The
  // requested width of 40 at scale 2 gives 80 pixels.
  ASSERT_EQ(Run({klb, "--page", "B.HTML", "-o", png, "--scale", "2", "--width", "40"}), 0) << Read(err_);
  const Canvas c = Png(png);
  EXPECT_EQ(c.width(), 80);
  EXPECT_EQ(c.At(0, 4), kBlack);  // the l, two pixels down, doubled
  EXPECT_EQ(c.At(1, 5), kBlack);
  // A bitmap resource can be named as the page and is drawn on its own.
  ASSERT_EQ(Run({klb, "--page", "img/dot.gif", "-o", png}), 0) << Read(err_);
  EXPECT_EQ(Png(png).At(0, 0), kBlack);
}

TEST_F(RenderCommandRun, AllPagesGetFilesOfTheirOwn) {
  const std::string klb = WriteFile({{"index.html", klb::kKindPage, PageBuilder().Text("a").Build()},
                                     {"img/dot.gif", klb::kKindBitmap, MakeBitmap({"3"})},
                                     {"docs/index.htm", klb::kKindPage, PageBuilder().Text("b").Build()},
                                     {"notes.txt", klb::kKindPage, PageBuilder().Text("c").Build()},
                                     {"http://x/?q=1&r", klb::kKindPage, PageBuilder().Text("d").Build()}});
  const fs::path out = dir_ / "preview" / "deeper";
  // The output directory is created with its missing parents.
  ASSERT_EQ(Run({klb, "--all", out.string()}), 0) << Read(err_);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.insert(e.path().filename().string());
  // Each page gets its base name with a .png extension. The second index becomes index-2 because
  // index.png is already taken. Characters of the URL that cannot go in a file name become
  // underscores. The bitmap gets no file.
  EXPECT_EQ(names, (std::set<std::string>{"index.png", "index-2.png", "notes.png", "_q_1_r.png"}));
}

// Run failures end with status 1; mistakes in the command line end with 2.
TEST_F(RenderCommandRun, FailuresAreReported) {
  EXPECT_EQ(Run({(dir_ / "missing.klb").string(), "-o", "x.png"}), 1);
  EXPECT_NE(Read(err_).find("cannot open"), std::string::npos);

  const std::string junk = (dir_ / "junk.klb").string();
  // The temporary stream is closed at the end of the statement, so the junk is on disk before Run
  // reads it.
  std::ofstream(junk) << "not a klb";
  EXPECT_EQ(Run({junk, "-o", "x.png"}), 1);

  // bad.html holds only two bytes, so its records are cut short. img.gif is a page whose image
  // record names a resource that does not exist.
  const std::string klb = WriteFile({{"a.html", klb::kKindPage, PageBuilder().Text("a").Build()},
                                     {"bad.html", klb::kKindPage, {0, 'x'}},
                                     {"img.gif", klb::kKindPage,
                                      PageBuilder().Tag(52, {0x80, 0, 7}).Build()}});
  EXPECT_EQ(Run({klb, "--page", "nothere", "-o", (dir_ / "x.png").string()}), 1);
  // Because err_ accumulates, this search also covers the earlier failures' messages.
  EXPECT_NE(Read(err_).find("no resource named nothere"), std::string::npos);
  // One damaged page fails the run but the others are still drawn.
  EXPECT_EQ(Run({klb, "--all", (dir_ / "all").string()}), 1);
  EXPECT_TRUE(fs::exists(dir_ / "all" / "a.png"));
  EXPECT_FALSE(fs::exists(dir_ / "all" / "bad.png"));
  EXPECT_TRUE(fs::exists(dir_ / "all" / "img.png"));
  const std::string err = Read(err_);
  EXPECT_NE(err.find("bad.html"), std::string::npos);
  EXPECT_NE(err.find("warning: img.gif: image resource 7"), std::string::npos);
  // Usage mistakes: status 2 and the usage text.
  EXPECT_EQ(Run({klb}), 2);
  EXPECT_NE(Read(err_).find("usage: kelp render"), std::string::npos);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(Read(out_).find("--all DIR"), std::string::npos);
}

// Builds the example site with the real program, then renders every page of it, so both commands
// are tested through their command lines. Both rely on a shell that understands the redirections.
TEST_F(RenderCommandRun, ExampleSiteEndToEnd) {
  const std::string klb = (dir_ / "example.klb").string();
  const std::string build = std::string(KELP_BINARY) + " build " + KELP_EXAMPLES_DIR +
                            "/site/index.html -o " + klb + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  const fs::path preview = dir_ / "preview";
  const std::string render = std::string(KELP_BINARY) + " render " + klb + " --all " +
                             preview.string() + " > /dev/null 2>" + (dir_ / "err.txt").string();
  ASSERT_EQ(std::system(render.c_str()), 0) << render;
  // An empty stderr means no warnings, so every image reference resolved.
  EXPECT_EQ(fs::file_size(dir_ / "err.txt"), 0u);  // no warnings: every image was found
  for (const char* page : {"index", "about", "tables", "form", "notes"}) {
    const Canvas c = Png((preview / (std::string(page) + ".png")).string());
    // The built file's content width is 153, so at the default scale of 2 each image is 306 pixels
    // wide.
    EXPECT_EQ(c.width(), 2 * 153) << page;  // at the default scale of 2
    // More than 20 rows with ink shows each page drew real content, not just a title bar.
    EXPECT_GT(testing::InkRows(c), 20) << page;
  }
  // The front page shows its logo and photograph: all four greys.
  const Canvas index = Png((preview / "index.png").string());
  // Collecting the distinct pixel values shows that all four shades appear, which only the
  // embedded pictures provide.
  std::set<uint8_t> greys(index.pixels().begin(), index.pixels().end());
  EXPECT_EQ(greys, (std::set<uint8_t>{kBlack, kDarkGrey, kLightGrey, kWhite}));
}

}  // namespace
}  // namespace kelp::render
