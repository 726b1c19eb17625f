// A light reading of start tags, for the few rewrites kelp makes in a page
// before the encoder reads it (anchor names, link targets) and for the
// links the fetcher follows. Header only, so that the fetcher can use it
// without the site library. It reads what
// browsers read: attribute names up to '=', whitespace or '>', values in
// double or single quotes or up to whitespace or '>'.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelp {

// Whitespace between attributes. Vertical tab is not among it, as in HTML.
constexpr bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

struct TagAttribute {
  std::string_view name;  // as written
  bool valued = false;    // an '=' follows the name
  char quote = 0;         // '"' or '\'' around the value; 0 when unquoted
  size_t valueBegin = 0;  // offsets of the value in the page, quotes excluded
  size_t valueEnd = 0;
};

// Calls visit(const TagAttribute&) for each attribute of the start tag
// whose name ends at `at` and returns the offset after its '>' (the page's
// size when the page ends first). An attribute whose quote is never closed
// ends the scan without a visit.
template <typename Visit>
size_t ScanTagAttributes(std::string_view html, size_t at, Visit&& visit) {
  size_t i = at;
  while (i < html.size() && html[i] != '>') {
    if (IsTagSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    TagAttribute a;
    const size_t nameBegin = i;
    while (i < html.size() && !IsTagSpace(html[i]) && html[i] != '=' && html[i] != '>') ++i;
    a.name = html.substr(nameBegin, i - nameBegin);
    while (i < html.size() && IsTagSpace(html[i])) ++i;
    if (i < html.size() && html[i] == '=') {
      a.valued = true;
      ++i;
      while (i < html.size() && IsTagSpace(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        a.quote = html[i++];
        const size_t close = html.find(a.quote, i);
        if (close == std::string_view::npos) return html.size();
        a.valueBegin = i;
        a.valueEnd = close;
        i = close + 1;
      } else {
        a.valueBegin = i;
        while (i < html.size() && !IsTagSpace(html[i]) && html[i] != '>') ++i;
        a.valueEnd = i;
      }
    }
    visit(a);
  }
  return i < html.size() ? i + 1 : html.size();
}

}  // namespace kelp
