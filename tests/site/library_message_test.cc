// The library's messages completed by the host: the true line past 65,535
// lines, and the registry limit behind a memory error.
#include "site/LibraryMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp {
namespace {

// The library counts lines modulo 65536, so 70000 shows as 4464 and 200001 as 200001 - 3 * 65536 =
// 3393. The completed message must show the full count and keep the library's text.
TEST(LibraryMessage, LineNumbersDoNotWrap) {
  struct Case {
    uint64_t line;         // counted in full
    uint64_t libraryLine;  // as the library counts
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, "Line # 1:"},
      {65535, 65535, "Line # 65535:"},
      {65536, 0, "Line # 65536:"},
      {70000, 4464, "Line # 70000:"},
      {200001, 3393, "Line # 200001:"},
  };
  for (const Case& c : cases) {
    const std::string library =
        "File: a.html Line # " + std::to_string(c.libraryLine) + ": Bad HTML tag.";
    const std::string text =
        CompleteLibraryMessage(-23, library, {c.line, c.libraryLine, 0, 0});
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_NE(text.find("Bad HTML tag."), std::string::npos) << text;
  }
}

// Only code -3 is completed, and only when a count has reached the limit. The added text names the
// list that is full. Other codes leave the message as the library wrote it, even at both limits.
TEST(LibraryMessage, MemoryErrorAtARegistryLimitSaysWhichLimit) {
  const unsigned long limit = Encoder::KelpGetListLimit();
  ASSERT_EQ(limit, 24907u);
  const std::string library = "File: a.html Line # 3: Memory allocation error.";
  auto complete = [&](short code, unsigned long resources, unsigned long links) {
    return CompleteLibraryMessage(code, library, {3, 3, resources, links});
  };
  EXPECT_EQ(complete(-3, 0, 0), library);
  EXPECT_NE(complete(-3, 0, limit).find("at most 24907 links"), std::string::npos);
  // Resources one below the limit are not named, even while links at the limit are.
  EXPECT_EQ(complete(-3, limit - 1, limit).find("resources"), std::string::npos);
  EXPECT_NE(complete(-3, limit, 0).find("a KLB holds at most 24907 resources"),
            std::string::npos);
  EXPECT_EQ(complete(-23, limit, limit), library);
}

}  // namespace
}  // namespace kelp
