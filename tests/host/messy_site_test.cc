// `kelp build` on a site with the problems real documentation sites have
// (tests/data/messy-site, plus a 200 KB page, big.jpg beside big.png and a
// page outside the site, made here): built by default with every problem
// reported once, and stopped by --strict with the encoder's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_test_helpers.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"

namespace kelp::test {
namespace {

// The tag code counted as an image when page items are scanned below.
constexpr uint8_t kImageCode = 52;

// About 200 KB of headed paragraphs of random words (so that packing does
// not bring the page under the record limit).
std::string BigPage() {
  // The fixed seed gives every run the same page with the same words.
  std::mt19937 random(17);
  std::string page = "<title>Big page</title>\n";
  // Sections are added until the page reaches 200000 bytes. Each section has 60 words of 3 to 8
  // random letters.
  for (int section = 1; page.size() < 200000; ++section) {
    page += "<h2>Section " + std::to_string(section) + "</h2>\n<p>";
    for (int w = 0; w < 60; ++w) {
      for (uint32_t n = 3 + random() % 6; n > 0; --n) page += static_cast<char>('a' + random() % 26);
      page += ' ';
    }
    page += "</p>\n";
  }
  return page;
}

// Copies the messy site into a fresh TempDir under site/, so each test starts from an unmodified
// copy. It then adds a page one folder above the site, the big page, and a JPEG and a PNG with the
// same base name.
class MessySite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(KELP_TEST_DATA_DIR) + "/messy-site",
                          top_ / "site", std::filesystem::copy_options::recursive);
    WriteFile(top_ / "outside.html", "<p>secret");
    WriteFile(top_ / "site/big.html", BigPage());
    WriteBytes(top_ / "site/big.jpg", JfifOf(400, 300));
    // big.jpg and big.png share a base name, and the report below expects the PNG renamed to
    // big~2.png.
    WriteBytes(top_ / "site/big.png", PngOf(400, 300));
  }
  std::string Text(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  TempDir top_;
};

// The default build must succeed with nothing on stderr. It must write every listed problem once
// to the report, keep all the named resources, and split the big page.
TEST_F(MessySite, BuildsByDefaultAndReportsEachProblemOnce) {
  const std::string klbPath = top_ / "site.klb";
  const RunResult r = RunKelp({"build", top_ / "site", "-o", klbPath, "--report",
                               top_ / "report.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The report: each problem on a line of its own, none twice.
  std::vector<std::string> lines;
  std::istringstream report(Text(top_ / "report.txt"));
  for (std::string line; std::getline(report, line);) lines.push_back(line);
  // The set drops duplicates, so equal sizes mean no line is repeated.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
  const char* expected[] = {
      "index.html:9: link written as text: javascript:void(0) (javascript: link)",
      "index.html:9: link written as text: tel:+15551234 (tel: link)",
      "index.html:10: link written as text: ftp://ftp.example.org/pub/ (ftp: link)",
      "index.html:11: tag dropped: A",
      "index.html:13: link written as text: sub/ (a folder or special file)",
      "index.html:14: link written as text: missing.html (no such file)",
      "index.html:15: link written as text: /outside.html (outside the site root)",
      "index.html:16: link written as text: / (outside the site root)",
      "index.html:17: link written as text: doc.pdf (a .pdf file)",
      "index.html:17: link written as text: data.json (a .json file)",
      "index.html:19: tag dropped: INPUT",
      "index.html:24: image left out: missing.gif (no such file)",
      "renamed: sub/index.html (index~2.html in the table)",
      "renamed: big.png (big~2.png in the table)",
  };
  for (const char* line : expected) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_NE(r.out.find("pages split: 1"), std::string::npos) << r.out;

  klb::KlbFile f;
  std::string error;
  ASSERT_TRUE(klb::ReadKlb(ReadBytes(klbPath), &f, &error)) << error;
  std::vector<std::string> names;
  for (const klb::KlbResource& res : f.resources) names.push_back(res.name);
  // No resource may have been dropped because of a name clash.
  EXPECT_EQ(r.out.find("left out for a name"), std::string::npos) << r.out;
  for (const char* name : {"index.html", "FAQ.html", "faq.html", "sub/index.html",
                           "latin1.html", "caf\xc3\xa9.html",
                           "big.html", "big_part2.html", "big.jpg", "big.png",
                           "logo.svg"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // Nothing of the build machine's folders, and no page over the limit.
  const std::string bytes = Text(klbPath);
  // The build folder's absolute path must not appear anywhere in the KLB bytes.
  EXPECT_EQ(bytes.find(top_.path()), std::string::npos);
  std::string shown;
  for (size_t i = 0; i < f.resources.size(); ++i) {
    // Every stored resource must be at most 65481 bytes, the limit this test checks.
    EXPECT_LE(f.resources[i].storedSize, 65481u) << f.resources[i].name;
    std::vector<uint8_t> resource;
    ASSERT_TRUE(klb::ResourceBytes(f, i, &resource, &error)) << error;
    if (f.resources[i].kind != klb::kKindPage) continue;
    klb::Page page;
    ASSERT_TRUE(klb::DecodePage(resource, &page, &error)) << f.resources[i].name << error;
    int images = 0;
    bool anchorTop = false;
    for (const klb::Item& item : page.items) {
      if (item.kind == klb::ItemKind::kText) shown += item.text;
      // Adds one for each tag item whose code equals kImageCode.
      images += item.kind == klb::ItemKind::kTag && item.code == kImageCode;
      // Tags with code 0 are checked for a name field equal to top.
      if (item.kind == klb::ItemKind::kTag && item.code == 0) {
        const klb::TagField* name = item.Find("name");
        anchorTop = anchorTop || (name != nullptr && name->text == "top");
      }
    }
    if (f.resources[i].name == "index.html") {
      // Images are kept on pages that do not declare themselves for the
      // device; <a id="top"> is an anchor the device can jump to.
      EXPECT_EQ(images, 4);
      EXPECT_TRUE(anchorTop);
    }
  }
  // The characters of the UTF-8 and Latin-1 pages, in Windows-1252.
  for (const char* text : {"Developer\x92s \x93guide\x94 \x97 version 2\x85",
                           "Caf\xe9 \x93quoted\x94 \x97 na\xefve"}) {
    // shown joins the text of every page, so each expected string may come from any of them.
    EXPECT_NE(shown.find(text), std::string::npos) << text;
  }
}

// With --strict the build stops at the first problem and writes no KLB. The test then edits
// index.html twice, removing the earlier problems to reach the next one.
TEST_F(MessySite, StrictStopsWithTheEncodersErrorNamingTheTag) {
  const std::string klbPath = top_ / "site.klb";
  RunResult r = RunKelp({"build", top_ / "site/index.html", "-o", klbPath, "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("site/index.html Line # 9: Error in Anchor tag: file not "
                       "found or illegal scheme."),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(Exists(klbPath));
  // Without the links the encoder cannot follow, the first refused tag.
  std::string page = Text(top_ / "site/index.html");
  page.replace(page.find("<p><a href=\"javascript"), page.find("<p><a id") - page.find("<p><a href=\"javascript"), "\n\n");
  WriteFile(top_ / "site/index.html", page);
  r = RunKelp({"build", top_ / "site/index.html", "-o", klbPath, "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("index.html Line # 11: Bad HTML tag. (A is refused there)"),
            std::string::npos)
      << r.err;
  // Without those either, the first clash of base names, naming both files.
  page.replace(page.find("<p><a id"), page.find("<p><a href=\"sub/") - page.find("<p><a id"), "\n\n");
  WriteFile(top_ / "site/index.html", page);
  r = RunKelp({"build", top_ / "site/index.html", "-o", klbPath, "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("index.html Line # 13: Duplicate base filename in KLB. "
                       "(index.html and sub/index.html have the same base name)"),
            std::string::npos)
      << r.err;
}

// --fail-on-warnings turns reported problems into exit status 1 with no output file. The latin1
// page alone has none and builds normally.
TEST_F(MessySite, WarningsFailTheBuildOnlyWhenAsked) {
  const RunResult r = RunKelp({"build", top_ / "site", "-o", top_ / "a.klb",
                               "--fail-on-warnings"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("warnings and --fail-on-warnings"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(top_ / "a.klb"));
  // A page without problems passes.
  const RunResult clean = RunKelp({"build", top_ / "site/latin1.html", "-o",
                                   top_ / "b.klb", "--fail-on-warnings"});
  EXPECT_EQ(clean.status, 0) << clean.err << clean.out;
}

// Each case builds the whole site with one limiting option, then checks which resource names the
// KLB holds.
TEST_F(MessySite, DepthAndExclusionLimitWhatIsRead) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> present, absent;
  };
  // With depth 0, big.jpg stays while the linked pages FAQ.html and big.html are left out. The
  // pattern big* drops all three big files, and --no-images drops both images.
  const Case cases[] = {
      {{"--max-depth", "0"}, {"index.html", "big.jpg"}, {"FAQ.html", "big.html"}},
      {{"--exclude", "big*"}, {"index.html", "FAQ.html"}, {"big.html", "big.jpg", "big.png"}},
      {{"--no-images"}, {"index.html"}, {"big.jpg", "logo.svg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"build", top_ / "site", "-o", top_ / "c.klb"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = RunKelp(args);
    // c.options[0] labels the failing case in the message.
    ASSERT_EQ(r.status, 0) << c.options[0] << r.err;
    klb::KlbFile f;
    std::string error;
    ASSERT_TRUE(klb::ReadKlb(ReadBytes(top_ / "c.klb"), &f, &error)) << error;
    std::set<std::string> names;
    for (const klb::KlbResource& res : f.resources) names.insert(res.name);
    for (const std::string& n : c.present) EXPECT_EQ(names.count(n), 1u) << c.options[0] << " " << n;
    for (const std::string& n : c.absent) EXPECT_EQ(names.count(n), 0u) << c.options[0] << " " << n;
  }
}

}  // namespace
}  // namespace kelp::test
