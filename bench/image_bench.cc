// Image conversion in megapixels per second of the source image, beside
// bare decoding of the same file.
//
//   image/encode/<fmt>/<WxH>   KelpEncoder::EncodeImage: format check, sizes,
//                              conversion, scaling to 150 pixels wide when the
//                              image is wider than the screen (then wrapped
//                              as a page, as an image resource of its own
//                              would be), big-endian header.
//   image/process/<fmt>/<WxH>  GifProcess / JpgProcess at 2 bits per pixel
//                              (decoding, grey, error diffusion, packing).
//   image/decode/<fmt>/<WxH>   giflib's DGifSlurp, or libjpeg-turbo decoding
//                              to grey (what the converter asks it for).
//
// The images are made here: a GIF with a 256-colour map of shapes and
// gradients, and a JPEG (quality 85, 4:2:0) of a smooth photograph-like
// picture with noise.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "frame/KelpEncoder.h"
#include "gifconv/GifConv.h"
#include "jpegconv/JpegConv.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A test image's width and height in pixels; it also supplies the pixel counters and the benchmark
// names.
struct Size {
  int width;
  int height;
};
// Each size gets an encode, a process and a decode benchmark per format, 18 in all; 150x100 is not
// above 153 wide, so Encode leaves it unscaled, while 640x480 and 1600x1200 take the scaled path.
constexpr Size kSizes[] = {{150, 100}, {640, 480}, {1600, 1200}};

// ---- Making the images -----------------------------------------------------

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  // This is giflib's output callback: UserData is the vector given to EGifOpen, so each chunk the
  // encoder emits is appended in order, and returning length reports the whole chunk as written.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

Bytes MakeGif(int width, int height) {
  Bytes out;
  int error = 0;
  // The encoder writes into out through WriteToVector, so out has to outlive gif until
  // EGifCloseFile has flushed the last bytes.
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (gif == nullptr) return {};
  // The palette has 256 entries: red rises with the index, blue falls, and green steps by 7 modulo
  // 256, so neighbouring indices differ in colour.
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].Red = static_cast<GifByteType>(i);
    colors[i].Green = static_cast<GifByteType>((i * 7) & 0xFF);
    colors[i].Blue = static_cast<GifByteType>(255 - i);
  }
  ColorMapObject* map = GifMakeMapObject(256, colors);
  EGifSetGifVersion(gif, true);
  // Each step runs only when the one before it succeeded; the image is placed at 0,0 and covers
  // the whole screen, with no interlace and no local colour map.
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - width / 2;
      const int dy = y - height / 2;
      // The disc is centred and has radius height/3: for 640x480 the test is dx²+dy² < 25600,
      // which is a radius of 160.
      const bool disc = dx * dx + dy * dy < (height * height) / 9;
      // Diagonal bands are cells 24 wide and 16 high whose column index plus row index is a
      // multiple of 5.
      const bool band = ((x / 24) + (y / 16)) % 5 == 0;
      // Disc pixels cycle through indices 200..215 and band pixels use 40; every other pixel
      // follows a left-to-right ramp, so x=320 of 640 gives (320*255)/640 = 127.
      row[static_cast<size_t>(x)] = static_cast<GifPixelType>(
          disc ? 200 + (x % 16) : band ? 40 : (x * 255) / width);
    }
    // A failed line ends the row loop through ok, but gif is still closed below.
    ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
  }
  GifFreeMapObject(map);
  // Closing flushes the remaining data into out; any failure, during writing or on close, returns
  // an empty vector instead.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) return {};
  return out;
}

Bytes MakeJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest lets libjpeg allocate and grow buffer itself and report its final length in
  // size; the buffer is released with std::free further down.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE forces baseline-compatible quantization tables.
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  // The seed is fixed, so every run produces identical JPEG bytes.
  uint32_t noise = 12345;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      // This is a linear congruential step; the bits from 16 up, taken modulo 24 and shifted, give
      // noise in -12..11.
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) % 24) - 12;
      // The base brightness falls linearly from 180 on the top row toward 60 at the bottom.
      const double sky = 180.0 - 120.0 * y / height;
      // A bright Gaussian spot is centred 70% across and 30% down; at that point the exponent is
      // 0, so the full 80 is added.
      const double sun = 80.0 * std::exp(-((x - width * 0.7) * (x - width * 0.7) +
                                           (y - height * 0.3) * (y - height * 0.3)) /
                                         (0.02 * width * width));
      const int v = static_cast<int>(sky + sun) + n;
      const auto clamp = [](int c) { return static_cast<unsigned char>(c < 0 ? 0 : c > 255 ? 255 : c); };
      row[static_cast<size_t>(x) * 3] = clamp(v + 30);
      row[static_cast<size_t>(x) * 3 + 1] = clamp(v);
      // The blue channel is lowered by 60 in the bottom third and raised by 40 above it, which
      // gives the picture two distinct tones.
      row[static_cast<size_t>(x) * 3 + 2] = clamp(y > height * 2 / 3 ? v - 60 : v + 40);
    }
    JSAMPROW rows[1] = {row.data()};
    // Each call writes one scanline and advances next_scanline, which is what ends the while loop.
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The library's buffer is copied into an owned vector, and the malloc'd original is freed.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// ---- Bare decoding -----------------------------------------------------------

struct MemoryReader {
  // This is the encoded file being read.
  const Bytes* bytes;
  // This is the count of bytes already handed to giflib; it never exceeds bytes->size().
  size_t at;
};

// This is giflib's input callback: it copies up to length bytes from the current position and
// returns how many it copied, which is fewer near the end and 0 once everything has been read.
int ReadFromVector(GifFileType* gif, GifByteType* data, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  // Because n is capped by left, at never passes the size, so this subtraction cannot wrap.
  const size_t left = r->bytes->size() - r->at;
  const size_t n = static_cast<size_t>(length) < left ? static_cast<size_t>(length) : left;
  std::copy_n(r->bytes->data() + r->at, n, data);
  r->at += n;
  return static_cast<int>(n);
}

// DGifSlurp decodes every frame into memory; reader lives on this stack frame, so gif is closed
// before returning.
bool DecodeGif(const Bytes& bytes) {
  MemoryReader reader{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromVector, &error);
  if (gif == nullptr) return false;
  const bool ok = DGifSlurp(gif) == GIF_OK;
  // This keeps the decoded frames observable, so the decoding work cannot be optimised away.
  benchmark::DoNotOptimize(gif->SavedImages);
  DGifCloseFile(gif, &error);
  return ok;
}

// The caller keeps row alive between iterations, so after the first call resize normally finds
// enough capacity and does not allocate again.
bool DecodeJpegToGrey(const Bytes& bytes, std::vector<unsigned char>& row) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  // The colour space has to be set after the header is read and before jpeg_start_decompress,
  // which is where output_components is derived from it.
  cinfo.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  // With greyscale output output_components is 1, so row holds output_width bytes.
  row.resize(cinfo.output_width * static_cast<size_t>(cinfo.output_components));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  benchmark::DoNotOptimize(row.data());
  return true;
}

// ---- Benchmarks --------------------------------------------------------------

enum class Format { kGif, kJpeg };

// Each format/size image is built on its first request and cached under a key such as "0/640x480",
// where kGif is 0; later calls return the cached bytes without rebuilding them.
const Bytes& Image(Format format, Size size) {
  static std::vector<std::pair<std::string, Bytes>> made;
  const std::string key = std::to_string(static_cast<int>(format)) + "/" +
                          std::to_string(size.width) + "x" + std::to_string(size.height);
  for (const auto& [k, bytes] : made) {
    if (k == key) return bytes;
  }
  made.emplace_back(key, format == Format::kGif ? MakeGif(size.width, size.height)
                                                : MakeJpeg(size.width, size.height));
  return made.back().second;
}

void SetPixels(benchmark::State& state, Size size) {
  state.counters["pixels"] = static_cast<double>(size.width) * size.height;
  state.counters["Mpix_per_s"] = benchmark::Counter(
      static_cast<double>(size.width) * size.height * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate);
}

void Encode(benchmark::State& state, Format format, Size size) {
  const Bytes& bytes = Image(format, size);
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // Wider than the screen: scaled to 150 pixels and wrapped as a page, as
  // the library does with an image resource no page asked for.
  const bool wide = size.width > 153;
  const unsigned short width = wide ? 150 : 0;
  for (auto _ : state) {
    unsigned long outSize = 0;
    unsigned short error = 0;
    char* out = e.EncodeImage(reinterpret_cast<char*>(const_cast<unsigned char*>(bytes.data())),
                              bytes.size(), width, 0, &outSize, &error, wide ? 1 : 0);
    // A null result stops the benchmark, and the message carries the encoder's error code.
    if (out == nullptr) {
      state.SkipWithError(("EncodeImage failed: " + std::to_string(error)).c_str());
      return;
    }
    KelpFree(out);
  }
  SetPixels(state, size);
}

void Process(benchmark::State& state, Format format, Size size) {
  const Bytes& bytes = Image(format, size);
  // The output capacity at 2 bits per pixel is queried once, before timing; the GIF query signals
  // success with nonzero and the JPEG query with zero.
  unsigned long capacity = 0;
  const bool sized = format == Format::kGif
                         ? GifGetSizePbm(bytes.data(), bytes.size(), &capacity, 2) != 0
                         : JpgGetSizePbm(bytes.data(), bytes.size(), &capacity, 2) == 0;
  if (!sized) {
    state.SkipWithError("size query failed");
    return;
  }
  Bytes out(capacity);
  for (auto _ : state) {
    // outSize is reset to the full capacity before every call, so each iteration passes the same
    // available size.
    unsigned long outSize = capacity;
    const int ok = format == Format::kGif
                       ? GifProcess(bytes.data(), bytes.size(), out.data(), &outSize, 2)
                       : JpgProcess(out.data(), bytes.data(), bytes.size(), &outSize, 2);
    if (!ok) {
      state.SkipWithError("conversion failed");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, size);
}

void Decode(benchmark::State& state, Format format, Size size) {
  const Bytes& bytes = Image(format, size);
  // Keeping row outside the loop lets the JPEG path reuse one scanline buffer across iterations.
  std::vector<unsigned char> row;
  for (auto _ : state) {
    const bool ok = format == Format::kGif ? DecodeGif(bytes) : DecodeJpegToGrey(bytes, row);
    if (!ok) {
      state.SkipWithError("decoding failed");
      return;
    }
  }
  SetPixels(state, size);
}

// This lambda runs during static initialisation, before the benchmark main, and registers the
// benchmarks format by format, then size by size, in encode, process, decode order; results are
// reported in microseconds.
const bool kRegistered = [] {
  for (const Format format : {Format::kGif, Format::kJpeg}) {
    const std::string f = format == Format::kGif ? "gif" : "jpeg";
    for (const Size size : kSizes) {
      const std::string s = std::to_string(size.width) + "x" + std::to_string(size.height);
      benchmark::RegisterBenchmark(("image/encode/" + f + "/" + s).c_str(), Encode, format, size)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("image/process/" + f + "/" + s).c_str(), Process, format, size)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("image/decode/" + f + "/" + s).c_str(), Decode, format, size)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
