// Conversion of pages and text files to the device's character set, on any
// bytes and with any declared charset.
//
// Input: the first byte chooses the declared charset (from a short list,
// the empty one included) and whether the source is a page; the rest is the
// source.
//
// Checked: the conversion succeeds; every byte written is one the encoder's
// text writer keeps as text; a page in UTF-8 or Windows-1252 keeps exactly
// its '<' (no replacement creates markup); converting the result again as
// Windows-1252 gives the same bytes (whatever remains is what the device
// shows as it is).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "site/DeviceCharset.h"

namespace {

constexpr std::string_view kDeclared[] = {
    "", "", "", "utf-8", "windows-1252", "iso-8859-1", "koi8-r", "shift_jis", "utf-16",
    "UTF-16BE", "gb2312", "no-such",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool isHtml = (data[0] & 0x80) == 0;
  const std::string_view declared = kDeclared[(data[0] & 0x7F) % std::size(kDeclared)];
  kelp::fuzz::ExactBuffer source(data + 1, size - 1);
  const std::string_view text(source.chars(), source.size());

  kelp::DeviceText out;
  std::string error;
  FUZZ_CHECK(kelp::ConvertToDeviceCharset(text, isHtml, declared, out, error));
  FUZZ_CHECK(std::ranges::all_of(out.bytes, [](char c) {
    return kelp::IsDeviceTextByte(static_cast<unsigned char>(c));
  }));
  const bool asciiTransparent =
      out.charset == "UTF-8" || out.source == kelp::CharsetSource::kDefault;
  if (isHtml && asciiTransparent && out.source != kelp::CharsetSource::kBom) {
    FUZZ_CHECK(std::ranges::count(out.bytes, '<') == std::ranges::count(text, '<'));
  }

  // A space in front, so that converted bytes that look like a byte order
  // mark are not read as one.
  const std::string spaced = " " + out.bytes;
  kelp::DeviceText again;
  FUZZ_CHECK(kelp::ConvertToDeviceCharset(spaced, isHtml, "windows-1252", again, error));
  FUZZ_CHECK(again.bytes == spaced);
  FUZZ_CHECK(again.transliterated == 0);
  return 0;
}
