// The media type and charset of a fetched resource.
//
// The Content-Type header decides, with two exceptions that servers often
// get wrong: bytes that start as a GIF, JPEG, PNG or WebP image are that
// image whatever the header says, and a missing or generic type
// (application/octet-stream) is guessed from the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelp::fetch {

struct MediaType {
  std::string type;     // lower case, without parameters ("text/html")
  std::string charset;  // lower case, unquoted; "" when the header has none
};

MediaType ParseContentType(std::string_view header);

// The image type the bytes start with, or "" when none.
std::string SniffImageType(std::span<const uint8_t> bytes);

// The type kelp should treat the bytes as, by the rules above.
std::string EffectiveType(std::string_view headerType, std::span<const uint8_t> bytes);

}  // namespace kelp::fetch
