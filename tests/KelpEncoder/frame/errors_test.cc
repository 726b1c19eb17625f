/*
 * Checks the error text KelpGetErrorStr builds: a File and Line prefix from currentResourceName
 * and lineNumber, followed by the message KelpErrorMessage gives for the code. Code 0 reports the
 * message for lastError, and codes outside -24 to 0 give null from both functions.
 */
#include "frame/KelpEncoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ErrorsTest, AfterConstructionCodeZeroGivesMessageZero) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  // Before any resource is named, the file part is empty and the line is 1.
  EXPECT_STREQ(encoder.KelpGetErrorStr(0),
               "File:  Line # 1\nNo error. Done processing.");
}

TEST(ErrorsTest, OutOfRangeCodesGiveNull) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  EXPECT_EQ(encoder.KelpGetErrorStr(-25), nullptr);
  EXPECT_EQ(encoder.KelpGetErrorStr(1), nullptr);
  EXPECT_EQ(KelpErrorMessage(-25), nullptr);
  EXPECT_EQ(KelpErrorMessage(1), nullptr);
}

TEST(ErrorsTest, NamesResourceAndLine) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  encoder.currentResourceName = KelpStrDup("http://server/d/page.html");
  encoder.lineNumber = 12;
  EXPECT_STREQ(encoder.KelpGetErrorStr(-24),
               "File: http://server/d/page.html Line # 12\n"
               "Unsupported encoder version.");
  // With code 0, the message comes from lastError, here -15.
  encoder.lastError = -15;
  EXPECT_STREQ(encoder.KelpGetErrorStr(0),
               "File: http://server/d/page.html Line # 12\n"
               "Duplicate base filename in KLB.");
}

TEST(ErrorsTest, EveryMessageWhole) {
  // The table is indexed by the negated code; entry 0 is covered by the first test, so the loop
  // starts at 1.
  static const char* const kExpected[] = {
      "No error. Done processing.",
      "Generic error.",
      "Internal application error.",
      "Memory allocation error.",
      "Serious internal encoder error.",
      "Unexpected end of data.",
      "Resource is too big to fit in KLB file.",
      "Frames present in source without NOFRAMES tag.",
      "Unsupported content type.",
      "Unsupported encoding type.",
      "Error processing form tag.",
      "Error processing form tag: missing ACTION attribute.",
      "Error processing form tag: missing METHOD attribute.",
      "No source data available for resource.",
      "Error during image processing.",
      "Duplicate base filename in KLB.",
      "Error in Bitpacking compression.",
      "Error in LZ77 compression.",
      "Image too large.",
      "Error in Anchor tag: file not found or illegal scheme.",
      "URL malformed: bad scheme (refer to the documentation for valid "
      "schemes, e.g., file:, http:, etc.).",
      "Error in Image tag: File not found.",
      "Unsupported compression type.",
      "Bad HTML tag.",
      "Unsupported encoder version.",
  };
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  encoder.currentResourceName = KelpStrDup("x");
  for (int i = 1; i <= 24; ++i) {
    std::string expected = std::string("File: x Line # 1\n") + kExpected[i];
    EXPECT_EQ(encoder.KelpGetErrorStr(static_cast<short>(-i)), expected) << i;
    EXPECT_STREQ(KelpErrorMessage(static_cast<short>(-i)), kExpected[i]) << i;
  }
}

TEST(ErrorsTest, AllocationFailureGivesBareMessage) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  // With allocation failure injected around the call, the prefixed text cannot be built, and only
  // the bare message is returned.
  KelpSetAllocFailAt(1);
  const char* text = encoder.KelpGetErrorStr(-3);
  KelpSetAllocFailAt(0);
  EXPECT_STREQ(text, "Memory allocation error.");
}

}  // namespace
