// Image conversion: GIF or JPEG bytes to a device bitmap with a big-endian
// header, scaled to the size a page asks for and, on request, wrapped as a
// page of its own.
#include <cstdio>
#include <cstring>

#include "frame/KelpEncoder.h"
#include "gifconv/GifConv.h"
#include "images/ImageScale.h"
#include "jpegconv/JpegConv.h"
#include "kelpformat/DeviceBitmap.h"
#include "kelpformat/KelpFormat.h"

namespace {

constexpr int kConverterDepth = kelp::image_scale::kConverterDepth;

enum class ImageFormat { unknown, gif, jpeg };

bool EqualsIgnoringCase(const char* bytes, const char* word, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char c = bytes[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// The format is told by the bytes, not by the content type: "GIF" at the
// start, or "JFIF" at offset 6 (a JPEG whose first segment is JFIF).
ImageFormat RecogniseFormat(const char* bytes, unsigned long length) {
  if (bytes == nullptr) return ImageFormat::unknown;
  if (length >= 3 && EqualsIgnoringCase(bytes, "GIF", 3)) {
    return ImageFormat::gif;
  }
  if (length >= 10 && EqualsIgnoringCase(bytes + 6, "JFIF", 4)) {
    return ImageFormat::jpeg;
  }
  return ImageFormat::unknown;
}

}  // namespace

char* KelpEncoder::EncodeImage(char* bytes, unsigned long length,
                               unsigned short width, unsigned short height,
                               unsigned long* size, unsigned short* error,
                               unsigned char wrap) {
  unsigned long ignoredSize = 0;
  unsigned short ignoredError = 0;
  if (size == nullptr) size = &ignoredSize;
  if (error == nullptr) error = &ignoredError;
  *size = 0;
  *error = 0;
  auto fail = [error](short code) -> char* {
    *error = static_cast<unsigned short>(code);
    return nullptr;
  };

  // In the forgiving option an image too wide or too big for a record is
  // scaled down to fit instead of refused.
  const bool fit = PrvForgiving();
  if (width > screen.contentWidth && !fit) return fail(kelpErrImageTooLarge);
  const ImageFormat format = RecogniseFormat(bytes, length);
  if (format == ImageFormat::unknown) return fail(kelpErrImageProcessing);
  const auto* input = reinterpret_cast<const unsigned char*>(bytes);
  const bool isGif = format == ImageFormat::gif;

  unsigned long converterSize = 0;
  const bool sized =
      isGif ? GifGetSizePbm(input, length, &converterSize, kConverterDepth) != 0
            : JpgGetSizePbm(input, length, &converterSize, kConverterDepth) == 0;
  // The image's own size, as the converter reads it; false when unknown.
  unsigned short ownWidth = 0;
  unsigned short ownHeight = 0;
  const auto readOwnSize = [&]() {
    return isGif ? GifGetWidthHeight(input, length, &ownWidth, &ownHeight) != 0
                 : JpgGetWidthHeight(input, length, &ownWidth, &ownHeight) != 0;
  };
  if (!sized) {
    // An image the converters refuse for its size alone is too large, not
    // broken: the codes of a bitmap too big for a record or too wide.
    if (readOwnSize() && ownWidth > 0 && ownHeight > 0 &&
        !kelp::device_bitmap::DimensionsAccepted(ownWidth, ownHeight)) {
      const bool tooWide = wrap && width == 0 && ownWidth > screen.contentWidth;
      return fail(tooWide ? kelpErrImageTooLarge : kelpErrResourceTooBig);
    }
    return fail(kelpErrImageProcessing);
  }
  if (converterSize < kelp::image_scale::kHeaderSize) return fail(kelpErrImageProcessing);
  if (!wrap && !fit && converterSize >= kKelpMaxResourceSize) {
    return fail(kelpErrResourceTooBig);
  }
  if (width == 0 && !fit) {
    if (!readOwnSize()) return fail(kelpErrImageProcessing);
    if (ownWidth > screen.contentWidth) return fail(kelpErrImageTooLarge);
  }

  auto* bitmap = static_cast<unsigned char*>(KelpMalloc(converterSize));
  if (bitmap == nullptr) return fail(kelpErrMemory);
  unsigned long bitmapSize = converterSize;
  const bool converted =
      isGif ? GifProcess(input, length, bitmap, &bitmapSize, kConverterDepth) != 0
            : JpgProcess(bitmap, input, length, &bitmapSize, kConverterDepth) != 0;
  kelp::image_scale::BitmapShape shape;
  if (!converted || bitmapSize == 0 || bitmapSize > converterSize ||
      !kelp::image_scale::ReadShape(bitmap, bitmapSize, &shape)) {
    KelpFree(bitmap);
    return fail(kelpErrImageProcessing);
  }

  uint16_t targetWidth = 0;
  uint16_t targetHeight = 0;
  const short sizing = fit ? PrvFitImage(shape, width, height, &targetWidth, &targetHeight)
                           : PrvImageTarget(shape, width, height, &targetWidth, &targetHeight);
  if (sizing < 0) {
    KelpFree(bitmap);
    return fail(sizing);
  }
  if (targetWidth != shape.width || targetHeight != shape.height) {
    unsigned long scaledSize = 0;
    unsigned char* scaled = kelp::image_scale::ScaleBitmap(
        bitmap, shape, targetWidth, targetHeight, &scaledSize);
    KelpFree(bitmap);
    if (scaled == nullptr) return fail(kelpErrMemory);
    bitmap = scaled;
    bitmapSize = scaledSize;
  }
  MakeImageDataBigEndian(bitmap);

  if (!wrap) {
    *size = bitmapSize;
    return reinterpret_cast<char*>(bitmap);
  }
  // The page an image becomes when nobody asked for it: the empty title, the
  // image record with only its bitmap bit, the bitmap, the end of the page.
  const auto& head = kelp::format::kImagePageHead;
  const auto& tail = kelp::format::kPageEnd;
  const unsigned long pageSize = sizeof head + bitmapSize + sizeof tail;
  auto* page = static_cast<unsigned char*>(KelpMalloc(pageSize));
  if (page == nullptr) {
    KelpFree(bitmap);
    return fail(kelpErrMemory);
  }
  std::memcpy(page, head, sizeof head);
  std::memcpy(page + sizeof head, bitmap, bitmapSize);
  std::memcpy(page + sizeof head + bitmapSize, tail, sizeof tail);
  KelpFree(bitmap);
  *size = pageSize;
  return reinterpret_cast<char*>(page);
}

void KelpEncoder::MakeImageDataBigEndian(unsigned char* bitmap) {
  if (bitmap == nullptr) return;
  // The 16-bit fields; the single bytes stay.
  for (const uint32_t offset : kelp::format::kBitmapWordFields) {
    uint16_t word;
    std::memcpy(&word, bitmap + offset, sizeof word);
    bitmap[offset] = static_cast<unsigned char>(word >> 8);
    bitmap[offset + 1] = static_cast<unsigned char>(word & 0xFF);
  }
}

short KelpEncoder::PrvImageTarget(const kelp::image_scale::BitmapShape& shape, unsigned short width,
                                  unsigned short height, uint16_t* targetWidth,
                                  uint16_t* targetHeight) {
  const bool fromHeight = width == 0 && height != 0;
  const double derivedWidth = static_cast<double>(height) / shape.height * shape.width;
  if (fromHeight && localFileMode && derivedWidth > screen.contentWidth) {
    // A width derived from the height alone obeys the same limit as a width
    // asked for. A separate image resource, which a page already refers to,
    // is narrowed to the content width in proportion instead of failing.
    kelp::image_scale::FitSize(derivedWidth, height, screen.contentWidth, ~0ul, shape.bitsPerPixel,
                        targetWidth, targetHeight);
  } else if (!kelp::image_scale::TargetSize(shape.width, shape.height, width, height, targetWidth,
                                     targetHeight)) {
    return kelpErrImageProcessing;
  } else if (fromHeight && *targetWidth > screen.contentWidth) {
    // A page that embeds the image drops it, as one too wide.
    return kelpErrImageTooLarge;
  }
  // A scaled bitmap is bounded by the record it must fit in before it is
  // made (a few bytes of HTML may ask for an image of any height).
  const bool scaled = *targetWidth != shape.width || *targetHeight != shape.height;
  if (scaled && kelp::image_scale::ScaledSize(*targetWidth, *targetHeight, shape.bitsPerPixel) >
                    kKelpMaxResourceSize) {
    return kelpErrResourceTooBig;
  }
  return 0;
}

short KelpEncoder::PrvFitImage(const kelp::image_scale::BitmapShape& shape, unsigned short width,
                               unsigned short height, uint16_t* targetWidth,
                               uint16_t* targetHeight) {
  // The size asked for, as TargetSize makes it, but without its 16-bit limit.
  double wanted[2] = {static_cast<double>(shape.width), static_cast<double>(shape.height)};
  if (width != 0 && height != 0) {
    wanted[0] = width;
    wanted[1] = height;
  } else if (width != 0) {
    wanted[0] = width;
    wanted[1] = static_cast<double>(width) / shape.width * shape.height;
  } else if (height != 0) {
    wanted[0] = static_cast<double>(height) / shape.height * shape.width;
    wanted[1] = height;
  }
  if (!kelp::image_scale::FitSize(wanted[0], wanted[1], screen.contentWidth, kKelpMaxResourceSize,
                           shape.bitsPerPixel, targetWidth, targetHeight)) {
    return kelpErrResourceTooBig;
  }
  const auto wantedWidth = static_cast<unsigned long>(wanted[0]);
  const auto wantedHeight = static_cast<unsigned long>(wanted[1]);
  if (wantedWidth != *targetWidth || wantedHeight != *targetHeight) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "%lux%lu to %ux%u", wantedWidth, wantedHeight,
                  static_cast<unsigned>(*targetWidth), static_cast<unsigned>(*targetHeight));
    PrvReportProblem(kelpProblemImageScaled, currentResourceName, detail, 0);
  }
  return 0;
}
