/* kelp5bit reference decoder (see kelp5bit_decode.h for the contract).
 *
 * A stream is a 5-byte header (mode byte, original size big-endian), then
 * for mode 0x00 the original bytes as they are, for mode 0x01 a token bit
 * stream, for mode 0x02 the bitmap's 16-byte header followed by a token bit
 * stream. Tokens are prefix-coded literals, matches and repeat matches,
 * read most significant bit first; docs/kelp5bit.md has the details.
 */
#include "kelp5bit_decode.h"

#include <stddef.h>
#include <string.h>

#define HEADER_SIZE 5u
#define BITMAP_HEADER_SIZE 16u
#define MODE_STORED 0x00u
#define MODE_PAGE 0x01u
#define MODE_BITMAP 0x02u
#define LITERALS 256
#define LENGTH_SLOTS 34
#define MATCH_BASE LITERALS
#define REPEAT_BASE (MATCH_BASE + LENGTH_SLOTS)
#define MIN_MATCH 2u
#define LENGTH_DIRECT_BITS 3u
#define DISTANCE_DIRECT_BITS 2u
#define MAX_CODE_LENGTH 15

/* Bits of src[0, size), most significant first. Reading past the end sets
 * failed and yields zero bits. */
struct bit_input {
  const unsigned char *src;
  unsigned long size;
  unsigned long pos; /* byte holding the next bit */
  unsigned bit;      /* bits of src[pos] already read, 0..7 */
  int failed;
};

static unsigned read_bit(struct bit_input *in) {
  unsigned b;
  if (in->pos >= in->size) {
    in->failed = 1;
    return 0;
  }
  b = (in->src[in->pos] >> (7u - in->bit)) & 1u;
  if (++in->bit == 8u) {
    in->bit = 0;
    ++in->pos;
  }
  return b;
}

/* n <= 32 bits, the first read being the highest. */
static uint32_t read_bits(struct bit_input *in, unsigned n) {
  uint32_t value = 0;
  while (n-- > 0) value = (value << 1) | read_bit(in);
  return value;
}

/* True when the input is used up but for zero padding bits in its last
 * byte: a well-formed stream ends exactly so. */
static int at_clean_end(const struct bit_input *in) {
  if (in->failed) return 0;
  if (in->bit == 0) return in->pos == in->size;
  return in->pos + 1 == in->size &&
         (in->src[in->pos] & ((1u << (8u - in->bit)) - 1u)) == 0;
}

/* One symbol of a canonical prefix code, a bit at a time: the codes of
 * length L are the consecutive values first(L) .. first(L) + count(L) - 1.
 * Returns -1 when the input ends inside a code. */
static int decode_symbol(struct bit_input *in,
                         const struct kelp5bit_code *code) {
  uint32_t value = 0; /* the bits read so far */
  uint32_t first = 0; /* first code of the current length */
  uint32_t index = 0; /* position of that code in code->symbols */
  int len;
  for (len = 1; len <= MAX_CODE_LENGTH; ++len) {
    const uint32_t count = code->count[len];
    value |= read_bit(in);
    if (in->failed) return -1;
    if (value >= first && value - first < count) {
      const uint32_t at = index + (value - first);
      return at < code->symbolCount ? (int)code->symbols[at] : -1;
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

/* Slot coding: with 2^direct direct slots, slot s < 2^direct stands for s;
 * above, k = s - 2^direct, n = direct + k / 2, and the slot covers
 * (2 + k % 2) << (n - 1) onwards with n - 1 extra bits. */
static uint32_t slot_value(struct bit_input *in, uint32_t slot,
                           unsigned direct) {
  uint32_t k;
  unsigned n;
  if (slot < (1u << direct)) return slot;
  k = slot - (1u << direct);
  n = direct + (unsigned)(k / 2u);
  return ((2u | (k & 1u)) << (n - 1u)) + read_bits(in, n - 1u);
}

/* Decodes tokens until exactly size bytes are in dst. */
static int unpack_tokens(struct bit_input *in, unsigned char *dst,
                         unsigned long size,
                         const struct kelp5bit_code *mainCode,
                         const struct kelp5bit_code *distance,
                         uint32_t repeat) {
  unsigned long out = 0;
  while (out < size) {
    const int symbol = decode_symbol(in, mainCode);
    uint32_t length;
    uint32_t k;
    if (symbol < 0) return KELP5BIT_DAMAGED;
    if (symbol < MATCH_BASE) {
      dst[out++] = (unsigned char)symbol;
      continue;
    }
    length = MIN_MATCH +
             slot_value(in,
                        (uint32_t)symbol -
                            (symbol >= REPEAT_BASE ? REPEAT_BASE : MATCH_BASE),
                        LENGTH_DIRECT_BITS);
    if (symbol < REPEAT_BASE) {
      /* distance - 1 is slot coded; it may be as large as 2^32 - 1. */
      const int slot = decode_symbol(in, distance);
      uint32_t back;
      if (slot < 0) return KELP5BIT_DAMAGED;
      back = slot_value(in, (uint32_t)slot, DISTANCE_DIRECT_BITS);
      if (in->failed || back >= out) return KELP5BIT_DAMAGED;
      repeat = back + 1u;
    }
    if (in->failed || repeat > out || length > size - out) {
      return KELP5BIT_DAMAGED;
    }
    /* Byte by byte: the source may overlap the bytes being written. */
    for (k = 0; k < length; ++k) dst[out + k] = dst[out + k - repeat];
    out += length;
  }
  return in->failed ? KELP5BIT_DAMAGED : KELP5BIT_OK;
}

static uint32_t read_be16(const unsigned char *p) {
  return ((uint32_t)p[0] << 8) | p[1];
}

static uint32_t read_be32(const unsigned char *p) {
  return (read_be16(p) << 16) | read_be16(p + 2);
}

/* Both kinds: kind is MODE_PAGE or MODE_BITMAP. */
static int decode_stream(const unsigned char *src, unsigned long srcSize,
                         unsigned char *dst, unsigned long capacity,
                         unsigned long *produced, unsigned kind) {
  struct bit_input in;
  unsigned mode;
  uint32_t original;
  int result;
  if (src == NULL || produced == NULL || srcSize < HEADER_SIZE) {
    return KELP5BIT_DAMAGED;
  }
  mode = src[0];
  original = read_be32(src + 1);
  if (mode != MODE_STORED && mode != MODE_PAGE && mode != MODE_BITMAP) {
    return KELP5BIT_DAMAGED;
  }
  if (mode != MODE_STORED && mode != kind) return KELP5BIT_WRONG_KIND;
  if (original > capacity) return KELP5BIT_NO_ROOM;
  if (dst == NULL && original != 0) return KELP5BIT_DAMAGED;

  if (mode == MODE_STORED) {
    if (srcSize - HEADER_SIZE != original) return KELP5BIT_DAMAGED;
    if (original > 0) memcpy(dst, src + HEADER_SIZE, original);
    *produced = original;
    return KELP5BIT_OK;
  }

  in.failed = 0;
  in.pos = 0;
  in.bit = 0;
  if (mode == MODE_PAGE) {
    in.src = src + HEADER_SIZE;
    in.size = srcSize - HEADER_SIZE;
    result = unpack_tokens(&in, dst, original, &kelp5bit_page_main_code,
                           &kelp5bit_page_distance_code, 1u);
  } else {
    /* The bitmap header is kept as it is; height at offset 2, bytes per
     * row at offset 4. The repeat distance starts at the row width, so a
     * repeat at the start of a row copies the row above. */
    const unsigned char *header = src + HEADER_SIZE;
    uint32_t height;
    uint32_t rowBytes;
    if (srcSize - HEADER_SIZE < BITMAP_HEADER_SIZE) return KELP5BIT_DAMAGED;
    if (original < BITMAP_HEADER_SIZE) return KELP5BIT_DAMAGED;
    height = read_be16(header + 2);
    rowBytes = read_be16(header + 4);
    if (original - BITMAP_HEADER_SIZE < height * rowBytes) {
      return KELP5BIT_DAMAGED;
    }
    memcpy(dst, header, BITMAP_HEADER_SIZE);
    in.src = header + BITMAP_HEADER_SIZE;
    in.size = srcSize - HEADER_SIZE - BITMAP_HEADER_SIZE;
    result = unpack_tokens(&in, dst + BITMAP_HEADER_SIZE,
                           original - BITMAP_HEADER_SIZE,
                           &kelp5bit_bitmap_main_code,
                           &kelp5bit_bitmap_distance_code,
                           rowBytes > 0 ? rowBytes : 1u);
  }
  if (result != KELP5BIT_OK) return result;
  if (!at_clean_end(&in)) return KELP5BIT_DAMAGED;
  *produced = original;
  return KELP5BIT_OK;
}

int kelp5bit_original_size(const unsigned char *src, unsigned long srcSize,
                           uint32_t *size) {
  if (src == NULL || size == NULL || srcSize < HEADER_SIZE || src[0] > 2u) {
    return KELP5BIT_DAMAGED;
  }
  *size = read_be32(src + 1);
  return KELP5BIT_OK;
}

int kelp5bit_decode_page(const unsigned char *src, unsigned long srcSize,
                         unsigned char *dst, unsigned long capacity,
                         unsigned long *produced) {
  return decode_stream(src, srcSize, dst, capacity, produced, MODE_PAGE);
}

int kelp5bit_decode_bitmap(const unsigned char *src, unsigned long srcSize,
                           unsigned char *dst, unsigned long capacity,
                           unsigned long *produced) {
  return decode_stream(src, srcSize, dst, capacity, produced, MODE_BITMAP);
}

/* The constant codes, in the form the decoder walks: codes per length and
 * symbols in code order. They follow from the code lengths published in
 * docs/kelp5bit.md; a test checks them against the packer's tables. */

static const uint16_t kPageMainSymbols[324] = {
    32, 101, 258, 259, 97, 105, 110, 111, 114, 115, 116, 257,
    260, 261, 263, 264, 0, 99, 100, 108, 117, 262, 265, 266,
    44, 46, 98, 102, 103, 104, 109, 112, 119, 121, 1, 12,
    13, 40, 41, 45, 58, 65, 73, 83, 107, 118, 267, 268,
    290, 34, 47, 48, 49, 50, 51, 67, 68, 69, 70, 76,
    78, 79, 80, 82, 84, 91, 95, 120, 226, 20, 30, 33,
    39, 52, 53, 54, 55, 56, 57, 59, 61, 62, 66, 71,
    72, 77, 85, 87, 89, 93, 96, 106, 113, 122, 125, 269,
    270, 291, 293, 298, 299, 2, 3, 4, 5, 6, 8, 10,
    11, 16, 17, 18, 27, 35, 38, 42, 43, 60, 63, 74,
    75, 86, 123, 134, 146, 153, 156, 195, 292, 294, 295, 296,
    300, 301, 7, 9, 14, 15, 22, 23, 24, 25, 26, 36,
    37, 64, 81, 88, 90, 94, 124, 128, 130, 136, 137, 140,
    141, 143, 148, 159, 160, 161, 164, 169, 173, 184, 186, 187,
    188, 189, 196, 197, 227, 228, 229, 230, 231, 232, 233, 271,
    272, 297, 302, 19, 21, 28, 29, 31, 92, 126, 127, 129,
    131, 132, 133, 135, 138, 139, 142, 144, 145, 147, 149, 150,
    151, 152, 154, 155, 157, 158, 162, 163, 165, 166, 167, 168,
    170, 171, 172, 174, 175, 176, 177, 178, 179, 180, 181, 182,
    183, 185, 190, 191, 192, 193, 194, 198, 199, 200, 202, 203,
    204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215,
    216, 217, 218, 219, 220, 221, 223, 224, 225, 234, 235, 236,
    237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248,
    249, 250, 251, 252, 254, 255, 273, 274, 303, 304, 201, 222,
    253, 256, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284,
    285, 286, 287, 288, 289, 305, 306, 307, 308, 309, 310, 311,
    312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323,
};

const struct kelp5bit_code kelp5bit_page_main_code = {
    {0, 0, 0, 0, 4, 12, 8, 10, 15, 20, 32, 33, 49, 103, 38, 0},
    kPageMainSymbols,
    324};

static const uint16_t kPageDistanceSymbols[64] = {
    12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    9, 10, 11, 13, 25, 26, 8, 27, 6, 7, 28, 5,
    29, 0, 4, 30, 1, 2, 3, 31, 62, 63, 32, 33,
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
    46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61,
};

const struct kelp5bit_code kelp5bit_page_distance_code = {
    {0, 0, 0, 0, 12, 6, 2, 3, 0, 2, 2, 1, 0, 3, 3, 30},
    kPageDistanceSymbols,
    64};

static const uint16_t kBitmapMainSymbols[324] = {
    170, 257, 0, 106, 154, 166, 169, 258, 259, 260, 1, 64,
    85, 101, 102, 105, 153, 174, 186, 187, 238, 261, 263, 4,
    16, 17, 65, 68, 69, 81, 84, 86, 89, 90, 149, 150,
    165, 171, 190, 192, 234, 235, 239, 251, 255, 262, 264, 290,
    2, 3, 5, 6, 10, 12, 20, 21, 26, 42, 48, 80,
    128, 144, 160, 164, 168, 175, 191, 250, 254, 265, 291, 7,
    9, 15, 22, 70, 74, 110, 129, 145, 146, 148, 161, 185,
    208, 240, 266, 292, 293, 294, 8, 11, 24, 25, 27, 30,
    31, 32, 36, 37, 41, 43, 46, 51, 60, 63, 66, 67,
    73, 82, 91, 96, 100, 104, 107, 109, 122, 123, 127, 130,
    134, 138, 152, 162, 173, 181, 182, 184, 195, 204, 213, 218,
    219, 224, 228, 229, 232, 233, 237, 244, 245, 252, 253, 267,
    268, 300, 301, 302, 13, 14, 18, 19, 23, 28, 34, 38,
    40, 47, 52, 58, 59, 71, 72, 75, 87, 93, 94, 95,
    111, 112, 117, 119, 121, 125, 126, 132, 133, 151, 155, 176,
    180, 183, 189, 193, 196, 207, 209, 210, 214, 221, 223, 225,
    230, 236, 243, 247, 248, 249, 295, 296, 297, 298, 29, 33,
    44, 45, 49, 76, 78, 79, 88, 97, 103, 113, 116, 118,
    124, 131, 135, 137, 142, 147, 158, 167, 172, 177, 188, 194,
    197, 202, 212, 215, 217, 222, 226, 231, 246, 270, 271, 272,
    273, 35, 50, 53, 56, 57, 61, 62, 77, 83, 98, 120,
    136, 139, 156, 157, 163, 178, 198, 199, 200, 211, 216, 220,
    227, 241, 242, 269, 274, 275, 277, 299, 304, 307, 39, 54,
    55, 92, 99, 108, 114, 115, 140, 141, 143, 159, 179, 201,
    203, 205, 206, 256, 276, 278, 279, 280, 281, 282, 283, 284,
    285, 286, 287, 288, 289, 303, 305, 306, 308, 309, 310, 311,
    312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323,
};

const struct kelp5bit_code kelp5bit_bitmap_main_code = {
    {0, 0, 0, 0, 2, 8, 13, 25, 23, 19, 58, 54, 39, 33, 50, 0},
    kBitmapMainSymbols,
    324};

static const uint16_t kBitmapDistanceSymbols[64] = {
    10, 12, 9, 11, 13, 14, 15, 16, 17, 18, 0, 6,
    8, 19, 20, 21, 7, 22, 4, 5, 1, 2, 3, 23,
    24, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61, 62, 63, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
    43, 44, 45, 46,
};

const struct kelp5bit_code kelp5bit_bitmap_distance_code = {
    {0, 0, 0, 2, 8, 6, 2, 2, 3, 1, 0, 0, 1, 0, 17, 22},
    kBitmapDistanceSymbols,
    64};
