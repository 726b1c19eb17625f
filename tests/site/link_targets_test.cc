// Targets from the server's root and targets with spaces in front are
// written as the encoder needs them; nothing else in a page changes.
#include "site/LinkTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelp {
namespace {

TEST(LinkTargets, MendsRootTargetsAndLeadingSpaces) {
  // The site holds every path but those under "tmp/".
  const auto holds = [](std::string_view path) {
    EXPECT_FALSE(path.starts_with('/')) << path;
    EXPECT_EQ(path.find_first_of("?#"), std::string_view::npos) << path;
    return !path.starts_with("tmp/");
  };
  struct Case {
    const char* html;
    const char* expected;  // null: unchanged
  };
  const Case cases[] = {
      {"<a href=\"/license.html\">L</a>", "<a href=\"/site/license.html\">L</a>"},
      {"<A HREF=/bugs.html>", "<A HREF=/site/bugs.html>"},
      {"<img class=x src='/i/a.gif' alt=\"/no\">", "<img class=x src='/site/i/a.gif' alt=\"/no\">"},
      {"<form action=\"/s\"><body background=\"/b.gif\">",
       "<form action=\"/site/s\"><body background=\"/site/b.gif\">"},
      {"<a href=\" https://example.org/\">", "<a href=\"https://example.org/\">"},
      {"<a href=\"\t /x.html\">", "<a href=\"/site/x.html\">"},
      {"<a href=\"/x.html?q=1#f\">", "<a href=\"/site/x.html?q=1#f\">"},
      // A file the site does not hold: as written (a space still goes).
      {"<a href=\"/tmp/secret.html\">", nullptr},
      {"<a href=\" /tmp/secret.html\">", "<a href=\"/tmp/secret.html\">"},
      // Left as they are: other hosts, relative targets, other attributes,
      // text, a line break in front (line numbers), an unclosed quote.
      {"<a href=\"//cdn.example.org/x\">", nullptr},
      {"<a href=\"x/y.html\"><a href=\"#top\"><a name=\"/n\">", nullptr},
      {"<p>see /license.html</p><a title=\"/t\">", nullptr},
      {"<a href=\"\n/x.html\">", nullptr},
      {"<a href=\"/unclosed>", nullptr},
      {"<a href=", nullptr},
      {"a < b and <!-- <a href=/c> -->", "a < b and <!-- <a href=/site/c> -->"},
  };
  for (const Case& c : cases) {
    const std::string html = c.html;
    std::vector<uint8_t> bytes(html.begin(), html.end());
    const size_t mended = MendLinkTargets("/site", holds, &bytes);
    const std::string expected = c.expected != nullptr ? c.expected : c.html;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << c.html;
    EXPECT_EQ(mended == 0, c.expected == nullptr) << c.html;
  }
  // A fetched page: only the spaces go.
  const std::string fetched = "<a href=\"/a.html\"><a href=\" /b.html\">";
  std::vector<uint8_t> bytes(fetched.begin(), fetched.end());
  EXPECT_EQ(MendLinkTargets("", holds, &bytes), 1u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<a href=\"/a.html\"><a href=\"/b.html\">");
}

}  // namespace
}  // namespace kelp
