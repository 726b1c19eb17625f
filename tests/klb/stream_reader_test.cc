// The markup stream reader walks pages item by item, stops exactly at the
// end-of-page record and reports every malformed page without reading past
// it.
#include "klb/StreamReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelp::klb {
namespace {

using Bytes = std::vector<uint8_t>;

// Truncates each int to a byte, so tests can write codes and field bytes as plain numbers.
Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(static_cast<uint8_t>(x));
  return out;
}

// Concatenates parts in order.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Returns the string's bytes without a terminating 0. Tests append B({0}) where a record needs
// one.
Bytes Str(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A 2-bit bitmap of 3 x 2 pixels, rows of 2 bytes.
Bytes SmallBitmap() {
  // Bytes 0..15 are the header: width 3, height 2, row size 2 and, at offset 8, 2 bits per pixel.
  // Pixels are read most significant bits first. 0xE4 is 11 10 01 00, giving row 0 pixels 3, 2, 1
  // and two padding bits. 0x1B is 00 01 10 11, giving row 1 pixels 0, 1, 2.
  return B({0, 3, 0, 2, 0, 2, 0, 0, 2, 1, 0, 1, 0, 0, 0, 0,  // header
            0xE4, 0x00, 0x1B, 0x00});
}

TEST(StreamReader, WalksTitleTextBreaksTagsAndEnds) {
  // A page opens with its title ended by 0. After that, 0x01 and a code open a tag, 0 ends an
  // element, 0x0C and 0x0D are paragraph and line breaks, and 1, 113 ends the page.
  const Bytes page = Cat({Str("My page"), B({0}),             // title
                          B({1, 5}), Str("Hi"), B({0}),       // bold
                          B({0x0C}), Str("a b"), B({0x0D}),   // breaks
                          B({1, 10, 1, 2}), Str("T"), B({0}), // h1 right
                          B({1, 113})});
  Page p;
  std::string error;
  ASSERT_TRUE(DecodePage(page, &p, &error)) << error;
  EXPECT_EQ(p.title, "My page");
  std::vector<ItemKind> kinds;
  for (const Item& it : p.items) kinds.push_back(it.kind);
  EXPECT_EQ(kinds, (std::vector<ItemKind>{
                       ItemKind::kTag, ItemKind::kText, ItemKind::kElementEnd,
                       ItemKind::kParagraphBreak, ItemKind::kText,
                       ItemKind::kLineBreak, ItemKind::kTag, ItemKind::kText,
                       ItemKind::kElementEnd, ItemKind::kEndOfPage}));
  EXPECT_EQ(p.items[1].text, "Hi");
  // "Hi" starts at offset 10: the 7 bytes of "My page" and its 0 take offsets 0..7, then 0x01 and
  // code 5 take 8 and 9.
  EXPECT_EQ(p.items[1].offset, 10u);
  EXPECT_EQ(p.items[4].text, "a b");
  EXPECT_EQ(p.items[6].code, 10);
  EXPECT_EQ(p.items[6].Number("align"), 2u);
  // An item's size counts 0x01, the code and its fields, so 1, 10, 1, 2 is 4 bytes, and its field
  // bytes 1, 2 give align 2.
  EXPECT_EQ(p.items[6].size, 4u);
  EXPECT_TRUE(DecodesToEnd(page));
}

// One row per layout family: the bytes after 0x01 and the code, and the
// fields expected, as name=value (text in quotes).
struct LayoutCase {
  int code;
  Bytes data;
  std::string fields;
};

// Joins the fields in the item's order as name=value, separated by single spaces and with text in
// double quotes, so a single string compares a whole record.
std::string Describe(const Item& item) {
  std::string s;
  for (const TagField& f : item.fields) {
    if (!s.empty()) s += ' ';
    s += f.name;
    s += '=';
    s += f.isText ? "\"" + std::string(f.text) + "\"" : std::to_string(f.number);
  }
  return s;
}

TEST(StreamReader, DecodesEveryLayout) {
  // Multi-byte numbers are big-endian: code 34's bytes 1, 0x2C give maxlength 300, and code 17's
  // bytes 0xB3, 0x2A give hash 45866. Flag bits decide which fields follow, so code 9 with flags
  // 0x13 has size and percent, while 0x03 has size and width.
  const std::vector<LayoutCase> cases = {
      {0, Cat({Str("s2"), B({0})}), "name=\"s2\""},
      {1, B({255, 255, 255}), "red=255 green=255 blue=255"},
      {3, B({0, 255, 0, 0}), "kind=0 red=255 green=0 blue=0"},
      {4, B({5}), "size=5"},
      {5, B({}), ""},
      {8, B({1}), "align=1"},
      {9, B({0}), "flags=0"},
      {9, B({0x13, 0, 5, 50}), "flags=19 size=5 percent=50"},
      {9, B({0x03, 0, 1, 0, 153}), "flags=3 size=1 width=153"},
      {11, B({0}), "has-align=0"},
      {11, B({1, 2}), "has-align=1 align=2"},
      {17, Cat({B({0, 0x48}), Str("top"), B({0})}),
       "target-flags=0 link-flags=72 fragment=\"top\""},
      {17, B({1, 0x04, 0, 3}), "target-flags=1 link-flags=4 internal=3"},
      {17, Cat({B({0, 0x0A, 0, 1, 0xB3, 0x2A}), Str("Next"), B({0})}),
       "target-flags=0 link-flags=10 external=1 hash=45866 title=\"Next\""},
      {17, Cat({B({1, 0x20}), Str("mailto:x"), B({0})}),
       "target-flags=1 link-flags=32 url=\"mailto:x\""},
      {23, B({1}), "clear=1"},
      {24, Cat({Str("Home"), B({0})}), "text=\"Home\""},
      {26, B({4, 0, 9}), "style=4 start-1=9"},
      {27, B({1}), "style=1"},
      {29, B({3, 5, 0, 1}), "flags=3 style=5 value-1=1"},
      {29, B({2, 0, 4}), "flags=2 value-1=4"},
      {33, B({0, 0, 0}), "form=0 flags=0"},
      {33, Cat({B({0, 1, 5, 1}), Str("text/plain"), B({0}), Str("mailto:a"),
                B({0})}),
       "form=1 flags=5 post=1 enctype=\"text/plain\" action=\"mailto:a\""},
      {34, Cat({B({0, 12, 0, 80, 1}), Str("q"), B({0})}),
       "size=12 maxlength=80 flags=1 name=\"q\""},
      {34, Cat({B({0, 5, 1, 0x2C, 2}), Str("abc"), B({0})}),
       "size=5 maxlength=300 flags=2 value=\"abc\""},
      {36, Cat({B({0, 3, 3}), Str("r"), B({0}), Str("on"), B({0})}),
       "group=3 flags=3 name=\"r\" value=\"on\""},
      {37, Cat({B({3}), Str("c"), B({0}), Str("1"), B({0})}),
       "flags=3 name=\"c\" value=\"1\""},
      {38, B({0}), "flags=0"},
      {39, Cat({B({1}), Str("Clear"), B({0})}), "flags=1 value=\"Clear\""},
      {40, Cat({B({2}), Str("zip=%zipcode"), B({0})}),
       "flags=2 value=\"zip=%zipcode\""},
      {41, Cat({B({0, 4, 0, 30, 1}), Str("msg"), B({0})}),
       "rows=4 cols=30 flags=1 name=\"msg\""},
      {42, Cat({B({3, 0, 2}), Str("s"), B({0})}),
       "flags=3 size-1=2 name=\"s\""},
      {43, B({}), ""},
      {44, Cat({B({3}), Str("a"), B({0})}), "flags=3 value=\"a\""},
      {44, B({1}), "flags=1"},
      {45, Cat({B({1, 0, 0, 0, 0}), Str("d"), B({0})}),
       "flags=1 value=0 name=\"d\""},
      {47, B({0x13, 0, 0, 120, 2}),
       "flags=19 align=0 width=120 cellpadding=2"},
      {47, B({0x7F, 1, 0, 2, 3, 4, 5, 6, 7}),
       "flags=127 align=1 width=2 border=3 cellspacing=4 cellpadding=5 "
       "keep-row=6 keep-col=7"},
      {48, B({0}), "has-align=0"},
      {48, B({1, 1, 2}), "has-align=1 align=1 valign=2"},
      {49, B({0}), "position=0"},
      {50, B({0x44, 2}), "flags=68 colspan=2"},
      {51, B({0x3F, 0, 2, 1, 1, 0, 20, 0, 40}),
       "flags=63 align=0 valign=2 colspan=1 rowspan=1 height=20 width=40"},
      {52, Cat({B({0x40}), Str("Logo"), B({0})}), "flags=64 alt=\"Logo\""},
      {52, Cat({B({0x80 | 0x02 | 0x04 | 0x08 | 0x10, 0, 7, 4, 0, 1, 2})}),
       "flags=158 internal=7 align=4 border-1=0 hspace-1=1 vspace-1=2"},
      {52, Cat({B({0x20}), Str("file:///a.gif"), B({0})}),
       "flags=32 src=\"file:///a.gif\""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    // Each record is wrapped in an empty title and the end-of-page record, so every page decodes
    // to exactly two items.
    const Bytes page = Cat({B({0, 1, c.code}), c.data, B({1, 113})});
    Page p;
    std::string error;
    ASSERT_TRUE(DecodePage(page, &p, &error)) << error;
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].code, c.code);
    // The size is 2 bytes for 0x01 and the code, plus the field bytes.
    EXPECT_EQ(p.items[0].size, 2 + c.data.size());
    EXPECT_EQ(Describe(p.items[0]), c.fields);
  }
}

TEST(StreamReader, ImageRecordCarriesItsBitmap) {
  // Flags 0x41 carry alt text (0x40, as in the layout cases) and are followed by an inline bitmap.
  const Bytes page = Cat({B({0, 1, 52, 0x41}), Str("Logo"), B({0}),
                          SmallBitmap(), Str("after"), B({1, 113})});
  Page p;
  std::string error;
  ASSERT_TRUE(DecodePage(page, &p, &error)) << error;
  ASSERT_EQ(p.items.size(), 3u);
  const Item& img = p.items[0];
  ASSERT_TRUE(img.hasBitmap);
  EXPECT_EQ(img.bitmap.width, 3);
  EXPECT_EQ(img.bitmap.height, 2);
  EXPECT_EQ(img.bitmap.size(), 20u);
  // 3 bytes for 0x01, the code and the flags; 5 for "Logo" and its 0; 20 for the bitmap.
  EXPECT_EQ(img.size, 3 + 5 + 20u);
  EXPECT_EQ(img.bitmap.Pixel(0, 0), 3);
  EXPECT_EQ(img.bitmap.Pixel(1, 0), 2);
  EXPECT_EQ(img.bitmap.Pixel(2, 0), 1);
  EXPECT_EQ(img.bitmap.Pixel(0, 1), 0);
  EXPECT_EQ(img.bitmap.Pixel(2, 1), 2);
  EXPECT_EQ(p.items[1].text, "after");
}

TEST(StreamReader, WrappedImagePageDecodes) {
  // The page the encoder makes of an image no page asked for.
  const Bytes page = Cat({B({0, 1, 0x34, 0x01}), SmallBitmap(), B({1, 0x71})});
  // Six bytes surround the bitmap: the empty title's 0, then 0x01, 0x34 (code 52) and flags 0x01,
  // then the end-of-page record 1, 0x71 (113).
  EXPECT_EQ(page.size(), SmallBitmap().size() + 6);
  std::string error;
  EXPECT_TRUE(DecodesToEnd(page, &error)) << error;
}

// Malformed pages: each must be refused with a message naming the fault,
// and (run under the sanitizers) without reading past the input.
TEST(StreamReader, RefusesMalformedPages) {
  struct Bad {
    Bytes page;
    std::string message;
  };
  // Even a 0 after the end-of-page record counts as trailing bytes. Neither strings nor the title
  // may hold 0x01. In the "needs 20 bytes" case, the 16-byte header asks for 2 rows of 2 bytes, 16
  // + 4 = 20, but only one byte follows. In the "cannot hold 9 pixels" case, 9 pixels at 2 bits
  // need 18 bits, more than a 2-byte row holds.
  const std::vector<Bad> cases = {
      {B({}), "no 0x00 after its title"},
      {Str("title without end"), "no 0x00 after its title"},
      {B({'a', 1, 'b', 0, 1, 113}), "0x01 inside the title"},
      {B({0}), "without the end-of-page record"},
      {Cat({B({0}), Str("text")}), "without the end-of-page record"},
      {B({0, 1}), "without a tag code"},
      {B({0, 1, 25, 1, 113}), "unknown tag code 25"},
      {B({0, 1, 200, 1, 113}), "unknown tag code 200"},
      {B({0, 1, 113, 'x'}), "1 bytes after the end-of-page record"},
      {B({0, 1, 113, 0}), "1 bytes after the end-of-page record"},
      {B({0, 1, 2, 255, 255}), "before its blue field"},
      {B({0, 1, 9, 0x02, 0, 1, 1, 113}), "lack bit 0x01"},
      {B({0, 1, 9, 0x21}), "bits outside"},
      {B({0, 1, 11, 2, 1, 113}), "has-align 0x02"},
      {B({0, 1, 17, 0x04, 0, 1, 113}), "target-flags 0x04"},
      {B({0, 1, 17, 0, 0x04, 0}), "before its internal field"},
      {B({0, 1, 0, 'a', 'b'}), "no terminating 0x00"},
      {B({0, 1, 0, 'a', 1, 113}), "no terminating 0x00"},
      {B({0, 1, 0, 'a', 1, 'b', 0, 1, 113}), "holds a 0x01"},
      {B({0, 1, 33, 0, 0, 1, 0, 'x'}), "no terminating 0x00"},
      {B({0, 1, 52, 0x01, 0, 3}), "bitmap header cut short"},
      {Cat({B({0, 1, 52, 0x01}),
            B({0, 3, 0, 2, 0, 2, 0, 0, 2, 1, 0, 1, 0, 0, 0, 0, 1}),
            B({1, 113})}),
       "needs 20 bytes"},
      {Cat({B({0, 1, 52, 0x01}),
            B({0, 3, 0, 1, 0, 1, 0, 0, 3, 1, 0, 1, 0, 0, 0, 0, 0}),
            B({1, 113})}),
       "3 bits per pixel"},
      {Cat({B({0, 1, 52, 0x01}),
            B({0, 9, 0, 1, 0, 2, 0, 0, 2, 1, 0, 1, 0, 0, 0, 0, 0, 0}),
            B({1, 113})}),
       "cannot hold 9 pixels"},
  };
  // Each case must make DecodesToEnd fail and leave the expected words in error.
  for (const Bad& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodesToEnd(c.page, &error))
        << "expected: " << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos)
        << "got: " << error << "\nexpected: " << c.message;
  }
}

TEST(StreamReader, ErrorNamesRecordAndOffset) {
  std::string error;
  // Title "" (the 0 at offset 0) and text "ab" at 1..2 come first. The record at offset 3 is code
  // 4, which lacks its size byte.
  ASSERT_FALSE(DecodesToEnd(B({0, 'a', 'b', 1, 4}), &error));
  EXPECT_EQ(error,
            "offset 3: font-size record (code 4): record ends before its "
            "size field");
}

TEST(StreamReader, EveryTruncationOfAValidPageFails) {
  // The page combines a link with its title, an image with alt text and a bitmap, and a table
  // record, so the cuts fall inside every kind of field.
  const Bytes page =
      Cat({Str("T"), B({0}), B({1, 17, 0, 0x0A, 0, 1, 0, 2}), Str("x"),
           B({0}), B({1, 52, 0x41}), Str("Logo"), B({0}), SmallBitmap(),
           B({1, 47, 0x04, 1, 1, 50, 0x01, 2, 0, 0}), B({1, 113})});
  ASSERT_TRUE(DecodesToEnd(page));
  // The end-of-page record is the page's last two bytes, so no proper prefix holds it, and each
  // prefix must be refused.
  for (size_t n = 0; n < page.size(); ++n) {
    // Copy into a buffer of exactly n bytes so that the sanitizers catch
    // any read past the end.
    const Bytes cut(page.begin(), page.begin() + n);
    EXPECT_FALSE(DecodesToEnd(cut)) << "accepted the first " << n << " bytes";
  }
}

TEST(StreamReader, NextStopsAfterEndOfPageOrError) {
  const Bytes page = B({0, 'x', 1, 113});
  StreamReader reader(page);
  Item item;
  // Each call to Next yields one item: the text, then the end of page.
  ASSERT_TRUE(reader.Next(&item));
  EXPECT_EQ(item.kind, ItemKind::kText);
  ASSERT_TRUE(reader.Next(&item));
  EXPECT_EQ(item.kind, ItemKind::kEndOfPage);
  // Once the end of page has been returned, Next returns false, done() is true and error stays
  // empty.
  EXPECT_FALSE(reader.Next(&item));
  EXPECT_TRUE(reader.done());
  EXPECT_TRUE(reader.error().empty());

  const Bytes bad = B({0, 1, 25});
  StreamReader broken(bad);
  // After an error, Next keeps returning false but done() stays false, so done() tells a completed
  // page from a broken one.
  EXPECT_FALSE(broken.Next(&item));
  EXPECT_FALSE(broken.Next(&item));
  EXPECT_FALSE(broken.done());
  EXPECT_FALSE(broken.error().empty());
}

}  // namespace
}  // namespace kelp::klb
