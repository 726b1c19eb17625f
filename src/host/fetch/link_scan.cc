// A forgiving scan of href and src attributes.
#include "host/fetch/LinkScan.h"

#include "KelpEncoder/html/Ascii.h"

namespace kelp::fetch {
namespace {

using ascii::EqualsNoCase;

// The HTML source's whitespace, less the vertical tab.
bool IsSpace(char c) { return c != '\v' && ascii::IsSpace(c); }

// The value with the few character references common in URLs decoded.
std::string DecodeValue(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '&' && v.substr(i, 5) == "&amp;") {
      out += '&';
      i += 4;
    } else {
      out += v[i];
    }
  }
  while (!out.empty() && IsSpace(out.back())) out.pop_back();
  size_t lead = 0;
  while (lead < out.size() && IsSpace(out[lead])) ++lead;
  return out.substr(lead);
}

}  // namespace

PageLinks ScanLinks(std::string_view html) {
  PageLinks out;
  size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    ++i;
    if (html.substr(i, 3) == "!--") {
      const size_t end = html.find("-->", i + 3);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const size_t tagStart = i;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
    const std::string_view tag = html.substr(tagStart, i - tagStart);
    // Attributes up to the end of the tag.
    while (i < html.size() && html[i] != '>') {
      while (i < html.size() && (IsSpace(html[i]) || html[i] == '/')) ++i;
      const size_t nameStart = i;
      while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>') ++i;
      const std::string_view name = html.substr(nameStart, i - nameStart);
      while (i < html.size() && IsSpace(html[i])) ++i;
      if (i >= html.size() || html[i] != '=') {
        if (name.empty() && i < html.size() && html[i] != '>') ++i;
        continue;
      }
      ++i;
      while (i < html.size() && IsSpace(html[i])) ++i;
      std::string_view value;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const size_t close = html.find(html[i], i + 1);
        if (close == std::string_view::npos) return out;
        value = html.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const size_t start = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = html.substr(start, i - start);
      }
      const bool href = EqualsNoCase(name, "href");
      if (!href && !EqualsNoCase(name, "src")) continue;
      std::string decoded = DecodeValue(value);
      if (decoded.empty()) continue;
      if (href && EqualsNoCase(tag, "base")) {
        if (out.base.empty()) out.base = std::move(decoded);
      } else {
        out.links.push_back(std::move(decoded));
      }
    }
  }
  return out;
}

}  // namespace kelp::fetch
