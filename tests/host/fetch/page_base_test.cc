/*
 * Checks BaseTagFor, which names the folder of a URL as a base tag. The last slash is looked for
 * before any query, and a quote is percent-encoded.
 */
#include "host/fetch/PageBase.h"

#include <gtest/gtest.h>

namespace kelp::fetch {
namespace {

TEST(PageBaseTest, NamesTheFolderOfTheUrl) {
  struct Case {
    const char* url;
    const char* tag;
  };
  const Case cases[] = {
      {"http://h/Docs/Index.html", "<base href=\"http://h/Docs/\">"},
      {"http://h/Docs/", "<base href=\"http://h/Docs/\">"},
      {"http://h/", "<base href=\"http://h/\">"},
      {"https://h:8443/a/b?x=/y/z", "<base href=\"https://h:8443/a/\">"},
      {"http://h/a\"b/c", "<base href=\"http://h/a%22b/\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseTagFor(c.url), c.tag) << c.url;
}

}  // namespace
}  // namespace kelp::fetch
