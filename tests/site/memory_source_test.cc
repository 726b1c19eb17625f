// Resources in memory answer as the files of a folder would: names under
// the site's neutral root, matched without regard to case, content types
// by extension unless given.
#include <gtest/gtest.h>

#include <string>

#include "KelpEncoder/Site.h"

namespace kelp {
namespace {

MemorySource Sample() {
  MemorySource source;
  source.Add("index.html", "<p>home");
  source.Add("Sub/Page.htm", "<p>page");
  source.Add("notes", "plain words", "text/plain");
  source.Add("doc.pdf", "%PDF");
  return source;
}

TEST(MemorySource, JudgesNamesAsTheEncoderGivesThem) {
  struct Case {
    const char* target;
    const char* why;       // "" when held
    const char* resource;  // what it stands for, when held
  };
  const Case cases[] = {
      {"/site/index.html", "", "index.html"},
      {"/site/sub/page.htm", "", "Sub/Page.htm"},
      {"/SITE/NOTES", "", "notes"},
      {"/site/missing.html", "no such file", ""},
      {"/site/doc.pdf", "not a page, text or image", ""},
      {"http://example.org/", "not a file of the site", ""},
      {"/elsewhere/index.html", "not a file of the site", ""},
  };
  MemorySource source = Sample();
  for (const Case& c : cases) {
    SiteAnswer answer;
    source.Judge({c.target, "index.html"}, &answer);
    EXPECT_EQ(answer.why, c.why) << c.target;
    EXPECT_EQ(answer.why.empty(), answer.detail.empty()) << c.target;
    EXPECT_EQ(answer.resource, c.resource) << c.target;
    EXPECT_FALSE(answer.stop) << c.target;
  }
}

TEST(MemorySource, StartsAndReadsByPath) {
  MemorySource source = Sample();
  std::string name, error;
  ASSERT_TRUE(source.Start("SUB/page.htm", &name, &error)) << error;
  EXPECT_EQ(name, "/site/Sub/Page.htm");
  EXPECT_FALSE(source.Start("none.html", &name, &error));
  EXPECT_EQ(error, "cannot find start file none.html");

  SuppliedResource r;
  ASSERT_TRUE(source.Read("/site/notes", &r, &error)) << error;
  EXPECT_EQ(r.shown, "notes");
  EXPECT_EQ(r.relative, "notes");
  EXPECT_EQ(r.contentType, "text/plain");
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "plain words");
  for (const char* name : {"/site/doc.pdf", "/site/none.html"}) {
    EXPECT_FALSE(source.Read(name, &r, &error)) << name;
    EXPECT_NE(error.find("no such resource"), std::string::npos) << error;
  }
  // A later resource at the same path, in any case, replaces the first.
  source.Add("INDEX.HTML", "<p>new");
  ASSERT_TRUE(source.Read("/site/index.html", &r, &error));
  EXPECT_EQ(r.shown, "INDEX.HTML");
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "<p>new");
}

}  // namespace
}  // namespace kelp
