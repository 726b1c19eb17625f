/*
 * Checks CKelpStateManager's static tables and its transition function against expectations
 * written out in the test. Each per-state column is compared with a hand-written row. The special
 * lists are read back tag by tag, and the compile-time special sets are checked against a direct
 * walk of kStateTable rows. The test also covers the tag-to-state maps and
 * KelpStateMachineNextState, where Next and ExpectStep turn one call into a (top, wanted, flag in)
 * to (result, flag out, action) check. No test shares state with another; each queries the static
 * manager directly.
 */
#include "state/CKelpStateManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SM = CKelpStateManager;

// Rows of the state table written out independently of the library's
// table: text, end byte, standard, cascade, nest, priority, closing tag.
struct ExpectedRow {
  KelpStateEnum state;
  // Compared in order with textAccept, kelpEndTagDelimited, acceptTagStandard, acceptanceCascades,
  // kelpNest and priority.
  int text, endByte, standard, cascade, nest, priority;
  // Compared with htmlEndTagType; kNo marks a state that no end tag names directly.
  _HTMLTag closing;
};

// Also the value that ends a special list in a kStateTable row: listTakesTag and listTakesState
// stop scanning at the first kNo entry.
constexpr _HTMLTag kNo = kelpHtmlTagNone;

// Row order is not used by the check, because each row names its own state. Only the row count is
// compared with kKelpStateCount, so keeping one row per state is up to whoever edits this table.
const ExpectedRow kExpectedRows[] = {
    {kelpStateNone, 0, 0, 0, 0, 0, 1, kNo},
    {kelpStateTitleScan, 0, 1, 0, 0, 0, 17, HEAD},
    {kelpStateTitle, 1, 1, 0, 0, 0, 17, HTML},
    {kelpStateHtml, 4, 0, 1, 0, 0, 17, HTML},
    {kelpStateHead, 0, 0, 0, 0, 0, 17, kNo},
    {kelpStateHtmlAfterHead, 4, 0, 1, 0, 0, 17, HTML},
    {kelpStateBody, 1, 0, 1, 0, 0, 17, kNo},
    {kelpStateFrameset, 0, 0, 0, 0, 1, 17, FRAMESET},
    {kelpStateReserved8, 1, 0, 1, 0, 0, 1, kNo},
    {kelpStateListItem, 1, 0, 1, 0, 0, 10, kNo},
    {kelpStateDefinitionData, 1, 0, 1, 0, 0, 10, kNo},
    {kelpStateDefinitionTerm, 1, 0, 1, 0, 0, 10, kNo},
    {kelpStateOptionText, 3, 1, 0, 0, 1, 11, kNo},
    {kelpStateOptionWithValue, 1, 1, 0, 0, 1, 11, OPTION},
    {kelpStateSelect, 0, 1, 0, 2, 0, 11, kNo},
    {kelpStateButtonLabel, 1, 1, 0, 0, 1, 0, kNo},
    {kelpStateTextArea, 2, 1, 0, 0, 1, 11, kNo},
    {kelpStateCaption, 1, 1, 1, 0, 0, 14, kNo},
    {kelpStateTableRow, 0, 1, 0, 2, 1, 14, kNo},
    {kelpStateTableCell, 1, 1, 1, 0, 1, 13, kNo},
    {kelpStateEmptyElement, 1, 0, 1, 0, 0, 1, kNo},
    {kelpStateContent, 1, 0, 1, 0, 0, 1, kNo},
    {kelpStateBlockQuote, 1, 1, 1, 0, 0, 5, kNo},
    {kelpStateDivision, 1, 0, 1, 0, 0, 6, kNo},
    {kelpStateCenter, 1, 0, 1, 0, 0, 2, kNo},
    {kelpStateParagraph, 1, 0, 1, 0, 0, 2, kNo},
    {kelpStatePlainText, 2, 0, 1, 0, 0, 7, kNo},
    {kelpStatePreformatted, 2, 1, 1, 0, 0, 7, kNo},
    {kelpStateDirList, 0, 1, 0, 2, 0, 10, kNo},
    {kelpStateMenuList, 0, 1, 0, 2, 0, 10, kNo},
    {kelpStateOrderedList, 0, 1, 0, 2, 0, 10, kNo},
    {kelpStateUnorderedList, 0, 1, 0, 2, 0, 10, kNo},
    {kelpStateDefList, 0, 1, 0, 2, 0, 10, DL},
    // Decided: a DL closed after a term ends with an end byte as well.
    {kelpStateDefListAfterTerm, 0, 1, 0, 2, 0, 10, DL},
    {kelpStateHeading1, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateHeading2, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateHeading3, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateHeading4, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateHeading5, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateHeading6, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateCite, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateCode, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateReserved42, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateEmphasis, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateKeyboard, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateSample, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateStrong, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateVariable, 1, 1, 1, 0, 0, 5, kNo},
    {kelpStateFont, 1, 0, 1, 0, 0, 3, kNo},
    {kelpStateAnchorName, 1, 0, 1, 0, 2, 8, A},
    {kelpStateLink, 1, 1, 1, 0, 2, 8, A},
    {kelpStateBold, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateBig, 1, 0, 1, 0, 0, 3, kNo},
    {kelpStateItalic, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateStrike, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateSmall, 1, 0, 1, 0, 0, 3, kNo},
    {kelpStateSubscript, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateSuperscript, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateTeletype, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateUnderline, 1, 1, 1, 0, 0, 4, kNo},
    {kelpStateAddress, 1, 1, 1, 0, 0, 9, kNo},
    {kelpStateForm, 1, 1, 1, 1, 2, 12, kNo},
    {kelpStateTable, 0, 1, 0, 2, 1, 15, TABLE},
    {kelpStateTableRows, 0, 1, 0, 2, 1, 15, TABLE},
    {kelpStateNestedTable, 1, 0, 1, 0, 0, 16, TABLE},
    {kelpStateIgnoredContent, 0, 0, 0, 0, 0, 16, kNo},
    {kelpStateInvalid, 0, 0, 0, 0, 0, 16, kNo},
};

TEST(StateTable, EveryRowMatches) {
  // Asserted first so that a missing or extra row stops the test before the loop compares a
  // partial table.
  ASSERT_EQ(std::size(kExpectedRows), static_cast<size_t>(kKelpStateCount));
  for (const ExpectedRow& row : kExpectedRows) {
    // Labels every failure below with the state's enum value, since one row feeds seven
    // expectations.
    SCOPED_TRACE(row.state);
    EXPECT_EQ(SM::textAccept(row.state), row.text);
    EXPECT_EQ(SM::kelpEndTagDelimited(row.state), row.endByte);
    EXPECT_EQ(SM::acceptTagStandard(row.state), row.standard);
    EXPECT_EQ(SM::acceptanceCascades(row.state), row.cascade);
    EXPECT_EQ(SM::kelpNest(row.state), row.nest);
    EXPECT_EQ(SM::priority(row.state), row.priority);
    EXPECT_EQ(SM::htmlEndTagType(row.state), row.closing);
  }
}

// Special lists, read back through acceptTagSpecial: the tags a state
// takes by name among all 97 tags.
std::vector<_HTMLTag> AcceptedTags(KelpStateEnum state) {
  // The walk goes through tag values 0 to kHtmlTagCount-1 in order, so the vector comes out sorted
  // by enum value. The expected vectors in the tests must list their tags in that same order for
  // the equality checks to hold.
  std::vector<_HTMLTag> tags;
  for (int t = 0; t < kHtmlTagCount; ++t) {
    if (SM::acceptTagSpecial(state, static_cast<_HTMLTag>(t))) {
      tags.push_back(static_cast<_HTMLTag>(t));
    }
  }
  return tags;
}

bool IsContentTag(_HTMLTag t) {
  return SM::htmlToFirstKelpState(t) >= kelpStateContent;
}

TEST(StateTable, SpecialListsByName) {
  using V = std::vector<_HTMLTag>;
  EXPECT_EQ(AcceptedTags(kelpStateTitleScan), (V{TITLE}));
  EXPECT_EQ(AcceptedTags(kelpStateFrameset), (V{NOFRAMES}));
  EXPECT_EQ(AcceptedTags(kelpStateSelect), (V{OPTION}));
  EXPECT_EQ(AcceptedTags(kelpStateTableRow), (V{TD, TH}));
  EXPECT_EQ(AcceptedTags(kelpStateDefList), (V{DD, DT}));
  EXPECT_EQ(AcceptedTags(kelpStateDefListAfterTerm), (V{DD, DT}));
  EXPECT_EQ(AcceptedTags(kelpStateForm), (V{FORM, INPUT, SELECT, TEXTAREA}));
  EXPECT_EQ(AcceptedTags(kelpStateTable), (V{CAPTION, TD, TH, TR}));
  EXPECT_EQ(AcceptedTags(kelpStateTableRows), (V{TD, TH, TR}));
  for (KelpStateEnum list : {kelpStateDirList, kelpStateMenuList,
                             kelpStateOrderedList, kelpStateUnorderedList}) {
    // All four list kinds share one list, so a nested list, a DL or an IMG goes directly into a
    // list, while LI opens an item.
    EXPECT_EQ(AcceptedTags(list), (V{DIR, DL, IMG, LI, MENU, OL, UL}));
  }
  // A body lists no special tags at all; its acceptance comes from the standard and cascade
  // columns instead.
  EXPECT_TRUE(AcceptedTags(kelpStateBody).empty());
  EXPECT_TRUE(AcceptedTags(kelpStateInvalid).empty());
}

TEST(StateTable, AnyContentEntryTakesEveryContentTag) {
  // HTML, HEAD and HTML-after-HEAD list the any-content entry besides
  // their named tags.
  const struct {
    KelpStateEnum state;
    std::vector<_HTMLTag> named;
  } cases[] = {
      {kelpStateHtml, {BASE, BASEFONT, BODY, HEAD, ISINDEX, META}},
      {kelpStateHead, {BASE, BASEFONT, BODY, ISINDEX, META}},
      {kelpStateHtmlAfterHead, {BODY, FRAMESET}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    std::vector<_HTMLTag> expected;
    // Builds the expected list in enum order: a tag is included when it is named, is a content
    // tag, or is BLINK.
    for (int t = 0; t < kHtmlTagCount; ++t) {
      const auto tag = static_cast<_HTMLTag>(t);
      bool named = false;
      for (_HTMLTag n : c.named) named = named || n == tag;
      // BLINK is the any-content entry itself: the implied-body request
      // passes it.
      if (named || IsContentTag(tag) || tag == BLINK) expected.push_back(tag);
    }
    EXPECT_EQ(AcceptedTags(c.state), expected);
  }
  // B is a content tag, so HEAD takes it through the any-content entry. TITLE is neither named nor
  // content. kelpHtmlTagNone is the list terminator and must never match as a tag.
  EXPECT_TRUE(SM::acceptTagSpecial(kelpStateHead, B));
  EXPECT_FALSE(SM::acceptTagSpecial(kelpStateHead, TITLE));
  EXPECT_FALSE(SM::acceptTagSpecial(kelpStateHead, kelpHtmlTagNone));
}

// A wanted state is taken when some listed tag's first state equals it, or when the row has the
// any-content entry and the state is content or later (see listTakesState). Html takes Head
// through HEAD and takes Content and IgnoredContent through any-content. It does not take Frameset
// because FRAMESET is named only after HEAD. Frameset takes Reserved8 because NOFRAMES maps there.
TEST(StateTable, AcceptStateSpecial) {
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateTitleScan, kelpStateTitle));
  EXPECT_FALSE(SM::acceptStateSpecial(kelpStateTitleScan, kelpStateBody));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateHtml, kelpStateHead));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateHtml, kelpStateContent));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateHtml, kelpStateIgnoredContent));
  EXPECT_FALSE(SM::acceptStateSpecial(kelpStateHtml, kelpStateFrameset));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateHtmlAfterHead, kelpStateFrameset));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateFrameset, kelpStateReserved8));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateTable, kelpStateCaption));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateTable, kelpStateTableCell));
  EXPECT_FALSE(SM::acceptStateSpecial(kelpStateTableRows, kelpStateCaption));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateUnorderedList, kelpStateListItem));
  EXPECT_TRUE(SM::acceptStateSpecial(kelpStateUnorderedList, kelpStateDefList));
  // List rows carry no any-content entry, so an inline state such as Bold is not taken by name;
  // ImpliedListItem covers what happens instead.
  EXPECT_FALSE(SM::acceptStateSpecial(kelpStateUnorderedList, kelpStateBold));
  EXPECT_FALSE(SM::acceptStateSpecial(kelpStateBody, kelpStateBold));
}

// The special lists are answered from sets built at compile time; they
// must agree with the lists read entry by entry, for every state and tag
// and for values outside both tables.
TEST(StateTable, SpecialSetsAgreeWithTheLists) {
  using kelp::state_tables::kAnyContentTag;
  using kelp::state_tables::kSpecialTagCount;
  using kelp::state_tables::kStateTable;
  // Reference reading of one row: scan up to kSpecialTagCount entries or the first kNo. A tag
  // matches by value, or through the any-content entry when its first state is content or later.
  const auto listTakesTag = [](int state, int tag) {
    const auto& row = kStateTable[state];
    for (int i = 0; i < kSpecialTagCount && row.special[i] != kNo; ++i) {
      if (row.special[i] == tag) return true;
      if (row.special[i] == kAnyContentTag &&
          SM::htmlToFirstKelpState(static_cast<_HTMLTag>(tag)) >= kelpStateContent) {
        return true;
      }
    }
    return false;
  };
  // Reference for acceptStateSpecial. There is no upper bound on wanted, so in a row with the
  // any-content entry, values such as 90 or 5000 count as content and are expected to be taken.
  const auto listTakesState = [](int state, int wanted) {
    const auto& row = kStateTable[state];
    for (int i = 0; i < kSpecialTagCount && row.special[i] != kNo; ++i) {
      if (SM::htmlToFirstKelpState(row.special[i]) == wanted) return true;
      if (row.special[i] == kAnyContentTag && wanted >= kelpStateContent) return true;
    }
    return false;
  };
  for (int s = 0; s < kKelpStateCount; ++s) {
    const auto state = static_cast<KelpStateEnum>(s);
    // Runs t from -2 to kHtmlTagCount+2, giving five values outside the tag range. The expectation
    // is false for each of them, whatever the row lists.
    for (int t = -2; t < kHtmlTagCount + 3; ++t) {
      EXPECT_EQ(SM::acceptTagSpecial(state, static_cast<_HTMLTag>(t)) != 0,
                t >= 0 && t < kHtmlTagCount && listTakesTag(s, t))
          << s << " " << t;
    }
    for (int w : {-1, 0, 1, 5, 20, 21, 40, 65, 66, 67, 90, 5000}) {
      EXPECT_EQ(SM::acceptStateSpecial(state, static_cast<KelpStateEnum>(w)) != 0,
                listTakesState(s, w))
          << s << " " << w;
    }
    // The unknown-tag value is expected to be refused by every state, including rows that carry
    // the any-content entry.
    EXPECT_FALSE(SM::acceptTagSpecial(state, kelpHtmlTagUnknown));
  }
  // A state outside the table reads as the invalid row: it takes nothing.
  for (int s : {-1, kKelpStateCount, 1000}) {
    const auto state = static_cast<KelpStateEnum>(s);
    EXPECT_FALSE(SM::acceptTagSpecial(state, B));
    EXPECT_FALSE(SM::acceptStateSpecial(state, kelpStateContent));
    EXPECT_FALSE(SM::acceptStateSpecial(state, static_cast<KelpStateEnum>(100)));
  }
}

// For each tag here, the first state and the unique state agree. AREA, SPAN, TBODY and NOSCRIPT
// map to kelpStateNone both ways, and several tags share one state, such as TD, TH, THEAD and
// TFOOT all mapping to TableCell.
TEST(TagTable, FirstAndUniqueStates) {
  const struct {
    _HTMLTag tag;
    KelpStateEnum first;
  } cases[] = {
      {AREA, kelpStateNone},         {SPAN, kelpStateNone},
      {TBODY, kelpStateNone},        {NOSCRIPT, kelpStateNone},
      {TITLE, kelpStateTitle},       {HEAD, kelpStateHead},
      {BODY, kelpStateBody},         {LI, kelpStateListItem},
      {DD, kelpStateDefinitionData}, {DT, kelpStateDefinitionTerm},
      {OPTION, kelpStateOptionText}, {SELECT, kelpStateSelect},
      {TEXTAREA, kelpStateTextArea}, {CAPTION, kelpStateCaption},
      {TR, kelpStateTableRow},       {TD, kelpStateTableCell},
      {TH, kelpStateTableCell},      {THEAD, kelpStateTableCell},
      {TFOOT, kelpStateTableCell},   {INPUT, kelpStateEmptyElement},
      {META, kelpStateEmptyElement}, {BR, kelpStateContent},
      {IMG, kelpStateContent},       {HR, kelpStateContent},
      {P, kelpStateParagraph},       {XMP, kelpStatePreformatted},
      {LISTING, kelpStatePreformatted}, {PLAINTEXT, kelpStatePlainText},
      {DFN, kelpStateItalic},        {I, kelpStateItalic},
      {S, kelpStateStrike},          {A, kelpStateAnchorName},
      {FORM, kelpStateForm},         {VAR, kelpStateVariable},
      {SCRIPT, kelpStateIgnoredContent},
      {SMALLSCREENIGNORE, kelpStateIgnoredContent},
      // Decided: NOFRAMES asks for the reserved state 8.
      {NOFRAMES, kelpStateReserved8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(SM::htmlToFirstKelpState(c.tag), c.first);
    EXPECT_EQ(SM::htmlToKelpUniqueState(c.tag), c.first);
  }
  const struct {
    _HTMLTag tag;
    KelpStateEnum first;
  } shared[] = {{DL, kelpStateDefList},
                {FRAMESET, kelpStateFrameset},
                {HTML, kelpStateHtml},
                {TABLE, kelpStateTable}};
  // For these four tags, htmlToKelpUniqueState is expected to answer kelpStateInvalid, while
  // htmlToFirstKelpState still gives the state the tag opens.
  for (const auto& c : shared) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(SM::htmlToFirstKelpState(c.tag), c.first);
    EXPECT_EQ(SM::htmlToKelpUniqueState(c.tag), kelpStateInvalid);
  }
  EXPECT_EQ(SM::htmlToFirstKelpState(kelpHtmlTagNone), kelpStateNone);
  EXPECT_EQ(SM::htmlToFirstKelpState(kelpHtmlTagUnknown), kelpStateNone);
}

// Reserved42 and Invalid are entered only by pushing them directly; no tag maps to them through
// the first-state table.
TEST(TagTable, NoTagEntersTheUnusedStates) {
  for (int t = 0; t < kHtmlTagCount; ++t) {
    const KelpStateEnum s = SM::htmlToFirstKelpState(static_cast<_HTMLTag>(t));
    EXPECT_NE(s, kelpStateReserved42);
    EXPECT_NE(s, kelpStateInvalid);
  }
}

// The boundary sits between EmptyElement and Content. Invalid, the last state, counts as
// content-like, while None, the first state, does not.
TEST(StateTable, ContentStatesStartAt21) {
  EXPECT_FALSE(SM::stateIsFromTagInStuff(kelpStateEmptyElement));
  EXPECT_TRUE(SM::stateIsFromTagInStuff(kelpStateContent));
  EXPECT_TRUE(SM::stateIsFromTagInStuff(kelpStateInvalid));
  EXPECT_FALSE(SM::stateIsFromTagInStuff(kelpStateNone));
}

// One transition step, with the flag and action as results.
struct Step {
  KelpStateEnum result;
  unsigned char again;
  PushOrPopEnum action;
};

// The action starts as pop, so if the function leaves it unwritten, the step reads as a pop. For
// pops, ExpectStep skips the result check.
Step Next(KelpStateEnum top, KelpStateEnum wanted, unsigned char again) {
  PushOrPopEnum action = pushOrPopPop;
  const KelpStateEnum r =
      SM::KelpStateMachineNextState(top, wanted, &again, &action);
  return {r, again, action};
}

void ExpectStep(const Step& got, KelpStateEnum result, unsigned char again,
                PushOrPopEnum action) {
  EXPECT_EQ(got.action, action);
  EXPECT_EQ(got.again, again);
  // A pop leaves the result unchecked, so the result passed in pop cases below only documents the
  // case.
  if (action != pushOrPopPop) {
    EXPECT_EQ(got.result, result);
  }
}

TEST(NextState, ImpliedBody) {
  ExpectStep(Next(kelpStateHtml, kelpStateBold, 0), kelpStateContent, 1,
             pushOrPopChange);
  ExpectStep(Next(kelpStateHtmlAfterHead, kelpStateContent, 0),
             kelpStateContent, 1, pushOrPopChange);
  ExpectStep(Next(kelpStateContent, kelpStateBold, 1), kelpStateBody, 0,
             pushOrPopPush);
  // A content placeholder reached without the flag changes nothing.
  ExpectStep(Next(kelpStateContent, kelpStateBold, 0), kelpStateContent, 0,
             pushOrPopChange);
  // Ignored content opens no body.
  ExpectStep(Next(kelpStateHtml, kelpStateIgnoredContent, 0), kelpStateHtml, 0,
             pushOrPopChange);
}

TEST(NextState, DocumentStructure) {
  for (KelpStateEnum wanted : {kelpStateTitle, kelpStateBody,
                               kelpStateFrameset, kelpStateReserved8}) {
    SCOPED_TRACE(wanted);
    // The state of the test is only that rule 2 applies through the flag.
    ExpectStep(Next(kelpStateHead, wanted, 1), kelpStateContent, 0,
               pushOrPopChange);
  }
  ExpectStep(Next(kelpStateTitleScan, kelpStateTitle, 0), kelpStateContent, 0,
             pushOrPopChange);
  // Each structural pair here ends in a change: TitleScan with Title, Html with Body and Frameset
  // with Reserved8 change to Content, while Html with Head changes to HtmlAfterHead.
  ExpectStep(Next(kelpStateHtml, kelpStateBody, 0), kelpStateContent, 0,
             pushOrPopChange);
  ExpectStep(Next(kelpStateHtml, kelpStateHead, 0), kelpStateHtmlAfterHead, 0,
             pushOrPopChange);
  ExpectStep(Next(kelpStateFrameset, kelpStateReserved8, 0), kelpStateContent,
             0, pushOrPopChange);
  // Not listed and no flag: nothing changes.
  ExpectStep(Next(kelpStateBody, kelpStateBody, 0), kelpStateBody, 0,
             pushOrPopChange);
}

TEST(NextState, DefinitionLists) {
  // DD
  ExpectStep(Next(kelpStateDefListAfterTerm, kelpStateDefinitionData, 0),
             kelpStateDefList, 0, pushOrPopChange);
  // The three DD steps form one sequence. In DefList with no flag, the step pushes DefinitionTerm
  // and raises the flag. DefinitionTerm with the flag then pops and keeps the flag. Back on
  // DefList with the flag, the step changes to DefList and clears the flag.
  ExpectStep(Next(kelpStateDefList, kelpStateDefinitionData, 0),
             kelpStateDefinitionTerm, 1, pushOrPopPush);
  ExpectStep(Next(kelpStateDefinitionTerm, kelpStateDefinitionData, 1),
             kelpStateDefinitionTerm, 1, pushOrPopPop);
  ExpectStep(Next(kelpStateDefList, kelpStateDefinitionData, 1),
             kelpStateDefList, 0, pushOrPopChange);
  // DT, the mirror image
  ExpectStep(Next(kelpStateDefList, kelpStateDefinitionTerm, 0),
             kelpStateDefListAfterTerm, 0, pushOrPopChange);
  ExpectStep(Next(kelpStateDefListAfterTerm, kelpStateDefinitionTerm, 0),
             kelpStateDefinitionData, 1, pushOrPopPush);
  ExpectStep(Next(kelpStateDefinitionData, kelpStateDefinitionTerm, 1),
             kelpStateDefinitionData, 1, pushOrPopPop);
  ExpectStep(Next(kelpStateDefListAfterTerm, kelpStateDefinitionTerm, 1),
             kelpStateDefListAfterTerm, 0, pushOrPopChange);
}

TEST(NextState, Tables) {
  ExpectStep(Next(kelpStateTable, kelpStateCaption, 0), kelpStateTableRows, 0,
             pushOrPopChange);
  ExpectStep(Next(kelpStateTable, kelpStateTableRow, 0), kelpStateTableRows, 0,
             pushOrPopChange);
  ExpectStep(Next(kelpStateTableRows, kelpStateTableRow, 0), kelpStateTableRows,
             0, pushOrPopChange);
  ExpectStep(Next(kelpStateTable, kelpStateTableCell, 0), kelpStateTableRows, 1,
             pushOrPopChange);
  ExpectStep(Next(kelpStateTableRows, kelpStateTableCell, 1),
             kelpStateTableRow, 0, pushOrPopPush);
  ExpectStep(Next(kelpStateTableRow, kelpStateTableCell, 0), kelpStateTableRow,
             0, pushOrPopChange);
}

TEST(NextState, ImpliedListItem) {
  for (KelpStateEnum top :
       {kelpStateUnorderedList, kelpStateOrderedList, kelpStateDirList,
        kelpStateMenuList, kelpStateListItem, kelpStateDefinitionData,
        kelpStateDefinitionTerm}) {
    SCOPED_TRACE(top);
    // Inside a list or an item, any content-like wanted state pushes an implied ListItem, while
    // IgnoredContent leaves the top as it is.
    ExpectStep(Next(top, kelpStateBold, 0), kelpStateListItem, 0,
               pushOrPopPush);
    ExpectStep(Next(top, kelpStateContent, 0), kelpStateListItem, 0,
               pushOrPopPush);
    ExpectStep(Next(top, kelpStateIgnoredContent, 0), top, 0, pushOrPopChange);
  }
  for (KelpStateEnum top : {kelpStateDefList, kelpStateDefListAfterTerm}) {
    // Definition lists do not imply an item for inline content; the top is left unchanged.
    ExpectStep(Next(top, kelpStateBold, 0), top, 0, pushOrPopChange);
  }
  // A structural tag in a list implies nothing.
  ExpectStep(Next(kelpStateUnorderedList, kelpStateListItem, 0),
             kelpStateUnorderedList, 0, pushOrPopChange);
}

}  // namespace
