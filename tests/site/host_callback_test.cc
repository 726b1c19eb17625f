// The callback answers existence questions from the resolver, fails on
// ambiguous names, and records what pages tell the host.
#include "site/HostCallback.h"

#include <gtest/gtest.h>

#include "host/host_test_helpers.h"

namespace kelp {
namespace {

// Builds a small site on disk, opens the resolver on its root and points the context at that
// resolver, so every test starts from the same files.
class Callback : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "site/a.html", "x");
    test::WriteFile(dir_ / "site/doc.pdf", "x");
    test::WriteFile(dir_ / "site/x.gif", "x");
    // Differs from x.gif only in case, so a case-blind lookup of /site/X.gif matches two files,
    // which the ambiguity check needs.
    test::WriteFile(dir_ / "site/X.GIF", "x");
    test::WriteFile(dir_ / "site/sub/x.html", "x");
    std::string error;
    ASSERT_TRUE(resolver_.Open(dir_ / "site", &error));
    ctx_.resolver = &resolver_;
  }
  // The target is copied because the callback takes a writable char pointer. The flag starts at 7
  // so that a result of 0 or 1 shows the callback wrote it. Returns the callback's status, where 0
  // means the call itself succeeded.
  unsigned long Exists(const std::string& target, unsigned long* flag) {
    std::string copy = target;
    unsigned long size = 4;
    *flag = 7;
    return KelpHostCallbackFn(nullptr, &ctx_, kelpCBCmdFileExists, copy.data(),
                              flag, &size);
  }
  test::TempDir dir_;
  SiteResolver resolver_;
  HostContext ctx_;
};

// Each case gives the flag expected, the reason recorded in refused, and text expected in the
// problem message. A miss still returns 0 and only clears the flag. An absolute file system path
// and a path that climbs with .. are both refused as outside the root.
TEST_F(Callback, AnswersExistenceFromTheSiteWithTheReason) {
  struct Case {
    std::string target;
    unsigned long flag;
    const char* why;     // kept for the report
    const char* detail;  // kept for an error message
  };
  const Case cases[] = {
      {"/site/A.HTML", 1, "", ""},
      {"/site/b.html", 0, "no such file", "no file"},
      {"/site/doc.pdf", 0, "a .pdf file", "only .html"},
      {"/site/sub", 0, "a folder or special file", "not a regular file"},
      {"/a.html", 0, "outside the site root", "outside the site root"},
      {dir_ / "site/a.html", 0, "outside the site root", "outside the site root"},
      {"/site/../a.html", 0, "outside the site root", "climbs above"},
      {"javascript:void(0)", 0, "javascript: link", "only links to files"},
      {"tel:+123", 0, "tel: link", "only links to files"},
      {"http://example.org/", 0, "http: link", "only links to files"},
  };
  for (const Case& c : cases) {
    unsigned long flag;
    EXPECT_EQ(Exists(c.target, &flag), 0u) << c.target;
    EXPECT_EQ(flag, c.flag) << c.target;
    // An empty detail is found in any string, so the found file is checked only by its flag and
    // the absence of a reason.
    EXPECT_NE(ctx_.problem.find(c.detail), std::string::npos) << c.target << ": " << ctx_.problem;
    const auto why = ctx_.refused.find(c.target);
    // A target with no entry in refused compares as an empty reason.
    EXPECT_EQ(why == ctx_.refused.end() ? "" : why->second, c.why) << c.target;
  }
  // Ambiguous: the call fails, and says why.
  unsigned long flag;
  // Unlike a miss, an ambiguous name makes the call fail and fills fatal rather than refused.
  EXPECT_NE(Exists("/site/X.gif", &flag), 0u);
  EXPECT_NE(ctx_.fatal.find("ambiguous"), std::string::npos);
  // Outside local file mode nothing is looked up.
  ctx_.fatal.clear();
  // With local mode off the flag is cleared and the call still succeeds, even for a file that
  // exists.
  ctx_.localMode = false;
  EXPECT_EQ(Exists("/site/a.html", &flag), 0u);
  EXPECT_EQ(flag, 0u);
}

// A refusal names the exclude pattern that matched. Depth counts from currentDepth, so with
// maxDepth 1 a link found at depth 0 is kept at depth 1, and one found at depth 1 would sit at
// depth 2 and is refused.
TEST_F(Callback, ExcludedAndTooDeepPagesAreRefused) {
  ctx_.excludes = {"*.gif", "sub/*"};
  ctx_.maxDepth = 1;
  test::WriteFile(dir_ / "site/sub/in.html", "x");
  test::WriteFile(dir_ / "site/deep.html", "x");
  unsigned long flag;
  EXPECT_EQ(Exists("/site/x.gif", &flag), 0u);
  EXPECT_EQ(ctx_.refused["/site/x.gif"], "excluded by --exclude *.gif");
  EXPECT_EQ(Exists("/site/sub/in.html", &flag), 0u);
  EXPECT_EQ(ctx_.refused["/site/sub/in.html"], "excluded by --exclude sub/*");
  // From the start page (depth 0) a page one link away is kept, with its
  // depth; from that page, the next is one too deep.
  EXPECT_EQ(Exists("/site/a.html", &flag), 0u);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(ctx_.depth["/site/a.html"], 1);
  ctx_.currentDepth = 1;
  EXPECT_EQ(Exists("/site/deep.html", &flag), 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(ctx_.refused["/site/deep.html"], "deeper than --max-depth 1");
  // A page already kept stays kept; images are not counted as links deep.
  EXPECT_EQ(Exists("/site/a.html", &flag), 0u);
  EXPECT_EQ(flag, 1u);
  ctx_.excludes.clear();
  test::WriteFile(dir_ / "site/p.png", "x");
  // An image found at depth 1 is still kept, because the depth limit applies only to links to
  // pages.
  EXPECT_EQ(Exists("/site/p.png", &flag), 0u);
  EXPECT_EQ(flag, 1u);
}

// Problems are written with the page name from currentPage and, for a renamed file, the name from
// shownNames. The earlier lookup of gone.html records a refusal reason, and the link-as-text
// message then shows that reason in brackets.
TEST_F(Callback, ProblemsReachTheLogWithPageLineAndReason) {
  ProblemLog log;
  ctx_.log = &log;
  ctx_.currentPage = "docs/a.html";
  ctx_.shownNames["/site/docs/faq.html"] = "docs/FAQ.html";
  unsigned long flag;
  Exists("/site/gone.html", &flag);
  char page[] = "/site/docs/a.html";
  // Packs one problem and passes the page path as the resource argument; every send must return 0.
  auto send = [&](KelpProblemEnum kind, uint32_t line, const char* target,
                  const char* detail, char* resource) {
    KelpProblemType p{kind, line, target, detail};
    EXPECT_EQ(KelpHostCallbackFn(resource, &ctx_, kelpCBCmdProblem, &p,
                                 nullptr, nullptr), 0u);
  };
  send(kelpProblemLinkAsText, 3, "/site/gone.html", "", page);
  send(kelpProblemTagDropped, 4, "INPUT", "", page);
  send(kelpProblemImageTooLarge, 5, "/site/big.gif", "", page);
  char renamed[] = "/site/docs/faq.html";
  send(kelpProblemNameRenamed, 0, "/site/docs/faq.html", "faq~2.html", renamed);
  // A later part of a split page: its head's lines are skipped, the others
  // moved to the page's own lines.
  ctx_.skipLines = 2;
  ctx_.lineOffset = 100;
  send(kelpProblemTagDropped, 2, "A", "", page);
  send(kelpProblemTagDropped, 3, "A", "", page);
  std::vector<std::string> lines;
  for (const Problem& p : log.all()) lines.push_back(ProblemLine(p));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "docs/a.html:3: link written as text: gone.html (no such file)",
                       "docs/a.html:4: tag dropped: INPUT",
                       "docs/a.html:5: image left out: big.gif (too large for "
                       "the device even when scaled)",
                       "renamed: docs/FAQ.html (faq~2.html in the table)",
                       "docs/a.html:101: tag dropped: A",
                   }));
}

// Each command adds one note in call order. The http-equiv text is kept as given, the platform
// state byte 1 is stored as "TRUE", and the redirect note has command 3. A call with no context
// fails.
TEST_F(Callback, RecordsNotes) {
  std::string equiv = "refresh\n5";
  unsigned char on = 1;
  std::string target = "http://example.org/next";
  EXPECT_EQ(KelpHostCallbackFn(nullptr, &ctx_, kelpCBCmdHttpEquiv, equiv.data(),
                               nullptr, nullptr), 0u);
  EXPECT_EQ(KelpHostCallbackFn(nullptr, &ctx_, kelpCBCmdPlatformState, &on,
                               nullptr, nullptr), 0u);
  EXPECT_EQ(KelpHostCallbackFn(nullptr, &ctx_, kelpCBCmdRedirect, target.data(),
                               nullptr, nullptr), 0u);
  ASSERT_EQ(ctx_.notes.size(), 3u);
  EXPECT_EQ(ctx_.notes[0].command, 1);
  EXPECT_EQ(ctx_.notes[0].text, "refresh\n5");
  EXPECT_EQ(ctx_.notes[1].text, "TRUE");
  EXPECT_EQ(ctx_.notes[2].command, 3);
  EXPECT_NE(KelpHostCallbackFn(nullptr, nullptr, kelpCBCmdRedirect, target.data(),
                               nullptr, nullptr), 0u);
}

// The extension is matched in any case, and only in the last path component, so dir.html/readme
// has none. SVG and WebP names map to image/png, and unknown extensions give null.
TEST(ContentTypes, ByExtensionWhateverTheCase) {
  EXPECT_STREQ(ContentTypeForName("a/B.HTM"), "text/html");
  EXPECT_STREQ(ContentTypeForName("x.html"), "text/html");
  EXPECT_STREQ(ContentTypeForName("x.Txt"), "text/plain");
  EXPECT_STREQ(ContentTypeForName("x.gif"), "image/gif");
  EXPECT_STREQ(ContentTypeForName("x.JPEG"), "image/jpeg");
  EXPECT_STREQ(ContentTypeForName("x.jpg"), "image/jpeg");
  EXPECT_STREQ(ContentTypeForName("x.png"), "image/png");
  EXPECT_STREQ(ContentTypeForName("x.SVG"), "image/png");
  EXPECT_STREQ(ContentTypeForName("x.webp"), "image/png");
  EXPECT_EQ(ContentTypeForName("x.pdf"), nullptr);
  EXPECT_EQ(ContentTypeForName("dir.html/readme"), nullptr);
  EXPECT_EQ(ContentTypeForName("noext"), nullptr);
}

}  // namespace
}  // namespace kelp
