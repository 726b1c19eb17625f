// The FORM translator: registers the form and writes the form record.
#include <cstring>

#include "forms/FormAttrs.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"

namespace {

// Record flags.
constexpr unsigned char kFormFlagRemote = 0x01;
constexpr unsigned char kFormFlagHttps = 0x02;
constexpr unsigned char kFormFlagDeviceScheme = 0x04;

// Action schemes that the device handles itself.
constexpr const char* kDeviceSchemes[] = {
    "file:",
    "mailto:",
    "tern:",
    "terncall:",
};

bool HasDeviceScheme(const char* action) {
  for (const char* scheme : kDeviceSchemes) {
    if (TagStartsWithNoCase(action, scheme)) return true;
  }
  return false;
}

// Owns the strings collected from the FORM attributes.
struct FormScan {
  FormScan() = default;
  FormScan(const FormScan&) = delete;
  FormScan& operator=(const FormScan&) = delete;
  ~FormScan() {
    KelpFree(action);
    KelpFree(encType);
  }
  char* action = nullptr;
  char* encType = nullptr;
  char method[5] = {};  // "POST", "GET" or "": the last usable METHOD
  bool isPost = false;
};

}  // namespace

unsigned char CFormTag::CheckValidity(char* attrs) {
  return FormHasAttrWithValue(attrs, "ACTION", encoder) ? 1 : 0;
}

short CFormTag::PackData(char*& attrs) {
  encoder->formIsRemote =
      encoder->allLinksRemote != 0 ? 1 : encoder->localFileMode;

  FormScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (!walk.HasValue()) continue;
    if (walk.NameIs("METHOD")) {
      if (TagEqualsNoCase(walk.value(), "POST")) {
        std::memcpy(scan.method, "POST", sizeof "POST");
        scan.isPost = true;
      } else if (TagEqualsNoCase(walk.value(), "GET")) {
        std::memcpy(scan.method, "GET", sizeof "GET");
        scan.isPost = false;
      }
    } else if (walk.NameIs("ACTION")) {
      char* value = walk.value();
      char* absolute = encoder->MakeAbsUrl(value, 0);
      if (absolute == nullptr) return kelpErrMemory;
      KelpFree(scan.action);
      scan.action = absolute;
    } else if (walk.NameIs("ENCTYPE")) {
      KelpFree(scan.encType);
      scan.encType = walk.TakeValue();
    }
  }

  if (scan.action == nullptr) {
    return encoder->localFileMode != 0 ? kelpErrFormNoAction : kelpErrNone;
  }
  unsigned char flags = 0;
  if (TagStartsWithNoCase(scan.action, "HTTPS")) flags |= kFormFlagHttps;

  const auto index = static_cast<short>(
      encoder->AddToFormList(scan.action, scan.encType, scan.method));
  if (index < 0) return index;
  encoder->currentFormIndex = static_cast<uint16_t>(index);

  if (HasDeviceScheme(scan.action)) {
    flags |= kFormFlagDeviceScheme;
    encoder->formIsRemote = 1;
  }
  if (encoder->formIsRemote != 0) flags |= kFormFlagRemote;

  PackTag();
  encoder->StoreDataWord(static_cast<unsigned short>(index));
  encoder->StoreDataChar(flags);
  if (encoder->formIsRemote != 0) {
    encoder->StoreDataChar(scan.isPost ? 1 : 0);
    encoder->StoreTextZ(scan.encType);
    encoder->StoreTextZ(scan.action);
  }
  return 1;
}
