// A scan over A start tags that reads their attribute names and the ID's
// value, and inserts the NAME right after "<a".
#include "site/AnchorIds.h"

#include <string>
#include <string_view>

#include "html/Ascii.h"
#include "site/TagScan.h"

namespace kelp {
namespace {

// The anchor's name to add, or "" when the tag at `at` (just after "<a")
// needs none.
std::string NameFor(std::string_view html, size_t at) {
  bool hasHref = false, hasName = false;
  std::string_view id;
  ScanTagAttributes(html, at, [&](const TagAttribute& a) {
    if (ascii::EqualsNoCase(a.name, "href")) hasHref = true;
    if (ascii::EqualsNoCase(a.name, "name")) hasName = true;
    if (ascii::EqualsNoCase(a.name, "id") && a.valued) {
      id = html.substr(a.valueBegin, a.valueEnd - a.valueBegin);
    }
  });
  if (hasHref || hasName || id.empty() || id.find('"') != std::string_view::npos) return "";
  return std::string(id);
}

}  // namespace

size_t NameIdAnchors(std::vector<uint8_t>* html) {
  const std::string_view view(reinterpret_cast<const char*>(html->data()), html->size());
  std::string out;
  size_t copied = 0, named = 0;
  for (size_t lt = view.find('<'); lt != std::string_view::npos && lt + 2 < view.size();
       lt = view.find('<', lt + 1)) {
    if (ascii::ToLower(static_cast<unsigned char>(view[lt + 1])) != 'a' || !IsTagSpace(view[lt + 2])) continue;
    const std::string name = NameFor(view, lt + 2);
    if (name.empty()) continue;
    out.append(view.substr(copied, lt + 2 - copied));
    out += " name=\"" + name + "\"";
    copied = lt + 2;
    ++named;
  }
  if (named == 0) return 0;
  out.append(view.substr(copied));
  html->assign(out.begin(), out.end());
  return named;
}

}  // namespace kelp
