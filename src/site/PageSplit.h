// Where kelp may cut an HTML page that is too big for one record of the
// KLB: before a block-level start tag (P, DIV, H1..H6, lists and their
// and tables, PRE, BLOCKQUOTE, HR, BR, ...; list items and table rows only
// in a list or table with nothing else to cut before), never inside a tag,
// a comment, a script or a style. Each part after the first begins
// with the page's head, so that it keeps the title and the base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelp {

// The end of the page's head: the offset just after the BODY start tag,
// else just after the HEAD end tag, else 0. What lies before it is copied
// at the start of every later part.
size_t HeadEnd(std::string_view html);

// The last offset in (from, limit] at which a block-level start tag
// begins; else the last at which a list item, term or table row begins; 0
// when there is none.
size_t BlockBoundaryBefore(std::string_view html, size_t from, size_t limit);

// The last line start in (from, limit]; 0 when there is none. For pages
// without any block boundary.
size_t LineBoundaryBefore(std::string_view text, size_t from, size_t limit);

// The text of a page as kelp supplies it, and where it came from.
struct PagePart {
  std::string shown;   // its name in the KLB (path inside the root)
  std::string origin;  // the page as the user knows it, for the report
  std::vector<uint8_t> text;
  uint32_t lineOffset = 0;  // a line's number in `origin` is its number
  uint32_t headLines = 0;   // here, less headLines, plus lineOffset
};

// Splits pages too big for one record. A page is cut into a first part,
// supplied again under the page's own name, that ends with a link to the
// next part, and the rest, supplied under a name of its own beside the
// page ("big_part2.html"; for a page named by its URL, the URL of that
// name beside it), which may be cut again in turn. A first part
// still too big is cut shorter from the same whole page.
class PageSplitter {
 public:
  // `isFile` tells whether a path inside the root names a file: part
  // names never do.
  explicit PageSplitter(std::function<bool(const std::string&)> isFile)
      : isFile_(std::move(isFile)) {}

  // Cuts the page `name` (a library name; `page` its text as supplied, an
  // HTML page) so that its first part keeps `fraction` of the body, or for
  // a page already being cut, that fraction of what it kept before. On
  // success the first part and the rest wait to be taken, and `rest` names
  // the rest (library name, shown name). False with a message when no
  // place to cut is found.
  bool Cut(const std::string& name, PagePart page, double fraction,
           std::pair<std::string, std::string>* rest, std::string* error);
  // True while `name` was cut and has not been filed since.
  bool Cutting(const std::string& name) const;
  // The page `name` was filed.
  void Filed(const std::string& name);
  // Moves the text waiting under `name` into *part; false when none waits.
  bool Take(const std::string& name, PagePart* part);

  // Each page split (by origin, in the order split) with its number of
  // parts; the parts never taken (origin, shown name).
  std::vector<std::pair<std::string, int>> Splits() const;
  std::vector<std::pair<std::string, std::string>> Untaken() const;

 private:
  std::function<bool(const std::string&)> isFile_;
  std::map<std::string, PagePart> waiting_;  // by folded library name
  std::map<std::string, int> parts_;         // parts made, by origin
  std::vector<std::string> order_;           // origins, in the order split
  // The page being cut: folded name, whole text, share kept, next part.
  std::string key_;
  PagePart whole_;
  double fraction_ = 1.0;
  std::pair<std::string, std::string> rest_;
};

}  // namespace kelp
