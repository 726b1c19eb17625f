// kelp5bit: the bit-packing compression of Kelp markup pages and device
// bitmaps.
//
// Two stream formats, each self-describing (docs/kelp5bit.md has the byte
// layout):
//   - pages: prefix-coded literals, matches and repeats, with short codes for
//     the frequent bytes of Kelp text, or the page stored as it is when
//     packing does not pay;
//   - device bitmaps: the 16-byte header kept, the rows packed with the same
//     tokens under codes for bitmaps, a repeat at the start copying the row
//     above and short matches making runs; or the bitmap stored as it is.
// Both streams begin with a mode byte and the original size (32 bits,
// big-endian), so a reader knows how much to produce and where to stop.
//
// Contract shared by every function here:
//   - Buffers are the caller's; nothing is kept after a call returns and no
//     function reads past srcSize input bytes or writes past the capacity it
//     is given (*dstSize on entry).
//   - The compressors and decompressors return non-zero on success and store
//     the size they produced in *dstSize; on failure they return 0 and leave
//     *dstSize unchanged (the destination may hold partial output).
//   - A compressor fails only when the result does not fit in the capacity,
//     when the input is larger than 4 GiB - 1 bytes, when its arguments are
//     null (a null source with size 0 is allowed), or when its working memory
//     cannot be had. With a capacity of at least the matching bound function's
//     result it never fails for want of room.
//   - Decompressors check everything they read: a truncated or corrupt stream
//     gives 0, never a read or write out of bounds.
//   - The functions keep no state between calls and may be called from any
//     number of threads at once.
#pragma once

// ---- Pages (Kelp markup streams, or any bytes) ----

// Upper bound of the compressed size of any size bytes given to
// Kelp5bitCompress (size + 5; saturates instead of wrapping).
unsigned long Kelp5BitMaxCompressBufsiz(unsigned long size);

// Compresses srcSize bytes at src into dst. On entry *dstSize is the capacity
// of dst, on success it is the compressed size. Returns non-zero on success.
int Kelp5bitCompress(const unsigned char* src, unsigned long srcSize,
                     unsigned char* dst, unsigned long* dstSize);

// The fewest bytes that Kelp5bitCompress or Kelp5BitRawTernToCompressedBits
// can turn size bytes into, whatever they hold (the best ratio of the
// formats' codes, header included; size + 5 for the smallest sizes). Lets a
// caller with a limit refuse, before any work, what can never fit it.
unsigned long Kelp5bitSmallestCompressedSize(unsigned long size);

// Reads the original size recorded in a compressed page stream's header.
// Returns non-zero when srcSize covers a valid header. Lets a reader size its
// output buffer before Kelp5bitDecompress.
int Kelp5bitDecompressedSize(const unsigned char* src, unsigned long srcSize,
                             unsigned long* size);

// Decompresses the page stream of srcSize bytes at src into dst. On entry
// *dstSize is the capacity of dst, on success the decompressed size. Returns
// 0 when the stream is truncated, corrupt, has bytes after its end, or its
// original size exceeds the capacity.
int Kelp5bitDecompress(const unsigned char* src, unsigned long srcSize,
                       unsigned char* dst, unsigned long* dstSize);

// ---- Device bitmaps (16-byte big-endian header, then rows) ----

// Upper bound of the compressed size of a bitmap with this row width in bytes
// and this many rows whose size is exactly 16 + rowBytes * height (the bitmap
// plus 5 bytes).
unsigned long Kelp5bitTernImgMaxCompressSize(unsigned short rowBytes,
                                             unsigned short height);

// Compresses the device bitmap of size bytes at bitmap (header with rowBytes
// at offset 4 and height at offset 2, big-endian; then height rows of
// rowBytes bytes) into dst; *dstSize in and out as for Kelp5bitCompress.
// Fails when size is below 16 + rowBytes * height. Bytes past the last row
// are kept (packed after the rows) but are not covered by the bound.
int Kelp5BitRawTernToCompressedBits(const unsigned char* bitmap,
                                    unsigned long size, unsigned char* dst,
                                    unsigned long* dstSize);

// Reads the original bitmap size recorded in a compressed bitmap stream.
int Kelp5BitCompressedBitsSize(const unsigned char* src, unsigned long srcSize,
                               unsigned long* size);

// Decompresses a bitmap stream back to the device bitmap (header and rows);
// *dstSize in and out and failures as for Kelp5bitDecompress.
int Kelp5BitCompressedBitsToRawTern(const unsigned char* src,
                                    unsigned long srcSize, unsigned char* dst,
                                    unsigned long* dstSize);
