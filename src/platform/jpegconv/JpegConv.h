// jpegconv: decodes a JPEG held in memory and converts it into a device
// bitmap (docs/device-bitmap.md): a 16-byte header in the host's byte
// order, then rows of 1- or 2-bit pixels, 0 white.
//
// Contract shared by every function here:
//   - bytes/length is the whole file; nothing past length is read, nothing
//     is kept after a call returns, and calls may run on any threads at once.
//     No decoding error ends the process or prints anything.
//   - Greyscale, YCbCr, RGB and CMYK/YCCK images are accepted and shown as
//     grey (Rec. 601 luma).
//   - depth is the pixel depth of the bitmap, 1 or 2 bits; any other value
//     fails.
//   - Images with a side above 8192 pixels or more than 4 Mi pixels fail
//     after the header is read and before any pixel data is decoded. A file
//     whose coded data stops before its last row, a file corrupt beyond the
//     decoder's recovery, or one with more than 256 scans fails (a file that
//     lacks only its end marker is decoded); a failure never writes past the
//     caller's buffer.
#pragma once

// Width and height of the image. Returns non-zero on success.
int JpgGetWidthHeight(const unsigned char* bytes, unsigned long length,
                      unsigned short* width, unsigned short* height);

// Size in bytes of the bitmap JpgProcess makes from these bytes at this
// depth. Returns 0 on success (unlike the other functions here) and
// non-zero on failure.
int JpgGetSizePbm(const unsigned char* bytes, unsigned long length,
                  unsigned long* size, int depth);

// Converts the image into out. On entry *outSize is the capacity of out (at
// least JpgGetSizePbm's size), on success the bitmap's size. Returns non-zero
// on success; on failure *outSize is 0 and out may hold partial output.
int JpgProcess(unsigned char* out, const unsigned char* bytes,
               unsigned long length, unsigned long* outSize, int depth);
