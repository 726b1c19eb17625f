/*
 * Checks the URL helpers: NormalizeUrl and ResolveUrl, which accept only absolute http and https
 * results; LinkResolver, which remembers resolutions; the splitters OriginOf, PathOf and FolderOf;
 * the extension tests; and UrlScope's verdicts.
 */
#include "host/fetch/UrlScope.h"

#include <gtest/gtest.h>

namespace kelp::fetch {
namespace {

TEST(UrlScopeTest, NormalizesAndResolves) {
  struct Case {
    const char* base;  // "" to normalise `link` alone
    const char* link;
    const char* expected;  // "" when refused
  };
  // Normalising lowers scheme and host, drops default ports and fragments, removes dot segments
  // and adds / to an empty path. Relative links, other schemes and javascript: are refused. A
  // space is percent-encoded.
  const Case cases[] = {
      {"", "HTTP://Example.COM:80/a/./b/../c.html#frag", "http://example.com/a/c.html"},
      {"", "https://example.com:443/", "https://example.com/"},
      {"", "https://example.com:8443/x?q=1", "https://example.com:8443/x?q=1"},
      {"", "http://example.com", "http://example.com/"},
      {"", "ftp://example.com/file", ""},
      {"", "relative/page.html", ""},
      {"", "mailto:a@example.com", ""},
      {"http://h/d/page.html", "other.html", "http://h/d/other.html"},
      {"http://h/d/page.html", "../up.html", "http://h/up.html"},
      {"http://h/d/page.html", "/root.html", "http://h/root.html"},
      {"http://h/d/page.html", "//other/x", "http://other/x"},
      {"http://h/d/page.html", "?q=2", "http://h/d/page.html?q=2"},
      {"http://h/d/page.html", "#top", "http://h/d/page.html"},
      {"http://h/d/page.html", "", "http://h/d/page.html"},
      {"http://h/d/page.html", "Has Space.html", "http://h/d/Has%20Space.html"},
      {"http://h/d/page.html", "javascript:void(0)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.link);
    std::string out;
    const bool ok = c.base[0] == '\0' ? NormalizeUrl(c.link, &out)
                                      : ResolveUrl(c.base, c.link, &out);
    EXPECT_EQ(ok, c.expected[0] != '\0');
    if (ok) {
      EXPECT_EQ(out, c.expected);
    }
  }
  std::string out;
  // The explicit length keeps the embedded zero byte, and such a URL is refused.
  EXPECT_FALSE(NormalizeUrl(std::string_view("http://h/a\0b", 12), &out));
}

// The resolver's memory answers as ResolveUrl does, for links met again
// from another page of the folder, with another fragment, or after the
// memory started afresh.
TEST(UrlScopeTest, LinkResolverRemembersByFolder) {
  struct Case {
    const char* base;
    const char* link;
    const char* expected;  // "" when refused
  };
  // two.html?x=/y/ checks that slashes in the query do not move the folder. ?q=2 keeps the page's
  // own name. //other/x takes the base's https.
  const Case cases[] = {
      {"http://h/d/page.html", "other.html", "http://h/d/other.html"},
      {"http://h/d/two.html?x=/y/", "other.html#a", "http://h/d/other.html"},
      {"http://h/d/page.html", "../up.html#b", "http://h/up.html"},
      {"http://h/d/two.html", "../up.html", "http://h/up.html"},
      {"http://h/e/page.html", "other.html", "http://h/e/other.html"},
      {"http://h/d/page.html", "?q=2", "http://h/d/page.html?q=2"},
      {"http://h/d/two.html", "?q=2", "http://h/d/two.html?q=2"},
      {"http://h/d/two.html", "#top", "http://h/d/two.html"},
      {"http://h/d/page.html", "javascript:void(0)", ""},
      {"http://h/d/two.html", "javascript:void(0)#x", ""},
      {"https://h/d/page.html", "//other/x", "https://other/x"},
  };
  LinkResolver resolver(3);
  // The second round must give the same answers as the first, now that earlier questions are
  // remembered.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.base) + " + " + c.link);
      std::string out;
      const bool ok = resolver.Resolve(c.base, c.link, &out);
      EXPECT_EQ(ok, c.expected[0] != '\0');
      if (ok) {
        EXPECT_EQ(out, c.expected);
      }
    }
  }
}

TEST(UrlScopeTest, PartsOfAUrl) {
  EXPECT_EQ(OriginOf("http://h:81/a/b?c"), "http://h:81");
  EXPECT_EQ(PathOf("http://h:81/a/b?c"), "/a/b?c");
  // PathOf supplies the missing / before a query. FolderOf ignores slashes after the ?.
  EXPECT_EQ(PathOf("http://h?c"), "/?c");
  EXPECT_EQ(PathOf("http://h"), "/");
  EXPECT_EQ(FolderOf("http://h:81/a/b?c/d"), "http://h:81/a/");
  EXPECT_EQ(FolderOf("http://h?c/d"), "http://h/");
  // The image test looks at the path's final extension, case-insensitively and ignoring the query,
  // so an image name in a middle segment or in the query does not count.
  EXPECT_TRUE(LooksLikeImage("http://h/a/Logo.PNG?v=2"));
  EXPECT_TRUE(LooksLikeImage("http://h/a.jpeg"));
  EXPECT_FALSE(LooksLikeImage("http://h/a.png/page.html"));
  EXPECT_FALSE(LooksLikeImage("http://h/page?img=a.gif"));
  EXPECT_TRUE(LooksLikeOtherFile("http://h/_static/Style.CSS?v=1"));
  EXPECT_FALSE(LooksLikeOtherFile("http://h/css/page.html"));
}

TEST(UrlScopeTest, Verdicts) {
  struct Case {
    const char* url;
    ScopeVerdict onHost;  // default rules
    ScopeVerdict ruled;   // stay under /docs/, include *.html, exclude */old/*
  };
  // A different scheme or port counts as another host. /docsx is outside the /docs/ prefix.
  // docs/old/a.html matches both the include and the exclude and is excluded, so exclusion wins.
  // start.html is inside the ruled scope though it is not under /docs/.
  const Case cases[] = {
      {"http://h/start.html", ScopeVerdict::kInside, ScopeVerdict::kInside},
      {"http://h/docs/a.html", ScopeVerdict::kInside, ScopeVerdict::kInside},
      {"http://h/docsx/a.html", ScopeVerdict::kInside, ScopeVerdict::kOutsidePrefix},
      {"http://h/docs/old/a.html", ScopeVerdict::kInside, ScopeVerdict::kExcluded},
      {"http://h/docs/a.txt", ScopeVerdict::kInside, ScopeVerdict::kNotIncluded},
      {"https://h/docs/a.html", ScopeVerdict::kOtherHost, ScopeVerdict::kOtherHost},
      {"http://h:8080/docs/a.html", ScopeVerdict::kOtherHost, ScopeVerdict::kOtherHost},
      {"http://other/docs/a.html", ScopeVerdict::kOtherHost, ScopeVerdict::kOtherHost},
      {"http://moved/docs/a.html", ScopeVerdict::kInside, ScopeVerdict::kInside},
  };
  UrlScope plain({}, "http://h/start.html");
  ScopeRules rules;
  rules.stayUnder = "/docs/";
  rules.includes = {"*.html"};
  rules.excludes = {"*/old/*"};
  UrlScope ruled(rules, "http://h/start.html");
  for (UrlScope* s : {&plain, &ruled}) s->AddOrigin("http://moved");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(plain.Check(c.url), c.onHost);
    EXPECT_EQ(ruled.Check(c.url), c.ruled);
  }
  // A URL prefix, and no host rule.
  ScopeRules loose;
  // With no host rule, stayUnder may be a full URL, and another host is inside when it falls under
  // that prefix.
  loose.stayOnHost = false;
  loose.stayUnder = "http://other/x/";
  UrlScope wide(loose, "http://h/");
  EXPECT_EQ(wide.Check("http://other/x/a"), ScopeVerdict::kInside);
  EXPECT_EQ(wide.Check("http://other/y/a"), ScopeVerdict::kOutsidePrefix);
}

}  // namespace
}  // namespace kelp::fetch
