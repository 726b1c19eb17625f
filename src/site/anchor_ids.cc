// A scan over A start tags that reads their attribute names and the ID's
// value, quoted or not, and inserts the NAME right after "<a".
#include "site/AnchorIds.h"

#include <string>
#include <string_view>

#include "html/Ascii.h"

namespace kelp {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The anchor's name to add, or "" when the tag at `at` (just after "<a")
// needs none. *end is set to the offset after the tag's '>'.
std::string NameFor(std::string_view html, size_t at, size_t* end) {
  bool hasHref = false, hasName = false;
  std::string id;
  size_t i = at;
  while (i < html.size() && html[i] != '>') {
    if (IsSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    std::string name;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>') {
      name += static_cast<char>(kelp_ascii::ToLower(static_cast<unsigned char>(html[i++])));
    }
    while (i < html.size() && IsSpace(html[i])) ++i;
    std::string value;
    bool valued = false;
    if (i < html.size() && html[i] == '=') {
      valued = true;
      ++i;
      while (i < html.size() && IsSpace(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        const size_t close = html.find(quote, i);
        if (close == std::string_view::npos) break;
        value = std::string(html.substr(i, close - i));
        i = close + 1;
      } else {
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') value += html[i++];
      }
    }
    if (name == "href") hasHref = true;
    if (name == "name") hasName = true;
    if (name == "id" && valued) id = value;
  }
  *end = i < html.size() ? i + 1 : html.size();
  if (hasHref || hasName || id.empty() || id.find('"') != std::string::npos) return "";
  return id;
}

}  // namespace

size_t NameIdAnchors(std::vector<uint8_t>* html) {
  const std::string_view view(reinterpret_cast<const char*>(html->data()), html->size());
  std::string out;
  size_t copied = 0, named = 0;
  for (size_t lt = view.find('<'); lt != std::string_view::npos && lt + 2 < view.size();
       lt = view.find('<', lt + 1)) {
    if (kelp_ascii::ToLower(static_cast<unsigned char>(view[lt + 1])) != 'a' || !IsSpace(view[lt + 2])) continue;
    size_t end = 0;
    const std::string name = NameFor(view, lt + 2, &end);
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
