#include "frame/KelpArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/KelpMemory.h"

namespace {

// Texts and aligned pieces mixed, of every size class (within a block,
// larger than the usual block, larger than any shared block): each piece
// keeps its bytes while later ones are carved, and aligned ones are aligned.
TEST(KelpArenaTest, PiecesOfEverySizeStayPutAndAligned) {
  KelpArena arena;
  const size_t sizes[] = {0, 1, 7, 8, 900, 1500, KelpArena::kOwnBlockAbove,
                          KelpArena::kOwnBlockAbove + 1, KelpArena::kLargestBlock + 5};
  std::vector<std::pair<const char*, std::string>> texts;
  std::vector<std::pair<const unsigned char*, size_t>> pieces;
  for (int round = 0; round < 20; ++round) {
    for (size_t size : sizes) {
      std::string text(size, static_cast<char>('a' + round));
      const char* copy = arena.CopyText(text);
      ASSERT_NE(copy, nullptr);
      texts.emplace_back(copy, text);
      auto* piece = static_cast<unsigned char*>(arena.Allocate(size + 1));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % KelpArena::kAlign, 0u);
      std::fill(piece, piece + size + 1, static_cast<unsigned char>(round));
      pieces.emplace_back(piece, size + 1);
    }
  }
  for (const auto& [copy, text] : texts) EXPECT_EQ(std::string(copy), text);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const auto [piece, size] = pieces[i];
    const auto round = static_cast<unsigned char>(i / std::size(sizes));
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(piece[k], round) << i;
  }
}

TEST(KelpArenaTest, FailedBlockGivesNullAndTheArenaGoesOn) {
  KelpArena arena;
  KelpSetAllocFailAt(1);
  EXPECT_EQ(arena.CopyText("first"), nullptr);
  KelpSetAllocFailAt(0);
  EXPECT_STREQ(arena.CopyText("second"), "second");
  KelpSetAllocFailAt(1);
  EXPECT_EQ(arena.Allocate(KelpArena::kLargestBlock), nullptr);
  KelpSetAllocFailAt(0);
  EXPECT_STREQ(arena.CopyText("third"), "third");
}

}  // namespace
