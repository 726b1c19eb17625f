// A scan over every start tag that rewrites the values of its target
// attributes in place.
#include "site/LinkTargets.h"

#include <string>

#include "html/Ascii.h"
#include "site/TagScan.h"

namespace kelp {
namespace {

constexpr std::string_view kTargetAttributes[] = {
    "href",
    "src",
    "action",
    "background",
    "lowsrc",
};

// Case-insensitive match against kTargetAttributes, so HREF and Href both count.
bool HoldsTarget(std::string_view name) {
  for (const std::string_view known : kTargetAttributes) {
    if (ascii::EqualsNoCase(name, known)) return true;
  }
  return false;
}

}  // namespace

size_t MendLinkTargets(std::string_view root,
                       const std::function<bool(std::string_view)>& holds,
                       std::vector<uint8_t>* html) {
  const std::string_view view(reinterpret_cast<const char*>(html->data()), html->size());
  std::string out;
  size_t copied = 0, mended = 0;
  for (size_t lt = view.find('<'); lt != std::string_view::npos && lt + 1 < view.size();
       lt = view.find('<', lt + 1)) {
    // Only a '<' followed by a letter starts a start tag; "</", "<!" and "< " are passed over.
    if (!ascii::IsAlpha(static_cast<unsigned char>(view[lt + 1]))) continue;
    size_t nameEnd = lt + 1;
    while (nameEnd < view.size() && !IsTagSpace(view[nameEnd]) && view[nameEnd] != '>') ++nameEnd;
    const size_t tagEnd = ScanTagAttributes(view, nameEnd, [&](const TagAttribute& a) {
      if (!a.valued || !HoldsTarget(a.name)) return;
      size_t begin = a.valueBegin;
      while (begin < a.valueEnd && (view[begin] == ' ' || view[begin] == '\t')) ++begin;
      const std::string_view value = view.substr(begin, a.valueEnd - begin);
      // A value such as "/a/b.html?x=1" counts as root-relative when root is set, the value does
      // not start with "//", and holds accepts the path between the slash and any '?' or '#', here
      // "a/b.html". With neither '?' nor '#', npos - 1 makes substr take the rest.
      const bool fromRoot = !root.empty() && value.size() >= 2 && value[0] == '/' &&
                            value[1] != '/' &&
                            holds(value.substr(1, value.find_first_of("?#") - 1));
      // Each mended value loses its leading spaces and tabs, and a root-relative one gets root
      // inserted before its slash. Text is copied up to valueBegin, and copying resumes at the
      // value's first kept character.
      if (begin == a.valueBegin && !fromRoot) return;
      out.append(view.substr(copied, a.valueBegin - copied));
      if (fromRoot) out.append(root);
      copied = begin;
      ++mended;
    });
    // The loop's find then resumes at tagEnd, past the attributes just scanned.
    lt = tagEnd - 1;
  }
  // When nothing changed, html is left as it was.
  if (mended == 0) return 0;
  out.append(view.substr(copied));
  html->assign(out.begin(), out.end());
  return mended;
}

}  // namespace kelp
