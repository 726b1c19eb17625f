// Whole pages through the public interface, as a host encodes them: the
// stored page bytes (title, content, end-of-page record) show where the
// state machine places records, end bytes and breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelpEncoder/page_encoding.h"
#include "frame/KelpEncoder.h"

namespace {

using kelp::test::B;
using kelp::test::EncodePage;
using kelp::test::kEnd;
using kelp::test::Page;

// A label for the trace, the HTML, and the whole expected stored page.
struct PageCase {
  const char* what;
  std::string html;
  std::string bytes;
};

// Each case uses the one-argument EncodePage and so a fresh encoder, so no base, form or state
// carries over. A nonzero code returns from ExpectPages through ASSERT_EQ, which skips the
// remaining cases in the list.
void ExpectPages(const std::vector<PageCase>& cases) {
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Page page = EncodePage(c.html);
    ASSERT_EQ(page.code, 0);
    EXPECT_EQ(page.bytes, c.bytes);
  }
}

// Each expected page starts with the title and its zero terminator, here just the zero byte for an
// empty title, and ends with kEnd.
TEST(DispatchPages, TextAndBoundaries) {
  ExpectPages({
      {"bold, space, line break", "<b>a</b> b<br>c",
       B("\x00\x01\x05" "a\x00 b\x0D" "c") + kEnd},
      {"implied body after leading space", "  hello", B("\x00hello") + kEnd},
      {"phrase keeps, heading drops the space",
       "<b>x</b> y<h1>z</h1> w",
       B("\x00\x01\x05x\x00 y\x01\x0A\x00z\x00w") + kEnd},
      {"stray end of P", "<b>x</b></p>y", B("\x00\x01\x05x\x00\x0Cy") + kEnd},
      {"ignored content", "<script>a</b>c</script>d<style>x</style>",
       B("\x00" "d") + kEnd},
      {"center restores the alignment", "<center>a</center>b",
       B("\x00\x01\x08\x01" "a\x0C\x01\x08\x00" "b") + kEnd},
      {"div ends with a paragraph break", "x<div>a</div>b",
       B("\x00xa\x0C" "b") + kEnd},
  });
}

// The title has its runs of spaces collapsed and its outer spaces trimmed, and a second TITLE adds
// nothing. Text after '</body>' with no HEAD before it is dropped.
TEST(DispatchPages, TitlePreScanAndBody) {
  ExpectPages({
      {"title and centred body",
       "<html><head><title> My  page </title></head><body>"
       "<center>x</center>y</body></html>",
       B("My page\x00\x01\x08\x01x\x0C\x01\x08\x00y") + kEnd},
      {"no title", "<p>text", B("\x00text") + kEnd},
      {"only the first title counts",
       "<title>One</title><title>Two</title>z", B("One\x00z") + kEnd},
      {"body end ends the page", "a</body>b", B("\x00" "a") + kEnd},
  });
}

// End tags inside SCRIPT or STYLE end neither the body nor the page. The ignored text disappears
// while the text around it stays, including inside PRE, PLAINTEXT and TEXTAREA.
TEST(DispatchPages, IgnoredContentKeepsItsText) {
  ExpectPages({
      {"a body end tag inside a script",
       "<html><head><title>T</title></head><body>a<script>x='</body>'"
       "</script>more</body></html>",
       B("T\x00" "amore") + kEnd},
      {"an html end tag inside a style after a head",
       "<head></head>a<style>p{}</html></style>b", B("\x00" "ab") + kEnd},
      {"script and style inside PRE",
       "<pre>a<script>alert(1)</script>b<style>p{}</style>c</pre>",
       B("\x00\x01\x14" "abc\x00\x0C") + kEnd},
      {"script inside PLAINTEXT", "x<plaintext>a<script>b</script>c",
       B("\x00x\x0C\x01\x14" "ac") + kEnd},
      {"ignored content inside TEXTAREA",
       "<form action=x><textarea name=t>a<smallscreenignore>b"
       "</smallscreenignore>c</textarea></form>",
       B("\x00\x01\x21\x00\x00\x00\x01\x29\x00\x02\x00\x14\x00"
         "ac\x00\x00") + kEnd},
  });
}

// Once a HEAD has been seen, text after '</body>' is still encoded. '</html>' then ends the page,
// which is why the 'c' after it is missing, and a script after the body adds nothing.
TEST(DispatchPages, TextAfterTheBodyEnds) {
  ExpectPages({
      {"after a head", "<head><title>T</title></head><body>a</body>b",
       B("T\x00" "ab") + kEnd},
      {"after a head, then the html end",
       "<head></head><body>a</body> <b>b</b></html>c",
       B("\x00" "a\x01\x05" "b\x00") + kEnd},
      {"script after the body", "<head></head><body>a</body><script>s</script>",
       B("\x00" "a") + kEnd},
  });
}

// Pages nested to the depth of the state stack: "a", then `depth` I or FONT
// elements, then `rest`. Elements that do not fit are dropped; none of these
// pages fails, and ignored content met at that depth stays hidden.
TEST(DispatchPages, DeepNestingAtTheEndOfTheStack) {
  // Each page is 'a', then depth copies of one element, then rest. Only the end of the stored page
  // is compared, since any records of the nested elements come before it.
  const struct {
    const char* what;
    int depth;
    const char* element;
    const char* rest;
    std::string tail;  // the end of the stored page
  } cases[] = {
      {"list with an image", 252, "<i>", "<ul><img alt=x>", B("x\x00") + kEnd},
      {"list with an image", 253, "<i>", "<ul><img alt=x>z",
       B("x\x00z") + kEnd},
      {"cell without a row", 252, "<i>", "<table><td>y", kEnd},
      {"cell without a row", 253, "<i>", "<table><td>y", B("y") + kEnd},
      {"definition without a term", 252, "<i>", "<dl><dd>y", kEnd},
      {"script", 253, "<font>", "<script>alert(1)</script>b",
       B("\x00" "ab") + kEnd},
      {"script", 254, "<font>", "<script>alert(1)</script>b",
       B("\x00" "ab") + kEnd},
      {"script holding tags", 300, "<font>",
       "<script><b>x</b></html></script>b", B("\x00" "ab") + kEnd},
      {"title", 254, "<font>", "<title>t</title>b", B("t\x00" "ab") + kEnd},
  };
  // The 252 and 253 rows show the tail changing at the stack limit. At 252 the cell's or
  // definition's 'y' is absent, while at 253 it is kept as plain text.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.depth));
    std::string html = "a";
    for (int i = 0; i < c.depth; ++i) html += c.element;
    const Page page = EncodePage(html + c.rest);
    ASSERT_EQ(page.code, 0);
    ASSERT_GE(page.bytes.size(), c.tail.size());
    EXPECT_EQ(page.bytes.substr(page.bytes.size() - c.tail.size()), c.tail);
    // FONT without attributes writes nothing and 'a' comes before the fonts, so the whole page
    // must equal the tail.
    if (std::string(c.element) == "<font>") {
      EXPECT_EQ(page.bytes, c.tail);  // fonts without attributes write nothing
    }
  }
}

// A row closed by the next TR and the implied row of a bare TD end with the same bytes, so both
// shapes store the same structure.
TEST(DispatchPages, Tables) {
  ExpectPages({
      {"second row closes cell and row",
       "<table><tr><td>a<tr><td>b</table>",
       B("\x00\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "a\x00\x00"
         "\x01\x30\x00\x01\x32\x00" "b\x00\x00\x00") + kEnd},
      {"implied row", "<table><td>a</td></table>z",
       B("\x00\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "a\x00\x00\x00z") + kEnd},
      {"caption then rows", "<table><caption>c</caption><tr><td>d</table>",
       B("\x00\x01\x2F\x00\x01\x31\x01" "c\x00\x01\x30\x00\x01\x32\x00"
         "d\x00\x00\x00") + kEnd},
  });
}

TEST(DispatchPages, FormsInsideCells) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Page page = EncodePage(
      e,
      "<form action=/a><table><tr><td><input name=q><form action=/b>x"
      "<select name=s><option>one</select></td></tr></table></form>");
  ASSERT_EQ(page.code, 0);
  EXPECT_EQ(page.bytes,
            B("\x00"
              "\x01\x21\x00\x00\x00"              // FORM 0
              "\x01\x2F\x00\x01\x30\x00\x01\x32\x00"  // table, row, cell
              "\x01\x22\x00\x0C\x00\x50\x00"      // INPUT q, in place
              "x"                                 // inner FORM refused
              "\x01\x2A\x00\x00\x00\x01\x2B" "one"  // SELECT, OPTION
              "\x00\x00"                          // option, select
              "\x00\x00\x00\x00") +               // cell, row, table, form
                kEnd);
  char *action, *encType, *method;
  // A return of 0 means the form exists; the nonzero return for index 1 shows the inner FORM was
  // never added.
  EXPECT_EQ(e.KelpGetFormInfo(0, &action, &encType, &method), 0u);
  EXPECT_STREQ(action, "http://server/a");
  EXPECT_NE(e.KelpGetFormInfo(1, &action, &encType, &method), 0u);
  char *type, *name, *value;
  // Field 0 is the INPUT, so SELECT is field 1 of form 0, and its value is its OPTION's text.
  ASSERT_EQ(e.KelpGetFormFieldInfo(0, 1, &type, &name, &value), 0u);
  EXPECT_STREQ(type, "SELECT");
  EXPECT_STREQ(name, "s");
  EXPECT_STREQ(value, "one");
}

// A second anchor met while one is open closes the first. One met inside a cell within a link is
// dropped with its text kept, and the outer link then ends only at its own '</a>'.
TEST(DispatchPages, NestedAnchors) {
  ExpectPages({
      {"a second link closes the first", "<a href=\"#x\">1<a href=\"#y\">2</a>3",
       B("\x00\x01\x11\x00\x48x\x00" "1\x00\x01\x11\x00\x48y\x00" "2\x00" "3") +
           kEnd},
      {"a link in a cell inside a link is refused",
       "<a href=\"#x\">1<table><tr><td><a href=\"#y\">2</a></td></tr></table>"
       "3</a>4",
       B("\x00\x01\x11\x00\x48x\x00" "1"
         "\x01\x2F\x00\x01\x30\x00\x01\x32\x00" "2\x00\x00\x00"
         "3\x00" "4") +
           kEnd},
  });
}

// Each DL writes a single end byte, whether it closes after a term or after a definition.
TEST(DispatchPages, ListsAndDefinitionLists) {
  ExpectPages({
      {"items", "<ul><li>a<li>b</ul>c",
       B("\x00\x01\x1B\x00\x01\x1E" "a\x01\x1E" "b\x00" "c") + kEnd},
      {"DL closed after a term", "<dl><dt>t</dl>x",
       B("\x00\x01\x1C\x01\x1Ft\x00x") + kEnd},
      {"DL closed after a definition", "<dl><dt>t<dd>d</dl>x",
       B("\x00\x01\x1C\x01\x1Ft\x01\x20" "d\x00x") + kEnd},
  });
}

// A frameset with no NOFRAMES fails the whole page; with NOFRAMES only the title and the NOFRAMES
// content are stored.
TEST(DispatchPages, Framesets) {
  EXPECT_EQ(EncodePage("<html><head></head><frameset><frame src=a.html>"
                       "</frameset></html>")
                .code,
            kelpErrFramesWithoutNoframes);
  ExpectPages({
      {"frameset with NOFRAMES",
       "<html><head><title>F</title></head><frameset><frame src=a.html>"
       "<noframes><b>no</b> frames</noframes></frameset></html>",
       B("F\x00\x01\x05no\x00 frames") + kEnd},
  });
}

// localFileMode turns a failed tag check into an error. FORM with METHOD but no ACTION fails the
// page with kelpErrBadHtmlTag, which is also kept in lastError.
TEST(DispatchPages, LocalFileModeRefusesBadTags) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  e.localFileMode = 1;
  EXPECT_EQ(EncodePage(e, "a<form method=post>b").code, kelpErrBadHtmlTag);
  EXPECT_EQ(e.lastError, kelpErrBadHtmlTag);
}

}  // namespace
