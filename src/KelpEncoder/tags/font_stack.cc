// The font stack (colour and size difference per open font element) and
// the alignment stack. Entry 0 of each holds the page default and is never
// popped; a push at the top index 125 does not store its value.
#include "frame/KelpEncoder.h"

void KelpEncoder::InitFontStack() {
  stacks.fontTop = 0;
  stacks.font[0] = FontStateType{ColorType{0, 0, 0, 0}, 0};
}

signed char KelpEncoder::PushFontStack(signed char diff) {
  if (stacks.fontTop + 1 < kFontStackSize) {
    ++stacks.fontTop;
    stacks.font[stacks.fontTop].sizeDiff = diff;
  }
  if (stacks.fontTop > 0) {
    stacks.font[stacks.fontTop].color = stacks.font[stacks.fontTop - 1].color;
  }
  return stacks.font[stacks.fontTop].sizeDiff;
}

signed char KelpEncoder::PushDummyFontStackItem() {
  return PushFontStack(GetCurrentFontDiff());
}

void KelpEncoder::AlterFontStackSize(signed char diff) {
  stacks.font[stacks.fontTop].sizeDiff = diff;
}

void KelpEncoder::AlterFontStackColor(ColorType color) {
  stacks.font[stacks.fontTop].color = color;
}

FontStateType* KelpEncoder::PopFontStack() {
  if (stacks.fontTop > 0) --stacks.fontTop;
  return &stacks.font[stacks.fontTop];
}

signed char KelpEncoder::GetCurrentFontDiff() {
  return stacks.font[stacks.fontTop].sizeDiff;
}

FontStateType* KelpEncoder::GetCurrentFontState() {
  return &stacks.font[stacks.fontTop];
}

void KelpEncoder::InitAlignStack() {
  stacks.alignTop = 0;
  stacks.align[0] = kelpAlignLeft;
}

KelpAlignEnum KelpEncoder::PushAlignStack(KelpAlignEnum align) {
  if (stacks.alignTop + 1 < kAlignStackSize) {
    ++stacks.alignTop;
    stacks.align[stacks.alignTop] = align;
  }
  return stacks.align[stacks.alignTop];
}

KelpAlignEnum KelpEncoder::PopAlignStack() {
  if (stacks.alignTop > 0) --stacks.alignTop;
  return stacks.align[stacks.alignTop];
}

KelpAlignEnum KelpEncoder::GetDefAlign() { return stacks.align[stacks.alignTop]; }
