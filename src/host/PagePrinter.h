// Turns a decoded page into readable, indented text for `kelp dump`: text
// runs quoted, breaks named, tag records by name with their fields, links
// with their resolved targets (resource names, external URLs), images with
// their size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "klb/KlbFile.h"
#include "klb/Quote.h"
#include "klb/StreamReader.h"

namespace kelp {

// Text bytes quoted, Latin-1 shown as UTF-8, control bytes as \xNN.
using klb::QuoteText;

// One line for a tag record (without indentation). `pageIndex` names the
// page whose external links the record's indexes refer to.
std::string DescribeTag(const klb::Item& item, const klb::KlbFile& file,
                        size_t pageIndex);

// Prints page `index` of `file` from its unpacked bytes. On a page that
// does not decode, prints what came before, then returns false with the
// reason in *error.
bool PrintPage(std::FILE* out, const klb::KlbFile& file, size_t index,
               std::span<const uint8_t> bytes, std::string* error);

}  // namespace kelp
