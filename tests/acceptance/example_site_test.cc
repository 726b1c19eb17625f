// The example site through the `kelp` program: `kelp build` encodes every
// page of it, `kelp dump` shows the links, images, lists, tables, forms and
// their registry, and the KLB file itself holds each page's forms and
// fields and pages that decode to their end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "klb/KlbFile.h"
#include "klb/StreamReader.h"

#if defined(KELP_BINARY) && defined(KELP_EXAMPLES_DIR)

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// callers then print or compare as if it were the file.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExampleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the fixture object's address together name the directory, so two
    // fixtures alive at the same time do not write into each other's out.txt, err.txt or site.klb.
    dir_ = fs::temp_directory_path() /
           ("kelp_acceptance_" + std::to_string(::testing::UnitTest::GetInstance()
                                                     ->random_seed()) +
            "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir_);
    klb_ = (dir_ / "site.klb").string();
    // A failed build stops the test here and prints what kelp wrote to standard error, which Run
    // captured in err.txt.
    ASSERT_EQ(Run("build " + Site() + "/index.html -o " + klb_), 0)
        << ReadText(dir_ / "err.txt");
  }
  // The error_code overload of remove_all does not throw, so a directory that cannot be removed
  // does not fail a test that already passed.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string Site() { return std::string(KELP_EXAMPLES_DIR) + "/site"; }

  // Runs kelp with the arguments; its output goes to out.txt and err.txt.
  int Run(const std::string& args) {
    // The binary and both redirect targets are quoted so that paths with spaces reach the shell
    // whole; standard output goes to out.txt and standard error to err.txt.
    const std::string command = std::string("\"") + KELP_BINARY + "\" " + args +
                                " > \"" + (dir_ / "out.txt").string() +
                                "\" 2> \"" + (dir_ / "err.txt").string() + "\"";
    // Callers compare the status only with 0, so any nonzero shell status counts as a failed run.
    const int status = std::system(command.c_str());
    // Each Run replaces out_, so PageDump and ExpectIn always read the output of the latest
    // command.
    out_ = ReadText(dir_ / "out.txt");
    return status;
  }

  // The dump text of one page, from its heading to the next one.
  std::string PageDump(const std::string& name) const {
    // A page's section starts at the first heading line that ends in ": name"; a page missing from
    // the dump gives an empty section.
    const size_t start = out_.find(": " + name + "\n");
    if (start == std::string::npos) return "";
    const size_t end = out_.find("\n== ", start);
    // With no later heading, end is npos and substr takes the rest of the output; otherwise it
    // takes end - start characters, e.g. start 100 and end 250 give 150.
    return out_.substr(start, end == std::string::npos ? end : end - start);
  }

  // Each text only has to occur somewhere in the page's section, in any order; an empty section
  // fails the first check and then every text.
  void ExpectIn(const std::string& page,
                std::initializer_list<const char*> texts) const {
    const std::string dump = PageDump(page);
    EXPECT_FALSE(dump.empty()) << page;
    for (const char* text : texts) {
      EXPECT_NE(dump.find(text), std::string::npos) << page << ": " << text;
    }
  }

  fs::path dir_;
  std::string klb_;
  std::string out_;
};

TEST_F(ExampleSite, EveryPageIsEncodedAndDecodesToItsEnd) {
  const std::string bytes = ReadText(klb_);
  kelp::klb::KlbFile file;
  std::string error;
  ASSERT_TRUE(kelp::klb::ReadKlb(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &file,
      &error))
      << error;
  std::set<std::string> pages;
  for (size_t i = 0; i < file.resources.size(); ++i) {
    std::vector<uint8_t> resource;
    ASSERT_TRUE(kelp::klb::ResourceBytes(file, i, &resource, &error)) << error;
    // Only page resources are decoded; images and other kinds are read through ResourceBytes but
    // not checked further.
    if (file.resources[i].kind == kelp::klb::kKindPage) {
      pages.insert(file.resources[i].baseName);
      EXPECT_TRUE(kelp::klb::DecodesToEnd(resource, &error))
          << file.resources[i].name << ": " << error;
    }
  }
  // Every page and text file of the site is reached from the front page.
  std::set<std::string> expected;
  // Only the top level of the site directory is listed, and only .html and .txt files count,
  // compared by file name with the resources' base names.
  for (const auto& entry : fs::directory_iterator(Site())) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".html" || ext == ".txt") {
      expected.insert(entry.path().filename().string());
    }
  }
  // Set equality means no page of the directory is missing from the KLB and no page of the KLB is
  // absent from the directory.
  EXPECT_EQ(pages, expected);
  // These three must be among the directory's pages, so that a wrong or nearly empty site
  // directory cannot make the equality above pass.
  for (const char* page : {"lists.html", "styles.html", "booking.html"}) {
    EXPECT_EQ(expected.count(page), 1u) << page;
  }
}

TEST_F(ExampleSite, DumpShowsLinksImagesAndFormatting) {
  ASSERT_EQ(Run("dump " + klb_), 0) << ReadText(dir_ / "err.txt");
  ExpectIn("index.html", {
      "background-color #ffffff", "link-color kind=0",
      "h1 align=center",
      "img resource 1 -> images/logo.gif alt=\"Kelp\"",
      "img resource ", "-> images/photo.jpg align=middle",
      "link internal 2 -> about.html on-device",
      "link internal ", "-> lists.html on-device", "-> styles.html on-device",
      "-> booking.html on-device",
      "link url \"http://example.org/\" title=\"Example\"",
      "link url \"mailto:kelp@example.org\" on-device",
      "hr flags=",
      "history-text text=\"Kelp home\"",
  });
  ExpectIn("about.html", {"anchor name=\"top\"", "link self #top",
                          "-> tables.html #tides on-device"});
  ExpectIn("styles.html", {
      "background-color #fffff0", "link-color kind=1", "link-color kind=2",
      "h2 align=center", "h4 align=right", "h5 align=center",
      "hr flags=0", "hr flags=11 size=3 width=100", "percent=50",
      "br-clear clear=1", "strike", "sub", "sup", "address", "blockquote",
      "font-size size=5", "text-color #800000", "anchor name=\"top\"",
      "This paragraph is kept",
  });
  // Both texts are present in the source page but must not appear in its dump.
  EXPECT_EQ(PageDump("styles.html").find("left out"), std::string::npos);
  EXPECT_EQ(PageDump("styles.html").find("font-family"), std::string::npos);
  // The bitmap line is looked for in the whole output, not in one page's section.
  EXPECT_NE(out_.find("bitmap 120x40"), std::string::npos);
}

TEST_F(ExampleSite, DumpShowsFormsFieldsAndTheirRegistry) {
  ASSERT_EQ(Run("dump " + klb_), 0) << ReadText(dir_ / "err.txt");
  ExpectIn("form.html", {
      "form 0 -> POST http://example.org/cgi-bin/guestbook", "input-text",
      "input-password", "input-radio group=0", "input-checkbox", "select",
      "option-value", "option\n", "textarea", "input-hidden", "input-submit",
      "input-reset",
      "field 2: RADIO name=\"visit\" value=\"first\"",
      "field 6: SELECT name=\"found\" value=\"a search\"",
      "field 8: TEXTAREA name=\"message\"",
  });
  ExpectIn("booking.html", {
      "form 0 -> POST http://example.org/cgi-bin/booking",
      "input-date flags=1 value=3881001600 name=\"day\"",
      "input-time flags=1 value=34200 name=\"departure\"",
      "input-time flags=1 value=63900 name=\"return\"",
      "field 1: DATEPICKER name=\"day\"",
      "field 2: TIMEPICKER name=\"departure\" value=\"34200\"",
      "field 3: TIMEPICKER name=\"return\" value=\"63900\"",
  });

  // The registry is stored in the KLB with its page.
  const std::string bytes = ReadText(klb_);
  kelp::klb::KlbFile file;
  std::string error;
  ASSERT_TRUE(kelp::klb::ReadKlb(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &file,
      &error))
      << error;
  // FindResource gives a negative number when the name is absent; the same index is then used into
  // file.pages, which is indexed like the resources.
  const long booking = kelp::klb::FindResource(file, "booking.html");
  ASSERT_GE(booking, 0);
  const kelp::klb::KlbPageInfo& info = file.pages[static_cast<size_t>(booking)];
  ASSERT_EQ(info.forms.size(), 1u);
  std::vector<std::string> types;
  for (const kelp::klb::KlbField& field : info.forms[0].fields) {
    types.push_back(field.type);
  }
  // The field types are in page order, one SELECT entry for each registered option.
  EXPECT_EQ(types, (std::vector<std::string>{
                       "TEXT", "DATEPICKER", "TIMEPICKER", "TIMEPICKER",
                       "SELECT", "SELECT", "CHECKBOX", "HIDDEN", "SUBMIT"}));
  const long guestbook = kelp::klb::FindResource(file, "form.html");
  ASSERT_GE(guestbook, 0);
  ASSERT_EQ(file.pages[static_cast<size_t>(guestbook)].forms.size(), 1u);
  EXPECT_EQ(file.pages[static_cast<size_t>(guestbook)].forms[0].fields.size(),
            12u);
}

TEST_F(ExampleSite, DumpShowsListsTablesAndHead) {
  ASSERT_EQ(Run("dump " + klb_), 0) << ReadText(dir_ / "err.txt");
  ExpectIn("lists.html", {
      "ul type=disc", "ul type=square", "ul type=circle",
      "li-styled flags=1 style=1", "li-styled flags=1 style=2",
      "ol type=1 start=1", "ol type=a start=3", "ol type=A start=1",
      "li-styled flags=2 value-1=4", "ol type=i start=1", "ol type=I start=4",
      "dl", "dt", "dd", "history-text text=\"Lists\"",
  });
  // Tables and captions are checked in tables.html, and index.html's history text is checked again
  // from this run's dump.
  ExpectIn("tables.html", {"table flags=", "caption position=1",
                           "High water this week", "th flags=1 align=2",
                           "td flags=4 colspan=2"});
  ExpectIn("index.html", {"history-text text=\"Kelp home\""});
}

}  // namespace

#endif  // KELP_BINARY && KELP_EXAMPLES_DIR
