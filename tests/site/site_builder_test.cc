// BuildSite as a host calls it: a site held in memory gives the KLB its
// folder gives, a missing link becomes a problem of the forgiving build,
// and a strict build stops with the encoder's own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "KelpEncoder/Site.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

namespace fs = std::filesystem;

// Every page, text and image of `folder`, by its path inside it.
MemorySource SourceOf(const std::string& folder) {
  // Walks the folder recursively and keeps regular files only, read as raw bytes. `generic_string`
  // names each with '/' separators relative to the folder, so the names match what a folder build
  // sees.
  MemorySource source;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    source.Add(fs::relative(entry.path(), folder).generic_string(), bytes);
  }
  return source;
}

// Both the forgiving and the strict build must give byte-identical KLB data and the same
// resources, in the same order. The check that the folder build has more than five resources keeps
// the comparison from passing on an empty site.
TEST(BuildSite, MemoryAndFolderGiveTheSameKlb) {
  const std::string folder = std::string(KELP_EXAMPLES_DIR) + "/site";
  for (const bool strict : {false, true}) {
    SiteOptions options;
    options.strict = strict;
    options.name = "site";
    MemorySource memory = SourceOf(folder);
    const SiteResult fromMemory = BuildSite(memory, "index.html", options);
    const SiteResult fromFolder = BuildSite(folder + "/index.html", options);
    ASSERT_TRUE(fromMemory.ok()) << fromMemory.message;
    ASSERT_TRUE(fromFolder.ok()) << fromFolder.message;
    EXPECT_GT(fromFolder.resources.size(), 5u);
    EXPECT_EQ(fromMemory.klb, fromFolder.klb) << "strict " << strict;
    ASSERT_EQ(fromMemory.resources.size(), fromFolder.resources.size());
    for (size_t i = 0; i < fromMemory.resources.size(); ++i) {
      EXPECT_EQ(fromMemory.resources[i].name, fromFolder.resources[i].name);
      EXPECT_EQ(fromMemory.resources[i].stored, fromFolder.resources[i].stored);
    }
  }
}

// A page whose third line links to a page the site does not hold.
MemorySource SiteWithAMissingLink() {
  MemorySource source;
  source.Add("index.html",
             "<title>Home</title>\r\n<p><a href=\"Next.HTML\">next</a>\r\n"
             "<p><a href=\"gone.html\">gone</a>\r\n");
  source.Add("next.html", "<p>Next <img src=\"pic.gif\">\r\n",
             "text/html");
  source.Add("pic.gif", test::GifOf(4, 4));
  return source;
}

// The start name "INDEX.html" is matched without regard to case. Resources come in the order
// index, next, pic.gif, and the single problem is the missing link.
TEST(BuildSite, AMissingLinkIsAProblemOfTheForgivingBuild) {
  MemorySource source = SiteWithAMissingLink();
  const SiteResult site = BuildSite(source, "INDEX.html", SiteOptions());
  ASSERT_TRUE(site.ok()) << site.message;
  ASSERT_EQ(site.resources.size(), 3u);
  EXPECT_EQ(site.resources[0].name, "index.html");
  EXPECT_EQ(site.resources[1].name, "next.html");
  EXPECT_EQ(site.resources[2].name, "pic.gif");
  // With default options the result name is empty; contrast the named output in
  // WritesTheFileOnlyWhenAsked.
  EXPECT_EQ(site.name, "");
  ASSERT_EQ(site.problems.size(), 1u);
  const Problem& p = site.problems[0];
  EXPECT_EQ(p.kind, ProblemKind::kLinkAsText);
  EXPECT_EQ(p.file, "index.html");
  EXPECT_EQ(p.line, 3u);
  EXPECT_EQ(p.target, "gone.html");
  EXPECT_EQ(p.why, "no such file");
  EXPECT_EQ(site.warnings, 1u);
  klb::KlbFile file;
  std::string error;
  // The KLB bytes must read back as a valid file holding the same three resources.
  ASSERT_TRUE(klb::ReadKlb(site.klb, &file, &error)) << error;
  EXPECT_EQ(file.resources.size(), 3u);
}

// Links written for a web server: from its root, and with a space in
// front, as browsers read them.
TEST(BuildSite, LinksWrittenForAServerLeadIntoTheSite) {
  MemorySource source;
  // "/license.html" is written from the server's root, and the page sits in docs/, yet the root
  // file must be reached. " ../about.html" has a leading space that must not stop the link.
  source.Add("docs/index.html",
             "<p><a href=\"/license.html\">L</a>\r\n<p><a href=\" ../about.html\">A</a>\r\n");
  source.Add("license.html", "<p>License\r\n");
  source.Add("about.html", "<p>About\r\n");
  for (const bool strict : {false, true}) {
    SiteOptions options;
    options.strict = strict;
    const SiteResult site = BuildSite(source, "docs/index.html", options);
    ASSERT_TRUE(site.ok()) << site.message;
    // Any problem at all fails the test, in both strict and forgiving builds.
    for (const Problem& p : site.problems) ADD_FAILURE() << p.target << ": " << p.why;
    ASSERT_EQ(site.resources.size(), 3u);
    EXPECT_EQ(site.resources[1].name, "license.html");
    EXPECT_EQ(site.resources[2].name, "about.html");
  }
}

// In strict mode the missing link stops the build. The result carries the encoder's anchor-tag
// code and a message naming the file and line, and no KLB bytes are produced.
TEST(BuildSite, StrictStopsWithTheEncodersCode) {
  MemorySource source = SiteWithAMissingLink();
  SiteOptions options;
  options.strict = true;
  const SiteResult site = BuildSite(source, "index.html", options);
  EXPECT_EQ(site.code, kelpErrAnchorTag);
  EXPECT_FALSE(site.ok());
  EXPECT_NE(site.message.find("File: index.html Line # 3: Error in Anchor tag"),
            std::string::npos)
      << site.message;
  EXPECT_TRUE(site.klb.empty());
}

// A missing start file and a URL option both fail with kSiteFailed, each with its own message.
TEST(BuildSite, FailuresOfTheBuildItself) {
  struct Case {
    const char* start;
    bool urlMode;
    const char* message;
  };
  const Case cases[] = {
      {"absent.html", false, "cannot find start file absent.html"},
      {"index.html", true, "local file mode only"},
  };
  for (const Case& c : cases) {
    MemorySource source = SiteWithAMissingLink();
    SiteOptions options;
    if (c.urlMode) options.url = "http://example.org/index.html";
    const SiteResult site = BuildSite(source, c.start, options);
    EXPECT_EQ(site.code, kSiteFailed) << c.start;
    EXPECT_NE(site.message.find(c.message), std::string::npos) << site.message;
  }
}

// A host's source that throws while the site is read.
class ThrowingSource : public MemorySource {
 public:
  // Throws on every read, so BuildSite must catch the exception itself.
  bool Read(const std::string&, SuppliedResource*, std::string*) override {
    throw std::runtime_error("the disk went away");
  }
};

TEST(BuildSite, AnExceptionOfTheSourceEndsTheBuildAsAFailure) {
  ThrowingSource source;
  source.Add("index.html", "<p>x");
  const SiteResult site = BuildSite(source, "index.html", SiteOptions());
  EXPECT_EQ(site.code, kSiteFailed);
  // The message is the exception's `what()` text, unchanged.
  EXPECT_EQ(site.message, "the disk went away");
  EXPECT_TRUE(site.klb.empty());
}

// The same output path form is given both times, but only `writeOutput` decides whether a file
// appears. The result name comes from the output file's name without its extension, even when
// nothing is written.
TEST(BuildSite, WritesTheFileOnlyWhenAsked) {
  test::TempDir dir;
  for (const bool write : {false, true}) {
    MemorySource source = SiteWithAMissingLink();
    SiteOptions options;
    options.output = dir / (write ? "written.klb" : "kept.klb");
    options.writeOutput = write;
    const SiteResult site = BuildSite(source, "index.html", options);
    ASSERT_TRUE(site.ok()) << site.message;
    EXPECT_EQ(site.name, write ? "written" : "kept");
    EXPECT_EQ(test::Exists(options.output), write);
    if (write) {
      EXPECT_EQ(test::ReadBytes(options.output), site.klb);
    }
  }
}

}  // namespace
}  // namespace kelp
