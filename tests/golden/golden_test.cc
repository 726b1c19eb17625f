// Golden outputs: the exact bytes the encoder produces for the generated
// corpus and for the example site, pinned as a length and a 64-bit FNV-1a
// digest per resource. Any change in the encoder's output shows here, so
// speed work can be checked to change nothing.
//
// When an intended change of output moves a value, run the program with
// KELP_GOLDEN_PRINT=1 to print the tables below anew, check the change, and
// say so in the commit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "corpus.h"
#include "klb/StreamReader.h"

namespace {

using kelp::corpus::Shape;

// One pinned row: a resource's label, its encoded length in bytes and the Fnv1a64 digest of those
// bytes. A table's rows must be in the same order as the Actual list they are compared with.
struct Golden {
  const char* label;
  size_t length;
  uint64_t digest;
};

// True when KELP_GOLDEN_PRINT is set and its first character is neither NUL nor '0'. So "1" or
// "yes" prints, while an unset variable, "", "0" or "00" does not.
bool Printing() {
  const char* p = std::getenv("KELP_GOLDEN_PRINT");
  return p != nullptr && p[0] != '\0' && p[0] != '0';
}

// Holds what the encoder produced for one resource. page says whether the bytes must also decode
// to their end, and it defaults to true so that EncodeShapes need not set it.
struct Actual {
  std::string label;
  std::vector<uint8_t> bytes;
  bool page = true;
};

void Compare(const char* table, std::span<const Golden> expected,
             const std::vector<Actual>& actual) {
  // The table is printed before any assertion, so even a failing run shows every new value. Each
  // row is written in the Golden initializer form, under a line naming the table it replaces.
  if (Printing()) {
    std::printf("// %s\n", table);
    for (const Actual& a : actual) {
      std::printf("    {\"%s\", %zu, 0x%016llXull},\n", a.label.c_str(),
                  a.bytes.size(),
                  static_cast<unsigned long long>(kelp::corpus::Fnv1a64(a.bytes)));
    }
  }
  // A count mismatch stops here, before the loop could index past the end of expected.
  ASSERT_EQ(actual.size(), expected.size()) << table;
  for (size_t i = 0; i < actual.size(); ++i) {
    const Actual& a = actual[i];
    EXPECT_EQ(a.label, expected[i].label) << table;
    EXPECT_EQ(a.bytes.size(), expected[i].length) << table << " " << a.label;
    EXPECT_EQ(kelp::corpus::Fnv1a64(a.bytes), expected[i].digest)
        << table << " " << a.label;
    // Pinned bytes that no longer decode are a second failure the digest alone cannot explain, so
    // the reason from DecodesToEnd is shown.
    if (a.page) {
      std::string why;
      EXPECT_TRUE(kelp::klb::DecodesToEnd(std::span<const uint8_t>(a.bytes), &why))
          << table << " " << a.label << ": " << why;
    }
  }
}

// Pages of each shape, encoded one by one in URL mode as a server would.
std::vector<Actual> EncodeShapes(std::span<const Shape> shapes) {
  // The shape loop is the outer one, so a table lists all four sizes of one shape before the next
  // shape.
  constexpr size_t kSizes[] = {1500, 6000, 24000, 96000};
  std::vector<Actual> out;
  for (Shape shape : shapes) {
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      // The seed is 17 plus the size's index, so text-1500 uses seed 17 and text-96000 seed 20.
      // Reordering kSizes therefore changes both the pages and their URLs, and so every pinned
      // value.
      const std::string html = kelp::corpus::MakePage(shape, 17 + s, kSizes[s]);
      const std::string url = "http://bench.example/pages/" +
                              kelp::corpus::PageName(s);
      kelp::corpus::EncodedPage page = kelp::corpus::EncodePage(url, html);
      // A failed encode is reported, but its bytes are still pushed. This keeps the list aligned
      // with the table, so the later rows are still compared.
      EXPECT_GE(page.result, 0) << kelp::corpus::ShapeName(shape) << " " << s;
      out.push_back({std::string(kelp::corpus::ShapeName(shape)) + "-" +
                         std::to_string(kSizes[s]),
                     std::move(page.bytes)});
    }
  }
  return out;
}

std::vector<Actual> SiteResources(const kelp::corpus::EncodedSite& site) {
  std::vector<Actual> out;
  for (const auto& r : site.resources) {
    // Only resources whose storedKind is 4 are decoded to their end; the others, such as the
    // images, are pinned by length and digest alone.
    out.push_back({r.name, r.bytes, r.storedKind == 4});
  }
  return out;
}

// ---- Pinned values -----------------------------------------------------------

constexpr Golden kPlainShapes[] = {
    {"text-1500", 1019, 0x84475DE5538FBED0ull},
    {"text-6000", 4508, 0xEB91C1901BE10957ull},
    {"text-24000", 18675, 0x15F678BBFA9F4147ull},
    {"text-96000", 76105, 0xE216265AC593B9C8ull},
    {"links-1500", 957, 0xC2CA10DA8ADCE3CAull},
    {"links-6000", 3309, 0xFDE2E0061E6EBBCDull},
    {"links-24000", 13366, 0x622CDABD7ED47F13ull},
    {"links-96000", 56095, 0xFC982229196032D7ull},
    {"tables-1500", 772, 0xE36C13C6D5D14E2Aull},
    {"tables-6000", 4092, 0x3EFBD5D2E6594E31ull},
    {"tables-24000", 13355, 0x03101C9DC7D4870Cull},
    {"tables-96000", 53487, 0x51281645A0F3D960ull},
};

constexpr Golden kFormAndMixedShapes[] = {
    {"forms-1500", 805, 0x93976D5C7345A04Aull},
    {"forms-6000", 2339, 0x094C21064E6B6D2Full},
    {"forms-24000", 10062, 0x21877B7FB3BBC957ull},
    {"forms-96000", 41483, 0x6F2A33C5F0EC4EA8ull},
    {"mixed-1500", 1206, 0x57A4DDEF6CEB81C0ull},
    {"mixed-6000", 4163, 0xA0A0D4F6299D0F30ull},
    {"mixed-24000", 14539, 0x1D8B0FBE2A61A2F9ull},
    {"mixed-96000", 62898, 0x600C0853965DADD5ull},
};

// Rows follow the order in which EncodeSite returns the resources, not name order, because Compare
// matches by position.
constexpr Golden kGeneratedSite[] = {
    {"page00000.html", 2940, 0x8EF34680FEB5619Cull},
    {"page00001.html", 2894, 0x2E3F36DC6898E5A1ull},
    {"page00004.html", 2551, 0x5554C105BEBCA64Full},
    {"page00002.html", 2843, 0xBE2F7F0045396349ull},
    {"page00007.html", 2280, 0xA810863F476CE54Aull},
    {"page00011.html", 2890, 0xF16129703E06D6FBull},
    {"page00019.html", 2909, 0xF70172D478F05A0Cull},
    {"page00023.html", 2793, 0x2EFDE2C9F0819858ull},
    {"page00006.html", 2897, 0x9595E83D6E5317B6ull},
    {"page00013.html", 2010, 0xF7E57B50FA0385BCull},
    {"page00008.html", 2165, 0x57A58DEC6AC72BB3ull},
    {"page00017.html", 2553, 0xEBDD8951232D57D1ull},
    {"page00009.html", 3006, 0xF4ADA4E90AF4DBC7ull},
    {"page00018.html", 2441, 0x6269CFBD536F7B64ull},
    {"page00012.html", 2454, 0xFBD0539061EA0C87ull},
    {"page00021.html", 2994, 0x2C98A7756D5186EEull},
    {"page00022.html", 2447, 0xE8A096B830603636ull},
    {"page00014.html", 2724, 0xFCCE88FD8B74DD7Dull},
    {"page00005.html", 3016, 0x6C25802B699785EDull},
    {"page00020.html", 2958, 0x2873C2BCE9C9A0C4ull},
    {"page00010.html", 3148, 0x752A7070826FC6E0ull},
    {"page00003.html", 2080, 0xD0A270CDE95D4C2Full},
    {"page00015.html", 3380, 0xB5E5DC1C932311C2ull},
    {"page00016.html", 2527, 0x0D3C26EC9043C29Eull},
};

constexpr Golden kExampleSite[] = {
    {"index.html", 688, 0x7C5F066FF1E9EC66ull},
    {"logo.gif", 1216, 0x8D070A114F1AF63Cull},
    {"about.html", 458, 0xE59E9FB502DA57FEull},
    {"tables.html", 194, 0x508CCD4A0E9855A7ull},
    {"form.html", 358, 0x1D535A59E9B148B8ull},
    {"notes.txt", 145, 0x47CF01E1C235AE2Eull},
    {"lists.html", 737, 0xA121CF3F4B296EE1ull},
    {"styles.html", 674, 0xBFA2BC1AF88218E5ull},
    {"booking.html", 310, 0xA31D35FFCE6BE590ull},
    {"photo.jpg", 1552, 0x24CEEC48B4783D95ull},
};

// ---- Tests -------------------------------------------------------------------

TEST(GoldenTest, PagesOfTextListsTablesAndLinks) {
  constexpr Shape shapes[] = {Shape::kText, Shape::kLinks, Shape::kTables};
  Compare("kPlainShapes", kPlainShapes, EncodeShapes(shapes));
}

TEST(GoldenTest, PagesOfFormsAndMixedContent) {
  constexpr Shape shapes[] = {Shape::kForms, Shape::kMixed};
  Compare("kFormAndMixedShapes", kFormAndMixedShapes, EncodeShapes(shapes));
}

TEST(GoldenTest, GeneratedSiteInLocalFileMode) {
  const auto files = kelp::corpus::MakeSite(24, 5, 4000);
  const kelp::corpus::EncodedSite site =
      kelp::corpus::EncodeSite(files, kelp::corpus::PageName(0));
  ASSERT_EQ(site.result, 0) << site.failedName;
  // Every generated file must come back as a resource, so a file the site walk stops reaching
  // fails here, not only in the table's count.
  EXPECT_EQ(site.resources.size(), files.size());
  Compare("kGeneratedSite", kGeneratedSite, SiteResources(site));
}

TEST(GoldenTest, ExampleSiteInLocalFileMode) {
  namespace fs = std::filesystem;
  // KELP_TEST_DATA_DIR comes from the build; the example site lies two folders above it, under
  // examples/site.
  const fs::path root = fs::path(KELP_TEST_DATA_DIR) / ".." / ".." / "examples" / "site";
  if (!fs::exists(root / "index.html")) GTEST_SKIP() << "no example site";
  // An ordered map gives EncodeSite the same input order whatever order the directory is walked
  // in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    // generic_string keeps '/' separators on every platform, so names compare equal to the labels.
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    // Files for which ContentTypeFor returns null are left out of the input and never appear in
    // the table.
    if (kelp::corpus::ContentTypeFor(rel) == nullptr) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.emplace(rel, bytes.str());
  }
  const kelp::corpus::EncodedSite site =
      kelp::corpus::EncodeSite(files, "index.html");
  ASSERT_EQ(site.result, 0) << site.failedName;
  Compare("kExampleSite", kExampleSite, SiteResources(site));
}

}  // namespace
