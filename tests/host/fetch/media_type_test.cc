/*
 * Checks ParseContentType, which splits a Content-Type header into a lower-case type and charset,
 * and EffectiveType, which weighs the header against the body's first bytes.
 */
#include "host/fetch/MediaType.h"

#include <gtest/gtest.h>

namespace kelp::fetch {
namespace {

using namespace std::literals;

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(MediaTypeTest, ParsesTheHeader) {
  struct Case {
    const char* header;
    const char* type;
    const char* charset;
  };
  // Type and charset are lowered, quotes and trailing spaces removed, other parameters skipped. A
  // charset with no value gives "".
  const Case cases[] = {
      {"text/html", "text/html", ""},
      {"Text/HTML; Charset=ISO-8859-1", "text/html", "iso-8859-1"},
      {"text/html;charset=\"utf-8\"", "text/html", "utf-8"},
      {"text/plain; format=flowed; charset=windows-1252 ", "text/plain", "windows-1252"},
      {"", "", ""},
      {"text/html; charset", "text/html", ""},
  };
  for (const Case& c : cases) {
    const MediaType m = ParseContentType(c.header);
    EXPECT_EQ(m.type, c.type) << c.header;
    EXPECT_EQ(m.charset, c.charset) << c.header;
  }
}

TEST(MediaTypeTest, EffectiveTypeTrustsTheHeaderExceptForImagesAndGenericTypes) {
  struct Case {
    const char* header;
    std::string_view bytes;
    const char* expected;
  };
  // Image signatures override any header. An empty or octet-stream header is sniffed for HTML
  // after leading spaces. Otherwise the header stands, as for text/plain holding <html>. The sv
  // literals keep embedded zero bytes that a plain char* would cut off.
  const Case cases[] = {
      {"text/html", "GIF89a....", "image/gif"},
      {"text/plain", std::string_view("\xFF\xD8\xFF\xE0", 4), "image/jpeg"},
      {"image/gif", "\x89PNG\r\n\x1A\n", "image/png"},
      {"", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"", "RIFF\x10\0\0\0WAVEfmt "sv, "application/octet-stream"},
      {"application/octet-stream", "  <!DOCTYPE HTML><p>", "text/html"},
      {"", "just text", "application/octet-stream"},
      {"text/plain", "<html>", "text/plain"},
      {"application/pdf", "%PDF", "application/pdf"},
      {"image/gif", "GIF8", "image/gif"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectiveType(c.header, Bytes(c.bytes)), c.expected) << c.header << " " << c.bytes;
  }
}

}  // namespace
}  // namespace kelp::fetch
