// gifconv: decodes a GIF held in memory and converts its first image into a
// device bitmap (docs/device-bitmap.md): a 16-byte header in the host's
// byte order, then rows of 1- or 2-bit pixels, 0 white.
//
// Contract shared by every function here:
//   - bytes/length is the whole file; nothing past length is read, nothing
//     is kept after a call returns, and calls may run on any threads at once.
//   - The image converted is the first image of the file, at its own size
//     (the logical screen around it is not drawn). Interlaced images, local
//     and global colour maps are handled; the transparent colour and indices
//     outside the colour map show as white. An image without any colour map
//     is refused.
//   - depth is the pixel depth of the bitmap, 1 or 2 bits; any other value
//     fails.
//   - Images with a zero side, a side above 8192 pixels or more than 4 Mi
//     pixels fail before any pixel data is decoded. Truncated or corrupt
//     files fail; a failure never writes past the caller's buffer.
#pragma once

// Width and height of the first image. Returns non-zero on success.
int GifGetWidthHeight(const unsigned char* bytes, unsigned long length,
                      unsigned short* width, unsigned short* height);

// Size in bytes of the bitmap GifProcess makes from these bytes at this
// depth. Returns non-zero on success (the image is within the limits).
int GifGetSizePbm(const unsigned char* bytes, unsigned long length,
                  unsigned long* size, int depth);

// Converts the first image into out. On entry *outSize is the capacity of
// out (at least GifGetSizePbm's size), on success the bitmap's size.
// Returns non-zero on success; on failure *outSize is 0 and out may hold
// partial output.
int GifProcess(const unsigned char* bytes, unsigned long length,
               unsigned char* out, unsigned long* outSize, int depth);
