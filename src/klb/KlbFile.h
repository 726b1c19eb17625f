// The KLB file: the encoder's data block, its resource table and each
// page's links, forms and host notes, in one big-endian file with a magic
// number, a format version and a CRC-32 (docs/klb-format.md has the layout).
//
// WriteKlb serialises a KlbFile; ReadKlb parses and validates one. The
// reader checks the magic, the version, the recorded file size and the CRC
// before anything else, then every count, offset and size against the bytes
// that hold it, before it is used; a damaged or foreign file gives false
// with one clear message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KelpEncoder/frame/KelpTypes.h"

namespace kelp::klb {

inline constexpr uint8_t kKlbMagic[8] = {0x89, 'K', 'L', 'B', '\r', '\n',
                                         0x1A, '\n'};
inline constexpr uint16_t kKlbFormatVersion = 1;
inline constexpr size_t kKlbHeaderSize = 96;
inline constexpr size_t kKlbNameMax = 31;
// The largest resource a record of the device database can hold: the
// encoder's limit.
inline constexpr uint32_t kKlbMaxStoredSize = kKelpMaxResourceSize;
// Decompressed pages and bitmaps larger than this are refused as damaged.
inline constexpr uint32_t kKlbMaxUncompressedSize = 16u << 20;
// Largest KLB file written and read: far above what the device can hold.
inline constexpr size_t kKlbMaxFileSize = 256u << 20;
// What the tools that show a whole file (`kelp dump`, `kelp render --all`)
// unpack at most: 256 times the data block's size, plus one resource of the
// largest size. Real pages and bitmaps pack to a few times smaller; a file
// that unpacks to more is hostile, and the tools stop with a message rather
// than spend minutes and gigabytes on it.
inline constexpr uint64_t kKlbMaxUnpackRatio = 256;
inline uint64_t UnpackBudget(size_t dataSize) {
  return kKlbMaxUnpackRatio * dataSize + kKlbMaxUncompressedSize;
}
// What the encoder's registries can hold: resources in one KLB, external
// links on one page, forms on one page, fields in one form.
inline constexpr size_t kKlbMaxResources = 24907;
inline constexpr size_t kKlbMaxLinks = 24907;
inline constexpr size_t kKlbMaxForms = 0x7FFF;
inline constexpr size_t kKlbMaxFields = 0xFFFF;
// Links, forms, fields and host notes of all pages together: forty for each
// of the most resources a KLB holds. Each takes about a hundred bytes once
// read, so the page information of any file fits in about 100 MB.
inline constexpr size_t kKlbMaxPageEntries = size_t{1} << 20;
// Content widths and screen heights a KLB file may record, in pixels.
inline constexpr uint16_t kKlbMinScreen = 16;
inline constexpr uint16_t kKlbMaxScreen = 4096;

inline constexpr uint8_t kKindPage = kKelpStoredPage;
inline constexpr uint8_t kKindBitmap = kKelpStoredBitmap;

// Header flags.
inline constexpr uint16_t kKlbFlagLocalFiles = 0x0001;
inline constexpr uint16_t kKlbFlagAllLinksRemote = 0x0002;
inline constexpr uint16_t kKlbFlagNoImages = 0x0004;

struct KlbResource {
  std::string name;      // full name: path inside the site root, or URL
  std::string baseName;  // file name as the resource table gives it
  uint8_t kind = kKindPage;  // 4 page, 5 bitmap
  uint8_t compression = 0;   // 0 stored, 1 bit-packed
  uint32_t uncompressedSize = 0;
  uint32_t dataOffset = 0;  // in the data block
  uint32_t storedSize = 0;
  std::string revision;  // launcher revision, "1" unless a page set one
};

struct KlbLink {  // an external link of a page, by its index
  std::string url;
  uint16_t hash = 0;
};

struct KlbField {
  std::string type, name, value;
};

struct KlbForm {
  std::string action, encType, method;
  std::vector<KlbField> fields;
};

// What a page told the host while it was encoded (HTTP-EQUIV headers, the
// platform declaration, redirects): command 1, 2 or 3 and its text.
struct KlbNote {
  uint8_t command = 0;
  std::string text;
};

struct KlbPageInfo {
  std::vector<KlbLink> links;
  std::vector<KlbForm> forms;
  std::vector<KlbNote> notes;
};

struct KlbFile {
  std::string name;  // at most 31 printable ASCII characters
  uint16_t encoderVersion = 0x8001;
  uint16_t flags = 0;
  uint16_t contentWidth = 153;
  uint16_t screenHeight = 160;
  uint8_t screenDepth = 1;
  uint8_t imageDepth = 2;
  std::vector<KlbResource> resources;
  std::vector<KlbPageInfo> pages;  // one per resource, same order
  std::vector<uint8_t> data;       // the data block
};

// Serialises `file`. False, with the reason, when a value does not fit its
// field (a count above 65535, a text above 65535 bytes, pages and resources
// of different counts) or breaks a rule ReadKlb checks (KlbChecks.h: the
// header values, each table entry, data ranges that overlap, host notes):
// every file written reads back.
bool WriteKlb(const KlbFile& file, std::vector<uint8_t>* out,
              std::string* error);

// The base name for a resource whose table entry has none: the last path
// component of `name` without query or fragment, or "index.html" when that
// is empty (a URL naming a folder, which the host reads as its index).
std::string BaseNameOf(std::string_view name);

// Parses and validates a KLB file held in `bytes`.
bool ReadKlb(std::span<const uint8_t> bytes, KlbFile* out, std::string* error);

// The bytes of resource `index` as the encoder produced them, decompressed
// when they were bit-packed; their size must equal uncompressedSize.
bool ResourceBytes(const KlbFile& file, size_t index,
                   std::vector<uint8_t>* out, std::string* error);

// Index of the resource whose full name or base name equals `name`
// (ASCII case ignored), or -1.
long FindResource(const KlbFile& file, const std::string& name);

// zlib's CRC-32 of `bytes`.
uint32_t KlbCrc32(std::span<const uint8_t> bytes);

}  // namespace kelp::klb
