/*
 * Checks the head-section translators. An ignored translator opens the state listed for its HTML
 * tag, accepts any attributes and writes no bytes. A title translator likewise writes nothing but
 * opens the title state. A history-text translator writes its text as a record.
 */
#include "tags/HeadTags.h"

#include <gtest/gtest.h>

#include "state/CKelpStateManager.h"
#include "tags_helpers.h"

namespace {

using HeadTagsTest = TagTest;

TEST_F(HeadTagsTest, IgnoredTranslatorStates) {
  struct Case {
    _HTMLTag html;
    KelpStateEnum state;
  };
  const Case cases[] = {
      {TABLE, kelpStateNestedTable},        // only made inside a table
      {TITLE, kelpStateIgnoredContent},     // only made in the main pass
      {kelpHtmlTagNone, kelpStateContent},  // the implied-body placeholder
      {SCRIPT, kelpStateIgnoredContent},
      {STYLE, kelpStateIgnoredContent},
      {SMALLSCREENIGNORE, kelpStateIgnoredContent},
      {SPAN, kelpStateNone},
      {NOSCRIPT, kelpStateNone},
      {ISINDEX, kelpStateEmptyElement},
      {THEAD, kelpStateTableCell},
      {TFOOT, kelpStateTableCell},
      {HTML, kelpStateHtml},
      {HEAD, kelpStateHead},
      {FRAMESET, kelpStateFrameset},
      {CENTER, kelpStateCenter},
      {DIV, kelpStateDivision},
  };
  for (const Case& c : cases) {
    CIgnoredTag tag(c.html, kelpTagIgnore, &e);
    EXPECT_EQ(tag.GetFirstKelpState(nullptr), c.state) << c.html;
    // Pack returns 1 for every case even though attributes are present, and the shared output
    // stays empty through the whole loop.
    EXPECT_EQ(Pack(tag, " a=b"), 1);
  }
  // NOFRAMES keeps whatever the tag table asks for.
  CIgnoredTag noframes(NOFRAMES, kelpTagIgnore, &e);
  // NOFRAMES is compared against the state manager's own table rather than against a fixed state.
  EXPECT_EQ(noframes.GetFirstKelpState(nullptr),
            CKelpStateManager::htmlToFirstKelpState(NOFRAMES));
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(HeadTagsTest, TitleWritesNothingAndOpensTheTitleState) {
  CTitleTag title(TITLE, kelpTagIgnore, &e);
  EXPECT_EQ(title.GetFirstKelpState(nullptr), kelpStateTitle);
  EXPECT_EQ(Pack(title, " lang=en"), 1);
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(HeadTagsTest, HistoryTextRecord) {
  char text[] = "Back";
  CHistoryListTextTag history(kelpHtmlTagNone, kelpTagHistoryListText, &e,
                              text);
  EXPECT_EQ(Pack(history, nullptr), 1);
  CHistoryListTextTag empty(kelpHtmlTagNone, kelpTagHistoryListText, &e,
                            nullptr);
  EXPECT_EQ(Pack(empty, nullptr), 1);
  // Each record is 0x01, 24, the text and a NUL. A null text gives the same record with only the
  // NUL, so the two records take ten bytes.
  EXPECT_EQ(Out(), (Bytes{0x01, 24, 'B', 'a', 'c', 'k', 0, 0x01, 24, 0}));
}

}  // namespace
