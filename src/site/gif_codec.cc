// GIF through giflib, read from and written to memory.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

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

}  // namespace

bool GifSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error) {
  GreyImage image;
  // The first image's own size needs its descriptor; decoding is the
  // simplest reliable way to reach it.
  if (!GifDecodeGrey(bytes, &image, error)) return false;
  *w = image.width;
  *h = image.height;
  return true;
}

bool GifDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error) {
  MemoryIn in{bytes, 0};
  GifFileType* gif = Open(&in, error);
  if (gif == nullptr) return false;
  int code = 0;
  if (uint64_t{static_cast<uint32_t>(gif->SWidth)} *
          static_cast<uint32_t>(gif->SHeight) > kMaxDecodePixels) {
    *error = "GIF of " + std::to_string(gif->SWidth) + "x" +
             std::to_string(gif->SHeight) + " pixels is too large to convert";
    DGifCloseFile(gif, &code);
    return false;
  }
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    *error = GifMessage(gif->Error);
    DGifCloseFile(gif, &code);
    return false;
  }
  const SavedImage& first = gif->SavedImages[0];
  const GifImageDesc& desc = first.ImageDesc;
  const ColorMapObject* map =
      desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  GraphicsControlBlock gcb;
  int transparent = NO_TRANSPARENT_COLOR;
  if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) {
    transparent = gcb.TransparentColor;
  }
  if (desc.Width <= 0 || desc.Height <= 0 ||
      uint64_t{static_cast<uint32_t>(desc.Width)} *
              static_cast<uint32_t>(desc.Height) > kMaxDecodePixels) {
    *error = "GIF image has no usable size";
    DGifCloseFile(gif, &code);
    return false;
  }
  uint8_t luma[256];
  for (int i = 0; i < 256; ++i) {
    luma[i] = 255;  // outside the colour map: white
    if (map != nullptr && i < map->ColorCount && i != transparent) {
      const GifColorType& c = map->Colors[i];
      luma[i] = static_cast<uint8_t>(
          (299u * c.Red + 587u * c.Green + 114u * c.Blue + 500u) / 1000u);
    }
  }
  out->width = static_cast<uint32_t>(desc.Width);
  out->height = static_cast<uint32_t>(desc.Height);
  out->pixels.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    out->pixels[i] = luma[first.RasterBits[i]];
  }
  DGifCloseFile(gif, &code);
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
