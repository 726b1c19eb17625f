/*
 * Builds expected record bytes and drives tag translators for the form tests. Z and Cat assemble
 * byte strings, and FormsEncoder gives an encoder a base URL and an empty 64-byte KelpMalloc
 * output buffer. PackWith and ValidWith run a translator on a mutable copy of the attribute text.
 */
#include "forms_test_helpers.h"

#include <gtest/gtest.h>

Bytes Z(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

FormsEncoder::FormsEncoder() : encoder(nullptr, 0, nullptr, 0) {
  char base[] = "http://server/d/x.htm";
  encoder.SetBaseUrl(base);
  encoder.output.buffer = static_cast<uint8_t*>(KelpMalloc(64));
  encoder.output.capacity = 64;
  encoder.output.length = 0;
}

Bytes FormsEncoder::Output() const {
  return {encoder.outputBuffer(), encoder.outputBuffer() + encoder.outputLength()};
}

void FormsEncoder::AddForm(const char* action) {
  std::string copy = action;
  const auto index = static_cast<short>(
      encoder.AddToFormList(copy.data(), nullptr, nullptr));
  // A negative index from AddToFormList means no form was added, and the assert stops the test
  // before currentFormIndex can take that value.
  ASSERT_GE(index, 0);
  encoder.currentFormIndex = static_cast<uint16_t>(index);
}

short PackWith(CTag& tag, const std::string& attrs) {
  std::string copy = attrs;
  char* start = copy.data();
  char* cursor = start;
  const short result = tag.PackData(cursor);
  EXPECT_EQ(cursor, start) << "PackData moved the attribute pointer";
  return result;
}

unsigned char ValidWith(CTag& tag, const std::string& attrs) {
  std::string copy = attrs;
  return tag.CheckValidity(copy.data());
}
