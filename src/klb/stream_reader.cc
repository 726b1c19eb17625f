// Walks a Kelp markup page item by item.
#include "klb/StreamReader.h"

#include "kelpformat/KelpFormat.h"

namespace kelp::klb {
namespace {

using format::kElementEnd;
using format::kLineBreak;
using format::kParagraphBreak;
using format::kTagRecord;

// Any byte other than the four markup bytes belongs to a run of text.
bool IsTextByte(uint8_t b) {
  return b != kTagRecord && b != kElementEnd && b != kParagraphBreak &&
         b != kLineBreak;
}

}  // namespace

// Returns the first field with the name, so if a name appears twice, the earlier field wins. Gives
// null when the name is absent.
const TagField* Item::Find(std::string_view name) const {
  for (const TagField& f : fields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Gives absent both when the field is missing and when it is a text field.
uint32_t Item::Number(std::string_view name, uint32_t absent) const {
  const TagField* f = Find(name);
  return f == nullptr || f->isText ? absent : f->number;
}

// Records the message with the offset where the problem was found. Next gives false as soon as
// error_ is non-empty, so the first failure sticks.
bool StreamReader::Fail(size_t at, std::string what) {
  error_ = "offset " + std::to_string(at) + ": " + std::move(what);
  return false;
}

// May run only once. The title runs to the first 0x00. The title begins at offset 0, so an index
// within the title is also its page offset.
bool StreamReader::ReadTitle(std::string_view* title) {
  if (titleRead_) return Fail(c_.offset(), "title read twice");
  titleRead_ = true;
  if (!c_.ZText(title)) {
    return Fail(0, "the page has no 0x00 after its title");
  }
  const size_t bad = title->find('\x01');
  if (bad != std::string_view::npos) {
    return Fail(bad, "byte 0x01 inside the title");
  }
  return true;
}

// The item's size covers the 0x01 escape, the code byte and all decoded data. After the
// end-of-page record, the page must have no bytes left.
bool StreamReader::ReadTag(Item* item) {
  const size_t start = c_.offset();
  uint8_t escape, code;
  // The result is not checked here because Next has already peeked this byte and seen kTagRecord.
  c_.U8(&escape);
  if (!c_.U8(&code)) {
    return Fail(start, "page ends after a 0x01 escape, without a tag code");
  }
  item->kind = code == format::kEndOfPage ? ItemKind::kEndOfPage : ItemKind::kTag;
  item->code = code;
  std::string why;
  if (!DecodeTagData(code, c_, item, &why)) {
    const char* name = TagName(code);
    return Fail(start, std::string(name != nullptr ? name : "tag") +
                           " record (code " + std::to_string(code) +
                           "): " + why);
  }
  item->size = c_.offset() - start;
  if (item->kind == ItemKind::kEndOfPage) {
    done_ = true;
    if (!c_.AtEnd()) {
      return Fail(c_.offset(), std::to_string(c_.left()) +
                                   " bytes after the end-of-page record");
    }
  }
  return true;
}

// Reads the title first if the caller has not. Each call then yields exactly one item: a tag
// record, a single-byte marker, or a maximal run of text bytes.
bool StreamReader::Next(Item* item) {
  if (done_ || !error_.empty()) return false;
  if (!titleRead_) {
    std::string_view ignored;
    if (!ReadTitle(&ignored)) return false;
  }
  *item = Item();
  item->offset = c_.offset();
  if (c_.AtEnd()) {
    return Fail(c_.offset(), "page ends without the end-of-page record");
  }
  const uint8_t b = c_.Peek();
  if (b == kTagRecord) return ReadTag(item);
  c_.Skip(1);
  item->size = 1;
  switch (b) {
    case kElementEnd:
      item->kind = ItemKind::kElementEnd;
      return true;
    case kParagraphBreak:
      item->kind = ItemKind::kParagraphBreak;
      return true;
    case kLineBreak:
      item->kind = ItemKind::kLineBreak;
      return true;
    default:
      break;
  }
  item->kind = ItemKind::kText;
  // The first text byte was already skipped, so the text view starts one byte before rest. For
  // example, "ab" followed by 0x00 gives the text "ab" with size 2 and leaves the 0x00 for the
  // next call.
  std::span<const uint8_t> rest = c_.Rest();
  size_t n = 0;
  while (n < rest.size() && IsTextByte(rest[n])) ++n;
  c_.Skip(n);
  item->size = 1 + n;
  item->text = std::string_view(
      reinterpret_cast<const char*>(rest.data()) - 1, item->size);
  return true;
}

// The title and the text items are views into page, so page must outlive *out. Once maxItems items
// are stored and the page is not finished, decoding stops with cut set and still reports success.
bool DecodePage(std::span<const uint8_t> page, Page* out, std::string* error,
                size_t maxItems) {
  StreamReader reader(page);
  *out = Page();
  if (!reader.ReadTitle(&out->title)) {
    *error = reader.error();
    return false;
  }
  Item item;
  while (reader.Next(&item)) {
    out->items.push_back(std::move(item));
    if (out->items.size() >= maxItems && !reader.done()) {
      out->cut = true;
      return true;
    }
  }
  // Next gives false either at the end-of-page record or on an error; only the first case counts
  // as success.
  if (!reader.done() || !reader.error().empty()) {
    *error = reader.error();
    return false;
  }
  return true;
}

// Walks the whole page without keeping any items. error may be null when only the yes or no answer
// is needed.
bool DecodesToEnd(std::span<const uint8_t> page, std::string* error) {
  StreamReader reader(page);
  Item item;
  while (reader.Next(&item)) {
  }
  if (reader.done() && reader.error().empty()) return true;
  if (error != nullptr) *error = reader.error();
  return false;
}

}  // namespace kelp::klb
