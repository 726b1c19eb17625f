/*
 * Exercises HashIndex, which maps 32-bit hashes to int32 record numbers in a table of slots.
 * SlotsFor picks the table size, Reset allocates it, Insert files records, and Find walks the
 * records of one hash in insertion order, returning the first one its predicate accepts or -1. The
 * tests also check that inserts stop at half full, that a failed Reset keeps the old table, that
 * Take moves the table, and that HashNoCase folds ASCII case only.
 */
#include "frame/HashIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/KelpMemory.h"

namespace {

TEST(HashIndexTest, SlotsAreAPowerOfTwoAtLeastTwiceTheRecords) {
  // The minimum is 16 slots; otherwise twice the count, rounded up to a power of two: 9 gives 18,
  // then 32; 192 gives 384, then 512; 24907 gives 49814, then 65536.
  EXPECT_EQ(HashIndex::SlotsFor(0), 16u);
  EXPECT_EQ(HashIndex::SlotsFor(8), 16u);
  EXPECT_EQ(HashIndex::SlotsFor(9), 32u);
  EXPECT_EQ(HashIndex::SlotsFor(128), 256u);
  EXPECT_EQ(HashIndex::SlotsFor(192), 512u);
  EXPECT_EQ(HashIndex::SlotsFor(24907), 65536u);
}

TEST(HashIndexTest, FindsRecordsOfOneKeyInInsertionOrder) {
  HashIndex index;
  // Before any Reset there is no table, and Find returns -1.
  EXPECT_EQ(index.Find(7, [](int32_t) { return true; }), -1);  // no table yet
  ASSERT_TRUE(index.Reset(16));
  // Keys collide on purpose: every hash lands in the same run of slots.
  const uint32_t hashes[] = {3, 19, 3, 35, 3};
  // Hashes 3, 19 and 35 are equal modulo 16, so records 0 to 4 share one run of slots.
  for (int32_t r = 0; r < 5; ++r) ASSERT_TRUE(index.Insert(hashes[r], r));
  std::vector<int32_t> seen;
  // The predicate sees only records stored with hash exactly 3. It rejects 0 and accepts 2, so
  // record 4 is never visited.
  EXPECT_EQ(index.Find(3, [&](int32_t r) { seen.push_back(r); return r > 0; }), 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 2}));  // same-hash records only
  EXPECT_EQ(index.Find(3, [](int32_t) { return false; }), -1);
  EXPECT_EQ(index.Find(35, [](int32_t) { return true; }), 3);
  EXPECT_EQ(index.Find(4, [](int32_t) { return true; }), -1);
}

TEST(HashIndexTest, RefusesToFillBeyondHalf) {
  HashIndex index;
  ASSERT_TRUE(index.Reset(16));
  for (int32_t r = 0; r < 8; ++r) EXPECT_TRUE(index.Insert(0, r));
  // Sixteen slots take eight records; the ninth insert returns false.
  EXPECT_FALSE(index.Insert(0, 8));
  // The refused insert leaves the eight earlier records findable.
  EXPECT_EQ(index.Find(0, [](int32_t r) { return r == 7; }), 7);
}

TEST(HashIndexTest, ResetFailureKeepsTheTable) {
  HashIndex index;
  ASSERT_TRUE(index.Reset(16));
  ASSERT_TRUE(index.Insert(5, 0));
  // An allocation failure is armed for Reset's new table, and the 0 below turns it off again.
  KelpSetAllocFailAt(1);
  EXPECT_FALSE(index.Reset(32));
  KelpSetAllocFailAt(0);
  // Record 0 is still found, so the 16-slot table survived the failed Reset.
  EXPECT_EQ(index.Find(5, [](int32_t) { return true; }), 0);

  HashIndex other;
  other.Take(index);
  // Take leaves the source without a table.
  EXPECT_FALSE(index.Ready());
  EXPECT_EQ(other.Find(5, [](int32_t) { return true; }), 0);
}

TEST(HashIndexTest, HashIgnoresAsciiCaseOnly) {
  EXPECT_EQ(HashIndex::HashNoCase("C:/Web/A.HTM"), HashIndex::HashNoCase("c:/web/a.htm"));
  EXPECT_NE(HashIndex::HashNoCase("a"), HashIndex::HashNoCase("b"));
  // The second argument changes the hash of the same text.
  EXPECT_NE(HashIndex::HashNoCase("a", 1), HashIndex::HashNoCase("a", 2));
  // Every byte value against its ASCII-lowered form, at every position of
  // an eight-byte step and in the tail.
  for (int c = 1; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    // Only 'A' to 'Z' are lowered, by adding 32.
    const char lowered = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (size_t at = 0; at < 11; ++at) {
      std::string text(11, 'q');
      std::string lower = text;
      text[at] = byte;
      lower[at] = lowered;
      ASSERT_EQ(HashIndex::HashNoCase(text), HashIndex::HashNoCase(lower)) << c << " " << at;
      if (c != 'q' && c != 'Q') {
        // Any byte other than q or Q at any position must change the hash.
        ASSERT_NE(HashIndex::HashNoCase(text), HashIndex::HashNoCase(std::string(11, 'q')))
            << c << " " << at;
      }
    }
  }
  // Case aside, bytes of 0x80 and above and the letters' neighbours differ.
  EXPECT_NE(HashIndex::HashNoCase("\xC9"), HashIndex::HashNoCase("\xE9"));
  EXPECT_NE(HashIndex::HashNoCase("@[`{"), HashIndex::HashNoCase("`{@["));
  EXPECT_NE(HashIndex::HashNoCase("@"), HashIndex::HashNoCase("`"));
  EXPECT_NE(HashIndex::HashNoCase("["), HashIndex::HashNoCase("{"));
  // A single NUL byte hashes apart from the empty string, so length counts.
  EXPECT_NE(HashIndex::HashNoCase(""), HashIndex::HashNoCase(std::string(1, '\0')));
}

}  // namespace
