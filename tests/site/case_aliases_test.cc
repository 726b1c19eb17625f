// Files that differ only in case get aliases, and links to them are
// rewritten where they stand in attribute values.
#include "site/CaseAliases.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_test_helpers.h"

namespace kelp {
namespace {

TEST(CaseAliases, AllButTheFirstOfEachGroupGetAnAlias) {
  test::TempDir dir;
  for (const char* name : {"FAQ.html", "faq.html", "Faq.html", "sub/Logo.PNG",
                           "sub/logo.png", "alone.html", "Doc/x.html", "doc/y.html"}) {
    test::WriteFile(dir / name, "x");
  }
  CaseAliases aliases;
  aliases.Scan(dir.path());
  ASSERT_FALSE(aliases.empty());
  struct Case {
    const char* alias;
    const char* file;  // null: no such alias
  };
  const Case cases[] = {
      {"faq.case2.html", "Faq.html"},
      {"FAQ.CASE3.HTML", "faq.html"},
      {"sub/logo.case2.png", "sub/logo.png"},
      {"faq.html", nullptr},
      {"alone.html", nullptr},
      {"doc.case2", nullptr},  // folders keep their names
  };
  for (const Case& c : cases) {
    const std::string* file = aliases.FileOf(c.alias);
    EXPECT_EQ(file == nullptr ? "" : *file, c.file == nullptr ? "" : c.file) << c.alias;
  }

  struct Rewrite {
    const char* folder;
    const char* html;
    const char* expected;
  };
  const Rewrite rewrites[] = {
      {"", "<a href=\"faq.html#q1\">faq.html</a>", "<a href=\"faq.case3.html#q1\">faq.html</a>"},
      {"", "<a href='FAQ.html'>", "<a href='FAQ.html'>"},
      {"", "<a href=Faq.html>", "<a href=faq.case2.html>"},
      {"sub/", "<img src=\"logo.png\"><a href=\"../faq.html\">", "<img src=\"logo.case2.png\"><a href=\"../faq.case3.html\">"},
      {"", "<img src=\"logo.png\"> see faq.html", "<img src=\"logo.png\"> see faq.html"},
      {"", "<a href=\"myfaq.html\">", "<a href=\"myfaq.html\">"},
      // From the site's root, as a page names it for the encoder.
      {"sub/", "<a href=\"/site/faq.html\"><a href=\"/site/sub/logo.png\">",
       "<a href=\"/site/faq.case3.html\"><a href=\"/site/sub/logo.case2.png\">"},
      {"", "<a href=\"/sitefaq.html\"><a href=\"/faq.html\">", "<a href=\"/sitefaq.html\"><a href=\"/faq.html\">"},
  };
  for (const Rewrite& r : rewrites) {
    std::vector<uint8_t> html(r.html, r.html + std::string(r.html).size());
    aliases.Rewrite(r.folder, &html);
    EXPECT_EQ(std::string(html.begin(), html.end()), r.expected) << r.html;
  }
}

}  // namespace
}  // namespace kelp
