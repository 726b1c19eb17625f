// Anchors with only an ID get a NAME; nothing else changes.
#include "site/AnchorIds.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp {
namespace {

TEST(AnchorIds, NamesAnchorsThatHaveOnlyAnId) {
  struct Case {
    const char* html;
    const char* expected;
  };
  // Covers upper-case tags and attributes, single quotes, an anchor that already has a name or an
  // href, tags that merely start with 'a', a '>' inside a quoted value, an ID holding a double
  // quote, an unclosed value, and a newline before id. The name always goes straight after the tag
  // name.
  const Case cases[] = {
      {"<a id=\"top\">x</a>", "<a name=\"top\" id=\"top\">x</a>"},
      {"<A class=mark ID=s2></A>", "<A name=\"s2\" class=mark ID=s2></A>"},
      {"<a id='q'>", "<a name=\"q\" id='q'>"},
      {"<a href=\"#top\" id=\"t\">", "<a href=\"#top\" id=\"t\">"},
      {"<a name=\"n\" id=\"i\">", "<a name=\"n\" id=\"i\">"},
      {"<a class=\"x\">", "<a class=\"x\">"},
      {"<abbr id=\"a\"><address id=b>", "<abbr id=\"a\"><address id=b>"},
      {"<a title=\"a>b\" id=c>", "<a name=\"c\" title=\"a>b\" id=c>"},
      {"<a id='say \"hi\"'>", "<a id='say \"hi\"'>"},
      {"<a id=\"unclosed", "<a id=\"unclosed"},
      {"<a\nid=x><a id=y>", "<a name=\"x\"\nid=x><a name=\"y\" id=y>"},
  };
  for (const Case& c : cases) {
    const std::string html = c.html;
    // NameIdAnchors edits a byte vector in place, so each case is copied into one first.
    std::vector<uint8_t> bytes(html.begin(), html.end());
    NameIdAnchors(&bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.html;
  }
}

}  // namespace
}  // namespace kelp
