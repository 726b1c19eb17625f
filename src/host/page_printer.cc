// Readable text of a Kelp markup page.
#include "host/PagePrinter.h"

#include <algorithm>

#include "host/Report.h"
#include "kelpformat/KelpFormat.h"

namespace kelp {
namespace {

// Indexed by the "align" field of paragraphs and headings. Named prints the raw number for any
// value past the end, so align 3 prints "3".
constexpr const char* kAlign[] = {"left", "center", "right"};
constexpr const char* kImageAlign[] = {"left", "?", "right", "top", "middle",
                                       "bottom"};
// Shared by ordered and unordered lists through their "style" field, which covers values 0 to 7.
constexpr const char* kListStyle[] = {"disc",  "square", "circle", "1",
                                      "a",     "A",      "i",      "I"};

// Writes the low eight bits of v as two lowercase hex digits, high nibble first. Higher bits are
// dropped, so 0x1ab gives "ab". The colour case relies on this to build exactly six digits.
std::string Hex2(unsigned v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s += kDigits[(v >> 4) & 0xF];
  s += kDigits[v & 0xF];
  return s;
}

// Returns the table name for v, or v in decimal when it is out of range: v=9 with count 8 gives
// "9". count must not exceed the table's real length.
std::string Named(uint32_t v, const char* const* names, size_t count) {
  return v < count ? names[v] : std::to_string(v);
}

// The index comes from the page data, so it is checked against the resource list. An index past
// the end prints a placeholder instead of reading past the vector.
std::string ResourceName(const klb::KlbFile& file, uint32_t index) {
  if (index < file.resources.size()) return klb::SafeText(file.resources[index].name);
  return "(no resource " + std::to_string(index) + ")";
}

// External links are stored per page, so both the page and the link index are bounds-checked
// before the URL is read.
std::string ExternalUrl(const klb::KlbFile& file, size_t page, uint32_t index) {
  if (page < file.pages.size() && index < file.pages[page].links.size()) {
    return klb::SafeText(file.pages[page].links[index].url);
  }
  return "(no external link " + std::to_string(index) + ")";
}

// Picks the link kind from link-flags in a fixed priority: 0x40 self, then 0x04 internal, then
// 0x20 url, otherwise external. For example, flags 0x24 print as internal because that test comes
// first. The fragment, title and the remaining flag words follow the target.
std::string Link(const klb::Item& item, const klb::KlbFile& file, size_t page) {
  const uint32_t flags = item.Number("link-flags");
  std::string s = "link ";
  const klb::TagField* fragment = item.Find("fragment");
  if ((flags & 0x40) != 0) {
    s += "self";
  } else if ((flags & 0x04) != 0) {
    const uint32_t index = item.Number("internal");
    s += "internal " + std::to_string(index) + " -> " + ResourceName(file, index);
  } else if ((flags & 0x20) != 0) {
    s += "url " + QuoteText(item.Find("url")->text);
  } else {
    const uint32_t index = item.Number("external");
    s += "external " + std::to_string(index) + " -> " +
         ExternalUrl(file, page, index);
  }
  // The fragment is looked up before the branches but appended after them, so it follows whichever
  // target was printed.
  if (fragment != nullptr) s += " #" + klb::SafeText(fragment->text);
  if (const klb::TagField* title = item.Find("title")) {
    s += " title=" + QuoteText(title->text);
  }
  // These bits are printed as words in this order, whichever target kind was chosen above.
  static constexpr struct {
    uint32_t bit;
    const char* name;
  } kFlags[] = {{0x80, "fakeremote"}, {0x10, "https"}, {0x01, "button"}};
  for (const auto& f : kFlags) {
    if ((flags & f.bit) != 0) s += std::string(" ") + f.name;
  }
  // Only bits 0x01 and 0x02 of target-flags are shown; other bits are ignored.
  const uint32_t target = item.Number("target-flags");
  if ((target & 0x01) != 0) s += " on-device";
  if ((target & 0x02) != 0) s += " binary";
  return s;
}

// Each optional attribute prints only when its bit in "flags" is set. src and alt are the
// exception: they print whenever the field exists.
std::string Image(const klb::Item& item, const klb::KlbFile& file) {
  std::string s = "img";
  const uint32_t flags = item.Number("flags");
  if ((flags & 0x80) != 0) {
    const uint32_t index = item.Number("internal");
    s += " resource " + std::to_string(index) + " -> " + ResourceName(file, index);
  }
  if (const klb::TagField* src = item.Find("src")) s += " src=" + QuoteText(src->text);
  if ((flags & 0x02) != 0) s += " align=" + Named(item.Number("align"), kImageAlign, 6);
  // These fields are stored minus one and shifted back here, so a stored border-1 of 0 prints
  // border=1. The same holds for hspace and vspace.
  if ((flags & 0x04) != 0) s += " border=" + std::to_string(item.Number("border-1") + 1);
  if ((flags & 0x08) != 0) s += " hspace=" + std::to_string(item.Number("hspace-1") + 1);
  if ((flags & 0x10) != 0) s += " vspace=" + std::to_string(item.Number("vspace-1") + 1);
  if (const klb::TagField* alt = item.Find("alt")) s += " alt=" + QuoteText(alt->text);
  // The size shown is the bitmap's whole byte span, header included, passed through HumanSize.
  if (item.hasBitmap) {
    s += " bitmap " + std::to_string(item.bitmap.width) + "x" +
         std::to_string(item.bitmap.height) + " " +
         std::to_string(item.bitmap.bitsPerPixel) + "-bit (" +
         HumanSize(item.bitmap.size()) + ")";
  }
  return s;
}

// Fallback for tags without a dedicated format. It prints every field in stored order as "
// name=value", with text quoted and numbers in decimal.
std::string Fields(const klb::Item& item) {
  std::string s;
  for (const klb::TagField& f : item.fields) {
    s += ' ';
    s += f.name;
    s += '=';
    s += f.isText ? QuoteText(f.text) : std::to_string(f.number);
  }
  return s;
}

}  // namespace

// Unknown codes print as "tag N". Codes handled in the switch get a dedicated format. Heading
// codes are caught by a range test after the switch. Anything else gets its name followed by all
// its raw fields.
std::string DescribeTag(const klb::Item& item, const klb::KlbFile& file,
                        size_t pageIndex) {
  const char* name = klb::TagName(item.code);
  const std::string base = name != nullptr ? name : "tag " + std::to_string(item.code);
  switch (item.code) {
    case format::kBackgroundColor:
    case format::kTextColor:
      // Each channel becomes two hex digits: red 255, green 128, blue 0 gives "#ff8000".
      return base + " #" + Hex2(item.Number("red")) + Hex2(item.Number("green")) +
             Hex2(item.Number("blue"));
    case format::kParagraph:
      return base + " align=" + Named(item.Number("align"), kAlign, 3);
    case format::kLink:
      return Link(item, file, pageIndex);
    case format::kOrderedList:
      return base + " type=" + Named(item.Number("style"), kListStyle, 8) +
             " start=" + std::to_string(item.Number("start-1") + 1);
    case format::kUnorderedList:
      return base + " type=" + Named(item.Number("style"), kListStyle, 8);
    case format::kForm: {
      const uint32_t index = item.Number("form");
      std::string s = base + " " + std::to_string(index);
      // The form's method and action are added only when both the page index and the form index
      // are in range. The index and the flags are always printed.
      if (pageIndex < file.pages.size() &&
          index < file.pages[pageIndex].forms.size()) {
        const klb::KlbForm& f = file.pages[pageIndex].forms[index];
        // An empty method is shown as GET.
        s += " -> " + klb::SafeText(f.method.empty() ? "GET" : f.method) + " " +
             klb::SafeText(f.action) + " (" + std::to_string(f.fields.size()) + " fields)";
      }
      return s + " flags=" + std::to_string(item.Number("flags"));
    }
    case format::kImage:
      return Image(item, file);
    default:
      break;
  }
  // A heading whose has-align is 0 prints no align, even if an align field is present.
  if (item.code >= format::kHeading1 && item.code <= format::kHeading6) {
    return item.Number("has-align") != 0
               ? base + " align=" + Named(item.Number("align"), kAlign, 3)
               : base;
  }
  return base + Fields(item);
}

// Prints the title, then one line per item, indented two spaces per nesting level. Returns false
// with the reader's error when the title cannot be read or the stream ends badly. Stopping at the
// item cap still counts as success.
bool PrintPage(std::FILE* out, const klb::KlbFile& file, size_t index,
               std::span<const uint8_t> bytes, std::string* error) {
  klb::StreamReader reader(bytes);
  std::string_view title;
  if (!reader.ReadTitle(&title)) {
    *error = reader.error();
    return false;
  }
  std::fprintf(out, "  title %s\n", QuoteText(title).c_str());
  // Depth starts at 1, so top-level items line up with the "title" line.
  int depth = 1;
  klb::Item item;
  size_t shown = 0;
  while (reader.Next(&item)) {
    // shown counts the item just read. When it passes the cap, the bytes from that item's offset
    // to the end are reported as not shown.
    if (++shown > klb::kMaxShownItems) {
      std::fprintf(out,
                   "  ... %zu more bytes not shown (kelp shows the first %zu "
                   "items of a page)\n",
                   bytes.size() - item.offset, klb::kMaxShownItems);
      return true;
    }
    // pad is computed before the switch. An end item therefore prints at its own, lower depth,
    // computed below.
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    switch (item.kind) {
      case klb::ItemKind::kText:
        std::fprintf(out, "%s%s\n", pad.c_str(), QuoteText(item.text).c_str());
        break;
      case klb::ItemKind::kParagraphBreak:
        std::fprintf(out, "%s<paragraph break>\n", pad.c_str());
        break;
      case klb::ItemKind::kLineBreak:
        std::fprintf(out, "%s<line break>\n", pad.c_str());
        break;
      case klb::ItemKind::kElementEnd:
        // Depth never goes below 1, so surplus end items still print at top level. The "/end" line
        // uses the reduced depth, which lines it up with its opening tag.
        depth = std::max(1, depth - 1);
        std::fprintf(out, "%s/end\n",
                     std::string(static_cast<size_t>(depth) * 2, ' ').c_str());
        break;
      case klb::ItemKind::kEndOfPage:
        std::fprintf(out, "  end-of-page\n");
        break;
      case klb::ItemKind::kTag:
        std::fprintf(out, "%s%s\n", pad.c_str(),
                     DescribeTag(item, file, index).c_str());
        // Depth is capped at 40, which limits indentation to 80 spaces however deep the nesting
        // goes.
        if (klb::TagOpensElement(item)) depth = std::min(depth + 1, 40);
        break;
    }
  }
  // Next returning false means either the end or a failure. done() and the error text tell a clean
  // end from a cut-off or malformed stream.
  if (!reader.done() || !reader.error().empty()) {
    *error = reader.error();
    return false;
  }
  return true;
}

}  // namespace kelp
