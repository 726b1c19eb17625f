// The bytes of one resource, decompressed with kelp5bit when bit-packed.
#include "kelp5bit/Kelp5Bit.h"
#include "klb/KlbFile.h"
#include "klb/Quote.h"

namespace kelp::klb {

// Resources with compression 0 are copied out as stored, and those with compression 1 are
// unpacked. Bitmaps use a separate unpacking routine from every other kind. Failures found before
// unpacking leave *out as it was. Failures during unpacking clear it.
bool ResourceBytes(const KlbFile& file, size_t index,
                   std::vector<uint8_t>* out, std::string* error) {
  if (index >= file.resources.size()) {
    *error = "no resource " + std::to_string(index);
    return false;
  }
  const KlbResource& r = file.resources[index];
  // Checked by ReadKlb; checked again so that a KlbFile built by hand
  // cannot make this read outside the block.
  if (static_cast<uint64_t>(r.dataOffset) + r.storedSize > file.data.size() ||
      r.uncompressedSize > kKlbMaxUncompressedSize) {
    *error = SafeText(r.baseName) + ": lies outside the data block";
    return false;
  }
  const uint8_t* src = file.data.data() + r.dataOffset;
  if (r.compression == 0) {
    out->assign(src, src + r.storedSize);
    return true;
  }
  if (r.compression != 1) {
    *error = SafeText(r.baseName) + ": unknown compression " +
             std::to_string(r.compression);
    return false;
  }
  // The output is pre-sized to the table's uncompressed size. size starts at that length and,
  // after the call, is compared with the table value.
  out->assign(r.uncompressedSize, 0);
  unsigned long size = r.uncompressedSize;
  const int ok =
      r.kind == kKindBitmap
          ? Kelp5BitCompressedBitsToRawTern(src, r.storedSize, out->data(),
                                            &size)
          : Kelp5bitDecompress(src, r.storedSize, out->data(), &size);
  if (ok == 0) {
    *error = SafeText(r.baseName) + ": its bit-packed data is damaged";
    out->clear();
    return false;
  }
  if (size != r.uncompressedSize) {
    *error = SafeText(r.baseName) + ": unpacks to " + std::to_string(size) +
             " bytes, the table says " + std::to_string(r.uncompressedSize);
    out->clear();
    return false;
  }
  return true;
}

}  // namespace kelp::klb
