// JPEG to device bitmap: libjpeg-turbo decodes from memory into grey rows,
// which are dithered to the device's levels as they arrive.
//
// libjpeg reports fatal errors through error_exit, which here jumps back
// to the one setjmp of the decoding run; the session object, owned by the
// caller's frame, then releases the decoder and every buffer.
#include "jpegconv/JpegConv.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "kelpformat/DeviceBitmap.h"

namespace {

// More scans than any real progressive file has; a crafted file with
// thousands of tiny scans would otherwise cost a full pass for each.
constexpr int kMaxScans = 256;
// Ceiling for libjpeg's large work arrays (progressive coefficient
// buffers); images within the pixel limit need well under this.
constexpr long kMaxDecoderMemory = 64L * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool truncated;
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

// Warnings are counted, never printed. A decoder that needed coded data
// the file did not have (it would fill the rest with grey) marks the file
// as truncated. The mere end of the input is not enough: the decoder also
// meets it when a file lacks only its end marker.
void NoteWarning(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0) {
    ++errors->base.num_warnings;
    if (errors->base.msg_code == JWRN_HIT_MARKER) errors->truncated = true;
  }
}

void PrintNothing(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) JumpOnError(cinfo);
}

// What one run is asked to do: read the header only, or convert into out.
struct Job {
  const unsigned char* bytes;
  unsigned long length;
  bool convert;
  unsigned char* out;
  unsigned long capacity;
  int depth;
};

// Everything a run allocates, released by the destructor in the caller's
// frame whether the run finished or jumped out.
struct Session {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  bool created = false;
  unsigned char* samples = nullptr;  // one decoded row
  uint8_t* grey = nullptr;           // one grey row, for CMYK input
  kelp::device_bitmap::DeviceDitherer ditherer;
  uint32_t width = 0;
  uint32_t height = 0;

  Session() {
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = NoteWarning;
    errors.base.output_message = PrintNothing;
    errors.truncated = false;
    progress.progress_monitor = LimitScans;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (created) jpeg_destroy_decompress(&cinfo);
    std::free(samples);
    std::free(grey);
  }
};

// Grey of a CMYK sample. Files with an Adobe marker store the inks
// inverted (255 = no ink), as image editors write them.
uint8_t CmykGrey(const unsigned char* s, bool inverted) {
  unsigned c = s[0], m = s[1], y = s[2], k = s[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  return kelp::device_bitmap::Luma(static_cast<uint8_t>(c * k / 255),
                         static_cast<uint8_t>(m * k / 255),
                         static_cast<uint8_t>(y * k / 255));
}

// The decoding run. Holds no object with a destructor and reads no local
// variable after a jump, so leaving it by longjmp is safe.
bool Run(Session& s, const Job& job) {
  if (setjmp(s.errors.jump) != 0) return false;
  jpeg_create_decompress(&s.cinfo);
  s.created = true;
  s.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  s.cinfo.progress = &s.progress;
  jpeg_mem_src(&s.cinfo, job.bytes, job.length);
  if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  s.width = s.cinfo.image_width;
  s.height = s.cinfo.image_height;
  if (s.width == 0 || s.height == 0 || s.width > 0xFFFF ||
      s.height > 0xFFFF) {
    return false;
  }
  if (!job.convert) return true;

  if (!kelp::device_bitmap::DimensionsAccepted(s.width, s.height)) return false;
  const unsigned long size =
      kelp::device_bitmap::BitmapSize(s.width, s.height, job.depth);
  if (job.capacity < size) return false;

  int components;
  switch (s.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      s.cinfo.out_color_space = JCS_GRAYSCALE;
      components = 1;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      s.cinfo.out_color_space = JCS_CMYK;
      components = 4;
      break;
    default:
      return false;
  }
  if (!s.ditherer.Init(s.width, job.depth)) return false;
  jpeg_start_decompress(&s.cinfo);
  if (s.cinfo.output_width != s.width || s.cinfo.output_height != s.height ||
      s.cinfo.output_components != components) {
    return false;
  }
  s.samples = static_cast<unsigned char*>(
      std::malloc(static_cast<size_t>(s.width) * components));
  if (s.samples == nullptr) return false;
  if (components == 4) {
    s.grey = static_cast<uint8_t*>(std::malloc(s.width));
    if (s.grey == nullptr) return false;
  }

  const uint32_t rowBytes = kelp::device_bitmap::RowBytes(s.width, job.depth);
  const bool inverted = s.cinfo.saw_Adobe_marker != 0;
  while (s.cinfo.output_scanline < s.height) {
    const uint32_t y = s.cinfo.output_scanline;
    JSAMPROW row = s.samples;
    if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) return false;
    const uint8_t* grey = s.samples;
    if (components == 4) {
      for (uint32_t x = 0; x < s.width; ++x) {
        s.grey[x] = CmykGrey(s.samples + static_cast<size_t>(x) * 4, inverted);
      }
      grey = s.grey;
    }
    s.ditherer.Row(grey, job.out + kelp::device_bitmap::kHeaderSize +
                             static_cast<size_t>(y) * rowBytes);
  }
  // The rest of the file (normally just the end marker) is not read.
  return !s.errors.truncated;
}

bool ReadHeader(const unsigned char* bytes, unsigned long length,
                uint32_t* width, uint32_t* height) {
  if (bytes == nullptr || length == 0) return false;
  Session session;
  if (!Run(session, Job{bytes, length, false, nullptr, 0, 0})) return false;
  *width = session.width;
  *height = session.height;
  return true;
}

}  // namespace

int JpgGetWidthHeight(const unsigned char* bytes, unsigned long length,
                      unsigned short* width, unsigned short* height) {
  if (width == nullptr || height == nullptr) return 0;
  uint32_t w = 0;
  uint32_t h = 0;
  if (!ReadHeader(bytes, length, &w, &h)) return 0;
  *width = static_cast<unsigned short>(w);
  *height = static_cast<unsigned short>(h);
  return 1;
}

int JpgGetSizePbm(const unsigned char* bytes, unsigned long length,
                  unsigned long* size, int depth) {
  if (size == nullptr || !kelp::device_bitmap::IsSupportedDepth(depth)) return 1;
  uint32_t w = 0;
  uint32_t h = 0;
  if (!ReadHeader(bytes, length, &w, &h)) return 1;
  if (!kelp::device_bitmap::DimensionsAccepted(w, h)) return 1;
  *size = kelp::device_bitmap::BitmapSize(w, h, depth);
  return 0;
}

int JpgProcess(unsigned char* out, const unsigned char* bytes,
               unsigned long length, unsigned long* outSize, int depth) {
  if (outSize == nullptr) return 0;
  const unsigned long capacity = *outSize;
  *outSize = 0;
  if (out == nullptr || bytes == nullptr || length == 0 ||
      !kelp::device_bitmap::IsSupportedDepth(depth)) {
    return 0;
  }
  Session session;
  if (!Run(session, Job{bytes, length, true, out, capacity, depth})) return 0;
  kelp::device_bitmap::WriteHeader(out, static_cast<uint16_t>(session.width),
                         static_cast<uint16_t>(session.height), depth,
                         kelp::device_bitmap::kSourceJpeg);
  *outSize = kelp::device_bitmap::BitmapSize(session.width, session.height, depth);
  return 1;
}
