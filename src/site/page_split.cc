// A forward scan over the page's tags that skips comments and the content
// of SCRIPT and STYLE, noting where block-level start tags begin.
#include "site/PageSplit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "site/SiteResolver.h"
#include "html/Ascii.h"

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

// The tag name starting at `at` (just after '<' or '</'), folded.
std::string NameAt(std::string_view html, size_t at) {
  std::string name;
  while (at < html.size() && name.size() < 16) {
    const char c = html[at];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9'))) {
      break;
    }
    name += static_cast<char>(ascii::ToLower(static_cast<unsigned char>(c)));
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

namespace {

uint32_t LinesIn(const std::vector<uint8_t>& text, size_t end) {
  return static_cast<uint32_t>(
      std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

std::string StemOf(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

}  // namespace

bool PageSplitter::Cut(const std::string& name, PagePart page, double fraction,
                       std::pair<std::string, std::string>* rest,
                       std::string* error) {
  const std::string key = FoldedName(name);
  if (key_ != key) {
    key_ = key;
    whole_ = std::move(page);
    fraction_ = fraction;
    const int number = (parts_[whole_.origin] += 1) + 1;
    if (number == 2) order_.push_back(whole_.origin);
    // The next part's name: beside the page, not the name of any file.
    // A page fetched from the web is named by its URL, and so is its part.
    const bool url = name.find("://") != std::string::npos;
    const std::string relative = url ? name : SiteResolver::RelativeOfLibraryName(name);
    const std::string folder = relative.substr(0, relative.find_last_of('/') + 1);
    std::string stem = StemOf(whole_.origin);
    std::string shown;
    do {
      shown = folder + stem + "_part" + std::to_string(number) + ".html";
      stem += "_";
    } while (isFile_(shown));
    rest_ = {url ? shown : SiteResolver::LibraryName(shown), shown};
  } else {
    fraction_ *= fraction;
  }
  const std::vector<uint8_t>& text = whole_.text;
  const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  const size_t head = HeadEnd(view);
  const size_t limit =
      head + static_cast<size_t>(static_cast<double>(text.size() - head) * fraction_);
  size_t cut = BlockBoundaryBefore(view, head, limit);
  if (cut == 0) cut = LineBoundaryBefore(view, head, limit);
  if (cut == 0) {
    *error = "kelp finds no place to cut it";
    return false;
  }
  PagePart first{whole_.shown, whole_.origin, {}, whole_.lineOffset, whole_.headLines};
  first.text.assign(text.begin(), text.begin() + static_cast<ptrdiff_t>(cut));
  // The link closes what the cut may have left open around it, so that it
  // stands where a link is kept.
  const std::string link = "\r\n</pre></table></dl></ol></ul>\r\n<p><a href=\"" +
                           rest_.first + "\">Next part</a>\r\n";
  first.text.insert(first.text.end(), link.begin(), link.end());
  PagePart second{rest_.second, whole_.origin, {}, 0, LinesIn(text, head)};
  second.text.assign(text.begin(), text.begin() + static_cast<ptrdiff_t>(head));
  second.text.insert(second.text.end(), text.begin() + static_cast<ptrdiff_t>(cut),
                     text.end());
  // A line of the rest after its head is that many lines further down the
  // page than the same line of the whole.
  const int64_t offset =
      int64_t{whole_.lineOffset} + LinesIn(text, cut) - whole_.headLines;
  second.lineOffset = static_cast<uint32_t>(std::max<int64_t>(0, offset));
  waiting_[key] = std::move(first);
  waiting_[FoldedName(rest_.first)] = std::move(second);
  *rest = rest_;
  return true;
}

bool PageSplitter::Cutting(const std::string& name) const {
  return !key_.empty() && FoldedName(name) == key_;
}

void PageSplitter::Filed(const std::string& name) {
  if (!Cutting(name)) return;
  key_.clear();
  whole_ = PagePart();
}

bool PageSplitter::Take(const std::string& name, PagePart* part) {
  const auto it = waiting_.find(FoldedName(name));
  if (it == waiting_.end()) return false;
  *part = std::move(it->second);
  waiting_.erase(it);
  return true;
}

std::vector<std::pair<std::string, int>> PageSplitter::Splits() const {
  std::vector<std::pair<std::string, int>> splits;
  for (const std::string& origin : order_) splits.emplace_back(origin, parts_.at(origin) + 1);
  return splits;
}

std::vector<std::pair<std::string, std::string>> PageSplitter::Untaken() const {
  std::vector<std::pair<std::string, std::string>> parts;
  for (const auto& [key, part] : waiting_) parts.emplace_back(part.origin, part.shown);
  return parts;
}

}  // namespace kelp
