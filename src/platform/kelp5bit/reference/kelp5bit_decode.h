/* kelp5bit reference decoder: unpacks the two kelp5bit stream formats
 * (packed pages and packed device bitmaps, each possibly stored) into a
 * buffer the caller provides.
 *
 * Freestanding C99: no allocation, no library call but memcpy, no state
 * kept between calls. The code tables are constant (read-only) data; while
 * decoding, the state is a handful of integers on the stack: the input
 * position, the output position and the repeat distance.
 *
 * Every function checks every bound: no read past srcSize input bytes, no
 * write past capacity output bytes, whatever the input holds. A damaged
 * stream (truncated, corrupt, with bytes after its end, or whose bitmap
 * header describes more rows than its size holds) is reported, never
 * decoded past.
 *
 * The byte layout is described in docs/kelp5bit.md.
 */
#ifndef KELP5BIT_DECODE_H
#define KELP5BIT_DECODE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define KELP5BIT_OK 0
/* Truncated, corrupt or followed by extra bytes; a null src or dst (dst
 * may be null only when nothing is to be written). */
#define KELP5BIT_DAMAGED 1
/* The original size recorded in the stream exceeds the capacity given. */
#define KELP5BIT_NO_ROOM 2
/* A packed stream of the other kind: a bitmap stream given to the page
 * decoder or the reverse. */
#define KELP5BIT_WRONG_KIND 3

/* Reads the original size recorded in the 5-byte stream header (either
 * kind). Returns KELP5BIT_OK and stores it in *size, or KELP5BIT_DAMAGED
 * when srcSize is below 5 or the mode byte is unknown. */
int kelp5bit_original_size(const unsigned char *src, unsigned long srcSize,
                           uint32_t *size);

/* Unpacks a page stream (mode 0x00 stored or 0x01 packed page) of srcSize
 * bytes at src into dst, which has room for capacity bytes. On
 * KELP5BIT_OK, *produced holds the original size; on any other result
 * *produced is left unchanged and dst may hold partial output. */
int kelp5bit_decode_page(const unsigned char *src, unsigned long srcSize,
                         unsigned char *dst, unsigned long capacity,
                         unsigned long *produced);

/* As kelp5bit_decode_page for a device bitmap stream (mode 0x00 stored or
 * 0x02 packed bitmap). The result is the whole device bitmap: its 16-byte
 * header, then its rows. */
int kelp5bit_decode_bitmap(const unsigned char *src, unsigned long srcSize,
                           unsigned char *dst, unsigned long capacity,
                           unsigned long *produced);

/* A canonical prefix code as the decoder walks it: the number of codes of
 * each length 1..15 (count[0] is 0) and the symbols in code order (by
 * length, then by symbol). */
struct kelp5bit_code {
  uint16_t count[16];
  const uint16_t *symbols;
  uint16_t symbolCount;
};

/* The four constant codes: main (324 symbols) and distance (64 symbols)
 * codes of pages and of bitmaps. */
extern const struct kelp5bit_code kelp5bit_page_main_code;
extern const struct kelp5bit_code kelp5bit_page_distance_code;
extern const struct kelp5bit_code kelp5bit_bitmap_main_code;
extern const struct kelp5bit_code kelp5bit_bitmap_distance_code;

#ifdef __cplusplus
}
#endif

#endif /* KELP5BIT_DECODE_H */
