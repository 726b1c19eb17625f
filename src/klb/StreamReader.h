// Reader of the Kelp markup stream (a page resource, uncompressed).
//
// A page is its title text ended by 0x00, then items, each known by its
// first byte:
//   0x01 code data   a tag record; the data layout is fixed per code
//   0x00             the end of an element
//   0x0C, 0x0D       paragraph and line break
//   any other byte   a text character
// and it ends with the end-of-page record 0x01 0x71 as its last two bytes.
// An image record whose flag byte has bit 0x01 is followed by a device
// bitmap, whose size comes from its own header.
//
// The reader knows the data layout of every tag code, checks every flag byte
// against the bits that code may carry, and never reads past its input. It
// does not own the page: items point into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "klb/Bitmap.h"
#include "klb/Bytes.h"

namespace kelp::klb {

enum class ItemKind : uint8_t {
  kText,            // a run of text characters (no breaks)
  kParagraphBreak,  // 0x0C
  kLineBreak,       // 0x0D
  kTag,             // 0x01, code, data (and an embedded bitmap)
  kElementEnd,      // 0x00
  kEndOfPage        // 0x01 0x71, the last item
};

// One value of a tag record, in the order it is stored.
struct TagField {
  const char* name = "";  // static text
  bool isText = false;
  uint32_t number = 0;     // when !isText
  std::string_view text;   // when isText: the bytes before the 0x00
};

struct Item {
  ItemKind kind = ItemKind::kText;
  size_t offset = 0;  // of the item's first byte in the page
  size_t size = 0;    // bytes the item takes, an embedded bitmap included
  std::string_view text;  // kText
  uint8_t code = 0;       // kTag
  std::vector<TagField> fields;  // kTag
  bool hasBitmap = false;        // kTag, image record with bit 0x01
  Bitmap bitmap;

  // First field named `name`, or null.
  const TagField* Find(std::string_view name) const;
  uint32_t Number(std::string_view name, uint32_t absent = 0) const;
};

// Name of a tag code ("link", "h1", ...), or null for a code no record may
// carry (25, 53..112, 114..255).
const char* TagName(uint8_t code);
// True when the record opens an element whose end is normally marked by
// 0x00 in the stream (bold, headings, links, lists, forms, tables, ...).
// Used to indent dumps; the state machine decides the real nesting.
bool TagOpensElement(const Item& item);

class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> page) : page_(page), c_(page) {}

  // Reads the title (the bytes before the first 0x00). Must come first.
  bool ReadTitle(std::string_view* title);
  // Reads the next item into *item. Returns false once the end-of-page
  // record has been returned (done() is then true) or on a fault (error()
  // says what and where). The end-of-page record must be the page's last
  // two bytes.
  bool Next(Item* item);

  bool done() const { return done_; }
  const std::string& error() const { return error_; }
  size_t offset() const { return c_.offset(); }

 private:
  bool Fail(size_t at, std::string what);
  bool ReadTag(Item* item);

  std::span<const uint8_t> page_;
  ByteCursor c_;
  bool titleRead_ = false;
  bool done_ = false;
  std::string error_;
};

struct Page {
  std::string_view title;
  std::vector<Item> items;  // the last one is kEndOfPage, unless cut
  bool cut = false;         // stopped after maxItems items, the rest unread
};

// The most items of one page that `kelp dump` prints and `kelp render` lays
// out. A page that fills 65,536 rows of the device's screen with text holds
// far fewer; a page unpacked from a few bytes can hold millions of records,
// so the tools stop there with a note, and their time, memory and output
// stay bounded whatever the file.
inline constexpr size_t kMaxShownItems = size_t{1} << 18;

// Decodes a whole page. False, with the reason in *error, unless the page
// decodes item by item to its end-of-page record with no byte left over.
// With maxItems, stops after that many items (out->cut set, true returned)
// and leaves the rest of the page unread.
bool DecodePage(std::span<const uint8_t> page, Page* out, std::string* error,
                size_t maxItems = SIZE_MAX);

// True when `page` decodes exactly to its end-of-page record. For tests of
// the encoder: every page it writes must pass.
bool DecodesToEnd(std::span<const uint8_t> page, std::string* error = nullptr);

// Decodes one tag record's data (the bytes after 0x01 and the code) from
// `c` into item->fields (and item->bitmap). Used by StreamReader; exposed
// for tests. On failure *error says what is wrong (without position).
bool DecodeTagData(uint8_t code, ByteCursor& c, Item* item,
                   std::string* error);

}  // namespace kelp::klb
