// The true line of a failure and the registry limits, added to the
// library's message.
#include "site/LibraryMessage.h"

#include <string_view>

namespace kelp {
namespace {

constexpr std::string_view kLineLabel = "Line # ";

}  // namespace

// Collects four values from the encoder, in FailureFacts' field order, for CompleteLibraryMessage.
FailureFacts FailureFactsOf(const Encoder& enc) {
  return {enc.KelpGetSourceLine(), enc.KelpGetLineNumber(),
          enc.KelpGetResourceCount(), enc.KelpGetExternalLinkCount()};
}

std::string CompleteLibraryMessage(short code, std::string text,
                                   const FailureFacts& facts) {
  const size_t at = text.find(kLineLabel);
  if (at != std::string::npos && facts.line != facts.libraryLine) {
    const size_t digits = at + kLineLabel.size();
    const size_t end = text.find_first_not_of("0123456789", digits);
    text.replace(digits, (end == std::string::npos ? text.size() : end) - digits,
                 std::to_string(facts.line));
  }
  // A memory error is explained by whichever limit was reached, and the resource count is checked
  // first.
  if (code == kelpErrMemory) {
    const unsigned long limit = Encoder::KelpGetListLimit();
    if (facts.resources >= limit) {
      text += " (a KLB holds at most " + std::to_string(limit) +
              " resources: pages, images and the files they link to)";
    } else if (facts.externalLinks >= limit) {
      text += " (a page holds at most " + std::to_string(limit) +
              " links to other sites)";
    }
  }
  return text;
}

}  // namespace kelp
