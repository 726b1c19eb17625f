// The resolver returns only regular files inside the root, matches names
// without regard to case one component at a time, and says why it refuses.
#include "site/SiteResolver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/host_test_helpers.h"

namespace kelp {
namespace {

using test::TempDir;
using test::WriteFile;

// The tree under `site` holds names that differ only in case, names with spaces, a folder named
// like a page, and symbolic links leading outside and inside the root.
class Resolver : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "top.txt", "x");
    WriteFile(dir_ / "site/Index.HTML", "x");
    WriteFile(dir_ / "site/Sub Dir/Page.html", "x");
    WriteFile(dir_ / "site/a b.gif", "x");
    WriteFile(dir_ / "site/twin.html", "x");
    WriteFile(dir_ / "site/TWIN.html", "x");
    std::filesystem::create_directories(dir_ / "site/folder.html");
    std::filesystem::create_symlink(dir_ / "top.txt", dir_ / "site/out.txt");
    std::filesystem::create_symlink(dir_ / "site/Index.HTML", dir_ / "site/in.html");
    std::string error;
    ASSERT_TRUE(resolver_.Open(dir_ / "site", &error)) << error;
  }
  TempDir dir_;
  SiteResolver resolver_;
};

TEST_F(Resolver, FindsFilesWhateverTheirCase) {
  // `relative` gives the spelling found on disk; `path` is the full path on the build machine.
  FindResult r = resolver_.FindRelative("index.html", false);
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(r.relative, "Index.HTML");
  EXPECT_EQ(r.path, dir_ / "site/Index.HTML");
  // "." and ".." are handled, and each component is matched without regard to case, so "sub
  // dir/../SUB DIR" lands back in "Sub Dir".
  r = resolver_.FindRelative("./sub dir/../SUB DIR/page.HTML", false);
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(r.relative, "Sub Dir/Page.html");
  // %XX escapes are tried when the name is not found as written.
  r = resolver_.FindRelative("sub%20dir/page.html", false);
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(resolver_.FindRelative("a%20b.gif", false).relative, "a b.gif");
}

TEST_F(Resolver, RefusesWithTheReason) {
  struct Case {
    const char* name;
    FindStatus status;
    const char* detail;
  };
  // "index.html/../../top.txt" climbs two levels from one level deep and so lands above the root.
  // An empty name means the root itself, which is refused as not a regular file. "a%2.gif" has a
  // broken escape and is reported as not found.
  const Case cases[] = {
      {"../top.txt", FindStatus::kOutsideRoot, "climbs above the site root"},
      {"index.html/../../top.txt", FindStatus::kOutsideRoot, "climbs above"},
      {"out.txt", FindStatus::kOutsideRoot, "symbolic link"},
      {"twin.html", FindStatus::kAmbiguous, "TWIN.html"},
      {"folder.html", FindStatus::kNotRegular, "not a regular file"},
      {"", FindStatus::kNotRegular, "site root itself"},
      {"nope.html", FindStatus::kNotFound, "no file"},
      {"sub dir/nope/x.html", FindStatus::kNotFound, "no file"},
      {"a%2.gif", FindStatus::kNotFound, "no file"},
  };
  for (const Case& c : cases) {
    const FindResult r = resolver_.FindRelative(c.name, false);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.detail;
    EXPECT_NE(r.detail.find(c.detail), std::string::npos) << c.name << ": " << r.detail;
  }
  // A link inside the root is followed.
  EXPECT_EQ(resolver_.FindRelative("in.html", false).status, FindStatus::kFound);
  // With exactFirst, the entry spelled exactly wins over its twin.
  const FindResult exact = resolver_.FindRelative("TWIN.html", true);
  ASSERT_EQ(exact.status, FindStatus::kFound);
  EXPECT_EQ(exact.relative, "TWIN.html");
}

TEST_F(Resolver, LocalNamesLieUnderTheNeutralRoot) {
  // The library hands over names under the neutral root, with folders
  // lower-cased.
  EXPECT_EQ(SiteResolver::LibraryName("Sub Dir/Page.html"), "/site/Sub Dir/Page.html");
  // FindLocal takes names under the neutral root "/site/". The prefix is matched without regard to
  // case, and the exact spelling wins over a twin even without the flag.
  FindResult r = resolver_.FindLocal("/site/sub dir/page.html");
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(r.relative, "Sub Dir/Page.html");
  EXPECT_EQ(r.path, dir_ / "site/Sub Dir/Page.html");
  // The exact spelling wins over a twin that differs in case.
  r = resolver_.FindLocal("/SITE/TWIN.html");
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(r.relative, "TWIN.html");
  // "Twin.html" matches neither twin exactly, so the result is ambiguous.
  EXPECT_EQ(resolver_.FindLocal("/site/Twin.html").status, FindStatus::kAmbiguous);
  r = resolver_.FindLocal("/top.txt");
  EXPECT_EQ(r.status, FindStatus::kOutsideRoot);
  EXPECT_NE(r.detail.find("outside the site root"), std::string::npos);
  // The build machine's own path is not a name of the site.
  EXPECT_EQ(resolver_.FindLocal(dir_ / "site/in.html").status, FindStatus::kOutsideRoot);
  EXPECT_EQ(resolver_.FindLocal("/sitex/a.html").status, FindStatus::kOutsideRoot);
  EXPECT_EQ(resolver_.FindLocal("/site").status, FindStatus::kOutsideRoot);
  // URLs and drive-letter paths are not names under the neutral root, so they come back as not
  // found rather than outside.
  EXPECT_EQ(resolver_.FindLocal("http://host/a.html").status, FindStatus::kNotFound);
  EXPECT_EQ(resolver_.FindLocal("c:/web/a.html").status, FindStatus::kNotFound);
  // A name in the device's character set finds the file named in UTF-8.
  WriteFile(dir_ / "site/caf\xc3\xa9.html", "x");
  // The one-byte spelling finds the file whose name holds the two UTF-8 bytes, while a different
  // single byte finds nothing.
  r = resolver_.FindLocal("/site/caf\xe9.html");
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(r.relative, "caf\xc3\xa9.html");
  EXPECT_EQ(resolver_.FindLocal("/site/caf\xe8.html").status, FindStatus::kNotFound);
  // RelativeOfLibraryName strips the prefix without regard to case and gives "" for names outside
  // it. RelativeTo does the same for paths on the build machine.
  EXPECT_EQ(SiteResolver::RelativeOfLibraryName("/Site/x/y.html"), "x/y.html");
  EXPECT_EQ(SiteResolver::RelativeOfLibraryName("/top.txt"), "");
  EXPECT_EQ(resolver_.RelativeTo(dir_ / "site/x/y.html"), "x/y.html");
  EXPECT_EQ(resolver_.RelativeTo(dir_ / "top.txt"), "");
}

// FindUrl compares scheme and host without regard to case, drops the query and fragment, and
// decodes %20. Another host gives kOffSite, and ".." above the root gives kOutsideRoot.
TEST_F(Resolver, UrlsMapToTheRootByTheirPath) {
  const std::string base = "http://Example.org/index.html";
  FindResult r = resolver_.FindUrl("HTTP://example.ORG/Index.HTML?x=1#top", base);
  ASSERT_EQ(r.status, FindStatus::kFound) << r.detail;
  r = resolver_.FindUrl("http://example.org/Sub%20Dir/Page.html", base);
  EXPECT_EQ(r.status, FindStatus::kFound) << r.detail;
  EXPECT_EQ(resolver_.FindUrl("http://other.org/Index.HTML", base).status,
            FindStatus::kOffSite);
  EXPECT_EQ(resolver_.FindUrl("http://example.org/../top.txt", base).status,
            FindStatus::kOutsideRoot);
  // A relative URL is not resolved against the base here, so it is not found.
  EXPECT_EQ(resolver_.FindUrl("index.html", base).status, FindStatus::kNotFound);
  // A folder URL names its index.html.
  WriteFile(dir_ / "site/d/index.html", "x");
  // A URL ending in '/' names that folder's index.html.
  EXPECT_EQ(resolver_.FindUrl("http://example.org/d/", base).relative, "d/index.html");
}

// UrlServer lowercases the scheme and host, keeps the port, and stops at '?'. It gives "" when
// there is no scheme. PercentDecode fails on a truncated escape, on non-hex digits and on %00.
TEST(SiteResolverHelpers, ServerAndEscapes) {
  EXPECT_EQ(UrlServer("HTTP://Host.Org:80/a/b"), "http://host.org:80");
  EXPECT_EQ(UrlServer("http://host?q"), "http://host");
  EXPECT_EQ(UrlServer("/a/b"), "");
  EXPECT_EQ(UrlServer("c:/a"), "");
  std::string out;
  EXPECT_TRUE(PercentDecode("a%20b%2Fc", &out));
  EXPECT_EQ(out, "a b/c");
  EXPECT_FALSE(PercentDecode("a%2", &out));
  EXPECT_FALSE(PercentDecode("a%zz", &out));
  EXPECT_FALSE(PercentDecode("a%00b", &out));
}

TEST(SiteResolverOpen, RootMustBeAFolder) {
  TempDir dir;
  WriteFile(dir / "f", "x");
  SiteResolver r;
  std::string error;
  // Both a regular file and a missing path are refused; the error checked below is the one from
  // the last call.
  EXPECT_FALSE(r.Open(dir / "f", &error));
  EXPECT_FALSE(r.Open(dir / "missing", &error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos);
}

}  // namespace
}  // namespace kelp

namespace kelp {
namespace {

// Links that cannot be followed are named for what they are, not as
// leading outside the root.
TEST(SiteResolverLinks, LoopsDanglingLinksAndDevicesSayWhatTheyAre) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "site");
  // Each link is broken in a different way: one points at itself, one at a file that does not
  // exist, one at a device, and one at a file outside the root.
  std::filesystem::create_symlink(dir / "site/loop", dir / "site/loop");
  std::filesystem::create_symlink(dir / "site/none.html", dir / "site/dangling.html");
  std::filesystem::create_symlink("/dev/zero", dir / "site/zero.html");
  test::WriteFile(dir / "outside.html", "x");
  std::filesystem::create_symlink(dir / "outside.html", dir / "site/out.html");
  SiteResolver resolver;
  std::string error;
  ASSERT_TRUE(resolver.Open(dir / "site", &error)) << error;
  const struct {
    const char* name;
    FindStatus status;
    const char* detail;
  } cases[] = {
      {"loop", FindStatus::kNotFound, "is a loop of symbolic links"},
      {"dangling.html", FindStatus::kNotFound, "to a file that does not exist"},
      {"zero.html", FindStatus::kNotRegular, "leads to /dev/zero, which is not a regular file"},
      {"out.html", FindStatus::kOutsideRoot, "leads outside the site root"},
  };
  for (const auto& c : cases) {
    // exactFirst is set, so only the kind of link decides the result, not any case matching.
    const FindResult r = resolver.FindRelative(c.name, true);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r.detail;
  }
}

}  // namespace
}  // namespace kelp
