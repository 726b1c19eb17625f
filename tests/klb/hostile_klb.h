// Generators of small hostile KLB files: pages that unpack from a few bytes
// to millions of records, and huge bitmaps that many records show. Shared
// by the tests of the reader, `kelp dump` and `kelp render`, and by the
// program that writes them for measurements (make_hostile_klb.cc).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "klb/KlbFile.h"

namespace kelp::klb::hostile {

using Bytes = std::vector<uint8_t>;

// `raw` bit-packed with the page codec, or the bitmap codec for a bitmap.
inline Bytes Pack(const Bytes& raw, bool bitmap) {
  Bytes packed(bitmap ? Kelp5bitTernImgMaxCompressSize(
                            static_cast<unsigned short>(raw[4] << 8 | raw[5]),
                            static_cast<unsigned short>(raw[2] << 8 | raw[3]))
                      : Kelp5BitMaxCompressBufsiz(raw.size()));
  unsigned long size = packed.size();
  const int ok = bitmap ? Kelp5BitRawTernToCompressedBits(raw.data(), raw.size(),
                                                          packed.data(), &size)
                        : Kelp5bitCompress(raw.data(), raw.size(), packed.data(), &size);
  packed.resize(ok != 0 ? size : 0);
  return packed;
}

struct Resource {
  Resource(std::string n, uint8_t k, Bytes r)
      : name(std::move(n)), kind(k), raw(std::move(r)) {}
  std::string name;
  uint8_t kind = kKindPage;
  Bytes raw;         // unpacked bytes
  Bytes packed;      // when not empty: the packed bytes, raw left empty
  size_t size = 0;   // the unpacked size, with packed
};

// A KLB file holding `resources` bit-packed, back to back; empty when the
// writer refuses it.
inline Bytes File(const std::vector<Resource>& resources,
                  uint16_t contentWidth = 153) {
  KlbFile f;
  f.name = "hostile";
  f.contentWidth = contentWidth;
  for (const Resource& r : resources) {
    const Bytes packed = r.packed.empty() ? Pack(r.raw, r.kind == kKindBitmap) : r.packed;
    KlbResource e;
    e.name = e.baseName = r.name;
    e.kind = r.kind;
    e.compression = 1;
    e.uncompressedSize = static_cast<uint32_t>(r.packed.empty() ? r.raw.size() : r.size);
    e.dataOffset = static_cast<uint32_t>(f.data.size());
    e.storedSize = static_cast<uint32_t>(packed.size());
    e.revision = "1";
    f.data.insert(f.data.end(), packed.begin(), packed.end());
    f.resources.push_back(e);
    f.pages.emplace_back();
  }
  Bytes out;
  std::string error;
  if (!WriteKlb(f, &out, &error)) out.clear();
  return out;
}

// A page: an empty title, `body` repeated `times`, the end-of-page record.
inline Bytes Page(const Bytes& body, size_t times) {
  Bytes page = {0x00};
  page.reserve(1 + body.size() * times + 2);
  for (size_t i = 0; i < times; ++i) page.insert(page.end(), body.begin(), body.end());
  page.push_back(0x01);
  page.push_back(113);
  return page;
}

// `records` image records that each show bitmap resource 1.
inline Bytes ImageRecords(size_t records) {
  return Page({0x01, 52, 0x80, 0x00, 0x01}, records);
}

// A 1-bit device bitmap of width x height, every pixel ink.
inline Bytes InkBitmap(uint16_t width, uint16_t height) {
  const uint16_t rowBytes = static_cast<uint16_t>((width + 7) / 8);
  Bytes b = {static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
             static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
             static_cast<uint8_t>(rowBytes >> 8), static_cast<uint8_t>(rowBytes),
             0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  b.resize(b.size() + size_t{rowBytes} * height, 0xFF);
  return b;
}

// The largest bitmap a resource may unpack to, shown by `records` records
// (each costs a full draw unless drawing is bounded by the canvas).
inline Bytes BitmapFlood(size_t records) {
  return File({{"flood.html", kKindPage, ImageRecords(records)},
               {"huge.gif", kKindBitmap, InkBitmap(65535, 2047)}});
}

// A page of `bytes` unpacked bytes, all paragraph breaks.
inline Bytes BreakFlood(size_t bytes) {
  return File({{"breaks.html", kKindPage, Page({0x0C}, bytes - 3)}});
}

}  // namespace kelp::klb::hostile
