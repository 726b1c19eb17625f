// Shared fixtures of the form tests: an encoder with a fresh output buffer,
// translators run on an attribute text, and expected record bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "tags/CTag.h"

using Bytes = std::vector<uint8_t>;

// Bytes of a zero-terminated string field.
Bytes Z(const std::string& text);
// The concatenation of parts.
Bytes Cat(std::initializer_list<Bytes> parts);

// An encoder with an empty 64-byte output buffer, a base URL of
// http://server/d/ and neither local file mode nor all-links-remote.
struct FormsEncoder {
  FormsEncoder();
  // The bytes written so far.
  Bytes Output() const;
  // Clears the output.
  void ClearOutput() { encoder.output.length = 0; }
  // Registers a form with the given action so that controls can join it.
  void AddForm(const char* action = "http://server/cgi");

  KelpEncoder encoder;
};

// Runs tag's PackData on a private copy of attrs; the copy is kept alive so
// the caller can check that the pointer was not moved.
short PackWith(CTag& tag, const std::string& attrs);
// CheckValidity on a private copy of attrs.
unsigned char ValidWith(CTag& tag, const std::string& attrs);
