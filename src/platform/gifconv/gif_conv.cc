// GIF to device bitmap: giflib reads the file from memory through a reader
// bounded by the input; the first image's indices are looked up in its
// colour map, turned into grey and dithered to the device's levels.
#include "gifconv/GifConv.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kelpformat/DeviceBitmap.h"

namespace {

struct MemoryReader {
  const unsigned char* data;
  unsigned long length;
  unsigned long position;
};

// giflib's input function: copies at most `wanted` bytes, never past the
// end of the input; a short count makes giflib report a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (reader == nullptr || wanted <= 0) return 0;
  const unsigned long left = reader->length - reader->position;
  const unsigned long count =
      std::min(left, static_cast<unsigned long>(wanted));
  std::memcpy(buffer, reader->data + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

// An open GIF positioned just after the descriptor of its first image.
class FirstImage {
 public:
  FirstImage() = default;
  FirstImage(const FirstImage&) = delete;
  FirstImage& operator=(const FirstImage&) = delete;
  ~FirstImage() {
    if (gif_ != nullptr) {
      int error = 0;
      DGifCloseFile(gif_, &error);
    }
  }

  // Reads up to the first image descriptor, remembering the transparent
  // colour of a graphic control block met on the way. False when the file
  // is not a GIF, is cut short or has no image of a non-zero size.
  bool Open(const unsigned char* bytes, unsigned long length) {
    if (bytes == nullptr || length == 0) return false;
    reader_ = {bytes, length, 0};
    int error = 0;
    gif_ = DGifOpen(&reader_, ReadFromMemory, &error);
    if (gif_ == nullptr) return false;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return false;
      if (type == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(gif_) == GIF_ERROR) return false;
        return gif_->Image.Width > 0 && gif_->Image.Height > 0;
      }
      if (type != EXTENSION_RECORD_TYPE) return false;
      if (!SkipExtension()) return false;
    }
  }

  uint32_t Width() const { return static_cast<uint32_t>(gif_->Image.Width); }
  uint32_t Height() const { return static_cast<uint32_t>(gif_->Image.Height); }

  // Decodes the image's indices into raster (Width() x Height() bytes),
  // placing the rows of an interlaced image where they belong.
  bool ReadIndices(unsigned char* raster) {
    const uint32_t width = Width();
    const uint32_t height = Height();
    if (gif_->Image.Interlace) {
      static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
      static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (uint32_t y = kStart[pass]; y < height; y += kStep[pass]) {
          if (!ReadLine(raster + static_cast<size_t>(y) * width)) return false;
        }
      }
      return true;
    }
    for (uint32_t y = 0; y < height; ++y) {
      if (!ReadLine(raster + static_cast<size_t>(y) * width)) return false;
    }
    return true;
  }

  // Grey value (0 black .. 255 white) of every index: the image's own
  // colour map, else the global one. False when there is neither.
  bool GreyTable(uint8_t table[256]) const {
    const ColorMapObject* map = gif_->Image.ColorMap != nullptr
                                    ? gif_->Image.ColorMap
                                    : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr) return false;
    const int count = std::min(map->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
      if (i < count) {
        const GifColorType& c = map->Colors[i];
        table[i] = kelp::device_bitmap::Luma(c.Red, c.Green, c.Blue);
      } else {
        table[i] = 255;
      }
    }
    if (transparent_ >= 0 && transparent_ < 256) table[transparent_] = 255;
    return true;
  }

 private:
  bool SkipExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        transparent_ = control.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
    }
    return true;
  }

  bool ReadLine(unsigned char* row) {
    return DGifGetLine(gif_, row, gif_->Image.Width) == GIF_OK;
  }

  GifFileType* gif_ = nullptr;
  MemoryReader reader_ = {nullptr, 0, 0};
  int transparent_ = -1;
};

// Frees a malloc'd block when it goes out of scope.
struct FreeOnExit {
  void* block;
  ~FreeOnExit() { std::free(block); }
};

}  // namespace

int GifGetWidthHeight(const unsigned char* bytes, unsigned long length,
                      unsigned short* width, unsigned short* height) {
  if (width == nullptr || height == nullptr) return 0;
  FirstImage image;
  if (!image.Open(bytes, length)) return 0;
  *width = static_cast<unsigned short>(image.Width());
  *height = static_cast<unsigned short>(image.Height());
  return 1;
}

int GifGetSizePbm(const unsigned char* bytes, unsigned long length,
                  unsigned long* size, int depth) {
  if (size == nullptr || !kelp::device_bitmap::IsSupportedDepth(depth)) return 0;
  FirstImage image;
  if (!image.Open(bytes, length)) return 0;
  if (!kelp::device_bitmap::DimensionsAccepted(image.Width(), image.Height())) return 0;
  *size = kelp::device_bitmap::BitmapSize(image.Width(), image.Height(), depth);
  return 1;
}

int GifProcess(const unsigned char* bytes, unsigned long length,
               unsigned char* out, unsigned long* outSize, int depth) {
  if (outSize == nullptr) return 0;
  const unsigned long capacity = *outSize;
  *outSize = 0;
  if (out == nullptr || !kelp::device_bitmap::IsSupportedDepth(depth)) return 0;

  FirstImage image;
  if (!image.Open(bytes, length)) return 0;
  const uint32_t width = image.Width();
  const uint32_t height = image.Height();
  if (!kelp::device_bitmap::DimensionsAccepted(width, height)) return 0;
  const unsigned long size = kelp::device_bitmap::BitmapSize(width, height, depth);
  if (capacity < size) return 0;
  uint8_t grey[256];
  if (!image.GreyTable(grey)) return 0;

  const size_t pixels = static_cast<size_t>(width) * height;
  FreeOnExit raster{std::malloc(pixels)};
  FreeOnExit greyRow{std::malloc(width)};
  if (raster.block == nullptr || greyRow.block == nullptr) return 0;
  auto* indices = static_cast<unsigned char*>(raster.block);
  if (!image.ReadIndices(indices)) return 0;

  kelp::device_bitmap::DeviceDitherer ditherer;
  if (!ditherer.Init(width, depth)) return 0;
  auto* rowGrey = static_cast<uint8_t*>(greyRow.block);
  const uint32_t rowBytes = kelp::device_bitmap::RowBytes(width, depth);
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = indices + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) rowGrey[x] = grey[row[x]];
    ditherer.Row(rowGrey, out + kelp::device_bitmap::kHeaderSize +
                              static_cast<size_t>(y) * rowBytes);
  }
  kelp::device_bitmap::WriteHeader(out, static_cast<uint16_t>(width),
                         static_cast<uint16_t>(height), depth,
                         kelp::device_bitmap::kSourceGif);
  *outSize = size;
  return 1;
}
