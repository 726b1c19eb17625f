// The callback answers existence questions from the resolver, fails on
// ambiguous names, and records what pages tell the host.
#include "host/HostCallback.h"

#include <gtest/gtest.h>

#include "host_test_helpers.h"

namespace kelp {
namespace {

// The site folder holds one page, one PDF and two GIF names that differ only in case. The resolver
// is opened on that folder, and the context points at it before each test.
class Callback : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "site/a.html", "x");
    test::WriteFile(dir_ / "site/doc.pdf", "x");
    test::WriteFile(dir_ / "site/x.gif", "x");
    // Together with x.gif this gives two files whose names match when case is ignored, which the
    // test below expects to be reported as ambiguous.
    test::WriteFile(dir_ / "site/X.GIF", "x");
    std::string error;
    ASSERT_TRUE(resolver_.Open(dir_ / "site", &error));
    ctx_.resolver = &resolver_;
  }
  // Sends a file-exists command for target and returns the callback's result. flag is preset to 7
  // so the test can see the callback overwrote it with 0 or 1. The copy gives the callback a
  // writable buffer.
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

TEST_F(Callback, AnswersExistenceFromTheSite) {
  unsigned long flag;
  // A.HTML is found although the file on disk is a.html, so this lookup ignores case. problem
  // stays empty when the file is found.
  EXPECT_EQ(Exists(dir_ / "site/A.HTML", &flag), 0u);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(ctx_.problem, "");
  EXPECT_EQ(Exists(dir_ / "site/b.html", &flag), 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_NE(ctx_.problem.find("no file"), std::string::npos);
  EXPECT_EQ(Exists(dir_ / "site/doc.pdf", &flag), 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_NE(ctx_.problem.find("only .html"), std::string::npos);
  // This path lies one folder above the site and is refused as outside the root.
  EXPECT_EQ(Exists(dir_ / "a.html", &flag), 0u);
  EXPECT_EQ(flag, 0u);
  EXPECT_NE(ctx_.problem.find("outside the site root"), std::string::npos);
  // A URL is answered with flag 0 and a zero result, like the other files that are not there.
  EXPECT_EQ(Exists("http://example.org/", &flag), 0u);
  EXPECT_EQ(flag, 0u);
  // Ambiguous: the call fails, and says why.
  EXPECT_NE(Exists(dir_ / "site/x.gif", &flag), 0u);
  EXPECT_NE(ctx_.problem.find("ambiguous"), std::string::npos);
  // Outside local file mode nothing is looked up.
  ctx_.localMode = false;
  EXPECT_EQ(Exists(dir_ / "site/a.html", &flag), 0u);
  EXPECT_EQ(flag, 0u);
}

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
  // Notes are stored in call order. The http-equiv command is recorded as 1, the redirect as 3,
  // and the platform state byte 1 as the text TRUE.
  EXPECT_EQ(ctx_.notes[0].command, 1);
  EXPECT_EQ(ctx_.notes[0].text, "refresh\n5");
  EXPECT_EQ(ctx_.notes[1].text, "TRUE");
  EXPECT_EQ(ctx_.notes[2].command, 3);
  // With no context pointer, the callback returns nonzero instead of recording anything.
  EXPECT_NE(KelpHostCallbackFn(nullptr, nullptr, kelpCBCmdRedirect, target.data(),
                               nullptr, nullptr), 0u);
}

// Matching ignores case and looks only at the last path part. "dir.html/readme" has no extension
// of its own, so it gets null, as do unknown and missing extensions.
TEST(ContentTypes, ByExtensionWhateverTheCase) {
  EXPECT_STREQ(ContentTypeForName("a/B.HTM"), "text/html");
  EXPECT_STREQ(ContentTypeForName("x.html"), "text/html");
  EXPECT_STREQ(ContentTypeForName("x.Txt"), "text/plain");
  EXPECT_STREQ(ContentTypeForName("x.gif"), "image/gif");
  EXPECT_STREQ(ContentTypeForName("x.JPEG"), "image/jpeg");
  EXPECT_STREQ(ContentTypeForName("x.jpg"), "image/jpeg");
  EXPECT_STREQ(ContentTypeForName("x.png"), "image/png");
  EXPECT_EQ(ContentTypeForName("x.pdf"), nullptr);
  EXPECT_EQ(ContentTypeForName("dir.html/readme"), nullptr);
  EXPECT_EQ(ContentTypeForName("noext"), nullptr);
}

}  // namespace
}  // namespace kelp
