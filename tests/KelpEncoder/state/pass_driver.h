// Test driver for one tokenizer pass over an HTML source: prepares the
// encoder the way the page passes do (source copy with its NUL, bottom
// state, flags, font and alignment stacks) and runs ParseHTML until the
// pass ends, so that the state machine and the tokenizer can be observed
// without the resource pipeline.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/KelpEncoder.h"
#include "state/CKelpStateStack.h"

class PassDriver {
 public:
  PassDriver() : enc(nullptr, 0, nullptr, 0) {}

  // Prepares a pass over `html` with the given bottom state; output and
  // source of an earlier pass are discarded.
  void Start(std::string_view html, KelpStateEnum bottom = kelpStateHtml) {
    KelpFree(enc.sourceBuffer);
    enc.sourceBuffer = KelpStrNDup(html.data(), html.size());
    ASSERT_NE(enc.sourceBuffer, nullptr);
    enc.sourceLength = static_cast<uint32_t>(html.size() + 1);
    enc.parseCursor = enc.sourceBuffer;
    enc.lineNumber = 1;
    enc.endOfSource = 0;
    enc.stateStack->InitStateStack(bottom);
    enc.textFlags.dropLeadingSpace = 1;
    enc.textFlags.atDocumentStart = 1;
    enc.textFlags.lastChar = 0;
    enc.textFlags.lastByteIsText = 0;
    enc.baseFontSize = 3;
    enc.InitFontStack();
    enc.InitAlignStack();
    enc.currentAlign = kelpAlignLeft;
    enc.emittedAlign = kelpAlignLeft;
    enc.output.length = 0;
    steps = 0;
    results.clear();
  }

  // Runs ParseHTML like the page passes do; returns the first negative
  // result, else 0. Fails the test when the pass does not end.
  short Run() {
    const char* const end = enc.sourceBuffer + enc.sourceLength;
    const size_t limit = 4 * enc.sourceLength + 16;
    while (enc.parseCursor < end && !enc.endOfSource) {
      if (++steps > limit) {
        ADD_FAILURE() << "the pass does not end";
        return 0;
      }
      const short r = enc.ParseHTML(enc.parseCursor);
      results.push_back(r);
      if (r < 0) return r;
    }
    return 0;
  }

  // Start + Run.
  short Pass(std::string_view html, KelpStateEnum bottom = kelpStateHtml) {
    Start(html, bottom);
    return Run();
  }

  // The bytes written so far, as a byte string.
  std::string Output() const {
    if (enc.outputBuffer() == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(enc.outputBuffer()),
                       enc.outputLength());
  }

  std::vector<KelpStateEnum> Stack() const {
    std::vector<KelpStateEnum> states;
    for (int i = 0; i <= enc.stateStack->GetDepth(); ++i) {
      states.push_back(enc.stateStack->GetStateAt(i));
    }
    return states;
  }

  KelpEncoder enc;
  size_t steps = 0;
  std::vector<short> results;
};

// Builds a byte string from a literal that may hold NULs.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}
