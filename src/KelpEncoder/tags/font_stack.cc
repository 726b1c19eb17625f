// The font stack (colour and size difference per open font element) and
// the alignment stack. Entry 0 of each holds the page default and is never
// popped; a push at the top index 125 does not store its value.
#include "frame/KelpEncoder.h"

void KelpEncoder::InitFontStack() {
  fontStackTop = 0;
  fontStack[0] = FontStateType{ColorType{0, 0, 0, 0}, 0};
}

signed char KelpEncoder::PushFontStack(signed char diff) {
  if (fontStackTop + 1 < kFontStackSize) {
    ++fontStackTop;
    fontStack[fontStackTop].sizeDiff = diff;
  }
  if (fontStackTop > 0) {
    fontStack[fontStackTop].color = fontStack[fontStackTop - 1].color;
  }
  return fontStack[fontStackTop].sizeDiff;
}

signed char KelpEncoder::PushDummyFontStackItem() {
  return PushFontStack(GetCurrentFontDiff());
}

void KelpEncoder::AlterFontStackSize(signed char diff) {
  fontStack[fontStackTop].sizeDiff = diff;
}

void KelpEncoder::AlterFontStackColor(ColorType color) {
  fontStack[fontStackTop].color = color;
}

FontStateType* KelpEncoder::PopFontStack() {
  if (fontStackTop > 0) --fontStackTop;
  return &fontStack[fontStackTop];
}

signed char KelpEncoder::GetCurrentFontDiff() {
  return fontStack[fontStackTop].sizeDiff;
}

FontStateType* KelpEncoder::GetCurrentFontState() {
  return &fontStack[fontStackTop];
}

void KelpEncoder::InitAlignStack() {
  alignStackTop = 0;
  alignStack[0] = kelpAlignLeft;
}

KelpAlignEnum KelpEncoder::PushAlignStack(KelpAlignEnum align) {
  if (alignStackTop + 1 < kAlignStackSize) {
    ++alignStackTop;
    alignStack[alignStackTop] = align;
  }
  return alignStack[alignStackTop];
}

KelpAlignEnum KelpEncoder::PopAlignStack() {
  if (alignStackTop > 0) --alignStackTop;
  return alignStack[alignStackTop];
}

KelpAlignEnum KelpEncoder::GetDefAlign() { return alignStack[alignStackTop]; }
