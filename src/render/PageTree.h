// The nesting of a decoded page: which items lie inside which element.
//
// A tag record that opens an element (bold, headings, links, lists, forms,
// tables, labels of radio buttons and check boxes, ...) takes the items up
// to its end byte 0x00 as its children; every other item is a leaf. An end
// byte closes the innermost open element; stray end bytes are ignored and
// elements still open at the end of the page end there.
//
// A definition list closed right after a term has no end byte of its own
// in the stream, so an end byte that meets a definition list whose last
// entry is a term closes that list first and then the element around it.
//
// Nesting deeper than kMaxTreeDepth is flattened: deeper elements become
// leaves whose children follow them as siblings, and their end bytes are
// still matched, so the rest of the page keeps its structure.
#pragma once

#include <vector>

#include "klb/StreamReader.h"

namespace kelp::render {

inline constexpr int kMaxTreeDepth = 200;

struct Node {
  const klb::Item* item = nullptr;  // null for the root
  bool element = false;             // children belong to it
  std::vector<Node> children;
};

// Builds the tree of `page`; the nodes point into page.items, which must
// outlive the tree. The end-of-page item is left out.
Node BuildTree(const klb::Page& page);

// True for the records of a definition list's term (31, and 30 as the
// encoder writes it for an implied term) and of its definition (32).
bool IsTermRecord(const klb::Item& item);

}  // namespace kelp::render
