// Where kelp may cut an HTML page that is too big for one record of the
// KLB: before a block-level start tag (P, DIV, H1..H6, lists and their
// and tables, PRE, BLOCKQUOTE, HR, BR, ...; list items and table rows only
// in a list or table with nothing else to cut before), never inside a tag,
// a comment, a script or a style. Each part after the first begins
// with the page's head, so that it keeps the title and the base.
#pragma once

#include <cstddef>
#include <string_view>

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

}  // namespace kelp
