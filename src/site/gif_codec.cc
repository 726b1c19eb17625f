// GIF through giflib, read from and written to memory.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

struct MemoryIn {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* dst, int n) {
  auto* in = static_cast<MemoryIn*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t take =
      std::min<size_t>(static_cast<size_t>(n), in->bytes.size() - in->at);
  if (take == 0) return 0;
  std::memcpy(dst, in->bytes.data() + in->at, take);
  in->at += take;
  return static_cast<int>(take);
}

int WriteMemory(GifFileType* gif, const GifByteType* src, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), src, src + n);
  return n;
}

// giflib's text for an error code; it has none for 0 (a file that decoded
// but holds no image) or for codes it does not know.
std::string GifMessage(int code) {
  const char* text = GifErrorString(code);
  if (text != nullptr) return std::string("GIF: ") + text;
  return code == 0 ? "GIF: the file holds no image"
                   : "GIF: error " + std::to_string(code);
}

GifFileType* Open(MemoryIn* in, std::string* error) {
  int code = 0;
  GifFileType* gif = DGifOpen(in, ReadMemory, &code);
  if (gif == nullptr) *error = GifMessage(code);
  return gif;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int code = 0;
    DGifCloseFile(gif, &code);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string TooLarge(const char* what, int width, int height) {
  return std::string(what) + " of " + std::to_string(width) + "x" +
         std::to_string(height) + " pixels is too large to convert";
}

bool FitsDecodeLimit(int width, int height) {
  return uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) <=
         kMaxDecodePixels;
}

// Where the rows of an interlaced image go: four passes, each starting at
// a row and stepping over the rows the others fill.
constexpr int kInterlaceStart[] = {0, 4, 2, 1};
constexpr int kInterlaceStep[] = {8, 8, 4, 2};

// The first image of a GIF, read record by record: its size is checked
// before any pixel memory is taken (giflib's whole-file read allocates
// every image's raster at the size its descriptor states, however small
// the file), and the frames after it are never decoded. Gives the image's
// size, its colour indexes row by row, and its transparent index; with
// indexes null, stops at the image's descriptor.
bool ReadFirstImage(GifFileType* gif, uint32_t* width, uint32_t* height,
                    std::vector<uint8_t>* indexes, int* transparent, std::string* error) {
  *transparent = NO_TRANSPARENT_COLOR;
  bool controlSeen = false;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) {
      *error = GifMessage(gif->Error);
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      *error = GifMessage(0);
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        *error = GifMessage(gif->Error);
        return false;
      }
      // The first graphic control block before the image names its
      // transparent colour.
      GraphicsControlBlock gcb;
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && !controlSeen &&
          DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        *transparent = gcb.TransparentColor;
        controlSeen = true;
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
          *error = GifMessage(gif->Error);
          return false;
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) {
      *error = GifMessage(gif->Error);
      return false;
    }
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) {
      *error = "GIF: the image has no pixels";
      return false;
    }
    if (!FitsDecodeLimit(desc.Width, desc.Height)) {
      *error = TooLarge("GIF image", desc.Width, desc.Height);
      return false;
    }
    *width = static_cast<uint32_t>(desc.Width);
    *height = static_cast<uint32_t>(desc.Height);
    if (indexes == nullptr) return true;
    indexes->assign(size_t{*width} * *height, 0);
    const auto readRow = [&](int y) {
      GifPixelType* row = indexes->data() + static_cast<size_t>(y) * *width;
      return DGifGetLine(gif, row, desc.Width) == GIF_OK;
    };
    bool ok = true;
    if (desc.Interlace) {
      for (int pass = 0; ok && pass < 4; ++pass) {
        for (int y = kInterlaceStart[pass]; ok && y < desc.Height; y += kInterlaceStep[pass]) {
          ok = readRow(y);
        }
      }
    } else {
      for (int y = 0; ok && y < desc.Height; ++y) ok = readRow(y);
    }
    if (!ok) *error = GifMessage(gif->Error);
    return ok;
  }
}

}  // namespace

bool GifSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error) {
  MemoryIn in{bytes, 0};
  GifHandle gif(Open(&in, error));
  if (gif == nullptr) return false;
  int transparent = NO_TRANSPARENT_COLOR;
  return ReadFirstImage(gif.get(), w, h, nullptr, &transparent, error);
}

bool GifDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error) {
  MemoryIn in{bytes, 0};
  GifHandle gif(Open(&in, error));
  if (gif == nullptr) return false;
  if (!FitsDecodeLimit(gif->SWidth, gif->SHeight)) {
    *error = TooLarge("GIF", gif->SWidth, gif->SHeight);
    return false;
  }
  std::vector<uint8_t> indexes;
  int transparent = NO_TRANSPARENT_COLOR;
  if (!ReadFirstImage(gif.get(), &out->width, &out->height, &indexes, &transparent, error)) {
    return false;
  }
  const ColorMapObject* map =
      gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
  uint8_t luma[256];
  for (int i = 0; i < 256; ++i) {
    luma[i] = 255;  // outside the colour map: white
    if (map != nullptr && i < map->ColorCount && i != transparent) {
      const GifColorType& c = map->Colors[i];
      luma[i] = static_cast<uint8_t>(
          (299u * c.Red + 587u * c.Green + 114u * c.Blue + 500u) / 1000u);
    }
  }
  out->pixels.resize(indexes.size());
  for (size_t i = 0; i < indexes.size(); ++i) out->pixels[i] = luma[indexes[i]];
  return true;
}

bool EncodeGreyGif(const GreyImage& image, std::vector<uint8_t>* out,
                   std::string* error) {
  out->clear();
  int code = 0;
  GifFileType* gif = EGifOpen(out, WriteMemory, &code);
  if (gif == nullptr) {
    *error = GifMessage(code);
    return false;
  }
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].Red = colors[i].Green = colors[i].Blue = static_cast<GifByteType>(i);
  }
  ColorMapObject* map = GifMakeMapObject(256, colors);
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif, static_cast<int>(image.width),
                              static_cast<int>(image.height), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, static_cast<int>(image.width),
                             static_cast<int>(image.height), false,
                             nullptr) == GIF_OK;
  std::vector<GifPixelType> row(image.width);
  for (uint32_t y = 0; ok && y < image.height; ++y) {
    std::memcpy(row.data(), image.pixels.data() + static_cast<size_t>(y) * image.width,
                image.width);
    ok = EGifPutLine(gif, row.data(), static_cast<int>(image.width)) == GIF_OK;
  }
  if (!ok) *error = GifMessage(gif->Error);
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    *error = GifMessage(code);
    ok = false;
  }
  GifFreeMapObject(map);
  return ok;
}

}  // namespace kelp
