// The dispatcher, observed through tokenizer passes over small pages: the
// bytes it writes when elements open and close and the states it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelpEncoder/state/pass_driver.h"
#include "state/CKelpStateStack.h"

namespace {

using States = std::vector<KelpStateEnum>;
constexpr KelpStateEnum C = kelpStateContent;
constexpr KelpStateEnum Bd = kelpStateBody;

struct PageCase {
  const char* html;
  std::string bytes;  // main pass output
};

class DispatchTest : public ::testing::Test {
 protected:
  void ExpectPages(const std::vector<PageCase>& cases) {
    for (const PageCase& c : cases) {
      SCOPED_TRACE(c.html);
      ASSERT_EQ(pass.Pass(c.html), 0);
      EXPECT_EQ(pass.Output(), c.bytes);
    }
  }
  PassDriver pass;
};

TEST_F(DispatchTest, InlineAndBlockBoundaries) {
  ExpectPages({
      {"<b>a</b> b<br>c", Bytes("\x01\x05" "a\x00 b\x0D" "c")},
      // Closing a phrase keeps the next space, closing a heading drops it.
      {"<i>x</i> y", Bytes("\x01\x06x\x00 y")},
      {"<h1>x</h1> y", Bytes("\x01\x0A\x00x\x00y")},
      // A block start takes back the space before it.
      // A quotation keeps the spaces around it.
      {"a <blockquote>b</blockquote> c",
       Bytes("a \x01\x10" "b\x00 c")},
      {"<pre>a  b</pre>c", Bytes("\x01\x14" "a  b\x00\x0C" "c")},
      {"x<pre>y</pre>", Bytes("x\x0C\x01\x14y\x00\x0C")},
  });
}

TEST_F(DispatchTest, CenterDivAndParagraphAlignment) {
  ExpectPages({
      // The restore record's paragraph break replaces CENTER's line break.
      {"<center>a</center>b", Bytes("\x01\x08\x01" "a\x0C\x01\x08\x00" "b")},
      // An inner CENTER restores the same alignment: line break only.
      {"<center>a<center>b</center>c</center>d",
       Bytes("\x01\x08\x01" "ab\x0D" "c\x0C\x01\x08\x00" "d")},
      {"<div>a</div>b", Bytes("a\x0C" "b")},
      {"<div align=right>a</div>b",
       Bytes("\x01\x08\x02" "a\x0C\x01\x08\x00" "b")},
      {"<p>a</p>b", Bytes("a\x0C" "b")},
      {"a<p align=center>b</p>c",
       Bytes("a\x0C\x01\x08\x01" "b\x0C\x01\x08\x00\x0C" "c")},
      // A P that closes an aligned one opens what its own ALIGN says, or
      // the alignment around both: not the one its translator was made in.
      {"<p align=center>a<p>b", Bytes("\x01\x08\x01" "a\x0C" "b")},
      {"<p align=center>a<p align=center>b", Bytes("\x01\x08\x01" "a\x0C" "b")},
      {"<div align=right><p align=right>a</p>b</div>",
       Bytes("\x01\x08\x02" "a\x0C" "b\x0C\x01\x08\x00")},
  });
}

TEST_F(DispatchTest, StrayParagraphEnd) {
  ExpectPages({
      {"a</p>b", Bytes("a\x0C" "b")},
      {"<b>x</p>y", Bytes("\x01\x05x\x0Cy")},
      {"<script>a</p>b</script>c", "c"},
  });
  // In the pre-scan nothing accepts a paragraph.
  ASSERT_EQ(pass.Pass("</p><title>T</title>", kelpStateTitleScan), 0);
  EXPECT_EQ(pass.Output(), Bytes("T\x00"));
}

TEST_F(DispatchTest, IgnoredContent) {
  ExpectPages({
      {"<script>a</b>c</script>d", "d"},
      {"x<style>p { }</style> y", "xy"},
      {"<title>Not here</title>t", "t"},
      // A second ignored element takes over the closing tag.
      {"<script>1<smallscreenignore>2</smallscreenignore>3</script>4"
       "</smallscreenignore>5",
       "5"},
      // Tags without a state leave their content alone.
      {"<span>a</span><noscript>b</noscript>", "ab"},
  });
}

TEST_F(DispatchTest, Tables) {
  ExpectPages({
      {"<table><tr><td>a<tr><td>b</table>",
       Bytes("\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "a\x00\x00"
             "\x01\x30\x00\x01\x32\x00" "b\x00\x00\x00")},
      // A cell without a row implies the row record.
      {"<table><td>a</table>",
       Bytes("\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "a\x00\x00\x00")},
      // A table in a cell is flattened: its own structure is dropped.
      {"<table><td><table><td>x</table>y</table>",
       Bytes("\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "xy\x00\x00\x00")},
  });
}

TEST_F(DispatchTest, Lists) {
  ExpectPages({
      {"<ul><li>a<li>b</ul>c",
       Bytes("\x01\x1B\x00\x01\x1E" "a\x01\x1E" "b\x00" "c")},
      // Text and B directly inside a list are not accepted.
      {"<ul>x<b>y</b></ul>", Bytes("\x01\x1B\x00\x00")},
      // Every DL ends with exactly one end byte.
      {"<dl><dt>a</dl>", Bytes("\x01\x1C\x01\x1F" "a\x00")},
      {"<dl><dt>a<dd>b</dl>", Bytes("\x01\x1C\x01\x1F" "a\x01\x20" "b\x00")},
      // A DD after no DT implies a term (written as a list item).
      {"<dl><dd>x</dl>", Bytes("\x01\x1C\x01\x1E\x01\x20" "x\x00")},
      // Two DTs imply a definition between them.
      {"<dl><dt>a<dt>b</dl>",
       Bytes("\x01\x1C\x01\x1F" "a\x01\x20\x01\x1F" "b\x00")},
  });
}

TEST_F(DispatchTest, FontAndSizeRestores) {
  ExpectPages({
      {"<font size=+1 color=red>a</font>b",
       Bytes("\x01\x04\x04\x01\x02\xFF\x00\x00" "a"
             "\x01\x04\x03\x01\x02\x00\x00\x00" "b")},
      {"<font color=red>a</font>b",
       Bytes("\x01\x02\xFF\x00\x00" "a\x01\x02\x00\x00\x00" "b")},
      {"<font size=3>a</font> b", Bytes("a b")},
      {"<big>a</big>b", Bytes("\x01\x04\x04" "a\x01\x04\x03" "b")},
      {"<small>a<small>b</small></small>c",
       Bytes("\x01\x04\x02" "a\x01\x04\x01" "b\x01\x04\x02\x01\x04\x03" "c")},
  });
}

TEST_F(DispatchTest, WorkedSequences) {
  const struct {
    const char* html;
    KelpStateEnum bottom;
    States stack;
  } cases[] = {
      {"<b>", kelpStateHtml, {C, Bd, kelpStateBold}},
      {"<head>", kelpStateHtml, {kelpStateHtmlAfterHead, kelpStateHead}},
      {"<head><body>", kelpStateHtml, {kelpStateHtmlAfterHead, C, Bd}},
      {"<title>", kelpStateTitleScan, {C, kelpStateTitle}},
      {"<body><dl><dd>", kelpStateHtml,
       {C, Bd, kelpStateDefList, kelpStateDefinitionData}},
      {"<body><table><td>", kelpStateHtml,
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell}},
      {"<ul><li><b>x</b>", kelpStateHtml,
       {C, Bd, kelpStateUnorderedList, kelpStateListItem, kelpStateListItem}},
      {"<table><caption>c", kelpStateHtml,
       {C, Bd, kelpStateTableRows, kelpStateCaption}},
      {"<table><td><table>", kelpStateHtml,
       {C, Bd, kelpStateTableRows, kelpStateTableRow, kelpStateTableCell,
        kelpStateNestedTable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    ASSERT_EQ(pass.Pass(c.html, c.bottom), 0);
    EXPECT_EQ(pass.Stack(), c.stack);
  }
}

TEST_F(DispatchTest, ReadyStackImpliesListItemForImage) {
  ASSERT_EQ(pass.Pass("<body><ul>"), 0);
  EXPECT_EQ(pass.enc.ReadyStackForState(C, IMG), 0);
  EXPECT_EQ(pass.Stack(),
            (States{C, Bd, kelpStateUnorderedList, kelpStateListItem}));
  // BR is not in a list's special list: refused, nothing changes.
  ASSERT_EQ(pass.Pass("<body><ul>"), 0);
  EXPECT_EQ(pass.enc.ReadyStackForState(C, BR), 1);
  EXPECT_EQ(pass.Stack(), (States{C, Bd, kelpStateUnorderedList}));
}

TEST_F(DispatchTest, BodyEndEndsThePassWithoutHead) {
  ASSERT_EQ(pass.Pass("a</body>b"), 0);
  EXPECT_EQ(pass.Output(), "a");
  EXPECT_TRUE(pass.enc.endOfSource);
  EXPECT_EQ(pass.enc.stateStack->GetDepth(), -1);

  // After a HEAD, open or closed, the bottom state survives below the body
  // and text after the body's end opens a new body.
  ASSERT_EQ(pass.Pass("<head><body>a</body>b"), 0);
  EXPECT_EQ(pass.Output(), "ab");
  EXPECT_EQ(pass.Stack(), (States{kelpStateHtmlAfterHead, C, Bd}));
  ASSERT_EQ(pass.Pass("<head></head><body>a</body>b</html>c"), 0);
  EXPECT_EQ(pass.Output(), "ab");
  EXPECT_TRUE(pass.enc.endOfSource);
  EXPECT_EQ(pass.enc.stateStack->GetDepth(), -1);
}

TEST_F(DispatchTest, TitlePreScan) {
  ASSERT_EQ(pass.Pass("<head><title> My  page </title></head><b>x</b>",
                      kelpStateTitleScan),
            0);
  EXPECT_EQ(pass.Output(), Bytes("My page\x00"));
  EXPECT_TRUE(pass.enc.endOfSource);

  // Without TITLE nothing is written until the final pops close the scan.
  ASSERT_EQ(pass.Pass("<p>hello<b>x</b>", kelpStateTitleScan), 0);
  EXPECT_EQ(pass.Output(), "");
  while (pass.enc.PopKelpState() != -1) {
  }
  EXPECT_EQ(pass.Output(), Bytes("\x00"));

  // </html> closes an unterminated title too.
  ASSERT_EQ(pass.Pass("<title>T</html>rest", kelpStateTitleScan), 0);
  EXPECT_EQ(pass.Output(), Bytes("T\x00"));
}

TEST_F(DispatchTest, FramesetWithAndWithoutNoframes) {
  EXPECT_EQ(pass.Pass("<head></head><frameset><frame src=a></frameset>"),
            kelpErrFramesWithoutNoframes);

  ASSERT_EQ(pass.Pass("<head></head><frameset><frame src=a>"
                      "<noframes>hi <b>there</b></noframes></frameset>after"),
            0);
  EXPECT_EQ(pass.Output(), Bytes("hi \x01\x05there\x00"));
  EXPECT_TRUE(pass.enc.endOfSource);

  // NOFRAMES outside a frameset is dropped; its content stays.
  ASSERT_EQ(pass.Pass("<noframes>x</noframes>y"), 0);
  EXPECT_EQ(pass.Output(), "xy");
}

TEST_F(DispatchTest, PopAndPush) {
  pass.Start("");
  pass.enc.stateStack->InitStateStack(kelpStateBody);
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateContent), 0);
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateEmptyElement), 0);
  EXPECT_EQ(pass.enc.stateStack->GetDepth(), 0);

  // Implied records return their translator's result.
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateTableRow), 1);
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateDefinitionData), 1);
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateDefinitionTerm), 1);
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateListItem), 0);
  EXPECT_EQ(pass.enc.stateStack->GetDepth(), 4);
  EXPECT_EQ(pass.Output(), Bytes("\x01\x30\x00\x01\x20\x01\x1E"));

  pass.enc.stateStack->InitStateStack(kelpStateBody);
  pass.enc.stateStack->PushState(kelpStateFrameset);
  EXPECT_EQ(pass.enc.PopKelpState(), kelpErrFramesWithoutNoframes);
  EXPECT_EQ(pass.enc.stateStack->GetTopState(), kelpStateBody);
  EXPECT_EQ(pass.enc.PopKelpState(), 0);
  EXPECT_EQ(pass.enc.PopKelpState(), kelpErrGeneric);

  // A full stack makes a push fail with -3.
  pass.enc.stateStack->InitStateStack(kelpStateBody);
  for (int i = 1; i < CKelpStateStack::kCapacity; ++i) {
    pass.enc.stateStack->PushState(kelpStateBold);
  }
  EXPECT_EQ(pass.enc.PushKelpState(kelpStateTableRow), kelpErrMemory);
}

TEST_F(DispatchTest, RecordTranslatorAllocationFailureIsMemoryError) {
  // Implied records.
  for (KelpStateEnum implied : {kelpStateTableRow, kelpStateDefinitionData,
                                kelpStateDefinitionTerm}) {
    SCOPED_TRACE(implied);
    pass.Start("");
    pass.enc.stateStack->InitStateStack(kelpStateBody);
    KelpSetAllocFailAt(1);
    EXPECT_EQ(pass.enc.PushKelpState(implied), kelpErrMemory);
    KelpSetAllocFailAt(0);
    EXPECT_EQ(pass.Output(), "");
  }
  // Restores at an element's end: alignment, size, colour.
  for (const char* html : {"<center>a", "<big>a", "<font color=red>a"}) {
    SCOPED_TRACE(html);
    ASSERT_EQ(pass.Pass(html), 0);
    KelpSetAllocFailAt(1);
    EXPECT_EQ(pass.enc.PopKelpState(), kelpErrMemory);
    KelpSetAllocFailAt(0);
  }
  // Through a page: the implied row of a cell without a row.
  pass.Start("<table><td>x");
  ASSERT_EQ(pass.enc.ParseHTML(pass.enc.parseCursor), 0);  // TABLE
  // None: the tag text and the translator of TD are kept on the stack.
  const size_t tagAllocations = 0;
  KelpSetAllocFailAt(tagAllocations + 1);
  EXPECT_EQ(pass.enc.ParseHTML(pass.enc.parseCursor), kelpErrMemory);
  KelpSetAllocFailAt(0);
  // The row state was entered; its record could not be written.
  EXPECT_EQ(pass.enc.stateStack->GetTopState(), kelpStateTableRow);
  EXPECT_EQ(pass.Output(), Bytes("\x01\x2F\x00"));
}

TEST_F(DispatchTest, ValidityFailureInLocalFileMode) {
  // FORM without ACTION fails its validity check.
  ASSERT_EQ(pass.Pass("a<form>b"), 0);
  EXPECT_EQ(pass.Output(), "ab");
  pass.enc.localFileMode = 1;
  EXPECT_EQ(pass.Pass("a<form>b"), kelpErrBadHtmlTag);
}

TEST_F(DispatchTest, LongListItemDoesNotExhaustTheStack) {
  std::string html = "<ul><li>";
  for (int i = 0; i < 400; ++i) html += "<b>x</b><br>";
  html += "</ul>after";
  ASSERT_EQ(pass.Pass(html), 0);
  EXPECT_LE(pass.enc.stateStack->GetDepth(), CKelpStateStack::kCapacity - 1);
  const std::string out = pass.Output();
  EXPECT_EQ(out.substr(out.size() - 5), "after");
}

TEST_F(DispatchTest, DeepNestingDropsTheElementsThatDoNotFit) {
  // Elements nested deeper than the stack holds are dropped like tags that
  // are not accepted: the text stays and the page does not fail.
  std::string html;
  for (int i = 0; i < 10000; ++i) html += "<b>";
  html += "x";
  ASSERT_EQ(pass.Pass(html), 0);
  EXPECT_EQ(pass.enc.stateStack->GetDepth(), CKelpStateStack::kCapacity - 2);
  const std::string out = pass.Output();
  EXPECT_EQ(out.back(), 'x');
  // Only the bold records that opened an element were written: the stack
  // holds the content placeholder, the implied body and 253 bold elements;
  // its last entry is kept for ignored content.
  EXPECT_EQ(out.size(), 2u * (CKelpStateStack::kCapacity - 3) + 1);
}

}  // namespace
