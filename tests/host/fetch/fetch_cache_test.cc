/*
 * Tests FetchCache against a folder in the system temp directory named after the process id.
 * Entries written with Store and read back with Load must keep status, redirect location, content
 * type, validators and raw body bytes. PathFor names each file from a hash of the URL, with the
 * first two hex digits as a subfolder. A file that is cut, padded, from another format, or stored
 * for another URL loads as absent. DefaultDir picks the cache folder from XDG_CACHE_HOME or HOME.
 */
#include "host/fetch/FetchCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelp::fetch {
namespace {

class FetchCacheTest : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart; removing the folder before and after each test
  // starts it empty and leaves nothing behind.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kelp-cache-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(FetchCacheTest, StoresAndLoadsEntries) {
  FetchCache cache(dir_.string());
  // The body holds NUL bytes and 0xE9, so it must round-trip as raw bytes and not as text ending
  // at the first NUL; moved is a 301 with a location and an empty body.
  CacheEntry page{"http://h/a.html", 200, "", "text/html; charset=latin1", "\"e1\"",
                  "Sun, 13 Dec 2026 07:00:00 GMT", {'<', 'p', '>', 0, '\n', '\n', 0xE9}};
  CacheEntry moved{"http://h/old", 301, "http://h/a.html", "", "", "", {}};
  std::string error;
  ASSERT_TRUE(cache.Store(page, &error)) << error;
  ASSERT_TRUE(cache.Store(moved, &error)) << error;
  for (const CacheEntry& e : {page, moved}) {
    const auto loaded = cache.Load(e.url);
    ASSERT_TRUE(loaded.has_value()) << e.url;
    EXPECT_EQ(loaded->status, e.status);
    EXPECT_EQ(loaded->location, e.location);
    EXPECT_EQ(loaded->contentType, e.contentType);
    EXPECT_EQ(loaded->etag, e.etag);
    EXPECT_EQ(loaded->lastModified, e.lastModified);
    EXPECT_EQ(loaded->body, e.body);
  }
  EXPECT_FALSE(cache.Load("http://h/never").has_value());
  // A cache built on an empty folder name finds nothing.
  EXPECT_FALSE(FetchCache("").Load(page.url).has_value());
}

TEST_F(FetchCacheTest, NamesComeFromTheHashNeverTheUrl) {
  FetchCache cache(dir_.string());
  // SHA-256 of "http://h/../../etc/passwd".
  const std::string url = "http://h/../../etc/passwd";
  // However the URL reads, its path must sit directly under the folder: 65 characters of
  // lower-case hex with one slash after the first two digits.
  const std::string path = cache.PathFor(url);
  EXPECT_EQ(path.rfind(dir_.string() + "/", 0), 0u);
  const std::string name = path.substr(dir_.string().size() + 1);
  ASSERT_EQ(name.size(), 65u);
  EXPECT_EQ(name[2], '/');
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef/"), std::string::npos);
  // For folder /c, PathFor("abc") is expected to give the hex digest of "abc" split after its
  // first two digits.
  EXPECT_EQ(FetchCache("/c").PathFor("abc"),
            "/c/ba/7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(FetchCacheTest, DamagedOrForeignEntriesAreAbsent) {
  FetchCache cache(dir_.string());
  std::string error;
  ASSERT_TRUE(cache.Store({"http://h/a", 200, "", "text/plain", "", "", {'a', 'b', 'c'}}, &error));
  const std::string path = cache.PathFor("http://h/a");
  std::string whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto rewrite = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  const std::string damaged[] = {
      whole.substr(0, whole.size() - 1),                               // body cut
      whole + "d",                                                     // body too long
      "kelp-cache 2" + whole.substr(12),                               // other format
      std::string(whole).replace(whole.find("http://h/a"), 10, "http://h/b"),  // other URL
      "",
  };
  for (const std::string& text : damaged) {
    rewrite(text);
    EXPECT_FALSE(cache.Load("http://h/a").has_value()) << text;
  }
  // Writing the original bytes back must load again, showing the content of the file and not an
  // earlier failed load caused the misses.
  rewrite(whole);
  EXPECT_TRUE(cache.Load("http://h/a").has_value());
}

TEST_F(FetchCacheTest, DefaultFolder) {
  const char* xdg = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  // Both variables are saved so the test can change them and put them back.
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  setenv("XDG_CACHE_HOME", "/x/cache", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(FetchCache::DefaultDir(), "/x/cache/kelp");
  // XDG_CACHE_HOME counts only when absolute, otherwise HOME/.cache/kelp is used; with neither set
  // the result is empty.
  setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(FetchCache::DefaultDir(), "/home/u/.cache/kelp");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  EXPECT_EQ(FetchCache::DefaultDir(), "");
  // Only variables that were set before are restored; ones that were unset stay unset.
  if (xdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace kelp::fetch
