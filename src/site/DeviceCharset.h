// Conversion of pages and text files to the device's character set.
//
// The device shows single bytes in Windows-1252: the encoder library's text
// writer keeps 9, 10, 13, 32..126, 130..140, 145..156 and 159..255 and drops
// every other byte. Sources come in any character set; kelp finds out which
// (the way browsers do), decodes them with iconv and writes every character
// as the device byte that shows it, or else as its nearest form: an ASCII
// spelling ("->" for an arrow, "EUR" for the euro sign, which has no byte the
// writer keeps), a letter without its accent, or '?'. Character references
// in HTML that the encoder would show wrongly or not at all (`&mdash;`,
// `&#8212;`, `&#x25ba;`, `&notin;`) are replaced the same way; those it shows
// right (`&lt;`, `&amp;`, `&nbsp;`, `&eacute;`, `&#150;`) stay as they are.
// No replacement creates markup: a character that would (`<`, `&`, quotes)
// is written as a reference the encoder decodes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelp {

// Where a source's character set was learned.
enum class CharsetSource {
  kHttpHeader,
  kBom,
  kMetaCharset,
  kMetaHttpEquiv,
  kXmlDeclaration,
  kValidUtf8,
  kDefault
};

struct DeviceText {
  std::string bytes;          // the converted source, in the device's character set
  std::string charset;        // the source charset's name as detected (e.g. "UTF-8", "windows-1252", "ISO-8859-1")
  CharsetSource source = CharsetSource::kDefault;
  size_t transliterated = 0;  // characters replaced by a nearest form or '?'
};

// Bytes at the start of a page searched for a <meta> or an XML declaration
// naming its character set.
inline constexpr size_t kCharsetPrescanBytes = 4096;

// Converts a page (isHtml) or a plain text file to the device's character
// set. declaredCharset is the charset from an HTTP header, or empty.
//
// The source's character set is the first of: a byte order mark; the
// declared charset; in a page, the first <meta charset> or <meta
// http-equiv="Content-Type" content="...; charset=..."> outside comments in
// the first kCharsetPrescanBytes, else an XML declaration's encoding; UTF-8
// when the bytes are valid UTF-8; Windows-1252. A name iconv does not know
// is passed over. Labels that browsers read as Windows-1252 (ISO-8859-1,
// US-ASCII) are read so too. A byte order mark is removed; bytes that do
// not decode become '?'; NUL and the other control characters the device
// drops are removed (form feed and vertical tab become spaces).
//
// Returns false only when the conversion machinery itself fails (error
// set); `out` is then unspecified.
bool ConvertToDeviceCharset(std::string_view source, bool isHtml,
                            std::string_view declaredCharset, DeviceText& out,
                            std::string& error);

// Whether the encoder's text writer keeps byte b as a character of text.
constexpr bool IsDeviceTextByte(unsigned char b) {
  return b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 126) ||
         (b >= 130 && b <= 140) || (b >= 145 && b <= 156) || b >= 159;
}

// A short description of a charset source for messages ("meta charset").
std::string_view CharsetSourceName(CharsetSource source);

// Device bytes (Windows-1252) as UTF-8, for example a link target taken
// from a converted page that names a local file. False with error set when
// iconv cannot convert.
bool DeviceBytesToUtf8(std::string_view bytes, std::string& out, std::string& error);

}  // namespace kelp
