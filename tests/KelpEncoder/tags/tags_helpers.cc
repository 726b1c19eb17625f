/*
 * Implements the translator-test fixture. The constructor gives the encoder a 64-byte output
 * buffer with a body state on its stack. Run builds a translator from the encoder's current state,
 * packs a copy of the attribute text, and returns only the bytes that call appended. UseRecorder
 * points the encoder's host callback at RecordingHostCallback, which logs each call into the
 * fixture's HostRecorder, so it must run before a test expects calls to be recorded.
 */
#include "tags_helpers.h"

#include <cstring>
#include <memory>

#include "state/CKelpStateStack.h"

unsigned long RecordingHostCallback(char* name, void* userData,
                                    KelpCBCmdEnum command, void* p1, void* p2,
                                    unsigned long* p3) {
  auto* recorder = static_cast<HostRecorder*>(userData);
  HostCall call;
  call.command = command;
  call.resourceName = name != nullptr ? name : "";
  if (command == kelpCBCmdPlatformState) {
    // For this command p1 points at a single byte, not at a string.
    call.byte = *static_cast<unsigned char*>(p1);
  } else if (p1 != nullptr) {
    call.text = static_cast<char*>(p1);
  }
  // The flag and size are read before the flag is overwritten, so flagOnEntry and sizeOnEntry show
  // what the encoder passed in. Any other command must pass null for both p2 and p3.
  if (command == kelpCBCmdFileExists) {
    auto* flag = static_cast<unsigned long*>(p2);
    call.flagOnEntry = *flag;
    call.sizeOnEntry = *p3;
    *flag = recorder->fileExists;
  } else {
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(p3, nullptr);
  }
  recorder->calls.push_back(call);
  return recorder->answer;
}

TagTest::TagTest() {
  e.output.capacity = 64;
  e.output.buffer = static_cast<uint8_t*>(KelpMalloc(e.outputCapacity()));
  e.output.length = 0;
  e.stateStack->InitStateStack(kelpStateBody);
  e.textFlags.atDocumentStart = 0;
  e.textFlags.dropLeadingSpace = 0;
}

TagTest::~TagTest() {
  // The name is the fixture's own array, not the encoder's to free.
  e.currentResourceName = nullptr;
}

Bytes TagTest::Out() const {
  return Bytes(e.outputBuffer(), e.outputBuffer() + e.outputLength());
}

// The last-byte text state is reset as well, so the next write does not depend on text that was
// forgotten.
void TagTest::ClearOutput() {
  e.output.length = 0;
  e.textFlags.lastByteIsText = 0;
  e.textFlags.lastChar = 0;
}

short TagTest::Pack(CTag& tag, const char* attrs) {
  // The attributes are copied into a string the fixture owns, so PackData gets a writable cursor.
  // A null attrs gives a null cursor rather than an empty string.
  std::string text = attrs != nullptr ? attrs : "";
  char* cursor = attrs != nullptr ? text.data() : nullptr;
  return tag.PackData(cursor);
}

CTag* TagTest::Make(_HTMLTag html, const char* attrs) {
  std::string text = attrs != nullptr ? attrs : "";
  return CTag::HtmlToCTag(html, &e, e.stateStack, e.currentAlign,
                          static_cast<signed char>(e.baseFontSize),
                          e.GetCurrentFontDiff(),
                          attrs != nullptr ? text.data() : nullptr);
}

Bytes TagTest::Run(_HTMLTag html, const char* attrs) {
  std::unique_ptr<CTag> tag(Make(html, attrs));
  EXPECT_NE(tag, nullptr);
  // If the factory fails, the result is empty and lastResult keeps its previous value.
  if (tag == nullptr) return {};
  // Only the bytes PackData appends are returned: with 3 bytes already written and 5 after, the
  // result is bytes 3 and 4.
  const uint32_t before = e.outputLength();
  lastResult = Pack(*tag, attrs);
  return Bytes(e.outputBuffer() + before, e.outputBuffer() + e.outputLength());
}

void TagTest::UseRecorder() {
  e.hostCallback = RecordingHostCallback;
  e.currentUserData = &recorder;
  // This points at the fixture's own array, which the destructor clears again.
  e.currentResourceName = resourceName;
}
