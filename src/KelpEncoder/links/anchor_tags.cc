// Translators of A (a link record or a named anchor record) and BASE.
//
// Link record: 0x01, 17, target flags, link flags, the target in one of four
// forms (self link, internal index, external index and hash, or text), then
// the TITLE text when link flag 0x02 is set.
//
// When a tag has several HREF attributes only the first counts, as in HTML
// parsers generally: later ones are ignored, so they neither register
// targets that nothing refers to nor fail the page.
#include "links/AnchorTags.h"

#include <cstring>

#include "frame/KelpEncoder.h"
#include "tags/TagAttrs.h"

namespace {

// Link flags (the record's second flag byte).
constexpr unsigned char kLinkFakeRemote = 0x80;
constexpr unsigned char kLinkSelf = 0x40;
constexpr unsigned char kLinkText = 0x20;
constexpr unsigned char kLinkHttps = 0x10;
constexpr unsigned char kLinkFragment = 0x08;
constexpr unsigned char kLinkInternal = 0x04;
constexpr unsigned char kLinkTitle = 0x02;
constexpr unsigned char kLinkButton = 0x01;

// Target flags (the record's first flag byte).
constexpr unsigned char kTargetOnDevice = 0x01;
constexpr unsigned char kTargetBinary = 0x02;

// Targets the device follows without a network request.
constexpr const char* kDeviceSchemes[] = {
    "file:",
    "mailto:",
    "tern:",
    "terncall:",
};

// Schemes a link may keep as text when the host lacks the target (local
// file mode), in the order tested.
constexpr const char* kTextSchemes[] = {
    "file:",
    "tern:",
    "terncall:",
    "http:",
    "https:",
    "mailto:",
    "mac:",
};

template <size_t N>
bool HasScheme(const char* target, const char* const (&schemes)[N]) {
  for (const char* scheme : schemes) {
    if (TagStartsWithNoCase(target, scheme)) return true;
  }
  return false;
}

// True when the first HREF attribute of `attrs` has a value.
bool FirstHrefHasValue(char* attrs, KelpEncoder* encoder) {
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("HREF")) return walk.HasValue();
  }
  return false;
}

bool SomeAttributeHasValue(char* attrs, const char* name, KelpEncoder* encoder) {
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs(name) && walk.HasValue()) return true;
  }
  return false;
}

// Owns a KelpMalloc'd string for the length of a scope.
struct OwnedText {
  char* text = nullptr;
  OwnedText() = default;
  explicit OwnedText(char* t) : text(t) {}
  ~OwnedText() { KelpFree(text); }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  void Reset(char* t) {
    KelpFree(text);
    text = t;
  }
};

enum class TargetForm { kSelf, kInternal, kExternal, kText };

// Everything the link record needs, gathered from the attributes.
struct LinkRecord {
  unsigned char targetFlags = 0;
  unsigned char linkFlags = 0;
  TargetForm form = TargetForm::kExternal;
  OwnedText target;    // absolute target
  OwnedText fragment;  // text after the last "#" of HREF
  OwnedText title;
  short index = 0;
  unsigned short hash = 0;
};

// Asks the host whether the target exists locally. Returns 0 and sets
// exists, or kelpErrInternalApp.
short AskHostFileExists(KelpEncoder& encoder, char* target, bool& exists) {
  exists = false;
  if (encoder.hostCallback == nullptr) return kelpErrInternalApp;
  unsigned long flag = 0;
  unsigned long size = 4;  // the flag's size as the host expects it
  if (encoder.hostCallback(encoder.currentResourceName, encoder.currentUserData,
                           kelpCBCmdFileExists, target, &flag, &size) != 0) {
    return kelpErrInternalApp;
  }
  exists = flag != 0;
  return kelpErrNone;
}

// Decides how a link that is not a self link is written, registering its
// target where it belongs. Returns 0 or an error code.
short ClassifyTarget(KelpEncoder& encoder, LinkRecord& link) {
  char* target = link.target.text;
  const bool onDevice = HasScheme(target, kDeviceSchemes);
  if (encoder.allLinksRemote != 0 || onDevice) {
    link.form = TargetForm::kText;
    if (onDevice) link.targetFlags |= kTargetOnDevice;
    return kelpErrNone;
  }
  if (encoder.localFileMode != 0) {
    bool exists = false;
    const short asked = AskHostFileExists(encoder, target, exists);
    if (asked < 0) return asked;
    if (exists) {
      const short index = encoder.AddToInternalList(target, 0, 0, 0, 0);
      if (index < 0) return index;
      link.form = TargetForm::kInternal;
      link.index = index;
      link.targetFlags |= kTargetOnDevice;
      return kelpErrNone;
    }
    if (!HasScheme(target, kTextSchemes)) return kelpErrAnchorTag;
    link.form = TargetForm::kText;
    return kelpErrNone;
  }
  // Outside the KLB: registered with its fragment, if HREF had one.
  OwnedText registered;
  if (link.linkFlags & kLinkFragment) {
    const size_t targetLength = std::strlen(target);
    const size_t fragmentLength = std::strlen(link.fragment.text);
    registered.text = static_cast<char*>(KelpMalloc(targetLength + fragmentLength + 2));
    if (registered.text == nullptr) return kelpErrMemory;
    std::memcpy(registered.text, target, targetLength);
    registered.text[targetLength] = '#';
    std::memcpy(registered.text + targetLength + 1, link.fragment.text, fragmentLength + 1);
  } else {
    registered.text = KelpStrDup(target);
    if (registered.text == nullptr) return kelpErrMemory;
  }
  const short index = encoder.AddToExternalList(registered.text, &link.hash);
  if (index < 0) return index;
  link.form = TargetForm::kExternal;
  link.index = index;
  return kelpErrNone;
}

// Resolves and classifies an HREF value (owned by the caller until taken).
short ReadHref(KelpEncoder& encoder, char* value, LinkRecord& link) {
  OwnedText copy(KelpStrDup(value));
  if (copy.text == nullptr) return kelpErrMemory;
  bool self = false;
  if (char* hash = std::strrchr(copy.text, '#'); hash != nullptr) {
    link.fragment.Reset(KelpStrDup(hash + 1));
    if (link.fragment.text == nullptr) return kelpErrMemory;
    link.linkFlags |= kLinkFragment;
    *hash = '\0';
  }
  if (copy.text[0] == '\0') {
    // Only a fragment: a jump inside the page being encoded.
    const char* page = encoder.currentResourceName != nullptr ? encoder.currentResourceName : "";
    copy.Reset(KelpStrDup(page));
    if (copy.text == nullptr) return kelpErrMemory;
    self = true;
  }
  link.target.Reset(encoder.MakeAbsUrl(copy.text, 0));
  if (link.target.text == nullptr) return kelpErrMemory;
  if (encoder.CompareUrl(link.target.text, encoder.currentResourceName)) self = true;
  if (TagStartsWithNoCase(link.target.text, "HTTPS")) link.linkFlags |= kLinkHttps;
  if (self) {
    link.form = TargetForm::kSelf;
    link.linkFlags |= kLinkSelf;
    return kelpErrNone;
  }
  return ClassifyTarget(encoder, link);
}

void WriteLinkRecord(CTag& tag, KelpEncoder& encoder, LinkRecord& link) {
  switch (link.form) {
    case TargetForm::kInternal:
      link.linkFlags |= kLinkInternal;
      break;
    case TargetForm::kText:
      link.linkFlags |= kLinkText;
      break;
    case TargetForm::kSelf:
    case TargetForm::kExternal:
      break;
  }
  const bool hasFragment = (link.linkFlags & kLinkFragment) != 0;
  tag.PackTag();
  encoder.StoreDataChar(link.targetFlags);
  encoder.StoreDataChar(link.linkFlags);
  switch (link.form) {
    case TargetForm::kSelf:
      if (hasFragment) encoder.StoreTextZ(link.fragment.text);
      break;
    case TargetForm::kInternal:
      encoder.StoreDataWord(static_cast<unsigned short>(link.index));
      if (hasFragment) encoder.StoreTextZ(link.fragment.text);
      break;
    case TargetForm::kExternal:
      encoder.StoreDataWord(static_cast<unsigned short>(link.index));
      encoder.StoreDataWord(link.hash);
      break;
    case TargetForm::kText:
      if (hasFragment) {
        char separator[] = "#";
        encoder.StoreText(link.target.text, 1);
        encoder.StoreText(separator, 1);
        encoder.StoreTextZ(link.fragment.text);
      } else {
        encoder.StoreTextZ(link.target.text);
      }
      break;
  }
  if (link.linkFlags & kLinkTitle) encoder.StoreTextZ(link.title.text);
}

}  // namespace

// ---- CLinkTag ----------------------------------------------------------------

short CLinkTag::PackData(char*& attrs) {
  LinkRecord link;
  bool haveHref = false;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("HREF")) {
      if (haveHref) continue;  // only the first HREF counts
      if (!walk.HasValue()) return 0;
      haveHref = true;
      const short read = ReadHref(*encoder, walk.value(), link);
      if (read < 0) return read;
    } else if (walk.NameIs("TITLE")) {
      if (!walk.HasValue()) continue;
      link.title.Reset(walk.TakeValue());
      link.linkFlags |= kLinkTitle;
    } else if (walk.NameIs("BUTTON")) {
      link.linkFlags |= kLinkButton;
    } else if (walk.NameIs("FAKEREMOTE")) {
      link.linkFlags |= kLinkFakeRemote;
    } else if (walk.NameIs("TERNBINARY")) {
      link.targetFlags |= kTargetBinary;
    }
  }
  if (!haveHref) return 0;
  WriteLinkRecord(*this, *encoder, link);
  return 1;
}

unsigned char CLinkTag::CheckValidity(char* attrs) { return FirstHrefHasValue(attrs, encoder) ? 1 : 0; }

KelpStateEnum CLinkTag::GetFirstKelpState(char* /*attrs*/) { return kelpStateLink; }

// ---- CAnchorTag --------------------------------------------------------------

short CAnchorTag::PackData(char*& attrs) {
  OwnedText name;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("NAME") && walk.HasValue()) name.Reset(walk.TakeValue());
  }
  if (name.text == nullptr) return 0;
  PackTag();
  encoder->StoreTextZ(name.text);
  return 1;
}

unsigned char CAnchorTag::CheckValidity(char* attrs) {
  return SomeAttributeHasValue(attrs, "NAME", encoder) ? 1 : 0;
}

KelpStateEnum CAnchorTag::GetFirstKelpState(char* /*attrs*/) { return kelpStateAnchorName; }

// ---- CBaseTag ----------------------------------------------------------------

short CBaseTag::PackData(char*& attrs) {
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (!walk.NameIs("HREF") || !walk.HasValue()) continue;
    char* value = walk.value();
    const size_t length = std::strlen(value);
    // A BASE always names a directory.
    OwnedText directory;
    if (length == 0 || value[length - 1] != '/') {
      directory.text = static_cast<char*>(KelpMalloc(length + 2));
      if (directory.text == nullptr) {
        // Without the "/" the base would lose its last folder.
        encoder->allocationFailed = 1;
        return kelpErrMemory;
      }
      std::memcpy(directory.text, value, length);
      directory.text[length] = '/';
      directory.text[length + 1] = '\0';
    }
    encoder->SetBaseUrl(directory.text != nullptr ? directory.text : value);
    // Later links must not resolve against the base this tag replaces.
    if (encoder->baseUrlFailed) return kelpErrMemory;
  }
  return 1;
}
