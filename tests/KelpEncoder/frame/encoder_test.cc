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
  EXPECT_EQ(encoder.KelpSetEncoderVersion(32768, &v), -24);
  EXPECT_EQ(v, 7);
}

TEST(EncoderTest, BaseUrlStartsEmpty) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  EXPECT_EQ(encoder.GetBasePathLen(), 0);
  EXPECT_EQ(encoder.GetBaseServerLen(), 0);
  EXPECT_EQ(encoder.SetBasePath(nullptr), -4);
  char path[] = "/d/";
  EXPECT_EQ(encoder.SetBasePath(path), 0);
  char out[8];
  encoder.CopyBasePath(out);
  EXPECT_STREQ(out, "/d/");
}

}  // namespace
