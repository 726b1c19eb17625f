// The tokenizer: tag reading, comments and declarations, the implied-body
// request, option values, literal tags, failures, and bounds on hostile
// input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KelpEncoder/state/pass_driver.h"
#include "frame/KelpMemory.h"
#include "state/CKelpStateStack.h"

namespace {

class TokenizerTest : public ::testing::Test {
 protected:
  // Makes `bytes` the source, exactly as given: no NUL is appended, so any
  // read past the end shows up under the address sanitizer.
  void ExactSource(const std::string& bytes) {
    KelpFree(enc().sourceBuffer);
    enc().sourceBuffer = static_cast<char*>(KelpMalloc(bytes.size()));
    ASSERT_NE(enc().sourceBuffer, nullptr);
    std::memcpy(enc().sourceBuffer, bytes.data(), bytes.size());
    enc().sourceLength = static_cast<uint32_t>(bytes.size());
    enc().parseCursor = enc().sourceBuffer;
    enc().endOfSource = 0;
    enc().lineNumber = 1;
  }

  struct Tag {
    short result;
    std::string text;
    bool isEnd;
    size_t consumed;
  };

  // ParseTag at the start of the current source.
  Tag ReadTag() {
    char* cursor = enc().sourceBuffer;
    char* text = nullptr;
    unsigned char isEnd = 9;
    const short r = enc().ParseTag(cursor, text, isEnd);
    Tag tag{r, text != nullptr ? text : "", isEnd != 0,
            static_cast<size_t>(cursor - enc().sourceBuffer)};
    KelpFree(text);
    return tag;
  }

  std::vector<std::string> FieldValues(unsigned long form) {
    std::vector<std::string> values;
    char *type, *name, *value;
    for (unsigned long i = 0;
         enc().KelpGetFormFieldInfo(form, i, &type, &name, &value) == 0; ++i) {
      values.push_back(std::string(type) + "/" + name + "/" + value);
    }
    return values;
  }

  KelpEncoder& enc() { return pass.enc; }
  PassDriver pass;
};

TEST_F(TokenizerTest, TagTextAndEndTags) {
  const struct {
    const char* source;
    short result;
    const char* text;
    bool isEnd;
    size_t consumed;
  } cases[] = {
      {"<p>", 0, "p", false, 3},
      {"<P x=1>rest", 0, "P x=1", false, 7},
      {"< p >", 0, "p ", false, 5},
      {"</ P >", 0, "P ", true, 6},
      {"</p>", 0, "p", true, 4},
      {"<p/>", 0, "p/", false, 4},
      {"<a title=\"x>y\">", 0, "a title=\"x", false, 12},
      {"<b\nclass=x\r\n>", 0, "b class=x ", false, 13},
      {"<!-- a -- b -->z", 0, "", false, 15},
      {"<!-->z", 0, "", false, 5},
      {"<!DOCTYPE html>z", 0, "", false, 15},
      {"< !-- x -->z", 0, "", false, 11},
      {"</!-- x -->z", 0, "!-- x --", true, 11},
      {"<b", kelpErrUnexpectedEnd, "", false, 2},
      {"<   ", kelpErrUnexpectedEnd, "", false, 4},
      {"</", kelpErrGeneric, "", true, 2},
      {"</  ", kelpErrGeneric, "", true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    pass.Start(c.source);  // the bytes and one NUL, as a page keeps them
    const Tag tag = ReadTag();
    EXPECT_EQ(tag.result, c.result);
    EXPECT_EQ(tag.text, c.text);
    EXPECT_EQ(tag.isEnd, c.isEnd);
    if (c.result == 0) {
      EXPECT_EQ(tag.consumed, c.consumed);
      EXPECT_FALSE(enc().endOfSource);
    } else {
      EXPECT_TRUE(enc().endOfSource);
    }
  }
}

// The step reads a tag into a buffer of its own, sixteen bytes at a time
// while the tag fits and stays on one line; ParseTag reads it the general
// way into an allocated copy. Both must agree on every tag length around
// the block and buffer sizes, every distance to the end of the source,
// and on line ends, NULs and missing ends anywhere in the tag.
TEST_F(TokenizerTest, BufferedTagReadsMatchTheGeneralRead) {
  char local[512];
  const size_t lengths[] = {0, 1, 2, 14, 15, 16, 17, 31, 32, 33, 47, 48,
                            100, 478, 479, 480, 494, 495, 496, 497, 510,
                            511, 512, 513, 600};
  for (size_t length : lengths) {
    for (size_t tail : {0, 1, 15, 16, 40}) {
      for (int twist = 0; twist < 4; ++twist) {
        std::string body;
        for (size_t i = 0; i < length; ++i) body += static_cast<char>('a' + i % 26);
        const size_t at = length / 2;
        if (twist == 1 && length > 0) body[at] = '\n';
        if (twist == 2 && length > 0) body[at] = '\0';
        std::string source = "<" + body + (twist == 3 ? "" : ">") + std::string(tail, 'z');
        SCOPED_TRACE(std::to_string(length) + "/" + std::to_string(tail) + "/" +
                     std::to_string(twist));

        ExactSource(source);
        const Tag general = ReadTag();
        const int generalLines = enc().lineNumber;
        const bool generalEnd = enc().endOfSource != 0;

        ExactSource(source);
        char* cursor = enc().sourceBuffer;
        char* text = nullptr;
        unsigned char isEnd = 9;
        const short r = enc().PrvParseTagInto(cursor, text, isEnd, local, sizeof local);
        EXPECT_EQ(r, general.result);
        EXPECT_EQ(text != nullptr ? std::string(text) : std::string(), general.text);
        EXPECT_EQ(static_cast<size_t>(cursor - enc().sourceBuffer), general.consumed);
        EXPECT_EQ(enc().lineNumber, generalLines);
        EXPECT_EQ(enc().endOfSource != 0, generalEnd);
        if (text != local) KelpFree(text);
      }
    }
  }
}

// A step reads a tag whose name follows "<" or "</" directly on its own;
// spaces before the name, line ends inside the tag (a line feed reads as a
// space, a carriage return as nothing) or a tag longer than the step's
// buffer take the general read. Written either way a page encodes the same.
TEST_F(TokenizerTest, ShortAndGeneralTagReadsEncodeAlike) {
  const std::string title(700, 't');
  const struct {
    std::string shortForm;
    std::string generalForm;
  } pages[] = {
      {"<html><body><b>x</b><p align=center>y</p></body></html>",
       "< html>< body>< b>x</ b>< p\nalign=center>y</\tp></ body></ html>"},
      {"<body><font size=+1 title=\"" + title + "\" color=red>z</font><br></body>",
       "<body><font\r\nsize=+1 title=\"" + title + "\"\ncolor=red>z</font\n><br\n></body>"},
      {"<body><ul><li>one<li>two</ul></!x></body>",
       "<body>< ul>< li>one<li\n>two</ul\n></!x\r></body>"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.shortForm);
    ASSERT_EQ(pass.Pass(page.shortForm), 0);
    const std::string shortOutput = pass.Output();
    ASSERT_EQ(pass.Pass(page.generalForm), 0);
    EXPECT_EQ(pass.Output(), shortOutput);
  }
}

TEST_F(TokenizerTest, EmbeddedNulEndsATag) {
  pass.Start(Bytes("<b\0>x"));
  const Tag tag = ReadTag();
  EXPECT_EQ(tag.result, kelpErrUnexpectedEnd);
  EXPECT_TRUE(enc().endOfSource);
}

TEST_F(TokenizerTest, LineFeedsInTagsAreCounted) {
  pass.Start("<b\nclass=x\r\n>");
  ReadTag();
  EXPECT_EQ(enc().lineNumber, 3);
  pass.Start("<!--\n\n-->");
  ReadTag();
  EXPECT_EQ(enc().lineNumber, 3);
  ASSERT_EQ(pass.Pass("a\n<b\n>c\n<!--\n-->d"), 0);
  EXPECT_EQ(enc().lineNumber, 5);
}

TEST_F(TokenizerTest, CommentsAndDeclarationsVanish) {
  const struct {
    const char* html;
    const char* out;
  } cases[] = {
      {"a<!-- <b>x</b> -- y -->b", "ab"},
      {"a<!-->b", "ab"},
      {"<!DOCTYPE html>b", "b"},
      {"a<!- x -->b", "ab"},
      {"a</!-- x > y -->b", "a y -->b"},
      {"a<p/>b<br/>c", "abc"},
      {"a<unknown attr>b</unknown>c", "abc"},
      // An unclosed comment or declaration skips the rest of the page.
      {"a<!-- never closed <b>x</b>", "a"},
      {"a<!DOCTYPE", "a"},
      {"a<!", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    ASSERT_EQ(pass.Pass(c.html), 0);
    EXPECT_EQ(pass.Output(), c.out);
    EXPECT_TRUE(enc().endOfSource);
  }
}

TEST_F(TokenizerTest, TagNamesIgnoreCaseAndSpaces) {
  for (const char* html : {"<b>x</b>y", "<B>x</B>y", "< b >x</ B >y",
                           "<b\n>x</b\r\n>y"}) {
    SCOPED_TRACE(html);
    ASSERT_EQ(pass.Pass(html), 0);
    EXPECT_EQ(pass.Output(), Bytes("\x01\x05x\x00y"));
  }
}

TEST_F(TokenizerTest, GreaterThanInQuotesEndsTheTag) {
  ASSERT_EQ(pass.Pass("<b title=\"x>y\">z</b>"), 0);
  EXPECT_EQ(pass.Output(), Bytes("\x01\x05y\">z\x00"));
}

TEST_F(TokenizerTest, ImpliedBodyRequest) {
  pass.Start("  hello");
  char* const start = enc().parseCursor;
  EXPECT_EQ(enc().ParseHTML(enc().parseCursor), 1);
  EXPECT_EQ(enc().parseCursor, start + 2);  // on the first letter
  EXPECT_EQ(pass.Output(), "");
  EXPECT_EQ(pass.Stack(), (std::vector<KelpStateEnum>{kelpStateContent,
                                                      kelpStateBody}));
  EXPECT_EQ(enc().ParseHTML(enc().parseCursor), 0);
  EXPECT_EQ(pass.Output(), "hello");

  // Only whitespace before the first tag opens nothing.
  ASSERT_EQ(pass.Pass(" \n <head> \n </head>"), 0);
  EXPECT_EQ(pass.Stack(), (std::vector<KelpStateEnum>{kelpStateHtmlAfterHead}));
  EXPECT_EQ(pass.Output(), "");
}

TEST_F(TokenizerTest, ScriptHasNoRawTextMode) {
  ASSERT_EQ(pass.Pass("<script>if (a<b) x();</script>rest"), 0);
  EXPECT_EQ(pass.Output(), "");
  EXPECT_EQ(enc().stateStack->GetTopState(), kelpStateIgnoredContent);
}

TEST_F(TokenizerTest, TextAreaKeepsTagsAsText) {
  ASSERT_EQ(pass.Pass("<form action=x><textarea name=t>a<b>c</b>d</textarea>"
                      "e</form>"),
            0);
  const std::string out = pass.Output();
  EXPECT_NE(out.find("a<b>c</b>d"), std::string::npos) << out;
  EXPECT_EQ(out.find("a<b>c</b>d</textarea>"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 3), Bytes("\x00" "e\x00"));
  // Unknown tags and comments vanish even there.
  ASSERT_EQ(pass.Pass("<form action=x><textarea name=t>a<zz>b<!-- c -->d"),
            0);
  EXPECT_NE(pass.Output().find("abd"), std::string::npos);
}

TEST_F(TokenizerTest, PlainTextShowsTagsItHandles) {
  ASSERT_EQ(pass.Pass("<plaintext>a<b>c</b> d"), 0);
  // B opens as usual and is shown; its end tag, read while B is on top,
  // only closes it.
  EXPECT_EQ(pass.Output(), Bytes("\x01\x14" "a\x01\x05<b>c\x00 d"));
}

TEST_F(TokenizerTest, OptionTextBecomesItsValue) {
  ASSERT_EQ(pass.Pass("<form action=x><select name=s>"
                      "<option> Red </option><option>A<i>B</i>C</option>"
                      "<option>&amp; x  y\n</select></form>"),
            0);
  EXPECT_EQ(FieldValues(0),
            (std::vector<std::string>{"SELECT/s/Red", "SELECT/s/A",
                                      "SELECT/s/B", "SELECT/s/C",
                                      "SELECT/s/&amp; x  y"}));
}

TEST_F(TokenizerTest, NullCursorAndCursorOutsideTheSource) {
  pass.Start("abc");
  char* cursor = nullptr;
  EXPECT_EQ(enc().ParseHTML(cursor), kelpErrUnexpectedEnd);
  cursor = enc().sourceBuffer + enc().sourceLength;
  EXPECT_EQ(enc().ParseHTML(cursor), 0);
  EXPECT_TRUE(enc().endOfSource);
}

// Sources without a terminating NUL: every reader stops at the bound.
TEST_F(TokenizerTest, ReadsStopAtTheEndOfTheSource) {
  const struct {
    const char* bytes;
    short result;
  } cases[] = {
      {"<", kelpErrUnexpectedEnd},  {"<  ", kelpErrUnexpectedEnd},
      {"<b", kelpErrUnexpectedEnd}, {"<b x=\"1", kelpErrUnexpectedEnd},
      {"</", kelpErrUnexpectedEnd}, {"</ ", kelpErrUnexpectedEnd},
      {"<!", 0},                    {"<!-", 0},
      {"<!--", 0},                  {"<!-- x --", 0},
      {"<!DOCTYPE", 0},             {"abc", 0},
      {"a&", 0},                    {"a&#1", 0},
      {"a&am", 0},                  {"<b>x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    pass.Start("");
    ExactSource(c.bytes);
    EXPECT_EQ(pass.Run(), c.result);
  }
  // Comment skipping directly, at the last byte.
  ExactSource("!");
  char* cursor = enc().sourceBuffer;
  enc().SkipCommentChars(cursor, 1);
  EXPECT_TRUE(enc().endOfSource);
  EXPECT_LE(cursor, enc().sourceBuffer + 1);
}

TEST_F(TokenizerTest, AllocationFailuresAreReported) {
  const char* html =
      "<html><head><title>T</title></head><body bgcolor=red>"
      "<table><td>a<tr><td>b</table><dl><dd>x<dt>y</dl>"
      "<center>c</center><font color=blue size=+1>f</font>"
      "<textarea>t<b>u</b></textarea>text</body></html>";
  pass.Start(html);
  ASSERT_EQ(pass.Run(), 0);
  const std::string expected = pass.Output();

  for (size_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    pass.Start(html);
    KelpSetAllocFailAt(n);
    const short r = pass.Run();
    const size_t made = KelpSetAllocFailAt(0);
    if (made < n) {
      // The failure point lies beyond the pass: the run was complete.
      EXPECT_EQ(r, 0);
      EXPECT_EQ(pass.Output(), expected);
      break;
    }
    EXPECT_TRUE(r == 0 || r == kelpErrMemory) << r;
  }
}

TEST_F(TokenizerTest, MalformedInputDoesNotBreakThePass) {
  std::vector<std::string> pages;
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += i % 2 ? "<div>" : "<i>";
  pages.push_back(nested + "x");

  std::string unclosed;
  for (int i = 0; i < 500; ++i) unclosed += "<table><tr><td><ul><li><font>";
  pages.push_back(unclosed + "end");

  pages.push_back("<b " + std::string(1 << 20, 'a') + ">x</b>");
  pages.push_back(std::string(1 << 20, 'y'));
  pages.push_back("<p>" + std::string(1 << 18, ' ') + "z");

  std::string stray = "<b>";
  for (int c = 1; c < 32; ++c) stray += static_cast<char>(c);
  for (int c = 127; c < 160; ++c) stray += static_cast<char>(c);
  stray += "</b>";
  pages.push_back(stray);
  pages.push_back(std::string("a<b>b\0c<i>d", 11));
  pages.push_back("<<<<>>>><</><!><! ><a<b<c>>>");
  pages.push_back("</table></tr></td></ul></li></dl></select></form></html>x");
  pages.push_back("<select><option>a<option>b</select><option>c");

  for (const std::string& page : pages) {
    SCOPED_TRACE(page.substr(0, 40));
    const short r = pass.Pass(page);
    EXPECT_TRUE(r == 0 || r == kelpErrMemory || r == kelpErrUnexpectedEnd)
        << r;
  }
}

TEST_F(TokenizerTest, ControlBytesNeverReachTheText) {
  std::string page = "a";
  for (int c = 1; c < 32; ++c) page += static_cast<char>(c);
  for (int c = 127; c < 160; ++c) page += static_cast<char>(c);
  page += "b";
  ASSERT_EQ(pass.Pass(page), 0);
  // The tab becomes a space, the line feed and carriage return fold into
  // it, and only 130..140, 145..156 and 159 of the high bytes are text.
  std::string expected = "a ";
  for (int c = 130; c <= 140; ++c) expected += static_cast<char>(c);
  for (int c = 145; c <= 156; ++c) expected += static_cast<char>(c);
  expected += "\x9F" "b";
  EXPECT_EQ(pass.Output(), expected);

  // A NUL ends the text of the page.
  ASSERT_EQ(pass.Pass(std::string("a<b>b\0c<i>d", 11)), 0);
  EXPECT_EQ(pass.Output(), Bytes("a\x01\x05" "b"));
}

}  // namespace

// A comment ends at the first "-->" and nowhere else: dashes, "->", "--x>"
// and "--!>" inside it are comment text.
TEST_F(TokenizerTest, CommentsEndOnlyAtDashDashGreaterThan) {
  const struct {
    const char* html;
    const char* out;
  } cases[] = {
      {"a<!-- one - dash -->b", "ab"},
      {"a<!-- note -> hidden -->shown", "ashown"},
      {"a<!-- x --x> hidden -->b", "ab"},
      {"a<!-- x --!> hidden -->b", "ab"},
      {"a<!-- x - -> hidden -->b", "ab"},
      {"a<!-- x --->b", "ab"},
      {"a<!-- x -- >hidden -->b", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    ASSERT_EQ(pass.Pass(c.html), 0);
    EXPECT_EQ(pass.Output(), c.out)
        << "the comment in " << c.html << " ends somewhere other than at -->";
  }
}
