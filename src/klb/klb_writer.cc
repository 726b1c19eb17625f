// Serialises a KlbFile: header, resource table, page information, data
// block, CRC-32.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "klb/Bytes.h"
#include "klb/KlbChecks.h"
#include "klb/KlbFile.h"

namespace kelp::klb {
namespace {

// The page information stores each of its counts in a 16-bit word, so 65535 is the largest count
// it can hold.
constexpr size_t kMaxCount = 0xFFFF;
constexpr size_t kMaxText = 0xFFFF;

// Gives true for text of at most kMaxText bytes. Otherwise it sets an error naming the field, so a
// 70000-byte revision gives "revision of 70000 bytes is too long for the KLB file".
bool TextFits(const std::string& s, const char* what, std::string* error) {
  if (s.size() <= kMaxText) return true;
  *error = std::string(what) + " of " + std::to_string(s.size()) +
           " bytes is too long for the KLB file";
  return false;
}

// Gives true for counts up to kMaxCount. Otherwise the error reads, for example, "too many links
// on a page (70000) for the KLB file".
bool CountFits(size_t n, const char* what, std::string* error) {
  if (n <= kMaxCount) return true;
  *error = std::string("too many ") + what + " (" + std::to_string(n) +
           ") for the KLB file";
  return false;
}

// Writes one entry per resource, in vector order, and stops at the first resource that fails a
// check. On failure w holds a partial table, which WriteKlb discards. Each entry is a kind byte, a
// compression byte, a zero word, then uncompressed size, data offset and stored size as 32-bit
// values, then three length-prefixed texts.
bool WriteTable(const KlbFile& file, ByteWriter& w, std::string* error) {
  for (size_t i = 0; i < file.resources.size(); ++i) {
    const KlbResource& r = file.resources[i];
    // The data block size is passed so that CheckResource can judge the resource's offset and
    // stored size against it.
    if (!CheckResource(r, i, file.data.size(), error)) return false;
    if (!TextFits(r.baseName, "base name", error) ||
        !TextFits(r.name, "resource name", error) ||
        !TextFits(r.revision, "revision", error)) {
      return false;
    }
    w.U8(r.kind);
    w.U8(r.compression);
    w.U16(0);
    w.U32(r.uncompressedSize);
    w.U32(r.dataOffset);
    w.U32(r.storedSize);
    w.LenText(r.baseName);
    w.LenText(r.name);
    w.LenText(r.revision);
  }
  return true;
}

// Writes each page's block in order: a link count and the links, then a form count and the forms
// with their fields, then a note count and the notes.
bool WritePages(const KlbFile& file, ByteWriter& w, std::string* error) {
  // entries is a running total over every page seen so far, not a per-page count. CheckPageEntries
  // therefore limits the whole file. It is 64-bit so the sum cannot wrap.
  uint64_t entries = 0;
  for (size_t i = 0; i < file.pages.size(); ++i) {
    const KlbPageInfo& p = file.pages[i];
    entries += p.links.size() + p.forms.size() + p.notes.size();
    for (const KlbForm& f : p.forms) entries += f.fields.size();
    if (!CheckPageInfo(p, i, error) || !CheckPageEntries(entries, error)) {
      return false;
    }
    // These checks come before the casts to uint16_t below, so a count above 65535 is rejected
    // instead of being cut to its low 16 bits.
    if (!CountFits(p.links.size(), "links on a page", error) ||
        !CountFits(p.forms.size(), "forms on a page", error) ||
        !CountFits(p.notes.size(), "host notes on a page", error)) {
      return false;
    }
    w.U16(static_cast<uint16_t>(p.links.size()));
    for (const KlbLink& l : p.links) {
      if (!TextFits(l.url, "link", error)) return false;
      w.U16(l.hash);
      w.LenText(l.url);
    }
    w.U16(static_cast<uint16_t>(p.forms.size()));
    for (const KlbForm& f : p.forms) {
      if (!TextFits(f.action, "form action", error) ||
          !TextFits(f.encType, "form encoding type", error) ||
          !TextFits(f.method, "form method", error) ||
          !CountFits(f.fields.size(), "fields in a form", error)) {
        return false;
      }
      w.LenText(f.action);
      w.LenText(f.encType);
      w.LenText(f.method);
      w.U16(static_cast<uint16_t>(f.fields.size()));
      for (const KlbField& field : f.fields) {
        if (!TextFits(field.type, "field type", error) ||
            !TextFits(field.name, "field name", error) ||
            !TextFits(field.value, "field value", error)) {
          return false;
        }
        w.LenText(field.type);
        w.LenText(field.name);
        w.LenText(field.value);
      }
    }
    w.U16(static_cast<uint16_t>(p.notes.size()));
    for (const KlbNote& n : p.notes) {
      if (!TextFits(n.text, "host note", error)) return false;
      w.U8(n.command);
      w.LenText(n.text);
    }
  }
  return true;
}

}  // namespace

std::string BaseNameOf(std::string_view name) {
  name = name.substr(0, name.find_first_of("?#"));
  const size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name.empty() ? "index.html" : std::string(name);
}

uint32_t KlbCrc32(std::span<const uint8_t> bytes) {
  // crc32(0, Z_NULL, 0) yields zlib's starting value. An empty span never enters the loop and
  // returns that value.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes 32-bit lengths; feed large inputs in pieces.
  while (!bytes.empty()) {
    // Each piece is at most 2^30 bytes, which fits in zlib's uInt length.
    const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(n));
    bytes = bytes.subspan(n);
  }
  return static_cast<uint32_t>(crc);
}

// The table and the page information are built in their own writers first, because the header
// needs their sizes and offsets before any of their bytes are written. *out is assigned only on
// success.
bool WriteKlb(const KlbFile& file, std::vector<uint8_t>* out,
              std::string* error) {
  if (!CheckHeaderValues(file, error) ||
      !CheckResourceCount(file.resources.size(), error) ||
      !CheckDisjointRanges(file.resources, error)) {
    return false;
  }
  if (file.pages.size() != file.resources.size()) {
    *error = "page information for " + std::to_string(file.pages.size()) +
             " resources, but " + std::to_string(file.resources.size()) +
             " resources";
    return false;
  }
  ByteWriter table, pages;
  if (!WriteTable(file, table, error) || !WritePages(file, pages, error)) {
    return false;
  }
  // The sum is done in 64 bits so it cannot wrap before the comparison. The final 4 bytes are the
  // CRC-32. For example, table 100, pages 20 and data 1000 give kKlbHeaderSize + 1124.
  const uint64_t total = kKlbHeaderSize + uint64_t{table.size()} +
                         pages.size() + file.data.size() + 4;
  if (total > kKlbMaxFileSize) {
    *error = "KLB file of " + std::to_string(total) + " bytes is larger than " +
             std::to_string(kKlbMaxFileSize >> 20) + " MiB";
    return false;
  }
  // The sections follow one another with no gaps: the table right after the header, the page
  // information right after the table, and the data right after that.
  const uint32_t tableOffset = kKlbHeaderSize;
  const uint32_t pagesOffset = tableOffset + static_cast<uint32_t>(table.size());
  const uint32_t dataOffset = pagesOffset + static_cast<uint32_t>(pages.size());

  ByteWriter w;
  w.Bytes(kKlbMagic);
  w.U16(kKlbFormatVersion);
  w.U16(kKlbHeaderSize);
  w.U32(static_cast<uint32_t>(total));
  w.U16(file.encoderVersion);
  w.U16(file.flags);
  w.U16(file.contentWidth);
  w.U16(file.screenHeight);
  w.U8(file.screenDepth);
  w.U8(file.imageDepth);
  w.U16(0);
  w.U32(static_cast<uint32_t>(file.resources.size()));
  w.U32(tableOffset);
  w.U32(static_cast<uint32_t>(table.size()));
  w.U32(pagesOffset);
  w.U32(static_cast<uint32_t>(pages.size()));
  w.U32(dataOffset);
  w.U32(static_cast<uint32_t>(file.data.size()));
  // Eight zero bytes close the fixed header fields before the name.
  for (int i = 0; i < 8; ++i) w.U8(0);
  // The buffer is one byte longer than kKlbNameMax and zero-filled. A name of up to kKlbNameMax
  // bytes is therefore followed by at least one 0x00, and the whole buffer is written, so the
  // field has a fixed size.
  uint8_t name[kKlbNameMax + 1] = {};
  std::memcpy(name, file.name.data(), file.name.size());
  w.Bytes(name);
  w.Bytes(table.bytes());
  w.Bytes(pages.bytes());
  w.Bytes(file.data);
  // The CRC covers every byte written before it, the header included, and is the last thing in the
  // file.
  w.U32(KlbCrc32(w.bytes()));
  *out = std::move(w.bytes());
  return true;
}

}  // namespace kelp::klb
