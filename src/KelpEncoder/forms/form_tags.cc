// The FORM translator: registers the form and writes the form record.
#include <cstring>
#include <string_view>

#include "forms/FormAttrs.h"
#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"
#include "links/UrlResolve.h"

namespace {

// Record flags.
constexpr unsigned char kFormFlagRemote = 0x01;
constexpr unsigned char kFormFlagHttps = 0x02;
constexpr unsigned char kFormFlagDeviceScheme = 0x04;

// What the FORM attributes gave: the absolute ACTION (owned), the ENCTYPE
// span and the method.
struct FormScan {
  FormScan() = default;
  FormScan(const FormScan&) = delete;
  FormScan& operator=(const FormScan&) = delete;
  ~FormScan() { KelpFree(action); }
  char* action = nullptr;
  std::string_view encType;  // null data: absent
  std::string_view method;   // "POST", "GET" or empty: the last usable METHOD
  bool isPost = false;
};

// The absolute URL of an ACTION value, or null when memory runs out.
// MakeAbsUrl reads (and may rewrite) a NUL-terminated text: a copy on the
// stack, or on the heap when the value is long.
char* AbsoluteAction(KelpEncoder* encoder, std::string_view value) {
  char local[256];
  char* copy = local;
  if (value.size() < sizeof local) {
    std::memcpy(local, value.data(), value.size());
    local[value.size()] = '\0';
  } else {
    copy = KelpStrNDup(value.data(), value.size());
    if (copy == nullptr) {
      // Read as empty; the page ends with a memory error after this step.
      encoder->allocationFailed = 1;
      local[0] = '\0';
      copy = local;
    }
  }
  char* text = copy;
  char* absolute = encoder->MakeAbsUrl(text, 0);
  if (copy != local) KelpFree(copy);
  return absolute;
}

}  // namespace

unsigned char CFormTag::CheckValidity(char* attrs) {
  return AttrsOf(attrs)->HasValued(KelpAttrName::kAction) ? 1 : 0;
}

short CFormTag::PackData(char*& attrs) {
  encoder->formIsRemote =
      encoder->allLinksRemote != 0 ? 1 : encoder->localFileMode;

  FormScan scan;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kMethod) {
      if (attr.ValueIs("POST")) {
        scan.method = "POST";
        scan.isPost = true;
      } else if (attr.ValueIs("GET")) {
        scan.method = "GET";
        scan.isPost = false;
      }
    } else if (attr.id == KelpAttrName::kAction) {
      char* absolute = AbsoluteAction(encoder, attr.value());
      if (absolute == nullptr) return kelpErrMemory;
      KelpFree(scan.action);
      scan.action = absolute;
    } else if (attr.id == KelpAttrName::kEncType) {
      scan.encType = attr.value();
    }
  }

  if (scan.action == nullptr) {
    return encoder->localFileMode != 0 ? kelpErrFormNoAction : kelpErrNone;
  }
  unsigned char flags = 0;
  if (kelp::ascii::StartsWithNoCase(scan.action, "HTTPS")) flags |= kFormFlagHttps;

  const FormRecordType* form = nullptr;
  const auto index = static_cast<short>(
      KelpRegisterForm(encoder, scan.action, scan.encType, scan.method, &form));
  if (index < 0) return index;
  if (form == nullptr) return kelpErrMemory;
  encoder->currentFormIndex = static_cast<uint16_t>(index);

  if (scan.action != nullptr && UrlOnDevice(scan.action)) {
    flags |= kFormFlagDeviceScheme;
    encoder->formIsRemote = 1;
  }
  if (encoder->formIsRemote != 0) flags |= kFormFlagRemote;

  PackTag();
  encoder->StoreDataWord(static_cast<unsigned short>(index));
  encoder->StoreDataChar(flags);
  if (encoder->formIsRemote != 0) {
    encoder->StoreDataChar(scan.isPost ? 1 : 0);
    // Null when the tag had no ENCTYPE.
    encoder->StoreTextZ(scan.encType.data() != nullptr ? form->encType : nullptr);
    encoder->StoreTextZ(scan.action);
  }
  return 1;
}
