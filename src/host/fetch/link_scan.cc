// A forgiving scan of href and src attributes.
#include "host/fetch/LinkScan.h"

#include "KelpEncoder/html/Ascii.h"
#include "site/TagScan.h"

namespace kelp::fetch {
namespace {

using ascii::EqualsNoCase;

// The value with the few character references common in URLs decoded.
std::string DecodeValue(std::string_view v) {
  // Only &amp; is turned back into '&'; every other character, including other character
  // references, is copied unchanged. Example: "a?x=1&amp;y=2" becomes "a?x=1&y=2".
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '&' && v.substr(i, 5) == "&amp;") {
      out += '&';
      i += 4;
    } else {
      out += v[i];
    }
  }
  while (!out.empty() && IsTagSpace(out.back())) out.pop_back();
  // Tag whitespace is trimmed from both ends after decoding, so " /x " yields "/x"; a value of
  // only spaces ends empty and the caller drops it.
  size_t lead = 0;
  while (lead < out.size() && IsTagSpace(out[lead])) ++lead;
  return out.substr(lead);
}

}  // namespace

PageLinks ScanLinks(std::string_view html) {
  PageLinks out;
  size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    ++i;
    // Comments are skipped whole so that links inside them are not collected; an unclosed comment
    // ends the scan.
    if (html.substr(i, 3) == "!--") {
      const size_t end = html.find("-->", i + 3);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const size_t tagStart = i;
    while (i < html.size() && !IsTagSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
    const std::string_view tag = html.substr(tagStart, i - tagStart);
    i = ScanTagAttributes(html, i, [&](const TagAttribute& a) {
      if (!a.valued) return;
      const bool href = EqualsNoCase(a.name, "href");
      if (!href && !EqualsNoCase(a.name, "src")) return;
      std::string decoded = DecodeValue(html.substr(a.valueBegin, a.valueEnd - a.valueBegin));
      if (decoded.empty()) return;
      // The first non-empty href on a base tag becomes the base and later ones are dropped; every
      // other href or src, including a src on a base tag, is added as a link in page order.
      if (href && EqualsNoCase(tag, "base")) {
        if (out.base.empty()) out.base = std::move(decoded);
      } else {
        out.links.push_back(std::move(decoded));
      }
    });
  }
  return out;
}

}  // namespace kelp::fetch
