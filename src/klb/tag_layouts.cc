// The data layout of every Kelp tag code: names, the table of codes, and
// the decoder of one record's data.
#include <array>

#include "kelpformat/KelpFormat.h"
#include "klb/StreamReader.h"

namespace kelp::klb {
namespace {

// Each value names how a record's data bytes follow its code. The notes give the fields in read
// order, with optional fields in brackets.
enum class Layout : uint8_t {
  kNone,        // no record has this code
  kPlain,       // no data
  kColor,       // red, green, blue
  kLinkColor,   // kind, red, green, blue
  kSize,        // size byte
  kAlign,       // alignment byte
  kRule,        // flags [size word, percent byte | width word]
  kHeading,     // present byte [alignment]
  kLink,        // target flags, link flags, target, [title]
  kAnchor,      // name text
  kHistory,     // text
  kClear,       // clear byte
  kOrdered,     // style byte, start - 1 word
  kUnordered,   // style byte
  kStyledItem,  // flags [style] [value - 1 word]
  kForm,        // index word, flags [method, enctype, action]
  kTextInput,   // size, maxlength words, flags [name] [value]
  kRadio,       // field word, flags [name] [value]
  kCheckbox,    // flags [name] [value]
  kSubmit,      // flags [name] [value]
  kReset,       // flags [value]
  kHidden,      // flags [name] [value]
  kTextArea,    // rows, cols words, flag [name]
  kSelect,      // flags, size - 1 word, [name]
  kOptionValue, // flags [value]
  kPicker,      // flags, value long, [name]
  kTable,       // flags, present fields
  kRow,         // present byte [align, valign]
  kCaption,     // position byte
  kCell,        // flags, present fields
  kImage,       // flags, present fields, [bitmap]
  kEndOfPage    // no data; the last record
};

// One row per tag code. opensElement is the default answer TagOpensElement gives for that code.
struct TagRow {
  uint8_t code;
  const char* name;
  Layout layout;
  bool opensElement;  // the element normally ends with 0x00
};

// Rows need not be in code order: MakeIndex turns this list into a direct lookup by code.
constexpr TagRow kTagRows[] = {
    {format::kAnchor, "anchor", Layout::kAnchor, false},
    {format::kBackgroundColor, "background-color", Layout::kColor, false},
    {format::kTextColor, "text-color", Layout::kColor, false},
    {format::kLinkColor, "link-color", Layout::kLinkColor, false},
    {format::kFontSize, "font-size", Layout::kSize, false},
    {format::kBold, "bold", Layout::kPlain, true},
    {format::kItalic, "italic", Layout::kPlain, true},
    {format::kUnderline, "underline", Layout::kPlain, true},
    {format::kParagraph, "paragraph", Layout::kAlign, false},
    {format::kHorizontalRule, "hr", Layout::kRule, false},
    {format::kHeading1, "h1", Layout::kHeading, true},
    {format::kHeading2, "h2", Layout::kHeading, true},
    {format::kHeading3, "h3", Layout::kHeading, true},
    {format::kHeading4, "h4", Layout::kHeading, true},
    {format::kHeading5, "h5", Layout::kHeading, true},
    {format::kHeading6, "h6", Layout::kHeading, true},
    {format::kBlockQuote, "blockquote", Layout::kPlain, true},
    {format::kLink, "link", Layout::kLink, true},
    {format::kAddress, "address", Layout::kPlain, true},
    {format::kStrike, "strike", Layout::kPlain, true},
    {format::kFixedWidth, "fixed-width", Layout::kPlain, true},
    {format::kSubscript, "sub", Layout::kPlain, true},
    {format::kSuperscript, "sup", Layout::kPlain, true},
    {format::kLineBreakClear, "br-clear", Layout::kClear, false},
    {format::kHistoryListText, "history-text", Layout::kHistory, false},
    {format::kOrderedList, "ol", Layout::kOrdered, true},
    {format::kUnorderedList, "ul", Layout::kUnordered, true},
    {format::kDefinitionList, "dl", Layout::kPlain, true},
    {format::kListItemStyled, "li-styled", Layout::kStyledItem, false},
    {format::kListItem, "li", Layout::kPlain, false},
    {format::kDefinitionTerm, "dt", Layout::kPlain, false},
    {format::kDefinitionData, "dd", Layout::kPlain, false},
    {format::kForm, "form", Layout::kForm, true},
    {format::kInputText, "input-text", Layout::kTextInput, false},
    {format::kInputPassword, "input-password", Layout::kTextInput, false},
    {format::kInputRadio, "input-radio", Layout::kRadio, false},
    {format::kInputCheckbox, "input-checkbox", Layout::kCheckbox, false},
    {format::kInputSubmit, "input-submit", Layout::kSubmit, false},
    {format::kInputReset, "input-reset", Layout::kReset, false},
    {format::kInputHidden, "input-hidden", Layout::kHidden, false},
    {format::kTextArea, "textarea", Layout::kTextArea, true},
    {format::kSelect, "select", Layout::kSelect, true},
    {format::kOption, "option", Layout::kPlain, true},
    {format::kOptionValue, "option-value", Layout::kOptionValue, true},
    {format::kInputDatePicker, "input-date", Layout::kPicker, false},
    {format::kInputTimePicker, "input-time", Layout::kPicker, false},
    {format::kTable, "table", Layout::kTable, true},
    {format::kTableRow, "tr", Layout::kRow, true},
    {format::kCaption, "caption", Layout::kCaption, true},
    {format::kTableData, "td", Layout::kCell, true},
    {format::kTableHeader, "th", Layout::kCell, true},
    {format::kImage, "img", Layout::kImage, false},
    {format::kEndOfPage, "end-of-page", Layout::kEndOfPage, false},
};

// Index by code: the row, or null.
constexpr std::array<const TagRow*, 256> MakeIndex() {
  // Value-initialised, so every code without a row maps to null. It is built as a constant, so
  // lookups need no search.
  std::array<const TagRow*, 256> index{};
  for (const TagRow& row : kTagRows) index[row.code] = &row;
  return index;
}
constexpr std::array<const TagRow*, 256> kTagIndex = MakeIndex();

// Prints only the low 8 bits as two upper-case digits, so 0x1F3 becomes "0xF3". It is used for
// flag bytes.
std::string Hex(uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += kDigits[(v >> 4) & 0xF];
  s += kDigits[v & 0xF];
  return s;
}

// Reads fields of one record into an item, reporting the first fault.
class FieldReader {
 public:
  // Every read appends a TagField in the order the record stores it. On a fault, the first message
  // is written to *error and false is returned, so a chain joined with && stops at the first
  // missing or bad field.
  FieldReader(ByteCursor& c, Item* item, std::string* error)
      : c_(c), item_(item), error_(error) {}

  // out is optional. The value is pushed as a numeric field either way.
  bool Byte(const char* name, uint8_t* out = nullptr) {
    uint8_t v;
    if (!c_.U8(&v)) return Short(name);
    Push(name, v);
    if (out != nullptr) *out = v;
    return true;
  }
  // A flag byte that may only carry the bits of `allowed`.
  bool Flags(const char* name, uint8_t allowed, uint8_t* out) {
    if (!Byte(name, out)) return false;
    // The byte is already pushed as a field when this check runs. For example, 0x25 against 0x1F
    // gives "flags 0x25 has bits outside 0x1F". out must not be null here.
    if ((*out & ~allowed) != 0) {
      *error_ = std::string(name) + " " + Hex(*out) +
                " has bits outside " + Hex(allowed);
      return false;
    }
    return true;
  }
  // A byte that must be 0 or 1.
  bool Bool(const char* name, uint8_t* out) { return Flags(name, 0x01, out); }
  // Reads a 16-bit field and pushes it as a number.
  bool Word(const char* name) {
    uint16_t v;
    if (!c_.U16(&v)) return Short(name);
    Push(name, v);
    return true;
  }
  // Reads a 32-bit field and pushes it as a number.
  bool Long(const char* name) {
    uint32_t v;
    if (!c_.U32(&v)) return Short(name);
    Push(name, v);
    return true;
  }
  // Zero-terminated text; a 0x01 inside means the terminator is missing
  // (the text writer never stores 0x01).
  bool Text(const char* name) {
    std::string_view t;
    if (!c_.ZText(&t)) {
      *error_ = std::string(name) + " text has no terminating 0x00";
      return false;
    }
    // The view points into the record bytes. It is only kept once it passes this check.
    if (t.find('\x01') != std::string_view::npos) {
      *error_ = std::string(name) + " text holds a 0x01 byte";
      return false;
    }
    TagField f;
    f.name = name;
    f.isText = true;
    f.text = t;
    item_->fields.push_back(f);
    return true;
  }
  // Reads and pushes red, green, then blue.
  bool Color() { return Byte("red") && Byte("green") && Byte("blue"); }
  bool Bitmap() {
    size_t consumed = 0;
    std::string why;
    // ParseBitmap is given the whole rest of the page and reports how many bytes it used. The
    // cursor then moves past exactly those bytes.
    if (!ParseBitmap(c_.Rest(), &item_->bitmap, &consumed, &why)) {
      *error_ = "embedded " + why;
      return false;
    }
    c_.Skip(consumed);
    item_->hasBitmap = true;
    return true;
  }

 private:
  // Sets the message for a record that ends before the named field.
  bool Short(const char* name) {
    *error_ = std::string("record ends before its ") + name + " field";
    return false;
  }
  // Appends a numeric field with this name and value.
  void Push(const char* name, uint32_t v) {
    TagField f;
    f.name = name;
    f.number = v;
    item_->fields.push_back(f);
  }

  ByteCursor& c_;
  Item* item_;
  std::string* error_;
};

}  // namespace

// Gives null for any code without a row.
const char* TagName(uint8_t code) {
  const TagRow* row = kTagIndex[code];
  return row == nullptr ? nullptr : row->name;
}

// Only tag items can open an element. Marker items and the end-of-page record give false.
bool TagOpensElement(const Item& item) {
  if (item.kind != ItemKind::kTag) return false;
  // Radio buttons and check boxes open a label element only on pages made
  // for the device, which their flag 0x08 records.
  if (item.code == 36 || item.code == 37) {
    // Codes 36 and 37 take their answer from bit 0x08 of the numeric flags field instead of the
    // table. A missing flags field reads as 0 and gives false.
    return (item.Number("flags") & 0x08) != 0;
  }
  const TagRow* row = kTagIndex[item.code];
  return row != nullptr && row->opensElement;
}

bool DecodeTagData(uint8_t code, ByteCursor& c, Item* item,
                   std::string* error) {
  // Looks up the code's row, then reads that layout's fields in order. Optional fields are read
  // only when their flag bit is set.
  const TagRow* row = kTagIndex[code];
  if (row == nullptr) {
    *error = "unknown tag code " + std::to_string(code);
    return false;
  }
  FieldReader r(c, item, error);
  uint8_t f = 0;
  switch (row->layout) {
    // A row with this layout is refused in the same way as a code without a row.
    case Layout::kNone:
      *error = "unknown tag code " + std::to_string(code);
      return false;
    case Layout::kPlain:
    case Layout::kEndOfPage:
      return true;
    case Layout::kColor:
      return r.Color();
    case Layout::kLinkColor:
      return r.Byte("kind") && r.Color();
    case Layout::kSize:
      return r.Byte("size");
    case Layout::kAlign:
      return r.Byte("align");
    case Layout::kRule:
      // 0 alone: no attributes. Otherwise bit 0 is set and the size and
      // the width (a percentage byte, or pixels as a word) follow.
      if (!r.Flags("flags", 0x1F, &f)) return false;
      // Some cases, traced: flags 0 means no further data. Flags 0x11 reads a size word, then a
      // percent byte. Flags 0x01 reads a size word, then a width word. Flags 0x10 without bit 0x01
      // is rejected.
      if (f == 0) return true;
      if ((f & 0x01) == 0) {
        *error = "flags " + Hex(f) + " lack bit 0x01";
        return false;
      }
      if (!r.Word("size")) return false;
      return (f & 0x10) != 0 ? r.Byte("percent") : r.Word("width");
    case Layout::kHeading:
      // has-align must be 0 or 1, and 1 adds an alignment byte.
      if (!r.Bool("has-align", &f)) return false;
      return f == 0 || r.Byte("align");
    case Layout::kLink: {
      // The link flags pick one branch, in this order: 0x40 first, then 0x04, then 0x20, otherwise
      // external. For example, 0x4A reads a fragment and then a title. The link flags byte itself
      // is not limited to any set of bits.
      uint8_t target = 0;
      if (!r.Flags("target-flags", 0x03, &target)) return false;
      if (!r.Byte("link-flags", &f)) return false;
      if ((f & 0x40) != 0) {  // self link
        if ((f & 0x08) != 0 && !r.Text("fragment")) return false;
      } else if ((f & 0x04) != 0) {  // internal
        if (!r.Word("internal")) return false;
        if ((f & 0x08) != 0 && !r.Text("fragment")) return false;
      } else if ((f & 0x20) != 0) {  // text
        if (!r.Text("url")) return false;
      } else {  // external
        if (!r.Word("external") || !r.Word("hash")) return false;
      }
      return (f & 0x02) == 0 || r.Text("title");
    }
    case Layout::kAnchor:
      return r.Text("name");
    case Layout::kHistory:
      return r.Text("text");
    case Layout::kClear:
      return r.Byte("clear");
    case Layout::kOrdered:
      return r.Byte("style") && r.Word("start-1");
    case Layout::kUnordered:
      return r.Byte("style");
    case Layout::kStyledItem:
      if (!r.Flags("flags", 0x03, &f)) return false;
      if ((f & 0x01) != 0 && !r.Byte("style")) return false;
      return (f & 0x02) == 0 || r.Word("value-1");
    case Layout::kForm:
      // Only bit 0 decides whether the method byte and the two texts follow. Bits 0x02 and 0x04
      // are allowed but read nothing.
      if (!r.Word("form") || !r.Flags("flags", 0x07, &f)) return false;
      if ((f & 0x01) == 0) return true;
      return r.Byte("post") && r.Text("enctype") && r.Text("action");
    case Layout::kTextInput:
      if (!r.Word("size") || !r.Word("maxlength")) return false;
      if (!r.Flags("flags", 0x03, &f)) return false;
      if ((f & 0x01) != 0 && !r.Text("name")) return false;
      return (f & 0x02) == 0 || r.Text("value");
    case Layout::kRadio:
      // A radio record is a group word followed by the checkbox layout. Flag bits 0x04 and 0x08
      // read nothing here, though TagOpensElement uses 0x08.
      if (!r.Word("group")) return false;
      [[fallthrough]];
    case Layout::kCheckbox:
      if (!r.Flags("flags", 0x0F, &f)) return false;
      if ((f & 0x01) != 0 && !r.Text("name")) return false;
      return (f & 0x02) == 0 || r.Text("value");
    case Layout::kSubmit:
    case Layout::kHidden:
      if (!r.Flags("flags", 0x03, &f)) return false;
      if ((f & 0x01) != 0 && !r.Text("name")) return false;
      return (f & 0x02) == 0 || r.Text("value");
    case Layout::kReset:
      // A single allowed bit that, when set, adds the value text.
      if (!r.Flags("flags", 0x01, &f)) return false;
      return f == 0 || r.Text("value");
    case Layout::kTextArea:
      if (!r.Word("rows") || !r.Word("cols")) return false;
      if (!r.Bool("flags", &f)) return false;
      return f == 0 || r.Text("name");
    case Layout::kSelect:
      if (!r.Flags("flags", 0x03, &f) || !r.Word("size-1")) return false;
      return (f & 0x01) == 0 || r.Text("name");
    case Layout::kOptionValue:
      if (!r.Flags("flags", 0x03, &f)) return false;
      return (f & 0x02) == 0 || r.Text("value");
    case Layout::kPicker:
      // The 32-bit value is always read, before the optional name.
      if (!r.Flags("flags", 0x01, &f) || !r.Long("value")) return false;
      return f == 0 || r.Text("name");
    case Layout::kTable:
      // Each of the seven bits adds one field, read in bit order. For example, 0x06 reads a width
      // word, then a border byte.
      if (!r.Flags("flags", 0x7F, &f)) return false;
      return ((f & 0x01) == 0 || r.Byte("align")) &&
             ((f & 0x02) == 0 || r.Word("width")) &&
             ((f & 0x04) == 0 || r.Byte("border")) &&
             ((f & 0x08) == 0 || r.Byte("cellspacing")) &&
             ((f & 0x10) == 0 || r.Byte("cellpadding")) &&
             ((f & 0x20) == 0 || r.Byte("keep-row")) &&
             ((f & 0x40) == 0 || r.Byte("keep-col"));
    case Layout::kRow:
      if (!r.Bool("has-align", &f)) return false;
      return f == 0 || (r.Byte("align") && r.Byte("valign"));
    case Layout::kCaption:
      return r.Byte("position");
    case Layout::kCell:
      // Bits 0x01 to 0x20 each add one field in bit order. Bit 0x40 is allowed but reads nothing.
      if (!r.Flags("flags", 0x7F, &f)) return false;
      return ((f & 0x01) == 0 || r.Byte("align")) &&
             ((f & 0x02) == 0 || r.Byte("valign")) &&
             ((f & 0x04) == 0 || r.Byte("colspan")) &&
             ((f & 0x08) == 0 || r.Byte("rowspan")) &&
             ((f & 0x10) == 0 || r.Word("height")) &&
             ((f & 0x20) == 0 || r.Word("width"));
    case Layout::kImage:
      // This flags byte has no allowed-bits check. Bit 0x80 is read first, then bits 0x02 to 0x40
      // in ascending order, and the embedded bitmap last.
      if (!r.Byte("flags", &f)) return false;
      return ((f & 0x80) == 0 || r.Word("internal")) &&
             ((f & 0x02) == 0 || r.Byte("align")) &&
             ((f & 0x04) == 0 || r.Byte("border-1")) &&
             ((f & 0x08) == 0 || r.Byte("hspace-1")) &&
             ((f & 0x10) == 0 || r.Byte("vspace-1")) &&
             ((f & 0x20) == 0 || r.Text("src")) &&
             ((f & 0x40) == 0 || r.Text("alt")) &&
             ((f & format::kImageEmbeddedBitmap) == 0 || r.Bitmap());
  }
  // Reached only if the layout matches none of the cases; the record is then refused.
  return false;
}

}  // namespace kelp::klb
