/*
 * Exercises KelpEncoder's URL handling and the buffer resolver in links/UrlResolve.h. The areas
 * covered are classifying relative URLs, hex and percent decoding, in-place slash and case
 * translation, comparison, resolving against a stored base server and path, and setting that base
 * from a URL or a file name. Each test gets one encoder built with null arguments. Resolve runs
 * MakeAbsUrl on a heap copy and frees both the copy and the result, while Server and Path read the
 * stored base back. Allocation failures are injected with KelpSetAllocFailAt and switched off
 * again with 0 before checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "links/UrlResolve.h"

namespace {

class UrlTest : public ::testing::Test {
 protected:
  // The base starts empty, so relative texts stay relative until a base is set.
  KelpEncoder e{nullptr, 0, nullptr, 0};

  // MakeAbsUrl on a private copy; returns the result text ("<null>" when
  // the call failed).
  std::string Resolve(const std::string& url, unsigned char setBase = 0) {
    // MakeAbsUrl rewrites backslashes in its argument, so it gets a copy and the caller's string
    // is left as it was.
    char* copy = KelpStrDup(url.c_str());
    char* result = e.MakeAbsUrl(copy, setBase);
    std::string out = result != nullptr ? result : "<null>";
    KelpFree(result);
    KelpFree(copy);
    return out;
  }

  // SetBaseUrl gets a writable buffer taken from a local copy.
  void SetBase(const std::string& url) {
    std::string copy = url;
    e.SetBaseUrl(copy.data());
  }

  std::string Server() const { return e.baseServer(); }
  std::string Path() const { return e.basePath(); }
};

TEST_F(UrlTest, ClassifiesByThePrefixTable) {
  struct Case {
    const char* url;
    unsigned char relative;
  };
  const Case cases[] = {
      {"./a", 1},          {"../a", 1},        {"/a", 1},
      {"file:x", 0},       {"FILE:///c:/x", 0}, {"mac:x", 0},
      {"ftp://h/", 0},     {"tern:x", 0},      {"terncall:x", 0},
      {"http://h/", 0},    {"HTTPS://h/", 0},  {"javascript:x()", 0},
      {"gopher://h", 0},   {"news:group", 0},  {"nntp:x", 0},
      {"mailto:a@b", 0},   {"telnet:x", 0},    {"C:\\a.htm", 0},
      {"c:a", 0},          {"", 1},            {"a", 1},
      {"ab:c", 1},         {"ftps://x/", 1},   {"about:blank", 1},
      {"#top", 1},         {"?q=1", 1},        {"//host/x", 1},
      {":", 1},            {"x:", 0},
  };
  for (const auto& c : cases) {
    std::string url = c.url;
    EXPECT_EQ(e.IsRelUrl(url.data()), c.relative) << c.url;
  }
  // A null URL counts as relative instead of being rejected.
  EXPECT_EQ(e.IsRelUrl(nullptr), 1);
}

// Upper and lower hex letters both map to 10 through 15; every other character, NUL included,
// gives -1.
TEST_F(UrlTest, HexDigits) {
  const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9},  {'A', 10}, {'F', 15},
                                        {'a', 10}, {'f', 15}, {'G', -1}, {'g', -1},
                                        {' ', -1}, {'\0', -1}, {'/', -1}, {':', -1}};
  for (auto [c, value] : cases) EXPECT_EQ(e.HexToDec(c), value) << int(c);
}

// Decoding is all or nothing: one malformed or cut escape leaves the whole string unchanged. Any
// %00 does the same even beside a valid %20, because writing a NUL would end the string early.
TEST_F(UrlTest, PercentDecoding) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a%20b", "a b"},
      {"%41%62%7e", "Ab~"},
      {"no escapes", "no escapes"},
      {"C:/a%2x", "C:/a%2x"},          // bad escape: nothing is decoded
      {"%20ok%2", "%20ok%2"},          // cut escape at the end
      {"%20ok%", "%20ok%"},
      {"a%00b", "a%00b"},              // %00 would end the string: kept
      {"a%20%00b", "a%20%00b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char* url = KelpStrDup(c.in.c_str());
    e.SubPercentsInUrl(url);
    EXPECT_EQ(std::string(url), c.out) << c.in;
    KelpFree(url);
  }
  // A null pointer is accepted and stays null.
  char* none = nullptr;
  e.SubPercentsInUrl(none);
  EXPECT_EQ(none, nullptr);
}

// When the first allocation fails, the decode gives up and keeps both the pointer and the text, so
// the caller still owns and frees the same buffer.
TEST_F(UrlTest, PercentDecodingKeepsTheUrlWhenMemoryRunsOut) {
  char* url = KelpStrDup("a%20b");
  char* before = url;
  KelpSetAllocFailAt(1);
  e.SubPercentsInUrl(url);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(url, before);
  EXPECT_STREQ(url, "a%20b");
  KelpFree(url);
}

// Backslashes become slashes in the caller's buffer either way; a nonzero second argument also
// lowers ASCII letters.
TEST_F(UrlTest, TranslateUrlInPlace) {
  std::string a = "C:\\Web\\Index.HTM";
  e.TranslateUrl(a.data(), 0);
  EXPECT_EQ(a, "C:/Web/Index.HTM");
  std::string b = "C:\\Web\\Index.HTM\xC9";
  e.TranslateUrl(b.data(), 1);
  EXPECT_EQ(b, "c:/web/index.htm\xC9");  // only ASCII letters are lowered
}

// Equality ignores ASCII case and treats backslash and slash alike. It decodes no escapes and
// removes no './', so 'a%20b' differs from 'a b', and 'a.htm' from './a.htm'.
TEST_F(UrlTest, CompareUrl) {
  struct Case {
    std::string a;
    std::string b;
    unsigned char equal;
  };
  const Case cases[] = {
      {"C:\\A.HTM", "c:/a.htm", 1},
      {"a.htm", "./a.htm", 0},
      {"http://s/a%20b", "http://s/a b", 0},
      {"http://S/X", "http://s/x", 1},
      {"a", "ab", 0},
      {"", "", 1},
      {"\xC9", "\xE9", 0},
  };
  for (const auto& c : cases) {
    std::string a = c.a, b = c.b;
    EXPECT_EQ(e.CompareUrl(a.data(), b.data()), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a, c.a);  // neither argument changes
    EXPECT_EQ(b, c.b);
  }
}

TEST_F(UrlTest, ResolvesAgainstAServerBase) {
  SetBase("http://server/d/x.htm");
  ASSERT_EQ(Server(), "http://server");
  ASSERT_EQ(Path(), "/d/");
  const std::pair<const char*, const char*> cases[] = {
      {"a.htm", "http://server/d/a.htm"},
      {"/a.htm", "http://server/a.htm"},
      {"./a.htm", "http://server/d/a.htm"},
      {"../a.htm", "http://server/a.htm"},
      {"../../a.htm", "http://server/a.htm"},
      {"#top", "http://server/d/#top"},
      {"?q=1", "http://server/d/?q=1"},
      {"//x/a", "http://server//x/a"},
      {"HTTP://X/A", "HTTP://X/A"},
      {"..", "http://server/d/"},
      {"..x", "http://server/d/x"},
      {".", "http://server/d/"},
      {"./../a", "http://server/a"},
      {"sub/../a.htm", "http://server/d/sub/../a.htm"},  // only leading segments
      {"ab:c", "http://server/d/ab:c"},
      {"ftps://x/", "http://server/d/ftps://x/"},
      {"", "http://server/d/"},
      {"sub\\a.htm", "http://server/d/sub/a.htm"},
      {"http://server/a%20b", "http://server/a%20b"},
  };
  for (auto [url, expected] : cases) EXPECT_EQ(Resolve(url), expected) << url;
}

// From '/a/b/c/', two climbs reach '/a/', a './' between climbs changes nothing, and five climbs
// stop at the root.
TEST_F(UrlTest, DeepDotSegments) {
  SetBase("http://server/a/b/c/x.htm");
  EXPECT_EQ(Resolve("../../y.htm"), "http://server/a/y.htm");
  EXPECT_EQ(Resolve("../.././y.htm"), "http://server/a/y.htm");
  EXPECT_EQ(Resolve("../../../../../y.htm"), "http://server/y.htm");
}

// The result is a separate allocation with its own free, even when it has the same text as the
// rewritten argument.
TEST_F(UrlTest, MakeAbsUrlRewritesBackslashesInTheCallersString) {
  char* url = KelpStrDup("sub\\a.htm");
  char* before = url;
  char* result = e.MakeAbsUrl(url, 0);
  EXPECT_EQ(url, before);
  EXPECT_STREQ(url, "sub/a.htm");
  EXPECT_STREQ(result, "sub/a.htm");  // empty base: stays relative
  KelpFree(result);
  KelpFree(url);
}

TEST_F(UrlTest, LocalFileForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\dir\\a%20b.htm", "C:/dir/a b.htm"},
      {"file:///C:/dir/a%20b.htm", "C:/dir/a b.htm"},
      {"file://localhost/C:/dir/a%20b.htm", "C:/dir/a b.htm"},
      {"FILE:///C:\\dir\\a.htm", "C:/dir/a.htm"},
      {"file:///dir/a%20b.htm", "file:///dir/a%20b.htm"},
      {"http://server/a%20b", "http://server/a%20b"},
      {"C:/a%2x", "C:/a%2x"},
      {"C:/%41%2x", "C:/%41%2x"},
      {"file:///", "file:///"},
      {"file:///C", "file:///C"},
  };
  for (auto [url, expected] : cases) EXPECT_EQ(Resolve(url), expected) << url;
}

TEST_F(UrlTest, SetBaseUrlSplitsTheResult) {
  struct Case {
    const char* url;
    const char* server;
    const char* path;
    const char* returned;
  };
  const Case cases[] = {
      {"http://server/d/x.htm", "http://server", "/d/", "http://server"},
      {"http://server/", "http://server", "/", "http://server"},
      {"http://server", "", "", "http://"},
      {"HTTPS://Server/A/b", "HTTPS://Server", "/A/", "HTTPS://Server"},
      {"file:///d/a.htm", "file://", "/d/", "file://"},
      {"file://localhost/d/a.htm", "file://localhost", "/d/", "file://localhost"},
      {"C:/dir/page.htm", "C:", "/dir/", "C:"},
      {"C:\\Dir\\Page.htm", "C:", "/Dir/", "C:"},
      {"C:page.htm", "C:", "page.htm/", "C:"},
      {"C:", "C:", "", "C:"},
      {"C:x", "C:", "x", "C:"},
      {"file:///C:/web/a%20b/i.htm", "C:", "/web/a b/", "C:"},
      {"news:group", "", "", "news:group"},
      {"ftp://host/dir/f", "", "", "ftp://host/dir/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh encoder for each row, so no earlier base affects the split.
    KelpEncoder fresh(nullptr, 0, nullptr, 0);
    char* copy = KelpStrDup(c.url);
    char* result = fresh.MakeAbsUrl(copy, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.returned);
    EXPECT_STREQ(fresh.baseServer(), c.server);
    EXPECT_STREQ(fresh.basePath(), c.path);
    KelpFree(result);
    KelpFree(copy);
  }
}

// A base whose scheme is not split clears both server and path, so later relative texts come back
// unchanged.
TEST_F(UrlTest, OtherSchemeBaseLeavesLaterUrlsRelative) {
  SetBase("http://server/d/x.htm");
  SetBase("news:group");
  EXPECT_EQ(Server(), "");
  EXPECT_EQ(Path(), "");
  EXPECT_EQ(Resolve("a.htm"), "a.htm");
}

// A relative base is first resolved against the current one: '../other/' from '/d/e/' gives
// '/d/other/'.
TEST_F(UrlTest, RelativeBaseResolvesAgainstTheCurrentBase) {
  SetBase("http://server/d/e/x.htm");
  SetBase("../other/");
  EXPECT_EQ(Server(), "http://server");
  EXPECT_EQ(Path(), "/d/other/");
  EXPECT_EQ(Resolve("a.htm"), "http://server/d/other/a.htm");
}

// The file name is lowered and slash-converted in its own buffer before the split. Texts resolved
// under it keep their own case and are decoded, so '..\x\B%20.htm' gives 'c:/x/B .htm'.
TEST_F(UrlTest, BaseFromFilename) {
  std::string name = "C:\\Web\\Index.HTM";
  e.SetBaseUrlFromFilename(name.data());
  EXPECT_EQ(name, "c:/web/index.htm");  // normalised in place
  EXPECT_EQ(Server(), "c:");
  EXPECT_EQ(Path(), "/web/");
  EXPECT_EQ(Resolve("b.htm"), "c:/web/b.htm");
  EXPECT_EQ(Resolve("..\\x\\B%20.htm"), "c:/x/B .htm");

  // Without a drive the server is empty, and without a directory the path is empty too.
  // 'D:page.htm' keeps only the lowered drive.
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"page.htm", {"", ""}},
      {"/abs/page.htm", {"", "/abs/"}},
      {"dir/page.htm", {"", "dir/"}},
      {"D:page.htm", {"d:", ""}},
      {"", {"", ""}},
  };
  for (const auto& [file, base] : cases) {
    KelpEncoder fresh(nullptr, 0, nullptr, 0);
    std::string copy = file;
    fresh.SetBaseUrlFromFilename(copy.data());
    EXPECT_STREQ(fresh.baseServer(), base.first) << file;
    EXPECT_STREQ(fresh.basePath(), base.second) << file;
  }
}

// A local name is the name the host opens: a decoded NUL never cuts it
// short, and dot segments made by escapes are resolved like written ones.
TEST_F(UrlTest, DecodedLocalNamesAreWholeAndResolved) {
  // '%2e%2e.htm' decodes to '...htm', which is a name and not a climb. The last two rows differ
  // only in whether anything was decoded: only the decoded one has its inner '../' resolved.
  std::string name = "C:\\Web\\a.htm";
  e.SetBaseUrlFromFilename(name.data());
  const std::pair<const char*, const char*> cases[] = {
      {"a.htm%00.gif", "c:/web/a.htm%00.gif"},
      {"a%00.htm", "c:/web/a%00.htm"},
      {"a%20b%00.htm", "c:/web/a%20b%00.htm"},
      {"a%2500.htm", "c:/web/a%00.htm"},  // an escaped "%" is no NUL
      {"%2e%2e/%2e%2e/secret.htm", "c:/secret.htm"},
      {"%2E%2E/x.htm", "c:/x.htm"},
      {"sub/%2e/x%20y.htm", "c:/web/sub/x y.htm"},
      {"sub/%2e%2e/x%20y.htm", "c:/web/x y.htm"},
      {"sub%2f..%2fx.htm", "c:/web/x.htm"},
      {"..%2f..%2f..%2fx.htm", "c:/x.htm"},
      {"%2e%2e.htm", "c:/web/...htm"},  // not a segment of its own
      {"sub/../x%20y.htm", "c:/web/x y.htm"},
      {"sub/../x.htm", "c:/web/sub/../x.htm"},  // nothing decoded: as written
  };
  for (auto [url, expected] : cases) EXPECT_EQ(Resolve(url), expected) << url;
}

// The stored base path has no 255 limit: all 302 characters come back.
TEST_F(UrlTest, LongDirectoryIsKeptWhole) {
  const std::string dir = "/" + std::string(300, 'd') + "/";
  std::string name = "c:" + dir + "page.htm";
  e.SetBaseUrlFromFilename(name.data());
  EXPECT_EQ(Path(), dir);
}

// With the relative base 'dir/', one climb uses up 'dir/'. Further climbs are kept as '../' in the
// result rather than dropped, and './' simply joins the path.
TEST_F(UrlTest, ClimbingAboveARelativeBase) {
  std::string name = "dir/page.htm";
  e.SetBaseUrlFromFilename(name.data());
  ASSERT_EQ(Path(), "dir/");
  EXPECT_EQ(Resolve("../a.htm"), "a.htm");
  EXPECT_EQ(Resolve("../../a.htm"), "../a.htm");
  EXPECT_EQ(Resolve("./a.htm"), "dir/a.htm");
  std::string deeper = "top/sub/page.htm";
  e.SetBaseUrlFromFilename(deeper.data());
  EXPECT_EQ(Resolve("../a.htm"), "top/a.htm");
  EXPECT_EQ(Resolve("../../a.htm"), "a.htm");
}

// With no base, '../' stays and a leading './' is removed.
TEST_F(UrlTest, EmptyBaseKeepsDotDot) {
  EXPECT_EQ(Resolve("../a.htm"), "../a.htm");
  EXPECT_EQ(Resolve("./a.htm"), "a.htm");
}

TEST_F(UrlTest, AllocationFailureReturnsNullAndKeepsTheBase) {
  SetBase("http://server/d/x.htm");
  // Every allocation that resolution and splitting make, one after another.
  for (size_t failAt = 1; failAt <= 8; ++failAt) {
    SCOPED_TRACE(failAt);
    char* url = KelpStrDup("../e/y.htm");
    KelpSetAllocFailAt(failAt);
    char* result = e.MakeAbsUrl(url, 1);
    // Passing 0 stops the injection and returns how many allocations the run made.
    const size_t made = KelpSetAllocFailAt(0);
    // A failed run must leave the old base whole. A run that succeeded needed fewer allocations
    // than failAt and moved the base to '/e/', so the base is restored for the next round.
    if (result == nullptr) {
      EXPECT_EQ(Server(), "http://server");
      EXPECT_EQ(Path(), "/d/");
    } else {
      EXPECT_LT(made, failAt);  // the run needed fewer allocations
      EXPECT_EQ(Path(), "/e/");
      KelpFree(result);
      SetBase("http://server/d/x.htm");
    }
    KelpFree(url);
  }
}

// PlanUrl works out from the encoder's current base how much room the result needs. ResolveUrlInto
// then writes the result with its terminator into exactly that room and returns the length without
// the terminator.
TEST_F(UrlTest, ResolveIntoABufferGivesWhatMakeAbsUrlGives) {
  // Each base against each text: the same result, within the room asked
  // for (the buffer is exactly that size, so a sanitizer build catches any
  // write past it), and the text itself left as it was.
  const std::pair<const char*, const char*> bases[] = {
      {"http://server", "/d/e/"}, {"C:", "\\Web\\Sub\\"}, {"", "dir/"}, {"", ""},
      {"c:", "/"},               {"srv", "x"},
  };
  const char* texts[] = {
      "a.htm",        "/a.htm",          "\\a.htm",          "./a.htm",
      ".\\a.htm",      "../a.htm",        "..\\..\\a.htm",     "../../../../a",
      "..",           ".",               "..x",              "",
      "sub\\a%20b.htm", "HTTP://X/A",      "mailto:a@b",       "C:\\d\\a%20b",
      "C:/a%2x",      "C:/a%00b",        "file:///C:/x%41",  "FILE://LOCALHOST/c:\\y",
      "file:///dir/a", "javascript:x()", "ab:c",             "x:",
      "\\\\host\\share", "HtTpS://x/\\y", "terncall:z",       "#frag",
  };
  for (const auto& [server, path] : bases) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(server) + "|" + path + "|" + text);
      std::string serverCopy = server, pathCopy = path;
      // Setting the parts directly also allows raw bases such as '\Web\Sub\' or 'srv' with 'x';
      // both calls return 0 on success.
      ASSERT_EQ(e.SetBaseServer(serverCopy.data()), 0);
      ASSERT_EQ(e.SetBasePath(pathCopy.data()), 0);
      // The expected text comes from MakeAbsUrl on its own copy, before the buffer path runs.
      const std::string expected = Resolve(text);
      const std::string original = text;
      const UrlPlan plan = PlanUrl(e, original);
      std::vector<char> out(plan.room);
      const size_t length = ResolveUrlInto(plan, original, out.data());
      EXPECT_EQ(std::string(out.data()), expected);
      EXPECT_EQ(length, expected.size());
      EXPECT_EQ(original, text);
    }
  }
}

// Only the view's length is read, so the '#part' beyond it never counts. Case and
// backslash-versus-slash are ignored, a null second argument never matches, and an empty view
// matches an empty string.
TEST_F(UrlTest, SameUrlReadsOnlyTheGivenLength) {
  const std::string link = "HTTP://S\\D/A.HTM#part";
  const std::string_view target(link.data(), link.find('#'));
  EXPECT_TRUE(SameUrl(target, "http://s/d/a.htm"));
  EXPECT_FALSE(SameUrl(target, "http://s/d/a.htm#part"));
  EXPECT_FALSE(SameUrl(target, "http://s/d/b.htm"));
  EXPECT_FALSE(SameUrl(target, "ttp://s/d/a.htm"));
  EXPECT_FALSE(SameUrl(target, nullptr));
  EXPECT_TRUE(SameUrl({}, ""));
}

// The caller's backslashes and case survive, while the stored path gets slashes, and baseUrlFailed
// stays 0.
TEST_F(UrlTest, SetBaseUrlLeavesTheCallersTextAlone) {
  std::string url = "C:\\Web\\Page.htm";
  e.SetBaseUrl(url.data());
  EXPECT_EQ(url, "C:\\Web\\Page.htm");
  EXPECT_EQ(Server(), "C:");
  EXPECT_EQ(Path(), "/Web/");
  EXPECT_EQ(e.baseUrlFailed(), 0);
}

}  // namespace
