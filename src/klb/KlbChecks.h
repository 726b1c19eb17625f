// The rules every KLB file keeps, checked on values already parsed. ReadKlb
// applies them to what it reads and WriteKlb to what it is asked to write,
// with the same code and the same messages, so that every file the writer
// produces reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "klb/KlbFile.h"

namespace kelp::klb {

// Header values: known flags only, a name of at most kKlbNameMax printable
// ASCII characters, a content width and screen height of kKlbMinScreen to
// kKlbMaxScreen pixels.
bool CheckHeaderValues(const KlbFile& file, std::string* error);

// One table entry (`index` names it in messages): known kind and
// compression, stored size 1 to kKlbMaxStoredSize inside a data block of
// `dataSize` bytes, uncompressed size 1 to kKlbMaxUncompressedSize (equal
// to the stored size when stored as is), a base name of 1 to 255 bytes
// without '/', '\' or NUL, a non-empty name without NUL, a revision of at
// most 129 bytes.
bool CheckResource(const KlbResource& r, size_t index, uint64_t dataSize,
                   std::string* error);

// No two resources share a byte of the data block: every resource is
// unpacked, printed and drawn once for the bytes that hold it.
bool CheckDisjointRanges(const std::vector<KlbResource>& resources,
                         std::string* error);

// At most kKlbMaxPageEntries links, forms, fields and host notes in the
// page information of all pages together.
bool CheckPageEntries(uint64_t entries, std::string* error);

// At most kKlbMaxResources resources.
bool CheckResourceCount(size_t count, std::string* error);

// One page's information holds no more than the encoder's registries can
// (kKlbMaxLinks external links, kKlbMaxForms forms, kKlbMaxFields fields per
// form) and host notes of commands 1 to 3.
bool CheckPageInfo(const KlbPageInfo& page, size_t index, std::string* error);

}  // namespace kelp::klb
