/*
 * Exercises the encoder's font and alignment stacks directly. Entry 0 holds the page default and
 * is never popped off. A push copies the colour of the entry below and records a size difference,
 * and a pop returns the entry left on top. Both stacks stop at top index 125.
 */
#include <gtest/gtest.h>

#include "frame/KelpEncoder.h"

namespace {

constexpr ColorType kRed{255, 0, 0, 0};

TEST(FontStackTest, NewLevelsInheritTheColour) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EXPECT_EQ(e.fontStackTop(), 0);
  EXPECT_EQ(e.GetCurrentFontState()->color, (ColorType{0, 0, 0, 0}));
  e.AlterFontStackColor(kRed);
  EXPECT_EQ(e.PushFontStack(2), 2);
  EXPECT_EQ(e.GetCurrentFontState()->color, kRed);
  // A dummy level adds an entry without a new difference, making the top 2 here.
  EXPECT_EQ(e.PushDummyFontStackItem(), 2);
  EXPECT_EQ(e.fontStackTop(), 2);
  e.AlterFontStackSize(-1);
  EXPECT_EQ(e.GetCurrentFontDiff(), -1);
  EXPECT_EQ(e.PopFontStack()->sizeDiff, 2);
  EXPECT_EQ(e.PopFontStack()->sizeDiff, 0);
  // A pop at the bottom keeps the page default.
  EXPECT_EQ(e.PopFontStack(), &e.fontStack()[0]);
  EXPECT_EQ(e.fontStackTop(), 0);
}

TEST(FontStackTest, OverflowKeepsTheLastEntry) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // These 125 pushes fill entries 1 to 125, so the stack is full.
  for (int i = 1; i <= 125; ++i) e.PushFontStack(static_cast<signed char>(i));
  EXPECT_EQ(e.fontStackTop(), 125);
  e.stacks.font[124].color = kRed;
  // A push at the top stores no difference but still copies the colour.
  EXPECT_EQ(e.PushFontStack(-7), 125);
  EXPECT_EQ(e.fontStackTop(), 125);
  EXPECT_EQ(e.fontStack()[125].color, kRed);
  e.InitFontStack();
  EXPECT_EQ(e.fontStackTop(), 0);
  EXPECT_EQ(e.GetCurrentFontDiff(), 0);
}

TEST(AlignStackTest, PushPopAndOverflow) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EXPECT_EQ(e.GetDefAlign(), kelpAlignLeft);
  EXPECT_EQ(e.PushAlignStack(kelpAlignCenter), kelpAlignCenter);
  EXPECT_EQ(e.PushAlignStack(kelpAlignRight), kelpAlignRight);
  EXPECT_EQ(e.PopAlignStack(), kelpAlignCenter);
  EXPECT_EQ(e.PopAlignStack(), kelpAlignLeft);
  EXPECT_EQ(e.PopAlignStack(), kelpAlignLeft);
  EXPECT_EQ(e.alignStackTop(), 0);

  for (int i = 0; i < 125; ++i) e.PushAlignStack(kelpAlignCenter);
  EXPECT_EQ(e.alignStackTop(), 125);
  // At a full stack the push is dropped and the value already on top is returned.
  EXPECT_EQ(e.PushAlignStack(kelpAlignRight), kelpAlignCenter);
  EXPECT_EQ(e.alignStackTop(), 125);
  e.InitAlignStack();
  EXPECT_EQ(e.alignStackTop(), 0);
  EXPECT_EQ(e.GetDefAlign(), kelpAlignLeft);
}

}  // namespace
