// Test support: encodes one HTML page through the public interface, as a
// host would, and returns the stored page bytes (title, content,
// end-of-page record) for byte-for-byte comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"

namespace kelp::test {

struct Page {
  short code;
  std::string bytes;  // the stored page, when the encoding succeeded
};

inline Page EncodePage(KelpEncoder& e, const std::string& html) {
  std::string name = "http://server/dir/page.html";
  std::string type = "text/html";
  std::string encoding;
  std::string body = html;
  char* next = nullptr;
  const short code =
      e.KelpEncodeResource(name.data(), nullptr, type.data(), encoding.data(),
                           0, body.data(), body.size(), &next);
  if (code != 0) return {code, ""};
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, nullptr), 0);
  return {code, std::string(reinterpret_cast<char*>(data), length)};
}

inline Page EncodePage(const std::string& html) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  return EncodePage(e, html);
}

// A string of the bytes of a literal, NULs included.
template <size_t N>
std::string B(const char (&s)[N]) {
  return std::string(s, N - 1);
}

inline const std::string kEnd = "\x01\x71";

}  // namespace kelp::test
