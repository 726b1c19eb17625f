/*
 * Checks RobotsRules: which user-agent group applies, longest-match precedence between Allow and
 * Disallow, * and $ patterns, and that matching stays quick.
 */
#include "host/fetch/Robots.h"

#include <gtest/gtest.h>

namespace kelp::fetch {
namespace {

TEST(RobotsTest, GroupsAndLongestMatch) {
  const char* text =
      "# comment\n"
      "User-agent: *\r\n"
      "Disallow: /private/\n"
      "Allow: /private/open\n"
      "Disallow: /*.pdf$\n"
      "\n"
      "User-agent: other\n"
      "Disallow: /\n";
  const RobotsRules rules = RobotsRules::Parse(text, "kelp/0.1.0");
  struct Case {
    const char* path;
    bool allowed;
  };
  // /private/open outranks /private/ by being longer. $ anchors the end, so doc.pdf?x and doc.pdfx
  // are allowed. The "other" group does not apply to kelp.
  const Case cases[] = {
      {"/", true},
      {"/private", true},
      {"/private/", false},
      {"/private/x.html", false},
      {"/private/open.html", true},
      {"/a/doc.pdf", false},
      {"/a/doc.pdf?x", true},
      {"/a/doc.pdfx", true},
  };
  for (const Case& c : cases) EXPECT_EQ(rules.Allowed(c.path), c.allowed) << c.path;
}

TEST(RobotsTest, OwnGroupWinsOverTheStar) {
  const char* text =
      "User-agent: *\nDisallow: /\n\n"
      "User-agent: Googlebot\nUser-agent: KELP\nDisallow: /no/\nDisallow:\n";
  const RobotsRules rules = RobotsRules::Parse(text, "kelp/0.1.0");
  // The KELP group matches the "kelp/0.1.0" token despite case and wins over *. Its empty Disallow
  // adds nothing.
  EXPECT_TRUE(rules.Allowed("/yes.html"));
  EXPECT_FALSE(rules.Allowed("/no/x"));
  // An agent named in no group falls back to *, which disallows everything. Empty text allows
  // everything.
  EXPECT_FALSE(RobotsRules::Parse(text, "other").Allowed("/yes.html"));
  EXPECT_FALSE(RobotsRules::DisallowAll().Allowed("/"));
  EXPECT_TRUE(RobotsRules::Parse("", "kelp").Allowed("/"));
}

TEST(RobotsTest, WildcardsWithoutRunaway) {
  const RobotsRules rules = RobotsRules::Parse(
      "User-agent: *\nDisallow: /*a*a*a*a*a*a*a*b\nAllow: /*$\n", "kelp");
  EXPECT_TRUE(rules.Allowed("/" + std::string(5000, 'a')));
  EXPECT_FALSE(rules.Allowed("/" + std::string(5000, 'a') + "b"));
}

}  // namespace
}  // namespace kelp::fetch
