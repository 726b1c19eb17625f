// A forward scan over the page's tags that skips comments and the content
// of SCRIPT and STYLE, noting where block-level start tags begin.
#include "host/PageSplit.h"

#include <array>
#include <cstring>
#include <string>

namespace kelp {
namespace {

// Tags that begin a block wherever text may stand. List items, definition
// terms and table rows are not among them: a part cut before one would end
// inside a list or table, where the link to the next part has no place.
constexpr std::array<std::string_view, 25> kBlockTags = {
    "p",  "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol",
    "dl", "table", "pre", "blockquote", "hr", "br", "section", "article",
    "center", "address", "header", "footer", "nav", "aside", "main",
};

// Where a long list or table with nothing else in it may be cut.
constexpr std::array<std::string_view, 4> kItemTags = {"li", "dt", "dd", "tr"};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The tag name starting at `at` (just after '<' or '</'), folded.
std::string NameAt(std::string_view html, size_t at) {
  std::string name;
  while (at < html.size() && name.size() < 16) {
    const char c = html[at];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9'))) {
      break;
    }
    name += Lower(c);
    ++at;
  }
  return name;
}

template <size_t N>
bool IsOneOf(const std::string& name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

bool IsBlock(const std::string& name) { return IsOneOf(name, kBlockTags); }

// Offset just after the end tag `</name`...`>` found from `at`, without
// regard to case; npos when absent.
size_t SkipToEndTag(std::string_view html, size_t at, std::string_view name) {
  for (size_t lt = html.find("</", at); lt != std::string_view::npos;
       lt = html.find("</", lt + 2)) {
    if (NameAt(html, lt + 2) == name) {
      const size_t gt = html.find('>', lt);
      return gt == std::string_view::npos ? html.size() : gt + 1;
    }
  }
  return std::string_view::npos;
}

// Calls visit(offset of '<', folded name, is end tag, offset after '>')
// for every tag, in order; stops when visit returns false.
template <typename Visit>
void ForEachTag(std::string_view html, Visit visit) {
  size_t at = 0;
  while (at < html.size()) {
    const size_t lt = html.find('<', at);
    if (lt == std::string_view::npos) return;
    if (html.compare(lt, 4, "<!--") == 0) {
      const size_t end = html.find("-->", lt + 4);
      if (end == std::string_view::npos) return;
      at = end + 3;
      continue;
    }
    const bool endTag = lt + 1 < html.size() && html[lt + 1] == '/';
    const std::string name = NameAt(html, lt + (endTag ? 2 : 1));
    if (name.empty()) {
      at = lt + 1;
      continue;
    }
    const size_t gt = html.find('>', lt);
    if (gt == std::string_view::npos) return;
    if (!visit(lt, name, endTag, gt + 1)) return;
    at = gt + 1;
    if (!endTag && (name == "script" || name == "style")) {
      at = SkipToEndTag(html, at, name);
      if (at == std::string_view::npos) return;
    }
  }
}

}  // namespace

size_t HeadEnd(std::string_view html) {
  size_t headEnd = 0;
  size_t result = 0;
  ForEachTag(html, [&](size_t, const std::string& name, bool endTag,
                       size_t after) {
    if (!endTag && name == "body") {
      result = after;
      return false;
    }
    if (endTag && name == "head") headEnd = after;
    return !IsBlock(name) || endTag;  // content has begun: no BODY tag
  });
  return result != 0 ? result : headEnd;
}

size_t BlockBoundaryBefore(std::string_view html, size_t from, size_t limit) {
  size_t block = 0, item = 0;
  ForEachTag(html, [&](size_t lt, const std::string& name, bool endTag,
                       size_t) {
    if (lt > limit) return false;
    if (!endTag && lt > from) {
      if (IsBlock(name)) block = lt;
      if (IsOneOf(name, kItemTags)) item = lt;
    }
    return true;
  });
  return block != 0 ? block : item;
}

size_t LineBoundaryBefore(std::string_view text, size_t from, size_t limit) {
  if (text.empty()) return 0;
  if (limit >= text.size()) limit = text.size() - 1;
  if (limit <= from) return 0;
  const size_t lf = text.rfind('\n', limit - 1);
  if (lf == std::string_view::npos || lf + 1 <= from) return 0;
  return lf + 1;
}

}  // namespace kelp
