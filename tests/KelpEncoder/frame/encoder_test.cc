/*
 * Checks KelpEncoder's defaults after construction, its screen, version and base path accessors,
 * and its host setters. It also checks the resource count and encoded length after encoding a
 * page, and whether a page waiting for an image is reported.
 */
#include "frame/KelpEncoder.h"

#include <gtest/gtest.h>

namespace {

TEST(EncoderTest, DefaultScreenAndVersion) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  KelpScreenType screen{};
  encoder.KelpGetScreen(&screen);
  EXPECT_EQ(screen.screenDepth, 1);
  EXPECT_EQ(screen.imageDepth, 2);
  EXPECT_EQ(screen.contentWidth, 153);
  EXPECT_EQ(screen.screenHeight, 160);
  EXPECT_EQ(encoder.KelpGetEncoderVersion(), 32769);
  EXPECT_EQ(encoder.KelpGetCurrentUncompressedDataLength(), 0u);
  EXPECT_EQ(encoder.KelpGetTernDadorizuzPlatformState(), 0);
}

TEST(EncoderTest, ScreenDescriptionIsCopied) {
  KelpScreenType given{2, 1, 100, 200};
  // With both numeric constructor arguments set, ignoreImages and allLinksRemote read 1, and the
  // given screen replaces the default.
  KelpEncoder encoder(nullptr, 1, &given, 1);
  KelpScreenType screen{};
  encoder.KelpGetScreen(&screen);
  EXPECT_EQ(screen.contentWidth, 100);
  EXPECT_EQ(screen.screenHeight, 200);
  EXPECT_EQ(encoder.ignoreImages, 1);
  EXPECT_EQ(encoder.allLinksRemote, 1);
  KelpScreenType other{1, 2, 120, 160};
  encoder.KelpSetScreen(&other);
  encoder.KelpGetScreen(&screen);
  EXPECT_EQ(screen.contentWidth, 120);
}

TEST(EncoderTest, SetEncoderVersionAcceptsOnlyItsOwn) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  unsigned short v = 7;
  EXPECT_EQ(encoder.KelpSetEncoderVersion(32769, &v), 0);
  EXPECT_EQ(v, 32769);
  v = 7;
  // Any other version returns -24, the code of Unsupported encoder version., and leaves the output
  // value untouched.
  EXPECT_EQ(encoder.KelpSetEncoderVersion(32768, &v), -24);
  EXPECT_EQ(v, 7);
}

TEST(EncoderTest, BaseUrlStartsEmpty) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  EXPECT_EQ(encoder.GetBasePathLen(), 0);
  EXPECT_EQ(encoder.GetBaseServerLen(), 0);
  // A null path returns -4, the code of Serious internal encoder error.
  EXPECT_EQ(encoder.SetBasePath(nullptr), -4);
  char path[] = "/d/";
  EXPECT_EQ(encoder.SetBasePath(path), 0);
  char out[8];
  encoder.CopyBasePath(out);
  EXPECT_STREQ(out, "/d/");
}


// Host callback that answers yes to every file-exists query and returns 0 for each command, so
// both linked pages count as found.
unsigned long AnswerExists(char*, void*, KelpCBCmdEnum command, void*, void* p2,
                           unsigned long*) {
  if (command == kelpCBCmdFileExists) *static_cast<unsigned long*>(p2) = 1;
  return 0;
}

TEST(EncoderTest, HostSettersAndProgressAccessors) {
  KelpEncoder e(AnswerExists, 0, nullptr, 0);
  // Nonzero modes are stored as 1.
  e.KelpSetForgivingMode(7);
  EXPECT_EQ(e.forgivingMode, 1);
  e.KelpSetForgivingMode(0);
  EXPECT_EQ(e.forgivingMode, 0);
  e.KelpSetLocalFileMode(2);
  EXPECT_EQ(e.localFileMode, 1);
  EXPECT_EQ(e.KelpGetResourceCount(), 0u);
  EXPECT_EQ(e.KelpGetEncodedLength(), 0u);

  char name[] = "/site/index.html", type[] = "text/html", none[] = "";
  char page[] = "<a href=\"b.html\">b</a> <a href=\"c.html\">c</a>";
  char* next = nullptr;
  // Encoding the page returns 1 and hands back its first link resolved against the page's
  // directory; three resources are then counted.
  ASSERT_EQ(e.KelpEncodeResource(name, nullptr, type, none, 0, page,
                                 sizeof page - 1, &next), 1);
  EXPECT_STREQ(next, "/site/b.html");
  EXPECT_EQ(e.KelpGetResourceCount(), 3u);
  EXPECT_FALSE(e.KelpAwaitsEmbeddedImage());
  EXPECT_EQ(e.KelpGetEncodedLength(), e.encodedLength());
  EXPECT_GT(e.KelpGetEncodedLength(), 0u);
}

TEST(EncoderTest, AwaitsEmbeddedImageWhileAPageIsSuspended) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  char name[] = "http://server/p.html", type[] = "text/html", none[] = "";
  // Only a page declared for the device shows images.
  char page[] = "<meta name=\"TernDadorizuzPlatform\" content=\"TRUE\"><p>x<img src=\"i.gif\">y";
  char* next = nullptr;
  // The meta tag enables the platform, so the img tag suspends the page to wait for the image, and
  // the encoded length is still 0.
  ASSERT_EQ(e.KelpEncodeResource(name, nullptr, type, none, 0, page,
                                 sizeof page - 1, &next), 1);
  EXPECT_TRUE(e.KelpAwaitsEmbeddedImage());
  EXPECT_EQ(e.KelpGetEncodedLength(), 0u);
}

}  // namespace
