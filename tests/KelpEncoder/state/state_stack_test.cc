/*
 * Tests CKelpStateStack: reset, capacity, popping past the bottom, the preformatted count and
 * in-table flag, bounds on indexed access, copying, and the two depth searches. Depth is an index
 * counted from the bottom entry (0), and -1 means the tag has no valid place. The searches are
 * first checked on hand-written stacks, built bottom first into a fresh stack. They are then
 * compared with model, a row-by-row reading of kStateTable, on 3000 seeded pseudo-random stacks
 * and on tag and state values outside the tables.
 */
#include "state/CKelpStateStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "frame/KelpTypes.h"
#include "state/CKelpStateManager.h"
#include "state/StateTables.h"

namespace {

// A stack holding exactly `states`, bottom first.
std::unique_ptr<CKelpStateStack> StackOf(
    std::initializer_list<KelpStateEnum> states) {
  auto stack = std::unique_ptr<CKelpStateStack>(new (std::nothrow) CKelpStateStack());
  auto it = states.begin();
  // The first state becomes the bottom through InitStateStack and the rest are pushed. `states`
  // must not be empty, because `*it` is read before any check.
  stack->InitStateStack(*it);
  for (++it; it != states.end(); ++it) EXPECT_EQ(stack->PushState(*it), 0);
  return stack;
}

// A default stack holds only TitleScan at depth 0. InitStateStack resets depth, the in-table flag
// and the preformatted count even after a Table and a Preformatted entry were pushed.
TEST(StateStack, ConstructionAndInit) {
  CKelpStateStack stack;
  EXPECT_EQ(stack.GetDepth(), 0);
  EXPECT_EQ(stack.GetTopState(), kelpStateTitleScan);
  EXPECT_EQ(stack.GetInTable(), 0);
  EXPECT_EQ(stack.preformattedCount, 0);

  stack.PushState(kelpStateTable);
  stack.PushState(kelpStatePreformatted);
  stack.InitStateStack(kelpStateHtml);
  EXPECT_EQ(stack.GetDepth(), 0);
  EXPECT_EQ(stack.GetTopState(), kelpStateHtml);
  EXPECT_EQ(stack.GetInTable(), 0);
  EXPECT_EQ(stack.preformattedCount, 0);
  EXPECT_EQ(stack.GetTextState(), kelpTextOpensBody);
}

TEST(StateStack, FullStackRefusesPush) {
  CKelpStateStack stack;
  stack.InitStateStack(kelpStateBody);
  // InitStateStack fills one slot and the loop fills kCapacity-1 more, so depth 255 means a full
  // stack. The refused push must leave depth, top and count unchanged.
  for (int i = 1; i < CKelpStateStack::kCapacity; ++i) {
    ASSERT_EQ(stack.PushState(kelpStateBold), 0) << i;
  }
  EXPECT_EQ(stack.GetDepth(), 255);
  EXPECT_EQ(stack.PushState(kelpStatePreformatted), kelpErrMemory);
  EXPECT_EQ(stack.GetDepth(), 255);
  EXPECT_EQ(stack.GetTopState(), kelpStateBold);
  EXPECT_EQ(stack.preformattedCount, 0);
}

TEST(StateStack, PopAndEmpty) {
  auto stack = StackOf({kelpStateHtml, kelpStateBold});
  // Returns the end-byte column of the popped state: 1 for Bold and 0 for Html in the state table.
  EXPECT_EQ(stack->PopStateEndTagDelimited(), 1);  // bold ends with a byte
  EXPECT_EQ(stack->PopStateEndTagDelimited(), 0);  // html does not
  EXPECT_EQ(stack->GetDepth(), -1);
  // Popping at depth -1 returns Invalid and stays at -1. An empty stack reports Invalid on top and
  // text state Ignore.
  EXPECT_EQ(stack->PopState(), kelpStateInvalid);
  EXPECT_EQ(stack->GetTopState(), kelpStateInvalid);
  EXPECT_EQ(stack->GetTextState(), kelpTextIgnore);
  EXPECT_EQ(stack->GetDepth(), -1);
  // An empty stack takes a push again.
  EXPECT_EQ(stack->PushState(kelpStateBody), 0);
  EXPECT_EQ(stack->GetTopState(), kelpStateBody);
}

TEST(StateStack, PreformattedAnywhereRules) {
  // The text state is Preformatted while any pushed Preformatted or TextArea entry remains, even
  // with Bold on top. The count reaches 2 here, and after three pops it falls to 0 and the text
  // state returns to Normal.
  auto stack = StackOf({kelpStateBody, kelpStatePreformatted, kelpStateBold});
  EXPECT_EQ(stack->GetTextState(), kelpTextPreformatted);
  stack->PushState(kelpStateTextArea);
  EXPECT_EQ(stack->preformattedCount, 2);
  stack->PopState();
  stack->PopState();
  EXPECT_EQ(stack->GetTextState(), kelpTextPreformatted);
  stack->PopState();
  EXPECT_EQ(stack->GetTextState(), kelpTextNormal);
  EXPECT_EQ(stack->preformattedCount, 0);

  // A change does not count: popping a changed-in preformatted entry does
  // not take the count below 0.
  stack->PushState(kelpStateBold);
  // ChangeTopState does not raise the count. The pop that follows must also leave the count at 0,
  // so the count never goes negative.
  stack->ChangeTopState(kelpStatePreformatted);
  EXPECT_EQ(stack->preformattedCount, 0);
  stack->PopState();
  EXPECT_EQ(stack->preformattedCount, 0);
}

TEST(StateStack, InTableFlag) {
  CKelpStateStack stack;
  stack.InitStateStack(kelpStateBody);
  // The flag is set by pushing Table and kept when Table changes to TableRows or a row is pushed
  // and popped. It is cleared once the table entry itself is popped and Body is on top again.
  stack.PushState(kelpStateTable);
  EXPECT_EQ(stack.GetInTable(), 1);
  stack.ChangeTopState(kelpStateTableRows);
  EXPECT_EQ(stack.GetInTable(), 1);
  stack.PushState(kelpStateTableRow);
  stack.PopState();
  EXPECT_EQ(stack.GetInTable(), 1);
  stack.PopState();  // table rows
  EXPECT_EQ(stack.GetInTable(), 0);
  stack.PushState(kelpStateTable);
  stack.PopState();
  EXPECT_EQ(stack.GetInTable(), 0);
}

TEST(StateStack, OutOfRangeAccess) {
  auto stack = StackOf({kelpStateHtml, kelpStateBody});
  // Reads outside 0..depth return Invalid. Out-of-range ChangeState returns Invalid and writes
  // nothing. In range, both change calls return the state they replaced.
  EXPECT_EQ(stack->GetStateAt(-1), kelpStateInvalid);
  EXPECT_EQ(stack->GetStateAt(2), kelpStateInvalid);
  EXPECT_EQ(stack->GetStateAt(1), kelpStateBody);
  EXPECT_EQ(stack->ChangeState(kelpStateBold, 2), kelpStateInvalid);
  EXPECT_EQ(stack->ChangeState(kelpStateBold, -1), kelpStateInvalid);
  EXPECT_EQ(stack->GetTopState(), kelpStateBody);
  EXPECT_EQ(stack->ChangeState(kelpStateContent, 0), kelpStateHtml);
  EXPECT_EQ(stack->GetStateAt(0), kelpStateContent);
  EXPECT_EQ(stack->ChangeTopState(kelpStateBold), kelpStateBody);
}

TEST(StateStack, CopyCopiesEverything) {
  auto stack = StackOf({kelpStateBody, kelpStateTable, kelpStatePreformatted});
  // The copy is expected to carry depth, in-table flag, preformatted count and the top entry.
  CKelpStateStack copy = *stack;
  EXPECT_EQ(copy.GetDepth(), 2);
  EXPECT_EQ(copy.GetInTable(), 1);
  EXPECT_EQ(copy.preformattedCount, 1);
  EXPECT_EQ(copy.GetTopState(), kelpStatePreformatted);
}

struct StartCase {
  const char* what;
  std::vector<KelpStateEnum> stack;  // bottom first
  _HTMLTag tag;
  // Passed as the wanted state. In these cases it is usually the tag's first state, but BLINK is
  // paired with Content to stand for the implied-body request.
  KelpStateEnum state;
  int depth;
};

// Worked case, "TD closes the open cell". Cell's nest column marks it closed by a peer, so the
// nesting step moves from depth 4 to 3. Row, with a higher priority than Cell, ends the zone. Row
// lists TD, so the depth is 3. Worked case, "second A closes the first": Link may not nest in
// itself, so the result is index 1, below the open Link. Inside a cell, that same Link lies beyond
// Cell's higher priority, so the answer becomes -1.
TEST(StateStack, TagValidityDepth) {
  const KelpStateEnum C = kelpStateContent, Bd = kelpStateBody;
  const StartCase cases[] = {
      {"content tag in a body", {C, Bd}, B, kelpStateBold, 1},
      {"TITLE in the pre-scan", {kelpStateTitleScan}, TITLE, kelpStateTitle, 0},
      {"B in the pre-scan", {kelpStateTitleScan}, B, kelpStateBold, -1},
      {"SMALLSCREENIGNORE anywhere", {kelpStateTitleScan}, SMALLSCREENIGNORE,
       kelpStateIgnoredContent, 0},
      {"SMALLSCREENIGNORE in ignored content", {C, Bd, kelpStateIgnoredContent},
       SMALLSCREENIGNORE, kelpStateIgnoredContent, 2},
      {"B in ignored content", {C, Bd, kelpStateIgnoredContent}, B,
       kelpStateBold, -1},
      {"implied body request in HTML", {kelpStateHtml}, BLINK, C, 0},
      {"implied body request in HEAD", {kelpStateHtmlAfterHead, kelpStateHead},
       BLINK, C, 1},
      {"BODY in HTML", {kelpStateHtml}, BODY, kelpStateBody, 0},
      {"BODY in a body", {C, Bd}, BODY, kelpStateBody, -1},
      {"FRAMESET in HTML", {kelpStateHtml}, FRAMESET, kelpStateFrameset, -1},
      {"FRAMESET after HEAD", {kelpStateHtmlAfterHead}, FRAMESET,
       kelpStateFrameset, 0},
      {"NOFRAMES in a frameset", {C, kelpStateFrameset}, NOFRAMES,
       kelpStateReserved8, 1},
      {"NOFRAMES in a body", {C, Bd}, NOFRAMES, kelpStateReserved8, -1},
      {"B directly in UL", {C, Bd, kelpStateUnorderedList}, B, kelpStateBold,
       -1},
      {"IMG directly in UL", {C, Bd, kelpStateUnorderedList}, IMG, C, 2},
      {"LI cascades to its list",
       {C, Bd, kelpStateUnorderedList, kelpStateListItem, kelpStateBold}, LI,
       kelpStateListItem, 2},
      {"second A closes the first", {C, Bd, kelpStateLink}, A, kelpStateLink,
       1},
      {"A in a cell while an outer A is open",
       {C, Bd, kelpStateLink, kelpStateTableRows, kelpStateTableRow,
        kelpStateTableCell},
       A, kelpStateLink, -1},
      {"TR closes the open cell and row",
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell,
        kelpStateBold},
       TR, kelpStateTableRow, 2},
      {"TD closes the open cell",
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell}, TD,
       kelpStateTableCell, 3},
      {"TD in a fresh table", {C, Bd, kelpStateTable}, TD, kelpStateTableCell,
       2},
      {"CAPTION after the first row", {C, Bd, kelpStateTableRows}, CAPTION,
       kelpStateCaption, -1},
      {"FORM in a cell in a FORM",
       {C, Bd, kelpStateForm, kelpStateTableRows, kelpStateTableRow,
        kelpStateTableCell},
       FORM, kelpStateForm, -1},
      {"INPUT in a cell in a FORM",
       {C, Bd, kelpStateForm, kelpStateTableRows, kelpStateTableRow,
        kelpStateTableCell},
       INPUT, kelpStateEmptyElement, 5},
      {"SELECT in a cell in a FORM",
       {C, Bd, kelpStateForm, kelpStateTableRows, kelpStateTableRow,
        kelpStateTableCell},
       SELECT, kelpStateSelect, 5},
      {"INPUT outside a FORM", {C, Bd}, INPUT, kelpStateEmptyElement, -1},
      {"TEXTAREA outside a FORM", {C, Bd, kelpStateBold}, TEXTAREA,
       kelpStateTextArea, -1},
      {"FORM directly in a FORM", {C, Bd, kelpStateForm}, FORM, kelpStateForm,
       1},
      {"OPTION in SELECT", {C, Bd, kelpStateForm, kelpStateSelect}, OPTION,
       kelpStateOptionText, 3},
      {"OPTION closes the open option",
       {C, Bd, kelpStateForm, kelpStateSelect, kelpStateOptionText}, OPTION,
       kelpStateOptionText, 3},
      {"OPTION outside SELECT", {C, Bd, kelpStateForm}, OPTION,
       kelpStateOptionText, -1},
      {"B in an option", {C, Bd, kelpStateForm, kelpStateSelect,
                          kelpStateOptionText},
       I, kelpStateItalic, -1},
      {"DD after DT",
       {C, Bd, kelpStateDefListAfterTerm, kelpStateDefinitionTerm}, DD,
       kelpStateDefinitionData, 2},
      {"start tag in a text area", {C, Bd, kelpStateForm, kelpStateTextArea},
       B, kelpStateBold, -1},
      {"P in a heading stays inside", {C, Bd, kelpStateHeading1}, P,
       kelpStateParagraph, 2},
      {"empty stack", {}, B, kelpStateBold, -1},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    CKelpStateStack stack;
    if (c.stack.empty()) {
      // Popping the constructed bottom gives the empty stack at depth -1 for the "empty stack"
      // case.
      stack.PopState();
    } else {
      stack.InitStateStack(c.stack[0]);
      for (size_t i = 1; i < c.stack.size(); ++i) stack.PushState(c.stack[i]);
    }
    EXPECT_EQ(stack.GetTagValidityDepth(c.tag, c.state), c.depth);
  }
}

struct EndCase {
  const char* what;
  std::vector<KelpStateEnum> stack;
  _HTMLTag tag;
  int depth;
};

// Worked case, "</b> does not reach out of a cell". The search starts at Cell on top. Cell is
// neither B's state nor closed by </b>, and its priority is above Bold's, so the walk stops there
// and returns -1. Worked case, "</table> closes a nested table first": NestedTable names TABLE as
// its closing tag, so its index 5 is found before TableRows.
TEST(StateStack, EndTagValidityDepth) {
  const KelpStateEnum C = kelpStateContent, Bd = kelpStateBody;
  const EndCase cases[] = {
      {"</b> closes B", {C, Bd, kelpStateBold, kelpStateItalic}, B, 2},
      {"</b> without B", {C, Bd, kelpStateItalic}, B, -1},
      {"</a> closes a link through its closing tag", {C, Bd, kelpStateLink}, A,
       2},
      {"</table> closes the rows state",
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell},
       TABLE, 2},
      {"</table> closes a nested table first",
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell,
        kelpStateNestedTable},
       TABLE, 5},
      {"</b> does not reach out of a cell",
       {C, Bd, kelpStateBold, kelpStateTableRows, kelpStateTableRow,
        kelpStateTableCell},
       B, -1},
      {"</dl> after a term", {C, Bd, kelpStateDefListAfterTerm,
                              kelpStateDefinitionTerm},
       DL, 2},
      {"</head> ends the pre-scan", {kelpStateTitleScan}, HEAD, 0},
      {"</html> closes the title", {C, kelpStateTitle}, HTML, 1},
      {"</option> closes an option with value",
       {C, Bd, kelpStateForm, kelpStateSelect, kelpStateOptionWithValue},
       OPTION, 4},
      {"</frameset>", {C, kelpStateFrameset}, FRAMESET, 1},
      {"</noframes>", {C, C, kelpStateReserved8}, NOFRAMES, 2},
      {"</noframes> stops at an open inline element",
       {C, C, kelpStateReserved8, kelpStateBold}, NOFRAMES, -1},
      {"ignored tags have no end", {C, Bd, kelpStateIgnoredContent}, SCRIPT,
       -1},
      {"state-less tags have no end", {C, Bd}, SPAN, -1},
      {"</li> closes the innermost item",
       {C, Bd, kelpStateUnorderedList, kelpStateListItem, kelpStateListItem},
       LI, 4},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    CKelpStateStack stack;
    stack.InitStateStack(c.stack[0]);
    for (size_t i = 1; i < c.stack.size(); ++i) stack.PushState(c.stack[i]);
    EXPECT_EQ(stack.GetEndTagValidityDepth(c.tag), c.depth);
  }
}

}  // namespace

// ---- The searches against a plain model of the rules ----------------------
//
// The model reads the state table row by row, as the rules are written; the
// stack's searches read packed forms of the same table and stop early. Both
// must give the same depth for every tag on many stacks.
namespace {
namespace model {

using kelp::state_tables::kAnyContentTag;
using kelp::state_tables::kSpecialTagCount;
using kelp::state_tables::kStateTable;
using SM = CKelpStateManager;

// A state outside the table takes nothing. Otherwise the scan is the same as listTakesTag in the
// state-manager test.
bool TakesTag(KelpStateEnum state, int tag) {
  if (state < 0 || state >= kKelpStateCount) return false;
  for (int i = 0; i < kSpecialTagCount; ++i) {
    const _HTMLTag entry = kStateTable[state].special[i];
    if (entry == kelpHtmlTagNone) break;
    if (entry == tag) return true;
    if (entry == kAnyContentTag &&
        SM::htmlToFirstKelpState(static_cast<_HTMLTag>(tag)) >= kelpStateContent) {
      return true;
    }
  }
  return false;
}

// The zone runs from the top down until the first state whose priority exceeds the wanted state's.
// Inside the zone, an entry closed by a peer, or the same state marked no-self, moves the result
// just below it; the deepest such entry wins. Outside the zone, the same no-self state anywhere
// makes the result -1. An opaque wanted state keeps the top.
int Nesting(const std::vector<KelpStateEnum>& st, KelpStateEnum state) {
  const int top = static_cast<int>(st.size()) - 1;
  int result = top;
  const KelpPriorityEnum rank = SM::priority(state);
  if (rank == kelpPriorityOpaque) return result;
  bool inZone = true;
  for (int i = top; i >= 0; --i) {
    const KelpStateEnum e = st[i];
    if (SM::priority(e) > rank) inZone = false;
    const KelpNestEnum nest = SM::kelpNest(e);
    const bool sameNoSelf = e == state && nest == kelpNestNoSelf;
    if (inZone) {
      if (nest == kelpNestClosedByPeer || sameNoSelf) result = i - 1;
    } else if (sameNoSelf) {
      result = -1;
    }
  }
  return result;
}

int TagValidity(const std::vector<KelpStateEnum>& st, int tag,
                KelpStateEnum state) {
  const int d = Nesting(st, state);
  if (d < 0) return -1;
  // When the state at d does not take tags by the standard rules, only three things are accepted:
  // its own special list, the implied-body request (Content in a state whose text opens a body),
  // and SMALLSCREENIGNORE.
  const KelpStateEnum s = st[d];
  if (!SM::acceptTagStandard(s)) {
    if (TakesTag(s, tag) ||
        (SM::textAccept(s) == kelpTextOpensBody && state == kelpStateContent) ||
        tag == SMALLSCREENIGNORE) {
      return d;
    }
    return -1;
  }
  if (state >= kelpStateContent) return d;
  const KelpPriorityEnum rank = SM::priority(state);
  bool inZone = true;
  // For structural states, the search goes down from d. The state at d, or an in-zone state that
  // cascades to its container, returns its own index if it lists the tag. An in-place cascader
  // anywhere below returns d, so the tag stays on top. Example: INPUT under Form and a cell is
  // answered with 5.
  for (int i = d; i >= 0; --i) {
    const KelpStateEnum e = st[i];
    if (SM::priority(e) > rank) inZone = false;
    const KelpCascadeEnum cascade = SM::acceptanceCascades(e);
    const bool accepts = TakesTag(e, tag);
    if ((i == d || (inZone && cascade == kelpCascadeToContainer)) && accepts) {
      return i;
    }
    if (cascade == kelpCascadeInPlace && accepts) return d;
  }
  return -1;
}

// Tags with no state, and ignored content, have no end. Otherwise the walk goes from the top down:
// it returns the first entry that is the tag's state or names the tag as its closing tag, and
// stops at the first entry with a higher priority.
int EndTagValidity(const std::vector<KelpStateEnum>& st, int tag) {
  const KelpStateEnum s = SM::htmlToFirstKelpState(static_cast<_HTMLTag>(tag));
  if (s == kelpStateNone || s == kelpStateIgnoredContent) return -1;
  const KelpPriorityEnum rank = SM::priority(s);
  for (int i = static_cast<int>(st.size()) - 1; i >= 0; --i) {
    if (st[i] == s || SM::htmlEndTagType(st[i]) == tag) return i;
    if (SM::priority(st[i]) > rank) break;
  }
  return -1;
}

}  // namespace model
}  // namespace

TEST(StateStack, SearchesAgreeWithTheRulesOnManyStacks) {
  // A small linear congruential generator: the same stacks on every run.
  uint32_t seed = 12345;
  // A fixed seed with a linear congruential step, so every run builds the same 3000 stacks. The
  // high bits are used because the low bits of this generator cycle quickly.
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  // States that real pages stack most, drawn more often than the rest.
  const KelpStateEnum common[] = {
      kelpStateBody,      kelpStateTable,        kelpStateTableRows,
      kelpStateTableRow,  kelpStateTableCell,    kelpStateForm,
      kelpStateLink,      kelpStateAnchorName,   kelpStateBold,
      kelpStateFont,      kelpStateUnorderedList, kelpStateListItem,
      kelpStateDefList,   kelpStateParagraph,    kelpStateDivision,
      kelpStateSelect,    kelpStateContent,      kelpStateFrameset};
  for (int round = 0; round < 3000; ++round) {
    std::vector<KelpStateEnum> states;
    // Depth 1 to 12. The bottom is always Html or HtmlAfterHead; above it, two draws in three come
    // from the common list and the rest from any state, Reserved and Invalid included.
    const int depth = 1 + static_cast<int>(next(12));
    states.push_back(next(2) ? kelpStateHtml : kelpStateHtmlAfterHead);
    for (int i = 1; i < depth; ++i) {
      states.push_back(next(3) != 0
                           ? common[next(std::size(common))]
                           : static_cast<KelpStateEnum>(next(kKelpStateCount)));
    }
    CKelpStateStack stack;
    stack.InitStateStack(states[0]);
    for (size_t i = 1; i < states.size(); ++i) stack.PushState(states[i]);

    // The loop runs through kHtmlTagCount inclusive, so each round also checks one tag value just
    // past the table.
    for (int tag = 0; tag <= kHtmlTagCount; ++tag) {
      const auto t = static_cast<_HTMLTag>(tag);
      const KelpStateEnum first = CKelpStateManager::htmlToFirstKelpState(t);
      // ASSERT stops at the first disagreement, printing the round and tag needed to rebuild the
      // stack from the fixed seed.
      ASSERT_EQ(stack.GetTagValidityDepth(t, first),
                model::TagValidity(states, tag, first))
          << "round " << round << " tag " << tag;
      ASSERT_EQ(stack.GetEndTagValidityDepth(t), model::EndTagValidity(states, tag))
          << "round " << round << " tag " << tag;
    }
    // Any state with any tag, the implied-body request included.
    for (int s = 0; s < kKelpStateCount; s += 1 + static_cast<int>(next(4))) {
      const auto state = static_cast<KelpStateEnum>(s);
      const auto t = static_cast<_HTMLTag>(next(kHtmlTagCount + 1));
      ASSERT_EQ(stack.GetTagValidityDepth(t, state),
                model::TagValidity(states, t, state))
          << "round " << round << " state " << s << " tag " << t;
    }
  }
}

TEST(StateStack, SearchesTakeValuesOutsideTheTables) {
  const auto stack = StackOf({kelpStateHtml, kelpStateContent, kelpStateBody,
                              kelpStateForm, kelpStateBold});
  const std::vector<KelpStateEnum> states = {kelpStateHtml, kelpStateContent,
                                             kelpStateBody, kelpStateForm,
                                             kelpStateBold};
  // Tags and wanted states below zero, at the table end and far past it. Each pair must match the
  // model, and every such tag has no end position.
  const int tags[] = {-5, kHtmlTagCount, kHtmlTagCount + 1, 500, kelpHtmlTagUnknown};
  const int wanted[] = {-3, kKelpStateCount, kKelpStateCount + 10, 1000};
  for (int tag : tags) {
    for (int s : wanted) {
      const auto t = static_cast<_HTMLTag>(tag);
      const auto state = static_cast<KelpStateEnum>(s);
      EXPECT_EQ(stack->GetTagValidityDepth(t, state),
                model::TagValidity(states, tag, state))
          << tag << " " << s;
    }
    EXPECT_EQ(stack->GetEndTagValidityDepth(static_cast<_HTMLTag>(tag)), -1);
  }
  // A state value pushed from outside the table is read as an invalid row.
  const auto odd = StackOf({kelpStateHtml, kelpStateBody,
                            static_cast<KelpStateEnum>(90), kelpStateBold});
  const std::vector<KelpStateEnum> oddStates = {
      kelpStateHtml, kelpStateBody, static_cast<KelpStateEnum>(90), kelpStateBold};
  for (int tag = 0; tag < kHtmlTagCount; ++tag) {
    const auto t = static_cast<_HTMLTag>(tag);
    const KelpStateEnum first = CKelpStateManager::htmlToFirstKelpState(t);
    EXPECT_EQ(odd->GetTagValidityDepth(t, first),
              model::TagValidity(oddStates, tag, first))
        << tag;
  }
}
