#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/KelpEncoder.h"
#include "html/entities.h"
#include "state/CKelpStateStack.h"

namespace {

// A small deterministic generator for the randomised comparisons: the
// same sequence on every machine and run.
struct Lcg {
  uint32_t seed;
  uint32_t operator()() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fffu;
  }
};

// An encoder with an output buffer of its own and a chosen state on the
// stack; the writer's flags start clear.
class TextWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(encoder.stateStack, nullptr);
    Reset(kelpStateBody);
  }

  void Reset(KelpStateEnum state, uint32_t capacity = 256) {
    KelpFree(encoder.outputBuffer());
    encoder.output.buffer = nullptr;
    if (capacity > 0) {
      encoder.output.buffer = static_cast<uint8_t*>(KelpMalloc(capacity));
      ASSERT_NE(encoder.outputBuffer(), nullptr);
    }
    encoder.output.capacity = capacity;
    encoder.output.length = 0;
    encoder.allocationFailed = 0;
    encoder.textFlags.lastChar = 0;
    encoder.textFlags.lastByteIsText = 0;
    encoder.textFlags.dropLeadingSpace = 0;
    encoder.textFlags.atDocumentStart = 0;
    encoder.lineNumber = 1;
    encoder.stateStack->InitStateStack(kelpStateBody);
    if (state == kelpStatePreformatted) {
      ASSERT_EQ(encoder.stateStack->PushState(kelpStatePreformatted), 0);
    } else if (state != kelpStateBody) {
      encoder.stateStack->InitStateStack(state);
    }
  }

  // Puts `text` (plus its NUL) in the encoder's source buffer and returns a
  // cursor at its start.
  char* SetSource(const std::string& text) {
    KelpFree(encoder.sourceBuffer);
    encoder.sourceBuffer = KelpStrNDup(text.data(), text.size());
    encoder.sourceLength = static_cast<uint32_t>(text.size() + 1);
    return encoder.sourceBuffer;
  }

  // Stores source text up to the next tag; returns where it stopped.
  StoreTextEnum Feed(const std::string& text, std::string* rest = nullptr) {
    char* cursor = SetSource(text);
    StoreTextEnum result = encoder.StoreStrToOpenTag(cursor);
    if (rest != nullptr) *rest = cursor;
    return result;
  }

  void Control(unsigned char c) { encoder.StoreTextChar(c, 1); }

  std::string Out() const {
    return std::string(reinterpret_cast<const char*>(encoder.outputBuffer()),
                       encoder.outputLength());
  }

  KelpEncoder encoder{nullptr, 0, nullptr, 0};
};

TEST_F(TextWriterTest, CharacterClasses) {
  for (int c = 0; c < 256; ++c) {
    const bool ws = c == 32 || (c >= 9 && c <= 13);
    EXPECT_EQ(KelpEncoder::KelpIsWhitespace(static_cast<unsigned char>(c)), ws ? 1 : 0) << c;
    const bool valid = c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126) ||
                       (c >= 130 && c <= 140) || (c >= 145 && c <= 156) || c >= 159;
    EXPECT_EQ(encoder.IsValidChar(static_cast<unsigned char>(c)), valid ? 1 : 0) << c;
  }
}

TEST_F(TextWriterTest, NormalTextFoldsWhitespace) {
  struct Case {
    const char* source;
    const char* stored;
  };
  const Case cases[] = {
      {"a  \t\n b", "a b"},
      {"a\r\nb", "a b"},
      {"a\rb", "a b"},
      {"a\n\nb", "a b"},
      {"a\x0b\x0c b", "a b"},  // vertical tab and form feed are whitespace too
      {"a\t\tb", "a b"},       // a run starting with a tab is one space too
      {"a\tb\t", "a b "},
      {"a\t b \tc", "a b c"},
      {"0123456789abcdef\t\tghijklmnopqrstu\tv", "0123456789abcdef ghijklmnopqrstu v"},
      {" lead", " lead"},      // no flag set: one leading space is kept
      {"trail  ", "trail "},
  };
  for (const Case& c : cases) {
    Reset(kelpStateBody);
    EXPECT_EQ(Feed(c.source), storeTextEndOfData);
    EXPECT_EQ(Out(), c.stored) << c.source;
  }
}

TEST_F(TextWriterTest, PreformattedTextKeepsWhitespace) {
  struct Case {
    const char* source;
    std::string stored;
  };
  const Case cases[] = {
      {"a  \t\n b", "a  \t  b"},
      {"a\r\nb", "a\rb"},
      {"a\r\rb", "a\r\rb"},
      {"a\n\nb", "a  b"},
      {"a\r\n\r\nb", "a\r\rb"},
  };
  for (const Case& c : cases) {
    Reset(kelpStatePreformatted);
    Feed(c.source);
    EXPECT_EQ(Out(), c.stored) << c.source;
  }
}

TEST_F(TextWriterTest, IgnoredTextIsDropped) {
  Reset(kelpStateHead);
  EXPECT_EQ(Feed("some head text &amp; more<title>"), storeTextAtTag);
  Control(0x0C);
  EXPECT_EQ(Out(), "");
}

TEST_F(TextWriterTest, BreakCharactersMerge) {
  encoder.StoreTextChar('x', 0);
  Control(0x0D);
  Control(0x0C);  // takes the line break's place
  Control(0x0C);  // not doubled
  EXPECT_EQ(Out(), "x\x0c");

  Reset(kelpStateBody);
  encoder.StoreTextChar('x', 0);
  Control(0x0D);
  Control(0x0D);  // line breaks are never merged
  Control(0x0C);
  EXPECT_EQ(Out(), "x\r\x0c");

  // A break after a record byte is always stored, whatever that byte is.
  Reset(kelpStateBody);
  encoder.StoreTextChar('x', 0);
  Control(0x0C);
  encoder.StoreDataChar(0x0C);
  Control(0x0C);
  EXPECT_EQ(Out(), "x\x0c\x0c\x0c");

  // Whitespace right after a break is folded into it in normal text.
  Reset(kelpStateBody);
  encoder.StoreTextChar('x', 0);
  Control(0x0C);
  Feed(" \n y");
  EXPECT_EQ(Out(), "x\x0cy");
}

TEST_F(TextWriterTest, DocumentStartDropsAllWhitespace) {
  encoder.textFlags.atDocumentStart = 1;
  encoder.textFlags.dropLeadingSpace = 1;
  Control(0x0C);
  Control(0x0D);
  Feed(" \r\n\t ");
  Control(0x0C);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(encoder.atDocumentStart(), 1);
  Feed("Hi there");
  EXPECT_EQ(encoder.atDocumentStart(), 0);
  EXPECT_EQ(encoder.dropLeadingSpace(), 0);
  Control(0x0C);
  EXPECT_EQ(Out(), "Hi there\x0c");
}

TEST_F(TextWriterTest, DropLeadingSpaceUntilFirstCharacter) {
  encoder.textFlags.dropLeadingSpace = 1;
  Feed("   x  y");
  EXPECT_EQ(Out(), "x y");
  EXPECT_EQ(encoder.dropLeadingSpace(), 0);

  // Break characters inserted by the caller are not leading space.
  Reset(kelpStateBody);
  encoder.textFlags.dropLeadingSpace = 1;
  Control(0x0D);
  EXPECT_EQ(Out(), "\r");
  EXPECT_EQ(encoder.dropLeadingSpace(), 1);
}

TEST_F(TextWriterTest, SpacesFoldAcrossRecords) {
  Feed("a ");
  encoder.StoreDataChar(0x01);
  encoder.StoreDataChar(0x05);
  Feed(" b");
  EXPECT_EQ(Out(), std::string("a \x01\x05" "b"));
}

TEST_F(TextWriterTest, InvalidBytesAreNeverStored) {
  std::string source;
  for (int c = 1; c < 256; ++c) {
    if (c != '<' && c != '&') source += static_cast<char>(c);
  }
  Reset(kelpStatePreformatted, 512);
  Feed(source);
  std::string expected;
  bool afterCr = false;
  for (int c = 1; c < 256; ++c) {
    if (c == '<' || c == '&') continue;
    const bool valid = c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126) ||
                       (c >= 130 && c <= 140) || (c >= 145 && c <= 156) || c >= 159;
    if (!valid) continue;
    if (c == 10) {
      if (!afterCr) expected += ' ';
    } else {
      expected += static_cast<char>(c);
    }
    afterCr = c == 13;
  }
  EXPECT_EQ(Out(), expected);
  EXPECT_EQ(Out().find('\x0c'), std::string::npos);
  EXPECT_EQ(Out().find('\x1f'), std::string::npos);
  EXPECT_NE(Out().find('\x85'), std::string::npos);  // 133 is kept
}

TEST_F(TextWriterTest, StopsAtTagOrEnd) {
  std::string rest;
  EXPECT_EQ(Feed("abc<p>def", &rest), storeTextAtTag);
  EXPECT_EQ(rest, "<p>def");
  EXPECT_EQ(Out(), "abc");

  EXPECT_EQ(Feed("", &rest), storeTextEndOfData);
  EXPECT_EQ(Feed("<", &rest), storeTextAtTag);

  char* nothing = nullptr;
  EXPECT_EQ(encoder.StoreStrToOpenTag(nothing), storeTextEndOfData);
}

TEST_F(TextWriterTest, CountsLineFeeds) {
  Feed("a\nb\r\n\nc<p>\n");
  EXPECT_EQ(encoder.lineNumber, 4);
  Reset(kelpStateHead);  // counted even where text is ignored
  Feed("\n\n");
  EXPECT_EQ(encoder.lineNumber, 3);
  char text[] = "x\ny";
  encoder.StoreText(text, 0);
  EXPECT_EQ(encoder.lineNumber, 4);
}

TEST_F(TextWriterTest, OpensBodyStopsAtFirstContent) {
  Reset(kelpStateHtml);
  std::string rest;
  EXPECT_EQ(Feed("  \n\t Hello<b>", &rest), storeTextNeedsOpenTag);
  EXPECT_EQ(rest, "Hello<b>");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(encoder.lineNumber, 2);

  EXPECT_EQ(Feed(" &amp;", &rest), storeTextNeedsOpenTag);
  EXPECT_EQ(rest, "&amp;");
  EXPECT_EQ(Out(), "");

  EXPECT_EQ(Feed(" \n <body>", &rest), storeTextAtTag);
  EXPECT_EQ(Out(), "");
}

TEST_F(TextWriterTest, CharacterReferences) {
  struct Case {
    const char* source;
    std::string stored;
  };
  const Case cases[] = {
      {"&lt;b&gt;", "<b>"},
      {"&quot;q&quot;", "\"q\""},
      {"&amp", "&"},
      {"&amp;&amp;", "&&"},
      {"&AMP;", "&AMP;"},
      {"&notit;", "\xac" "it;"},
      {"&nbsp;", "\xa0"},
      {"&iexcl;", "\xa1"},
      {"&Agrave;", "\xc0"},
      {"&ETH;&eth;", "\xd0\xf0"},
      {"&THORN", "\xde"},
      {"&yuml;", "\xff"},
      {"&Yuml;", "&Yuml;"},
      {"&unknown;", "&unknown;"},
      {"& x", "& x"},
      {"&", "&"},
      {"&&lt;", "&<"},
      {"&#65;", "A"},
      {"&#65 x", "A x"},
      {"&#65x", "Ax"},
      {"&#0065;", "A"},
      {"&#12345678;", "8;"},
      {"&#x41;", "x41;"},
      {"&#;xyz", "xyz"},
      {"&#1;z", "z"},
      {"&#128;&#129;", ""},
      {"&#133;&#130;", "\x85\x82"},
      {"&#141;&#157;", ""},  // in range, but not valid text
      {"&#256;&#999;", ""},
      {"&#9", "&#9"},
      {"&#65", "&#65"},  // fewer than three characters after '#'
      {"&#", "&#"},
      {"x&#10;y", "x y"},
      {"a &#32; b", "a b"},
  };
  for (const Case& c : cases) {
    Reset(kelpStateBody);
    Feed(c.source);
    EXPECT_EQ(Out(), c.stored) << c.source;
  }
}

// Every name of the tables decodes to its own byte, with or without the
// semicolon, and a name cut short or changed in its first or last byte does
// not decode at all.
TEST_F(TextWriterTest, EveryNamedReferenceDecodes) {
  std::vector<std::pair<std::string, unsigned char>> names;
  for (const KelpBasicEntity& e : kBasicEntities) names.emplace_back(std::string(e.name), e.byte);
  for (size_t i = 0; i < kLatin1Entities.size(); ++i) {
    names.emplace_back(std::string(kLatin1Entities[i]),
                       static_cast<unsigned char>(kLatin1EntityBase + i));
  }
  for (const auto& [name, byte] : names) {
    Reset(kelpStatePreformatted);
    Feed("&" + name + ";&" + name + " .");
    EXPECT_EQ(Out(), std::string(2, static_cast<char>(byte)) + " .") << name;

    Reset(kelpStatePreformatted);
    const std::string cut = name.substr(0, name.size() - 1);
    Feed("&" + cut + "_");
    EXPECT_EQ(Out(), "&" + cut + "_") << name;

    Reset(kelpStatePreformatted);
    const std::string otherFirst = "_" + name.substr(1);
    Feed("&" + otherFirst);
    EXPECT_EQ(Out(), "&" + otherFirst) << name;
  }
}

TEST_F(TextWriterTest, RejectedReferenceBeforeTagLeavesTagForTheTokenizer) {
  std::string rest;
  EXPECT_EQ(Feed("&#1;<b>", &rest), storeTextAtTag);
  EXPECT_EQ(rest, "<b>");
  EXPECT_EQ(Out(), "");
}

TEST_F(TextWriterTest, StoreCharEntityMovesCursorOnlyWhenConsumed) {
  char* cursor = SetSource("&lt;x");
  EXPECT_EQ(encoder.StoreCharEntity(cursor), 1);
  EXPECT_STREQ(cursor, "x");

  cursor = SetSource("&bogus;");
  char* const start = cursor;
  EXPECT_EQ(encoder.StoreCharEntity(cursor), 0);
  EXPECT_EQ(cursor, start);

  char* nothing = nullptr;
  EXPECT_EQ(encoder.StoreCharEntity(nothing), 0);
  EXPECT_EQ(Out(), "<");
}

TEST_F(TextWriterTest, ReadersStayInsideTheSourceLength) {
  // Sources whose recorded length ends before any NUL: nothing past it may
  // be read (the sanitizer build checks).
  struct Case {
    const char* bytes;
    std::string stored;
  };
  const Case cases[] = {
      {"abcde", "abcde"},
      {"xx&am", "xx&am"},
      {"x&#65", "x&#65"},
      {"&#123", "{"},  // three characters remain: the reference is read
      {"&nbs", "&nbs"},
  };
  for (const Case& c : cases) {
    Reset(kelpStateBody);
    const size_t n = std::strlen(c.bytes);
    KelpFree(encoder.sourceBuffer);
    encoder.sourceBuffer = static_cast<char*>(KelpMalloc(n));
    ASSERT_NE(encoder.sourceBuffer, nullptr);
    std::memcpy(encoder.sourceBuffer, c.bytes, n);
    encoder.sourceLength = static_cast<uint32_t>(n);
    char* cursor = encoder.sourceBuffer;
    EXPECT_EQ(encoder.StoreStrToOpenTag(cursor), storeTextEndOfData);
    EXPECT_EQ(cursor, encoder.sourceBuffer + n);
    EXPECT_EQ(Out(), c.stored) << c.bytes;
  }
}

TEST_F(TextWriterTest, DeleteLastWhitespaceChar) {
  Feed("text ");
  encoder.DeleteLastWhitespaceChar();
  EXPECT_EQ(Out(), "text");
  EXPECT_EQ(encoder.lastTextChar(), 0);
  EXPECT_EQ(encoder.lastByteIsText(), 0);
  encoder.DeleteLastWhitespaceChar();  // nothing more to take back
  EXPECT_EQ(Out(), "text");
  Feed(" more");  // lastTextChar 0: the next space is not folded away
  EXPECT_EQ(Out(), "text more");

  Reset(kelpStatePreformatted);
  Feed("a\t");
  encoder.DeleteLastWhitespaceChar();
  EXPECT_EQ(Out(), "a");

  // After a record, a break or a non-space the output stays.
  Reset(kelpStateBody);
  Feed("a ");
  encoder.StoreDataChar(0x20);
  encoder.DeleteLastWhitespaceChar();
  EXPECT_EQ(Out(), "a  ");

  Reset(kelpStateBody);
  Feed("a");
  Control(0x0C);
  encoder.DeleteLastWhitespaceChar();
  Control(0x0D);
  encoder.DeleteLastWhitespaceChar();
  Feed("b");
  encoder.DeleteLastWhitespaceChar();
  EXPECT_EQ(Out(), "a\x0c\rb");

  // A flag left over with an empty buffer never underflows the length.
  Reset(kelpStateBody);
  encoder.textFlags.lastByteIsText = 1;
  encoder.textFlags.lastChar = ' ';
  encoder.DeleteLastWhitespaceChar();
  EXPECT_EQ(encoder.outputLength(), 0u);
}

TEST_F(TextWriterTest, StoreTextDecodesReferencesAndIgnoresTags) {
  char text[] = "&lt;x&gt;  <y>\n&#65;";
  encoder.StoreText(text, 0);
  EXPECT_EQ(Out(), "<x> <y> A");

  Reset(kelpStateBody);
  const int depth = encoder.stateStack->GetDepth();
  char pre[] = "a  b\t&amp;";
  encoder.StoreText(pre, 1);
  EXPECT_EQ(Out(), "a  b\t&");
  EXPECT_EQ(encoder.stateStack->GetDepth(), depth);
  EXPECT_EQ(encoder.stateStack->GetTextState(), kelpTextNormal);

  encoder.StoreText(nullptr, 1);
  EXPECT_EQ(Out(), "a  b\t&");
  EXPECT_EQ(encoder.stateStack->GetDepth(), depth);
}

TEST_F(TextWriterTest, StoreTextZWritesTerminatedStrings) {
  char text[] = "Hello  World &amp; co";
  encoder.StoreTextZ(text);
  EXPECT_EQ(Out(), std::string("Hello  World & co\0", 18));

  Reset(kelpStateBody);
  encoder.StoreTextZ(nullptr);
  char empty[] = "";
  encoder.StoreTextZ(empty);
  EXPECT_EQ(Out(), std::string("\0\0", 2));

  // Still filtered: invalid bytes and, with the flag set, leading spaces.
  Reset(kelpStateBody);
  encoder.textFlags.dropLeadingSpace = 1;
  char messy[] = "  a\x01" "b \x7f";
  encoder.StoreTextZ(messy);
  EXPECT_EQ(Out(), std::string("ab \0", 4));

  // Written even where page text is ignored, and the stack is left as found.
  Reset(kelpStateHead);
  const int depth = encoder.stateStack->GetDepth();
  char value[] = "v";
  encoder.StoreTextZ(value);
  EXPECT_EQ(Out(), std::string("v\0", 2));
  EXPECT_EQ(encoder.stateStack->GetDepth(), depth);
  EXPECT_EQ(encoder.stateStack->GetTextState(), kelpTextIgnore);
}

TEST_F(TextWriterTest, LongTextGrowsATinyBuffer) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "word \t\n&amp;";
  for (uint32_t capacity : {0u, 1u, 2u, 3u}) {
    Reset(kelpStateBody, capacity);
    Feed(source);
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "word &";
    EXPECT_EQ(Out(), expected);
    EXPECT_LE(encoder.outputLength(), encoder.outputCapacity());
    EXPECT_EQ(encoder.allocationFailed, 0);

    Reset(kelpStatePreformatted, capacity);
    std::string pre(100000, 'p');
    Feed(pre);
    char z[] = "zz";
    encoder.StoreTextZ(z);
    EXPECT_EQ(Out(), pre + std::string("zz\0", 3));
    EXPECT_LE(encoder.outputLength(), encoder.outputCapacity());
  }
}

// Text in the source buffer is stored sixteen bytes at a time where it can
// be; a string outside the source (read up to its NUL) takes the byte path.
// Both must give the same bytes, flags, line count and stop for every byte
// value at every place of a block, at every buffer size.
TEST_F(TextWriterTest, BlockRunsMatchTheByteRule) {
  Lcg next{12345};
  struct Result {
    std::string out;
    StoreTextEnum stop;
    size_t consumed;
    int lines;
    unsigned char last;
    unsigned char isText;
    uint32_t capacityOk;
  };
  auto run = [&](KelpStateEnum state, uint32_t capacity, const std::string& text,
                 bool inSource) {
    Reset(state, capacity);
    encoder.textFlags.lastChar = 'x';
    encoder.textFlags.lastByteIsText = 1;
    std::string offSource = text;
    char* cursor = inSource ? SetSource(text) : offSource.data();
    char* const start = cursor;
    Result r;
    r.stop = encoder.StoreStrToOpenTag(cursor);
    r.consumed = static_cast<size_t>(cursor - start);
    r.out = Out();
    r.lines = encoder.lineNumber;
    r.last = encoder.lastTextChar();
    r.isText = encoder.lastByteIsText();
    r.capacityOk = encoder.outputLength() <= encoder.outputCapacity();
    return r;
  };
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const size_t length = 1 + next() % 90;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = next() % 16;
      char c;
      if (pick < 9) c = static_cast<char>('a' + next() % 26);
      else if (pick < 11) c = ' ';
      else if (pick == 11) c = "\t\n\r"[next() % 3];
      else c = static_cast<char>(1 + next() % 255);  // any byte but NUL
      if (c == '<' && next() % 4 != 0) c = 'q';      // mostly keep going
      text += c;
    }
    for (KelpStateEnum state : {kelpStateBody, kelpStatePreformatted}) {
      for (uint32_t capacity : {0u, 5u, 16u, 17u, 31u, 256u}) {
        const Result block = run(state, capacity, text, true);
        const Result bytes = run(state, capacity, text, false);
        EXPECT_EQ(block.out, bytes.out) << round << " " << capacity;
        EXPECT_EQ(block.stop, bytes.stop) << round;
        EXPECT_EQ(block.consumed, bytes.consumed) << round;
        EXPECT_EQ(block.lines, bytes.lines) << round;
        EXPECT_EQ(block.last, bytes.last) << round;
        EXPECT_EQ(block.isText, bytes.isText) << round;
        EXPECT_TRUE(block.capacityOk);
      }
    }
  }
}

// StoreText stores runs of plain bytes straight; the result must be what
// StoreTextChar gives byte by byte, in every state, with every flag, at
// every buffer size.
TEST_F(TextWriterTest, StoreTextRunsMatchTheByteRule) {
  Lcg next{777};
  struct Result {
    std::string out;
    unsigned char last, isText, docStart, dropLead;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const size_t length = 1 + next() % 40;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = next() % 8;
      char c = pick < 5 ? static_cast<char>('a' + next() % 26)
                        : pick == 5 ? ' ' : static_cast<char>(1 + next() % 255);
      if (c == '&') c = 'e';  // references are tested elsewhere
      text += c;
    }
    const unsigned flags = next() % 4;
    for (KelpStateEnum state :
         {kelpStateBody, kelpStatePreformatted, kelpStateHead, kelpStateHtml}) {
      for (uint32_t capacity : {1u, 3u, 64u}) {
        auto run = [&](bool whole) {
          Reset(state, capacity);
          encoder.textFlags.atDocumentStart = (flags & 1) != 0;
          encoder.textFlags.dropLeadingSpace = (flags & 2) != 0;
          if (whole) {
            std::string copy = text;
            encoder.StoreText(copy.data(), 0);
          } else {
            for (char c : text) encoder.StoreTextChar(static_cast<unsigned char>(c), 0);
          }
          return Result{Out(), encoder.lastTextChar(), encoder.lastByteIsText(),
                        encoder.atDocumentStart(), encoder.dropLeadingSpace()};
        };
        const Result whole = run(true);
        const Result bytes = run(false);
        EXPECT_EQ(whole.out, bytes.out) << round;
        EXPECT_EQ(whole.last, bytes.last) << round;
        EXPECT_EQ(whole.isText, bytes.isText) << round;
        EXPECT_EQ(whole.docStart, bytes.docStart) << round;
        EXPECT_EQ(whole.dropLead, bytes.dropLead) << round;
      }
    }
  }
}

TEST_F(TextWriterTest, FailedGrowthDropsTheByte) {
  Reset(kelpStateBody, 4);
  Feed("abcd");
  KelpSetAllocFailAt(1);
  encoder.StoreTextChar('e', 0);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(Out(), "abcd");
  EXPECT_EQ(encoder.allocationFailed, 1);
  EXPECT_EQ(encoder.outputCapacity(), 4u);
  EXPECT_EQ(encoder.lastTextChar(), 'd');
}

}  // namespace

// Both sides of every edge of the values a numeric reference may give, in
// preformatted text so that whitespace is kept: what is stored between x
// and y.
TEST_F(TextWriterTest, NumericReferenceBoundaries) {
  struct Case {
    int value;
    std::string stored;
  };
  const Case cases[] = {
      {8, ""},        {9, "\t"},      {10, " "},      {11, ""},
      {12, ""},       {13, "\r"},     {14, ""},       {31, ""},
      {32, " "},      {33, "!"},      {126, "~"},     {127, ""},
      {129, ""},      {130, "\x82"},  {140, "\x8c"},  {141, ""},
      {144, ""},      {145, "\x91"},  {156, "\x9c"},  {157, ""},
      {158, ""},      {159, "\x9f"},  {160, "\xa0"},  {255, "\xff"},
      {256, ""},      {0, ""},
  };
  for (const Case& c : cases) {
    const std::string source = "x&#" + std::to_string(c.value) + ";y";
    Reset(kelpStatePreformatted);
    Feed(source);
    EXPECT_EQ(Out(), "x" + c.stored + "y")
        << "the reference &#" << c.value << "; is "
        << (c.stored.empty() ? "not dropped" : "not stored as its byte");
  }
}
