// Building the element tree of a page.
#include "render/PageTree.h"

namespace kelp::render {
namespace {

constexpr uint8_t kCodeDefinitionList = 28;
constexpr uint8_t kCodeListItem = 30;
constexpr uint8_t kCodeTerm = 31;
constexpr uint8_t kCodeDefinition = 32;

// One entry of the stack of open elements that BuildTree keeps; node points into the tree being
// built.
struct Open {
  Node* node;
  bool afterTerm;  // a definition list whose last entry is a term
  int flattened;   // elements opened past the depth limit inside this one
};

bool IsDefinitionList(const Node* node) {
  return node->item != nullptr && node->item->kind == klb::ItemKind::kTag &&
         node->item->code == kCodeDefinitionList;
}

}  // namespace

bool IsTermRecord(const klb::Item& item) {
  return item.kind == klb::ItemKind::kTag &&
         (item.code == kCodeTerm || item.code == kCodeListItem);
}

// Each record becomes a child of the innermost open element. Records that open elements are pushed
// onto the stack until an end record pops them. Nodes hold pointers into page.items, so the page
// must outlive the returned tree.
Node BuildTree(const klb::Page& page) {
  Node root;
  root.element = true;
  std::vector<Open> open = {{&root, false, 0}};
  for (const klb::Item& item : page.items) {
    if (item.kind == klb::ItemKind::kEndOfPage) break;
    // An end record first closes an element that was opened past the depth limit. Failing that, it
    // closes every open definition list whose last entry is a term, then one more element. The
    // root stays open, so stray end records are ignored.
    if (item.kind == klb::ItemKind::kElementEnd) {
      if (open.back().flattened > 0) {
        --open.back().flattened;
        continue;
      }
      while (open.size() > 1 && open.back().afterTerm) open.pop_back();
      if (open.size() > 1) open.pop_back();
      continue;
    }
    Open& top = open.back();
    Node node;
    node.item = &item;
    const bool opens = klb::TagOpensElement(item);
    // Term state is tracked only for records directly inside a definition list that has no
    // flattened elements open.
    if (item.kind == klb::ItemKind::kTag && IsDefinitionList(top.node) &&
        top.flattened == 0) {
      if (IsTermRecord(item)) top.afterTerm = true;
      if (item.code == kCodeDefinition) top.afterTerm = false;
    }
    // Once more than kMaxTreeDepth elements are open, an opening record is kept as a leaf, and its
    // matching end is counted in flattened instead.
    if (opens && static_cast<int>(open.size()) > kMaxTreeDepth) {
      ++top.flattened;
      top.node->children.push_back(std::move(node));
      continue;
    }
    node.element = opens;
    top.node->children.push_back(std::move(node));
    // The child's address stays valid while it is open, because its parent gains no more children
    // until the child is closed.
    if (opens) open.push_back({&top.node->children.back(), false, 0});
  }
  return root;
}

}  // namespace kelp::render
