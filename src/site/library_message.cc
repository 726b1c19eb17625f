// The true line of a failure and the registry limits, added to the
// library's message.
#include "site/LibraryMessage.h"

#include <algorithm>
#include <cstdint>

#include "links/LinkLists.h"

namespace kelp {
namespace {

constexpr std::string_view kLineLabel = "Line # ";

// The line the library means: its 16-bit count plus the multiple of 65,536
// that lands nearest to the lines before the parse position.
uint64_t TrueLine(const KelpEncoder& enc) {
  uint64_t line = enc.lineNumber;
  if (enc.sourceBuffer == nullptr || enc.parseCursor == nullptr ||
      enc.parseCursor < enc.sourceBuffer ||
      enc.parseCursor > enc.sourceBuffer + enc.sourceLength) {
    return line;
  }
  const uint64_t counted =
      1 + static_cast<uint64_t>(std::count(enc.sourceBuffer, enc.parseCursor, '\n'));
  while (line + 0x8000 < counted) line += 0x10000;
  return line;
}

}  // namespace

std::string CompleteLibraryMessage(const KelpEncoder& enc, short code,
                                   std::string text) {
  const size_t at = text.find(kLineLabel);
  const uint64_t line = TrueLine(enc);
  if (at != std::string::npos && line != enc.lineNumber) {
    const size_t digits = at + kLineLabel.size();
    const size_t end = text.find_first_not_of("0123456789", digits);
    text.replace(digits, (end == std::string::npos ? text.size() : end) - digits,
                 std::to_string(line));
  }
  if (code == kelpErrMemory) {
    if (enc.internalList != nullptr && enc.internalList->count >= kLinkListMaxRecords) {
      text += " (a KLB holds at most " + std::to_string(kLinkListMaxRecords) +
              " resources: pages, images and the files they link to)";
    } else if (enc.externalList != nullptr &&
               enc.externalList->count >= kLinkListMaxRecords) {
      text += " (a page holds at most " + std::to_string(kLinkListMaxRecords) +
              " links to other sites)";
    }
  }
  return text;
}

}  // namespace kelp
