// The IMG translator and the embedding of an image delivered by the host
// into the suspended page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "frame/KelpEncoder.h"
#include "images/ImageScale.h"
#include "images/ImageTag.h"
#include "kelpformat/KelpFormat.h"
#include "links/LinkLists.h"

namespace {

struct AlignName {
  const char* name;
  uint32_t code;
};

// ALIGN values of an image; any other value sets no alignment.
constexpr AlignName kImageAligns[] = {
    {"LEFT", 0},
    {"RIGHT", 2},
    {"TOP", 3},
    {"MIDDLE", 4},
    {"BOTTOM", 5},
};

constexpr uint8_t kFlagIndex = 0x80;
constexpr uint8_t kFlagAlt = 0x40;
constexpr uint8_t kFlagUrl = 0x20;
constexpr uint8_t kFlagVSpace = 0x10;
constexpr uint8_t kFlagHSpace = 0x08;
constexpr uint8_t kFlagBorder = 0x04;
constexpr uint8_t kFlagAlign = 0x02;
constexpr uint8_t kFlagBitmap = kelp::format::kImageEmbeddedBitmap;

// BORDER, HSPACE and VSPACE: a number from 1 to 256, stored less one.
bool ReadSpacing(const KelpTagAttr& attr, uint8_t* stored) {
  const long n = attr.ValueDecimal();
  if (n < 1 || n > 256) return false;
  *stored = static_cast<uint8_t>(n - 1);
  return true;
}

// WIDTH and HEIGHT: ignored when given in percent or out of 16 bits.
void ReadDimension(const KelpTagAttr& attr, uint16_t* stored) {
  if (attr.ValueHas('%')) return;
  const long n = attr.ValueDecimal();
  if (n >= 0 && n <= 65535) *stored = static_cast<uint16_t>(n);
}

}  // namespace

char* CImageTag::PrvReadAttributes(const KelpTagAttrs& attrs) {
  hasAlign = hasAlt = hasBorder = hasHSpace = hasVSpace = 0;
  hasEmbeddedBitmap = hasSrc = 0;
  width = height = 0;
  border = hSpace = vSpace = 0;
  align = 0;
  std::memset(altText, 0, sizeof altText);

  // Attributes without a value are passed over; of each kind the last
  // valued one that reads counts.
  for (const KelpTagAttr& attr : attrs) {
    if (!attr.HasValue()) continue;
    switch (attr.id) {
      case KelpAttrName::kAlign:
        for (const AlignName& a : kImageAligns) {
          if (attr.ValueIs(a.name)) {
            align = a.code;
            hasAlign = 1;
            break;
          }
        }
        break;
      case KelpAttrName::kAlt: {
        const size_t length = std::min(attr.value().size(), sizeof altText - 1);
        std::memset(altText, 0, sizeof altText);
        std::memcpy(altText, attr.value().data(), length);
        hasAlt = 1;
        break;
      }
      case KelpAttrName::kBorder:
        if (ReadSpacing(attr, &border)) hasBorder = 1;
        break;
      case KelpAttrName::kHSpace:
        if (ReadSpacing(attr, &hSpace)) hasHSpace = 1;
        break;
      case KelpAttrName::kVSpace:
        if (ReadSpacing(attr, &vSpace)) hasVSpace = 1;
        break;
      case KelpAttrName::kWidth:
        ReadDimension(attr, &width);
        break;
      case KelpAttrName::kHeight:
        ReadDimension(attr, &height);
        break;
      case KelpAttrName::kSrc:
        hasSrc = 1;
        break;
      default:
        break;
    }
  }
  if (!hasSrc) return nullptr;
  const KelpTagAttr* src = attrs.LastValued(KelpAttrName::kSrc);
  char* copy = KelpStrNDup(src->value().data(), src->value().size());
  if (copy == nullptr) encoder->allocationFailed = 1;
  return copy;
}

short CImageTag::PackData(char*& attrs) {
  if (encoder->ignoreImages == 1) return 1;
  char* src = PrvReadAttributes(*AttrsOf(attrs));

  // Images are shown only on pages made for the device, and only when they
  // fit its width; otherwise the ALT text stands in for them. The forgiving
  // option narrows an image too wide instead.
  const bool tooWide = width > encoder->screen.contentWidth;
  const bool forgiving = encoder->PrvForgiving();
  if (!encoder->ternDadorizuzPlatform || src == nullptr || (tooWide && !forgiving)) {
    KelpFree(src);
    PrvPackAltOnly();
    return 1;
  }

  char* url = encoder->MakeAbsUrl(src, 0);
  KelpFree(src);
  if (url == nullptr) return kelpErrMemory;
  short result = 1;
  if (kelp::ascii::StartsWithNoCase(url, "file:")) {
    PrvPackRecord(-1, url);
  } else if (!encoder->localFileMode) {
    result = PrvRequestEmbedding(url);
  } else {
    result = PrvPackLocalImage(url);
  }
  KelpFree(url);
  return result;
}

short CImageTag::PrvPackLocalImage(char* url) {
  if (encoder->hostCallback == nullptr) return kelpErrInternalApp;
  unsigned long exists = 0;
  unsigned long flagSize = 4;
  const unsigned long answer = encoder->hostCallback(
      encoder->currentResourceName, encoder->currentUserData,
      kelpCBCmdFileExists, url, &exists, &flagSize);
  if (answer != 0) return kelpErrInternalApp;
  const bool forgiving = encoder->PrvForgiving();
  if (exists == 0) {
    if (!forgiving) return kelpErrImageNotFound;
    encoder->PrvReportProblem(kelpProblemImageMissing, url, "", encoder->lineNumber);
    PrvPackAltOnly();
    return 1;
  }
  if (forgiving && !PrvFitRequest(url)) {
    PrvPackAltOnly();
    return 1;
  }
  const short index = encoder->AddToInternalList(url, 0, kLinkKindImage, width, height);
  if (index < 0) return index;
  hasSrc = 0;  // the resource index replaces the URL
  PrvPackRecord(index, nullptr);
  return 1;
}

void CImageTag::PrvPackAltOnly() {
  PackTag();
  if (hasAlt) {
    encoder->StoreDataChar(kFlagAlt);
    encoder->StoreTextZ(altText);
  } else {
    encoder->StoreDataChar(0);
  }
}

bool CImageTag::PrvFitRequest(const char* url) {
  const uint16_t contentWidth = encoder->screen.contentWidth;
  char detail[64];
  if (height == 0) {
    if (width <= contentWidth) return true;
    // The height follows from the image's own proportions when it is read.
    std::snprintf(detail, sizeof detail, "%ux? to %ux?", static_cast<unsigned>(width),
                  static_cast<unsigned>(contentWidth));
    width = contentWidth;
    encoder->PrvReportProblem(kelpProblemImageScaled, url, detail, encoder->lineNumber);
    return true;
  }
  if (width == 0) return true;  // the width follows from the image
  uint16_t fitWidth = 0;
  uint16_t fitHeight = 0;
  // Sized at the converters' depth, the deepest a bitmap has.
  constexpr uint8_t kDepth = kelp::image_scale::kConverterDepth;
  kelp::image_scale::FitSize(width, height, contentWidth, ~0ul, kDepth, &fitWidth, &fitHeight);
  std::snprintf(detail, sizeof detail, "%ux%u to %ux%u", static_cast<unsigned>(width),
                static_cast<unsigned>(height), static_cast<unsigned>(fitWidth),
                static_cast<unsigned>(fitHeight));
  if (kelp::image_scale::ScaledSize(fitWidth, fitHeight, kDepth) > kKelpMaxResourceSize) {
    encoder->PrvReportProblem(kelpProblemImageTooLarge, url, detail, encoder->lineNumber);
    return false;
  }
  if (fitWidth != width || fitHeight != height) {
    width = fitWidth;
    height = fitHeight;
    encoder->PrvReportProblem(kelpProblemImageScaled, url, detail, encoder->lineNumber);
  }
  return true;
}

short CImageTag::PrvRequestEmbedding(const char* url) {
  char* name = KelpStrDup(url);
  if (name == nullptr) return kelpErrMemory;
  auto* pending = new (std::nothrow) CImageTag(htmlTag, kelpTag, encoder);
  if (pending == nullptr) {
    KelpFree(name);
    return kelpErrMemory;
  }
  pending->hasAlign = hasAlign;
  pending->hasAlt = hasAlt;
  pending->hasBorder = hasBorder;
  pending->hasHSpace = hasHSpace;
  pending->hasVSpace = hasVSpace;
  pending->hasEmbeddedBitmap = 1;
  pending->width = width;
  pending->height = height;
  pending->border = border;
  pending->hSpace = hSpace;
  pending->vSpace = vSpace;
  pending->align = align;
  std::memcpy(pending->altText, altText, sizeof altText);

  KelpFree(encoder->suspended.imageName);
  encoder->suspended.imageName = name;
  delete encoder->suspended.imageTag;
  encoder->suspended.imageTag = pending;
  encoder->suspended.awaiting = 1;
  return 1;
}

void CImageTag::PrvPackRecord(short index, char* url) {
  uint8_t flags = 0;
  if (index >= 0) flags |= kFlagIndex;
  if (hasAlt) flags |= kFlagAlt;
  if (url != nullptr) flags |= kFlagUrl;
  if (hasVSpace) flags |= kFlagVSpace;
  if (hasHSpace) flags |= kFlagHSpace;
  if (hasBorder) flags |= kFlagBorder;
  if (hasAlign) flags |= kFlagAlign;

  PackTag();
  encoder->StoreDataChar(flags);
  if (index >= 0) encoder->StoreDataWord(static_cast<unsigned short>(index));
  if (hasAlign) encoder->StoreDataChar(static_cast<unsigned char>(align));
  if (hasBorder) encoder->StoreDataChar(border);
  if (hasHSpace) encoder->StoreDataChar(hSpace);
  if (hasVSpace) encoder->StoreDataChar(vSpace);
  if (url != nullptr) encoder->StoreTextZ(url);
  if (hasAlt) encoder->StoreTextZ(altText);
}

short CImageTag::PackEmbeddedRecord() {
  uint8_t flags = 0;
  if (hasAlt) flags |= kFlagAlt;
  if (hasVSpace) flags |= kFlagVSpace;
  if (hasHSpace) flags |= kFlagHSpace;
  if (hasBorder) flags |= kFlagBorder;
  if (hasAlign) flags |= kFlagAlign;
  if (hasEmbeddedBitmap) flags |= kFlagBitmap;

  PackTag();
  encoder->StoreDataChar(flags);
  if (hasAlign) encoder->StoreDataChar(static_cast<unsigned char>(align));
  if (hasBorder) encoder->StoreDataChar(border);
  if (hasHSpace) encoder->StoreDataChar(hSpace);
  if (hasVSpace) encoder->StoreDataChar(vSpace);
  if (hasAlt) encoder->StoreTextZ(altText);
  return 1;
}

short KelpEncoder::PrvEmbedImage(char* bytes, unsigned long length) {
  auto* tag = static_cast<CImageTag*>(suspended.imageTag);
  suspended.imageTag = nullptr;
  // Any failure abandons the suspended page: the next call starts a new
  // resource instead of being taken for this page's image.
  auto abandon = [this, tag](short code) -> short {
    delete tag;
    PrvAbandonResource();
    return code;
  };
  if (tag == nullptr || suspended.source == nullptr) {
    return abandon(kelpErrInternalEncoder);
  }

  unsigned long size = 0;
  unsigned short error = 0;
  char* bitmap = nullptr;
  if (length != 0 && bytes != nullptr) {
    // An image that cannot be used is dropped without an error; its record
    // then goes without the bitmap.
    bitmap = EncodeImage(bytes, length, tag->width, tag->height, &size,
                         &error, 0);
  }
  if (bitmap != nullptr) {
    if (size > UINT32_MAX - output.length || !CheckAndResizeStorage(size)) {
      KelpFree(bitmap);
      return abandon(kelpErrMemory);
    }
    tag->PackEmbeddedRecord();
    // The record is written by self-growing writers; the bitmap is copied
    // only where room is certain.
    if (allocationFailed || output.capacity - output.length < size) {
      KelpFree(bitmap);
      return abandon(kelpErrMemory);
    }
    std::memcpy(output.buffer + output.length, bitmap, size);
    output.length += static_cast<uint32_t>(size);
    textFlags.lastByteIsText = 0;
    KelpFree(bitmap);
  } else {
    tag->hasEmbeddedBitmap = 0;
    tag->PackEmbeddedRecord();
    if (allocationFailed) return abandon(kelpErrMemory);
  }
  delete tag;

  // Resume the suspended page where it stopped.
  KelpFree(sourceBuffer);
  sourceBuffer = suspended.source;
  parseCursor = suspended.source;
  sourceLength = suspended.sourceLength;
  suspended.source = nullptr;
  suspended.sourceLength = 0;
  lineNumber = suspended.lineNumber;
  currentUserData = suspended.userData;
  suspended.resume = 1;
  suspended.awaiting = 0;
  contentKind = 1;
  return 0;
}
