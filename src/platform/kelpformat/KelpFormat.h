// The device's data formats, as the encoder writes them and every reader
// (the KLB reader, the preview renderer, `kelp dump`) reads them: the items
// of the markup stream and the layout of the device bitmap's header. Writer
// and readers use these names instead of numbers of their own, so the two
// sides cannot drift apart. docs/markup-stream.md and docs/device-bitmap.md
// describe the formats.
//
// The size limit of one resource is kKelpMaxResourceSize in
// KelpEncoder/frame/KelpTypes.h: it is part of the library's public types,
// which an installed host includes without this header.
//
// Header-only, constants only; the converters include it as well as the
// encoder and the readers.
#pragma once

#include <cstdint>

namespace kelp::format {

// ---- Markup stream: the first byte of every item ----------------------------

// Starts a tag record: this byte, the tag code, then the code's data.
inline constexpr uint8_t kTagRecord = 0x01;
// Ends the innermost open element; also ends the title and every text
// inside a tag record.
inline constexpr uint8_t kElementEnd = 0x00;
// Paragraph break, stored among the text characters.
inline constexpr uint8_t kParagraphBreak = 0x0C;
// Line break, stored among the text characters.
inline constexpr uint8_t kLineBreak = 0x0D;

// Tag codes: the byte after kTagRecord. The record's data after the code is
// fixed per code (docs/markup-stream.md); codes not listed never occur.
enum TagCode : uint8_t {
  kAnchor = 0,            // a link target inside the page: its name
  kBackgroundColor = 1,   // page background: red, green, blue
  kTextColor = 2,         // text colour: red, green, blue
  kLinkColor = 3,         // link colour: kind, red, green, blue
  kFontSize = 4,          // font size: one byte, 1 to 7
  kBold = 5,              // opens bold text
  kItalic = 6,            // opens italic text
  kUnderline = 7,         // opens underlined text
  kParagraph = 8,         // alignment of the text that follows
  kHorizontalRule = 9,    // horizontal rule: flags, then its fields
  kHeading1 = 10,         // opens a heading of level 1
  kHeading2 = 11,         // opens a heading of level 2
  kHeading3 = 12,         // opens a heading of level 3
  kHeading4 = 13,         // opens a heading of level 4
  kHeading5 = 14,         // opens a heading of level 5
  kHeading6 = 15,         // opens a heading of level 6
  kBlockQuote = 16,       // opens a block quote
  kLink = 17,             // opens a link: flags, target, title
  kAddress = 18,          // opens an address
  kStrike = 19,           // opens struck-out text
  kFixedWidth = 20,       // opens preformatted text
  kSubscript = 21,        // opens a subscript
  kSuperscript = 22,      // opens a superscript
  kLineBreakClear = 23,   // line break past floating images: the clear byte
  kHistoryListText = 24,  // the page's name in the device's history list
  kOrderedList = 26,      // opens an ordered list: style, start - 1
  kUnorderedList = 27,    // opens an unordered list: style
  kDefinitionList = 28,   // opens a definition list
  kListItemStyled = 29,   // list item with its own style or number
  kListItem = 30,         // list item
  kDefinitionTerm = 31,   // definition term
  kDefinitionData = 32,   // definition data
  kForm = 33,             // opens a form: index, flags, method, type, action
  kInputText = 34,        // text field
  kInputPassword = 35,    // password field
  kInputRadio = 36,       // radio button
  kInputCheckbox = 37,    // check box
  kInputSubmit = 38,      // submit button
  kInputReset = 39,       // reset button
  kInputHidden = 40,      // hidden field
  kTextArea = 41,         // opens a text area: rows, columns, name
  kSelect = 42,           // opens a selection list
  kOption = 43,           // opens an option
  kOptionValue = 44,      // opens an option with flags and a value
  kInputDatePicker = 45,  // date field: flags, seconds, name
  kInputTimePicker = 46,  // time field: flags, seconds, name
  kTable = 47,            // opens a table: flags, then its fields
  kTableRow = 48,         // opens a table row
  kCaption = 49,          // opens a table caption: its position
  kTableData = 50,        // opens a table cell: flags, then its fields
  kTableHeader = 51,      // opens a table header cell, as kTableData
  kImage = 52,            // image: flags, its items, a bitmap
  kEndOfPage = 113,       // end of the page, no data: a page's last record
};

// Flag of an image record whose device bitmap follows the record.
inline constexpr uint8_t kImageEmbeddedBitmap = 0x01;
// A page's last two bytes.
inline constexpr uint8_t kPageEnd[] = {kTagRecord, kEndOfPage};
// An image shown as a page of its own: these bytes (the empty title, an
// image record with only its bitmap), the device bitmap, then kPageEnd.
inline constexpr uint8_t kImagePageHead[] = {kElementEnd, kTagRecord, kImage,
                                             kImageEmbeddedBitmap};

// ---- Device bitmap: this header, then `height` rows of `rowBytes` bytes -----

// Bytes of the header.
inline constexpr uint32_t kBitmapHeaderSize = 16;
// u16: width in pixels.
inline constexpr uint32_t kBitmapWidthAt = 0;
// u16: height in rows.
inline constexpr uint32_t kBitmapHeightAt = 2;
// u16: bytes per row.
inline constexpr uint32_t kBitmapRowBytesAt = 4;
// u16: flags set by the converter (none defined), passed through.
inline constexpr uint32_t kBitmapFlagsAt = 6;
// u8: bits per pixel, 1 or 2.
inline constexpr uint32_t kBitmapDepthAt = 8;
// u8: layout version set by the converter, passed through.
inline constexpr uint32_t kBitmapVersionAt = 9;
// u16: the image format the converter read, passed through.
inline constexpr uint32_t kBitmapSourceAt = 10;
// u16: reserved, passed through.
inline constexpr uint32_t kBitmapReserved12At = 12;
// u16: reserved, passed through.
inline constexpr uint32_t kBitmapReserved14At = 14;
// Every 16-bit field of the header, in order: the converters write them in
// the host's byte order, the bitmaps the encoder hands on hold them
// big-endian.
inline constexpr uint32_t kBitmapWordFields[] = {
    kBitmapWidthAt,  kBitmapHeightAt,     kBitmapRowBytesAt,  kBitmapFlagsAt,
    kBitmapSourceAt, kBitmapReserved12At, kBitmapReserved14At};

}  // namespace kelp::format
