// Shared fixture of the translator tests: an encoder with an empty output
// buffer and a body open on its state stack, so that text control
// characters are stored, plus a host callback that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "tags/CTag.h"

using Bytes = std::vector<uint8_t>;

// One call of the recording host callback.
struct HostCall {
  KelpCBCmdEnum command;
  std::string resourceName;
  std::string text;          // p1 as a string (commands 0, 1, 3)
  int byte = -1;             // *p1 for command 2
  unsigned long flagOnEntry = 99;
  unsigned long sizeOnEntry = 99;
};

// What the recording callback answers and remembers. Passed to the encoder
// as its currentUserData.
struct HostRecorder {
  std::vector<HostCall> calls;
  unsigned long answer = 0;      // the callback's result
  unsigned long fileExists = 0;  // written through p2 for command 0
};

unsigned long RecordingHostCallback(char* name, void* userData,
                                    KelpCBCmdEnum command, void* p1, void* p2,
                                    unsigned long* p3);

class TagTest : public ::testing::Test {
 protected:
  TagTest();
  ~TagTest() override;

  // The bytes written so far.
  Bytes Out() const;
  // Forgets the output written so far.
  void ClearOutput();

  // Runs a translator's PackData over a copy of `attrs` (null: no text).
  short Pack(CTag& tag, const char* attrs);
  // Makes the translator with the factory from the encoder's own state
  // (state stack, currentAlign, baseFontSize, current font difference).
  // The caller deletes it.
  CTag* Make(_HTMLTag html, const char* attrs);
  // Makes the translator with the factory and runs its PackData; returns
  // the bytes written. The result of PackData goes to lastResult.
  Bytes Run(_HTMLTag html, const char* attrs);

  // Makes the encoder use the recording callback; `recorder` gets the calls.
  void UseRecorder();

  KelpEncoder e{nullptr, 0, nullptr, 0};
  HostRecorder recorder;
  short lastResult = 0;
  char resourceName[16] = "page.html";
};
