// Error messages and KelpGetErrorStr.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "frame/KelpEncoder.h"

namespace {

// Indexed by the negated error code.
constexpr const char* kMessages[] = {
    "No error. Done processing.",
    "Generic error.",
    "Internal application error.",
    "Memory allocation error.",
    "Serious internal encoder error.",
    "Unexpected end of data.",
    "Resource is too big to fit in KLB file.",
    "Frames present in source without NOFRAMES tag.",
    "Unsupported content type.",
    "Unsupported encoding type.",
    "Error processing form tag.",
    "Error processing form tag: missing ACTION attribute.",
    "Error processing form tag: missing METHOD attribute.",
    "No source data available for resource.",
    "Error during image processing.",
    "Duplicate base filename in KLB.",
    "Error in Bitpacking compression.",
    "Error in LZ77 compression.",
    "Image too large.",
    "Error in Anchor tag: file not found or illegal scheme.",
    "URL malformed: bad scheme (refer to the documentation for valid schemes, e.g., file:, http:, etc.).",
    "Error in Image tag: File not found.",
    "Unsupported compression type.",
    "Bad HTML tag.",
    "Unsupported encoder version.",
};
// The table holds one message per code from 0 down to -24, so 25 entries, which is 1 - (-24). A
// new code without a message stops compilation.
static_assert(std::size(kMessages) == 1 - kelpErrUnsupportedVersion);

}  // namespace

// The range is checked before the code is negated into an index. For example, -5 gives
// kMessages[5], "Unexpected end of data."
const char* KelpErrorMessage(short code) {
  if (code < kelpErrUnsupportedVersion || code > 0) return nullptr;
  return kMessages[-code];
}

char* KelpEncoder::KelpGetErrorStr(short code) {
  if (code < kelpErrUnsupportedVersion || code > 0) return nullptr;
  // Code 0 asks for the last error. lastError starts at 0, so before any failure this returns the
  // "No error" text.
  if (code == 0) code = lastError;
  const char* message = KelpErrorMessage(code);
  if (message == nullptr) return nullptr;
  const char* name = currentResourceName != nullptr ? currentResourceName : "";

  // The returned text lives in errorText, which is freed by the next call and by the destructor.
  KelpFree(errorText);
  errorText = nullptr;
  // The 50 spare bytes cover the fixed 15 characters, up to 10 digits of the line number and the
  // NUL.
  size_t size = std::strlen(message) + std::strlen(name) + 50;
  errorText = static_cast<char*>(KelpMalloc(size));
  // When the copy cannot be allocated, the static message is returned without resource or line.
  if (errorText == nullptr) return const_cast<char*>(message);
  std::snprintf(errorText, size, "File: %s Line # %u\n%s", name,
                static_cast<unsigned>(lineNumber), message);
  return errorText;
}
