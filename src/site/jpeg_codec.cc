// JPEG through libjpeg, with an error manager that returns instead of
// ending the process.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

// Its jpeg_error_mgr comes first so that the pointer libjpeg keeps in info->err can be cast back
// to the whole ErrorManager in OnError. jump holds the caller's setjmp point, and message holds
// the formatted text of the last error.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit, which must not return to libjpeg. It formats the error into the
// manager's buffer, then jumps back to the setjmp of the function running the codec, where setjmp
// then yields 1.
void OnError(j_common_ptr info) {
  auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, mgr->message);
  std::longjmp(mgr->jump, 1);
}

// Installed as emit_message, so warnings and trace messages are dropped rather than printed.
void Quiet(j_common_ptr, int) {}

// The decompressor with our error manager; Start() runs up to the header.
// All objects with destructors live outside the setjmp scope.
struct Reader {
  jpeg_decompress_struct info;
  ErrorManager err;
};

// Must run before setjmp and jpeg_create_decompress, since create already reports its errors
// through info.err. jpeg_std_error fills in every default handler first, and only exit and message
// output are replaced after it.
void InitReader(Reader* r) {
  r->info.err = jpeg_std_error(&r->err.base);
  r->err.base.error_exit = OnError;
  r->err.base.emit_message = Quiet;
  r->err.message[0] = 0;
}

}  // namespace

bool JpegSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
              std::string* error) {
  // The Reader lives on the heap and the pointer is not changed after setjmp, so after a longjmp r
  // still names the same object.
  const auto reader = std::make_unique<Reader>();
  Reader& r = *reader;
  InitReader(&r);
  // setjmp yields zero on the first pass. It yields nonzero only when OnError jumps back from a
  // libjpeg call below; the decompressor is then torn down and the formatted message returned.
  if (setjmp(r.err.jump) != 0) {
    jpeg_destroy_decompress(&r.info);
    *error = std::string("JPEG: ") + r.err.message;
    return false;
  }
  jpeg_create_decompress(&r.info);
  jpeg_mem_src(&r.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // TRUE makes a stream with tables but no image an error, which arrives at the setjmp above as a
  // longjmp.
  jpeg_read_header(&r.info, TRUE);
  *w = r.info.image_width;
  *h = r.info.image_height;
  jpeg_destroy_decompress(&r.info);
  return true;
}

bool JpegDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                    std::string* error) {
  // Everything the decoder changes lives on the heap, so that its value is
  // well defined after a longjmp back to the setjmp below.
  struct State {
    Reader r;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  const auto s = std::make_unique<State>();
  InitReader(&s->r);
  if (setjmp(s->r.err.jump) != 0) {
    jpeg_destroy_decompress(&s->r.info);
    *error = std::string("JPEG: ") + s->r.err.message;
    return false;
  }
  jpeg_decompress_struct& info = s->r.info;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // YCCK input is decoded to CMYK and every other colour space to one grey channel. So
  // output_components is 4 or 1, and the row buffer below is sized for it.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK ||
                    info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  s->width = info.output_width;
  s->height = info.output_height;
  // Checked after jpeg_start_decompress because output_width and output_height are final only
  // then. The 64-bit product keeps a size such as 70000 x 70000 from wrapping before it is
  // compared with kMaxDecodePixels.
  if (s->width == 0 || s->height == 0 ||
      uint64_t{s->width} * s->height > kMaxDecodePixels) {
    jpeg_destroy_decompress(&info);
    *error = "JPEG of " + std::to_string(s->width) + "x" +
             std::to_string(s->height) + " pixels is too large to convert";
    return false;
  }
  s->pixels.assign(static_cast<size_t>(s->width) * s->height, 0);
  s->row.assign(static_cast<size_t>(s->width) * info.output_components, 0);
  // Adobe writes CMYK inverted: each value is the amount of paper left.
  const bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < s->height) {
    JSAMPROW rows[1] = {s->row.data()};
    // Taken before the read, since jpeg_read_scanlines advances output_scanline.
    const uint32_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* dst = s->pixels.data() + static_cast<size_t>(y) * s->width;
    const uint8_t* src = s->row.data();
    for (uint32_t x = 0; x < s->width; ++x) {
      if (!cmyk) {
        dst[x] = src[x];
        continue;
      }
      int c = src[4 * x], m = src[4 * x + 1], ye = src[4 * x + 2],
          k = src[4 * x + 3];
      // Unmarked data holds ink amounts, so each channel is turned into a paper amount here. From
      // this point on, 255 means no ink in every channel.
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        ye = 255 - ye;
        k = 255 - k;
      }
      // Each colour is its paper amount scaled by black's; for example, c=255 and k=128 give red
      // 128. The grey value is the 0.299/0.587/0.114 weighted sum, with +500 rounding the division
      // by 1000: pure red 255 gives (76245+500)/1000 = 76.
      const int red = c * k / 255, green = m * k / 255, blue = ye * k / 255;
      dst[x] = static_cast<uint8_t>(
          (299 * red + 587 * green + 114 * blue + 500) / 1000);
    }
  }
  // On success the decompressor is finished and destroyed before the pixels are moved out of
  // State.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out->width = s->width;
  out->height = s->height;
  out->pixels = std::move(s->pixels);
  return true;
}

bool EncodeGreyJfif(const GreyImage& image, int quality,
                    std::vector<uint8_t>* out, std::string* error) {
  // Same heap layout as the decoder, so that err, buffer and size stay readable after a longjmp.
  // buffer and size are filled in by jpeg_mem_dest.
  struct State {
    jpeg_compress_struct info;
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
  };
  const auto s = std::make_unique<State>();
  s->info.err = jpeg_std_error(&s->err.base);
  s->err.base.error_exit = OnError;
  s->err.base.emit_message = Quiet;
  s->err.message[0] = 0;
  // On error, the partial output buffer from jpeg_mem_dest is freed along with the compressor.
  if (setjmp(s->err.jump) != 0) {
    jpeg_destroy_compress(&s->info);
    std::free(s->buffer);
    *error = std::string("JPEG: ") + s->err.message;
    return false;
  }
  jpeg_compress_struct& info = s->info;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &s->buffer, &s->size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // jpeg_set_defaults reads in_color_space, so the size, component count and colour space must be
  // set before it. The JFIF flag and quality are set after it because the defaults would overwrite
  // them.
  jpeg_set_defaults(&info);
  info.write_JFIF_header = TRUE;
  // force_baseline TRUE limits quantisation values to 8 bits, as baseline decoders need.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < image.height) {
    // JSAMPROW is non-const, hence the cast; the encoder only reads the row. Each row starts width
    // bytes after the previous one, so pixels must be packed with no padding.
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(
        image.pixels.data() +
        static_cast<size_t>(info.next_scanline) * image.width)};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the compressor is destroyed and the buffer from jpeg_mem_dest
  // is freed.
  out->assign(s->buffer, s->buffer + s->size);
  jpeg_destroy_compress(&info);
  std::free(s->buffer);
  return true;
}

}  // namespace kelp
