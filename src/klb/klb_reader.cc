// Parses and validates a KLB file. Nothing from the file is used before it
// has been checked against the bytes that hold it.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "klb/Bytes.h"
#include "klb/KlbChecks.h"
#include "klb/KlbFile.h"

namespace kelp::klb {
namespace {

// Smallest encodings, used to refuse counts the bytes cannot hold before
// anything is reserved for them.
constexpr size_t kMinEntry = 16 + 3 * 2;
// A link at its smallest is a 16-bit hash plus the 16-bit length of an empty URL.
constexpr size_t kMinLink = 2 + 2;
// A form at its smallest is three empty strings plus its 16-bit field count.
constexpr size_t kMinForm = 3 * 2 + 2;
constexpr size_t kMinField = 3 * 2;
// A note at its smallest is the command byte plus the 16-bit length of empty text.
constexpr size_t kMinNote = 1 + 2;
// A page's information at its smallest is just its three 16-bit counts (links, forms, notes), all
// zero.
constexpr size_t kMinPage = 3 * 2;

// A section is located by the offset and size recorded in the header, counted from the start of
// the file.
struct Section {
  const char* what;
  uint32_t offset;
  uint32_t size;
};

bool Fail(std::string* error, std::string what) {
  *error = std::move(what);
  return false;
}

std::string HexWord(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// LenText restores the cursor when the text is cut short. On failure *out is left unchanged.
bool ReadString(ByteCursor& c, std::string* out) {
  std::string_view v;
  if (!c.LenText(&v)) return false;
  out->assign(v);
  return true;
}

// Reads a count and checks that the bytes left can hold that many records
// of at least `minSize` bytes.
bool ReadCount(ByteCursor& c, size_t minSize, uint16_t* n) {
  // The product cannot overflow, because n is at most 65535. Example: a count of 1000 links with
  // 100 bytes left needs 4000 bytes and is refused before resize reserves anything.
  return c.U16(n) && static_cast<size_t>(*n) * minSize <= c.left();
}

bool ReadEntry(ByteCursor& c, uint32_t dataSize, size_t index,
               KlbResource* r, std::string* error) {
  uint16_t reserved;
  // The fixed part is 1+1+2+4+4+4 = 16 bytes and is followed by three length-prefixed strings,
  // which matches kMinEntry. The reserved word is read but never checked.
  if (!c.U8(&r->kind) || !c.U8(&r->compression) || !c.U16(&reserved) ||
      !c.U32(&r->uncompressedSize) || !c.U32(&r->dataOffset) ||
      !c.U32(&r->storedSize) || !ReadString(c, &r->baseName) ||
      !ReadString(c, &r->name) || !ReadString(c, &r->revision)) {
    return Fail(error,
                "resource table cut short at resource " + std::to_string(index));
  }
  // The entry's offset is checked against the data section's size, so offsets count from the start
  // of the data block, not from the start of the file.
  return CheckResource(*r, index, dataSize, error);
}

// `entries` counts the links, forms, fields and notes of the pages read so
// far; each count is added and checked before anything is reserved for it.
bool ReadPage(ByteCursor& c, size_t index, KlbPageInfo* p, uint64_t* entries,
              std::string* error) {
  const std::string where =
      "page information of resource " + std::to_string(index);
  // Each count is checked three ways, in this order: against the bytes left, then added to the
  // running total, then checked against the total limit. Only after that does resize allocate.
  auto count = [&](size_t minSize, uint16_t* n) {
    if (!ReadCount(c, minSize, n)) return Fail(error, where + " is cut short");
    *entries += *n;
    return CheckPageEntries(*entries, error);
  };
  uint16_t n;
  if (!count(kMinLink, &n)) return false;
  p->links.resize(n);
  for (KlbLink& l : p->links) {
    if (!c.U16(&l.hash) || !ReadString(c, &l.url)) {
      return Fail(error, where + " is cut short in its links");
    }
  }
  if (!count(kMinForm, &n)) return false;
  p->forms.resize(n);
  for (KlbForm& f : p->forms) {
    uint16_t fields;
    if (!ReadString(c, &f.action) || !ReadString(c, &f.encType) ||
        !ReadString(c, &f.method)) {
      return Fail(error, where + " is cut short in its forms");
    }
    // Field counts go through the same lambda, so they add to the total just as links, forms and
    // notes do.
    if (!count(kMinField, &fields)) return false;
    f.fields.resize(fields);
    for (KlbField& field : f.fields) {
      if (!ReadString(c, &field.type) || !ReadString(c, &field.name) ||
          !ReadString(c, &field.value)) {
        return Fail(error, where + " is cut short in its form fields");
      }
    }
  }
  if (!count(kMinNote, &n)) return false;
  p->notes.resize(n);
  for (KlbNote& note : p->notes) {
    if (!c.U8(&note.command) || !ReadString(c, &note.text)) {
      return Fail(error, where + " is cut short in its host notes");
    }
  }
  // The per-page limits are applied only once the page has been read in full.
  return CheckPageInfo(*p, index, error);
}

bool CheckSections(const std::array<Section, 3>& sections, uint32_t end,
                   std::string* error) {
  for (const Section& s : sections) {
    // The end passed in is the CRC's offset, so no section may cover the checksum. Offset plus
    // size is computed in 64 bits so that it cannot wrap.
    if (s.offset < kKlbHeaderSize ||
        static_cast<uint64_t>(s.offset) + s.size > end) {
      return Fail(error, std::string("the ") + s.what + " section (offset " +
                             std::to_string(s.offset) + ", " +
                             std::to_string(s.size) +
                             " bytes) lies outside the file");
    }
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    for (size_t j = i + 1; j < sections.size(); ++j) {
      const Section& a = sections[i];
      const Section& b = sections[j];
      // Ranges are half-open. Example: a table at 96 with 50 bytes and pages at 140 with 10 bytes
      // overlap, because 96 < 150 and 140 < 146. A zero-size section placed strictly inside
      // another one is also reported.
      if (a.offset < static_cast<uint64_t>(b.offset) + b.size &&
          b.offset < static_cast<uint64_t>(a.offset) + a.size) {
        return Fail(error, std::string("the ") + a.what + " and " + b.what +
                               " sections overlap");
      }
    }
  }
  return true;
}

}  // namespace

bool ReadKlb(std::span<const uint8_t> bytes, KlbFile* out,
             std::string* error) {
  // The magic is checked before anything else, so a foreign file gets this message rather than one
  // about its version or size.
  if (bytes.size() < sizeof kKlbMagic ||
      std::memcmp(bytes.data(), kKlbMagic, sizeof kKlbMagic) != 0) {
    return Fail(error, "not a KLB file (no KLB magic number)");
  }
  ByteCursor c(bytes);
  c.Skip(sizeof kKlbMagic);
  uint16_t version = 0, headerSize = 0;
  if (!c.U16(&version) || !c.U16(&headerSize)) {
    return Fail(error, "KLB file cut short in its header");
  }
  if (version != kKlbFormatVersion) {
    return Fail(error, "unsupported KLB format version " +
                           std::to_string(version) + " (this reader knows " +
                           std::to_string(kKlbFormatVersion) + ")");
  }
  if (bytes.size() > kKlbMaxFileSize) {
    return Fail(error, "KLB file of " + std::to_string(bytes.size()) +
                           " bytes is larger than " +
                           std::to_string(kKlbMaxFileSize >> 20) + " MiB");
  }
  // From here the file holds at least the 96 header bytes plus the CRC. The header is magic 8,
  // version and header size 4, file size 4, six value fields 8, reserved and count 6, sections 24,
  // skipped 8 and name 32, which totals 96. That is why the fixed-header reads below do not check
  // their results.
  if (headerSize != kKlbHeaderSize || bytes.size() < kKlbHeaderSize + 4) {
    return Fail(error, "KLB file cut short in its header (" +
                           std::to_string(bytes.size()) + " bytes)");
  }
  uint32_t fileSize = 0;
  c.U32(&fileSize);
  // A mismatch catches both files cut short and files with bytes added at the end.
  if (fileSize != bytes.size()) {
    return Fail(error, "KLB file is " + std::to_string(bytes.size()) +
                           " bytes but its header says " +
                           std::to_string(fileSize) +
                           " (truncated or extended)");
  }
  // The CRC occupies the last four bytes and covers everything before them, header included.
  const size_t crcAt = bytes.size() - 4;
  ByteCursor crcCursor(bytes.subspan(crcAt));
  uint32_t stored = 0;
  crcCursor.U32(&stored);
  const uint32_t computed = KlbCrc32(bytes.first(crcAt));
  if (stored != computed) {
    return Fail(error, "KLB checksum mismatch (stored " + HexWord(stored) +
                           ", computed " + HexWord(computed) +
                           "): the file is damaged");
  }

  KlbFile f;
  uint16_t reserved = 0;
  uint32_t count = 0;
  std::array<Section, 3> s = {Section{"resource table", 0, 0},
                              Section{"page information", 0, 0},
                              Section{"data", 0, 0}};
  c.U16(&f.encoderVersion);
  c.U16(&f.flags);
  c.U16(&f.contentWidth);
  c.U16(&f.screenHeight);
  c.U8(&f.screenDepth);
  c.U8(&f.imageDepth);
  c.U16(&reserved);
  c.U32(&count);
  for (Section& sec : s) {
    c.U32(&sec.offset);
    c.U32(&sec.size);
  }
  c.Skip(8);
  std::span<const uint8_t> name;
  // The name field is 32 bytes and must hold a NUL within them, so a name has at most 31
  // characters.
  c.Bytes(kKlbNameMax + 1, &name);
  size_t nameLength = 0;
  while (nameLength < name.size() && name[nameLength] != 0) ++nameLength;
  if (nameLength > kKlbNameMax) {
    return Fail(error, "KLB name is not terminated");
  }
  f.name.assign(reinterpret_cast<const char*>(name.data()), nameLength);
  if (!CheckHeaderValues(f, error)) return false;
  if (!CheckSections(s, static_cast<uint32_t>(crcAt), error)) return false;
  const Section& table = s[0];
  const Section& pages = s[1];
  const Section& data = s[2];
  if (!CheckResourceCount(count, error)) return false;
  // Every entry takes at least kMinEntry bytes and every page at least kMinPage. Example: a table
  // of 220 bytes allows at most 10 resources, and this is checked before resize.
  if (count > table.size / kMinEntry || count > pages.size / kMinPage) {
    return Fail(error, "resource count " + std::to_string(count) +
                           " does not fit the resource table");
  }

  // This subspan stays inside the file because CheckSections has already passed.
  ByteCursor tc(bytes.subspan(table.offset, table.size));
  f.resources.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ReadEntry(tc, data.size, i, &f.resources[i], error)) return false;
  }
  // The table must be consumed exactly. Leftover bytes are treated as damage.
  if (!tc.AtEnd()) {
    return Fail(error, std::to_string(tc.left()) +
                           " stray bytes after the resource table");
  }
  // Overlaps can only be checked once every entry's offset and size has been read and checked.
  if (!CheckDisjointRanges(f.resources, error)) return false;
  ByteCursor pc(bytes.subspan(pages.offset, pages.size));
  f.pages.resize(count);
  uint64_t entries = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!ReadPage(pc, i, &f.pages[i], &entries, error)) return false;
  }
  if (!pc.AtEnd()) {
    return Fail(error, std::to_string(pc.left()) +
                           " stray bytes after the page information");
  }
  std::span<const uint8_t> block = bytes.subspan(data.offset, data.size);
  // The data block is copied, and *out is assigned only here. Any earlier failure therefore leaves
  // *out as it was.
  f.data.assign(block.begin(), block.end());
  *out = std::move(f);
  return true;
}

// Full names of all resources are searched before any base name, so a full-name match wins even
// over a lower-index resource whose base name matches. Within each pass, the lowest index wins.
// The cast to unsigned char keeps bytes above 0x7F valid arguments for std::tolower.
long FindResource(const KlbFile& file, const std::string& name) {
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < file.resources.size(); ++i) {
    if (same(file.resources[i].name, name)) return static_cast<long>(i);
  }
  for (size_t i = 0; i < file.resources.size(); ++i) {
    if (same(file.resources[i].baseName, name)) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace kelp::klb
