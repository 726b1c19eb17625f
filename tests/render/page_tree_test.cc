/*
 * Checks how BuildTree nests decoded page records into Node trees: tag records open elements, end
 * bytes close them, and text, breaks and some tags stay leaves. Each test builds page bytes with
 * PageBuilder and decodes them through Tree. Most tests then compare Shape's one-line text form of
 * the root's children with an expected string. The last test walks the first-child chain by hand
 * instead.
 */
#include "render/PageTree.h"

#include <gtest/gtest.h>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::PageBuilder;

// The tree as text: text as its characters, a leaf record as its code,
// an element as code(children).
std::string Shape(const Node& node) {
  // Children are joined by single spaces, and only nodes flagged as elements recurse into
  // brackets. For example, text a, then element 5 holding b, gives "a 5(b)".
  std::string out;
  for (const Node& child : node.children) {
    if (!out.empty()) out += ' ';
    // The item is reached through a pointer into the decoded page, which is why Tree keeps the
    // page bytes alive.
    const klb::Item& item = *child.item;
    switch (item.kind) {
      case klb::ItemKind::kText:
        out += std::string(item.text);
        break;
      case klb::ItemKind::kParagraphBreak:
        out += "P";
        break;
      case klb::ItemKind::kLineBreak:
        out += "BR";
        break;
      default:
        out += std::to_string(item.code);
        if (child.element) out += "(" + Shape(child) + ")";
    }
  }
  return out;
}

// A decoded page with its tree; keeps the bytes the items point into.
struct Tree {
  // The members are declared as bytes, page and root, in that order. So bytes is filled before
  // DecodePage reads it, and page before BuildTree reads it.
  explicit Tree(std::vector<uint8_t> b) : bytes(std::move(b)) {
    std::string error;
    EXPECT_TRUE(klb::DecodePage(bytes, &page, &error)) << error;
    // The tree is still built if decoding fails, so a decode error shows up as a failure here as
    // well as in the shape.
    root = BuildTree(page);
  }
  std::vector<uint8_t> bytes;
  klb::Page page;
  Node root;
};

// The size tag 4 stays a leaf, so "e" is its sibling. The first End closes 6 and the second closes
// 5.
TEST(PageTree, EndBytesCloseTheInnermostElement) {
  const Tree tree(PageBuilder("t")
                             .Text("a")
                             .Tag(5).Text("b").Tag(6).Text("c").End().Text("d").End()
                             .Tag(4, {5}).Text("e")
                             .Para().Br()
                             .Build());
  const Node& root = tree.root;
  EXPECT_EQ(Shape(root), "a 5(b 6(c) d) 4 e P BR");
}

// The leading End closes nothing and is dropped. Elements 7 and 5 are left open and close when the
// page ends.
TEST(PageTree, StrayEndBytesAreIgnoredAndOpenElementsEndWithThePage) {
  const Tree tree(PageBuilder().End().Text("a").Tag(7).Tag(5).Text("b").Build());
  const Node& root = tree.root;
  EXPECT_EQ(Shape(root), "a 7(5(b))");
}

// Each item 30 is a leaf, and its text follows as a sibling. Each End closes the list that
// encloses it.
TEST(PageTree, ListItemsAreLeavesInsideTheirList) {
  const Tree tree(PageBuilder()
                             .Tag(27, {0}).Tag(30).Text("x")
                             .Tag(27, {2}).Tag(30).Text("y").End()
                             .Tag(30).Text("z").End()
                             .Text("after")
                             .Build());
  const Node& root = tree.root;
  EXPECT_EQ(Shape(root), "27(30 x 27(30 y) 30 z) after");
}

TEST(PageTree, DefinitionListClosedAfterATermHasNoEndByte) {
  // <blockquote><dl><dt>t</dl>q</blockquote>r: the list ends without an
  // end byte, so the blockquote's end byte closes both.
  const Tree tree(PageBuilder()
                             .Tag(16).Tag(28).Tag(31).Text("t").Tag(5).Text("b").End()
                             .End()
                             .Text("r")
                             .Build());
  const Node& root = tree.root;
  // The End after "b" closes 5. The next End closes both 28 and 16, so "r" lands at the root.
  EXPECT_EQ(Shape(root), "16(28(31 t 5(b))) r");

  // After a definition the list has its own end byte.
  const Tree tree2(PageBuilder()
                              .Tag(16).Tag(28).Tag(31).Text("t").Tag(32).Text("d").End()
                              .Text("q").End()
                              .Text("r")
                              .Build());
  const Node& root2 = tree2.root;
  EXPECT_EQ(Shape(root2), "16(28(31 t 32 d) q) r");

  // The implied term the encoder writes as a plain list item counts too.
  const Tree tree3(PageBuilder()
                              .Tag(16).Tag(28).Tag(30).Text("t").End()
                              .Text("r")
                              .Build());
  const Node& root3 = tree3.root;
  EXPECT_EQ(Shape(root3), "16(28(30 t)) r");
}

// The two 36 records differ only in their argument bytes. The first becomes an element holding
// "label", and the second stays a leaf with "next" beside it.
TEST(PageTree, RadioButtonsOpenALabelOnlyOnDevicePages) {
  const Tree tree(PageBuilder()
                             .Tag(36, {0, 0, 0x0C}).Text("label").End()
                             .Tag(36, {0, 1, 0x00}).Text("next")
                             .Build());
  const Node& root = tree.root;
  EXPECT_EQ(Shape(root), "36(label) 36 next");
}

// The nesting is 50 levels past the limit. The End bytes must still pair up so that "after" comes
// back to the root.
TEST(PageTree, NestingPastTheLimitIsFlattenedButStillMatched) {
  PageBuilder b;
  const int depth = kMaxTreeDepth + 50;
  for (int i = 0; i < depth; ++i) b.Tag(5);
  b.Text("deep");
  for (int i = 0; i < depth; ++i) b.End();
  b.Text("after");
  const Tree tree(b.Build());
  const Node& root = tree.root;
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[1].item->text, "after");
  int levels = 0;
  const Node* n = &root.children[0];
  // Counts the steps along the chain of first children that are elements.
  while (n->element && !n->children.empty() && n->children[0].element) {
    n = &n->children[0];
    ++levels;
  }
  // kMaxTreeDepth - 1 steps means kMaxTreeDepth nested elements.
  EXPECT_EQ(levels, kMaxTreeDepth - 1);
  // The deepest element holds the flattened records and the text.
  EXPECT_EQ(n->children.size(), 51u);
  EXPECT_EQ(n->children.back().item->text, "deep");
}

}  // namespace
}  // namespace kelp::render
