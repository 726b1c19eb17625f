/*
 * Checks the path splitters against fixed tables. PathFileName keeps what follows the last slash,
 * backslash or drive colon, and PathBaseName also drops everything from the last dot on. Both cut
 * results to 255 characters and read null as empty. CopyPathFileName writes into a bounded buffer
 * and returns the length, and SameBaseName folds only ASCII case.
 */
#include "links/PathSplit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
  const char* path;
  const char* fileName;
  const char* baseName;
};

TEST(PathSplitTest, SplitsLikeThePathSplitter) {
  const SplitCase cases[] = {
      {"http://server/d/Index.html", "Index.html", "Index"},
      {"C:\\Web\\a.htm", "a.htm", "a"},
      {"C:/web/a.gif", "a.gif", "a"},
      {"C:page.htm", "page.htm", "page"},         // drive without a slash
      {"page.html", "page.html", "page"},         // no directory: whole
      {"http://server", "server", "server"},      // host as the last component
      {"http://server/d/", "", ""},               // directory only
      {"a.tar.gz", "a.tar.gz", "a.tar"},          // the last dot splits
      {".htaccess", ".htaccess", ""},             // all extension
      {"a.", "a.", "a"},
      {"d.x/file", "file", "file"},               // a dot in the directory
      {"mixed/dir\\name.txt", "name.txt", "name"},
      {"http://x/a.cgi?x=1.2", "a.cgi?x=1.2", "a.cgi?x=1"},
      {"", "", ""},
      {"C:", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(PathBaseName(c.path), c.baseName) << c.path;
  }
}

// The copy still writes a terminator at dest[0] and returns 0, replacing the 'x' put there.
TEST(PathSplitTest, NullIsEmpty) {
  EXPECT_EQ(PathFileName(nullptr), "");
  EXPECT_EQ(PathBaseName(nullptr), "");
  char dest[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(CopyPathFileName(nullptr, dest, sizeof dest), 0u);
  EXPECT_EQ(dest[0], '\0');
}

// A 304-character file name loses its extension to the 255 cut. With a 250-character stem the
// 260-character file name is cut, but the base ends before the dot and stays whole.
TEST(PathSplitTest, LongNamesAreCutTo255Characters) {
  const std::string longName(300, 'n');
  const std::string url = "http://server/d/" + longName + ".htm";
  EXPECT_EQ(PathBaseName(url.c_str()), std::string(255, 'n'));
  EXPECT_EQ(PathFileName(url.c_str()), std::string(255, 'n'));

  const std::string shortBase = "http://s/" + std::string(250, 'b') + ".extension";
  EXPECT_EQ(PathFileName(shortBase.c_str()),
            (std::string(250, 'b') + ".extension").substr(0, 255));
  EXPECT_EQ(PathBaseName(shortBase.c_str()), std::string(250, 'b'));
}

// Sizes include the terminator: 256 bytes hold 255 characters, 6 hold 'page.', 10 hold all of
// 'page.html', and size 0 writes nothing.
TEST(PathSplitTest, CopyNeverPassesTheDestination) {
  const std::string url = "C:/dir/" + std::string(400, 'z') + ".gif";
  char table[256];
  EXPECT_EQ(CopyPathFileName(url.c_str(), table, sizeof table), 255u);
  EXPECT_EQ(std::string(table), std::string(255, 'z'));

  char small[6];
  EXPECT_EQ(CopyPathFileName("C:/dir/page.html", small, sizeof small), 5u);
  EXPECT_STREQ(small, "page.");

  char exact[10];
  EXPECT_EQ(CopyPathFileName("/a/page.html", exact, sizeof exact), 9u);
  EXPECT_STREQ(exact, "page.html");

  char untouched = 'q';
  EXPECT_EQ(CopyPathFileName("/a/b", &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'q');
}

TEST(PathSplitTest, BaseNamesCompareWithoutAsciiCase) {
  EXPECT_TRUE(SameBaseName("Index", "INDEX"));
  EXPECT_TRUE(SameBaseName("", ""));
  EXPECT_FALSE(SameBaseName("Index", "Index2"));
  // These two bytes differ by 0x20, the same gap as an ASCII case pair, yet they must not match.
  EXPECT_FALSE(SameBaseName("\xC9", "\xE9"));  // only ASCII letters fold
}

}  // namespace
