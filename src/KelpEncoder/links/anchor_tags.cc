// Translators of A (a link record or a named anchor record) and BASE.
//
// Link record: 0x01, 17, target flags, link flags, the target in one of four
// forms (self link, internal index, external index and hash, or text), then
// the TITLE text when link flag 0x02 is set.
//
// When a tag has several HREF attributes only the first counts, as in HTML
// parsers generally: later ones are ignored, so they neither register
// targets that nothing refers to nor fail the page.
#include <cstring>
#include <string_view>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "links/AnchorTags.h"
#include "links/LinkLists.h"
#include "links/UrlResolve.h"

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

// Schemes a link may keep as text when the host lacks the target (local
// file mode), in the order tested.
constexpr std::string_view kTextSchemes[] = {
    "file:",
    "tern:",
    "terncall:",
    "http:",
    "https:",
    "mailto:",
    "mac:",
};

// A text made NUL-terminated for a scope: on the stack when it fits,
// otherwise in a KelpMalloc'd block freed with the scope.
class Scratch {
 public:
  Scratch() = default;
  ~Scratch() {
    if (data_ != local_) KelpFree(data_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Room for `size` bytes; null when memory runs out. Once only.
  char* Reserve(size_t size) {
    if (size > sizeof local_) data_ = static_cast<char*>(KelpMalloc(size));
    return data_;
  }
  // A NUL-terminated copy of `text`; null when memory runs out.
  char* Copy(std::string_view text) {
    char* out = Reserve(text.size() + 1);
    if (out == nullptr) return nullptr;
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out;
  }

 private:
  char local_[512];
  char* data_ = local_;
};

using LinkAttrs = CLinkTag::LinkAttrs;

// Every attribute rule of the link record: the first HREF (valued or not)
// is the target, the last valued TITLE the title; BUTTON, FAKEREMOTE and
// TERNBINARY set flags.
LinkAttrs ReadLinkAttrs(const KelpTagAttrs& attrs) {
  LinkAttrs found;
  for (const KelpTagAttr& attr : attrs) {
    switch (attr.id) {
      case KelpAttrName::kHref:
        // Only the first HREF counts.
        if (!found.haveHref) {
          found.haveHref = true;
          found.href = attr.value();
        }
        break;
      case KelpAttrName::kTitle:
        if (attr.HasValue()) {
          found.haveTitle = true;
          found.title = attr.value();
        }
        break;
      case KelpAttrName::kButton:
        found.linkFlags |= kLinkButton;
        break;
      case KelpAttrName::kFakeRemote:
        found.linkFlags |= kLinkFakeRemote;
        break;
      case KelpAttrName::kTernBinary:
        found.targetFlags |= kTargetBinary;
        break;
      default:
        break;
    }
  }
  return found;
}

enum class TargetForm { kSelf, kInternal, kExternal, kText };

// Where a link goes. `target` (the absolute target) and `fragment` (the
// text after the last "#" of HREF, when link flag 0x08 is set) point into
// the caller's scratch buffer.
struct LinkTarget {
  TargetForm form = TargetForm::kExternal;
  char* target = nullptr;
  size_t targetLength = 0;
  char* fragment = nullptr;
  size_t fragmentLength = 0;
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

// Registers an outside target with its fragment, if HREF had one: the two
// stand in the scratch buffer with a NUL between them, which becomes the
// "#" for the time of the copy.
short RegisterExternal(KelpEncoder& encoder, LinkTarget& link, bool hasFragment) {
  size_t length = link.targetLength;
  if (hasFragment) {
    link.target[length] = '#';
    length += 1 + link.fragmentLength;
  }
  const short index = AddExternalLink(encoder, std::string_view(link.target, length), &link.hash);
  link.target[link.targetLength] = '\0';
  if (index < 0) return index;
  link.form = TargetForm::kExternal;
  link.index = index;
  return kelpErrNone;
}

// Decides how a link that is not a self link is written, registering its
// target where it belongs. Returns 0 or an error code.
short ClassifyTarget(KelpEncoder& encoder, LinkTarget& link, unsigned char& targetFlags,
                     bool hasFragment) {
  const std::string_view target(link.target, link.targetLength);
  const bool onDevice = UrlOnDevice(target);
  if (encoder.allLinksRemote != 0 || onDevice) {
    link.form = TargetForm::kText;
    if (onDevice) targetFlags |= kTargetOnDevice;
    return kelpErrNone;
  }
  if (encoder.localFileMode != 0) {
    bool exists = false;
    const short asked = AskHostFileExists(encoder, link.target, exists);
    if (asked < 0) return asked;
    if (exists) {
      const short index = encoder.AddToInternalList(link.target, 0, kLinkKindPage, 0, 0);
      if (index < 0) return index;
      link.form = TargetForm::kInternal;
      link.index = index;
      targetFlags |= kTargetOnDevice;
      return kelpErrNone;
    }
    if (!UrlHasScheme(target, kTextSchemes)) {
      if (!encoder.PrvForgiving()) return kelpErrAnchorTag;
      encoder.PrvReportProblem(kelpProblemLinkAsText, link.target, "", encoder.lineNumber);
    }
    link.form = TargetForm::kText;
    return kelpErrNone;
  }
  return RegisterExternal(encoder, link, hasFragment);
}

// The last "#" of text, or null. Most links have none or one, so a
// forward search for each is cheaper than a byte-by-byte one from the end.
const char* LastHash(std::string_view text) {
  const char* last = nullptr;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const auto* found = static_cast<const char*>(std::memchr(p, '#', static_cast<size_t>(end - p)));
    if (found == nullptr) break;
    last = found;
    p = found + 1;
  }
  return last;
}

// Resolves an HREF value into `scratch` (the target, its NUL, the fragment
// and its NUL) and classifies it. Returns 0 or an error code.
short ReadHref(KelpEncoder& encoder, std::string_view href, Scratch& scratch, LinkTarget& link,
               unsigned char& targetFlags, unsigned char& linkFlags) {
  std::string_view part = href;
  std::string_view fragment;
  if (const char* hash = LastHash(href); hash != nullptr) {
    const auto at = static_cast<size_t>(hash - href.data());
    fragment = href.substr(at + 1);
    part = href.substr(0, at);
    linkFlags |= kLinkFragment;
  }
  bool self = false;
  const char* page = encoder.currentResourceName;
  if (part.empty()) {
    // Only a fragment: a jump inside the page being encoded.
    part = page != nullptr ? std::string_view(page) : std::string_view();
    self = true;
  }
  const UrlPlan plan = PlanUrl(encoder, part);
  // The resolved target is at most plan.room - 1 characters.
  char* out = scratch.Reserve(plan.room + fragment.size() + 1);
  if (out == nullptr) return kelpErrMemory;
  link.target = out;
  link.targetLength = ResolveUrlInto(plan, part, out);
  link.fragment = out + link.targetLength + 1;
  link.fragmentLength = fragment.size();
  if (!fragment.empty()) std::memcpy(link.fragment, fragment.data(), fragment.size());
  link.fragment[fragment.size()] = '\0';

  const std::string_view target(link.target, link.targetLength);
  if (!self && SameUrl(target, page)) self = true;
  if (kelp::ascii::StartsWithNoCase(target, "HTTPS")) linkFlags |= kLinkHttps;
  if (self) {
    link.form = TargetForm::kSelf;
    linkFlags |= kLinkSelf;
    return kelpErrNone;
  }
  return ClassifyTarget(encoder, link, targetFlags, (linkFlags & kLinkFragment) != 0);
}

void WriteLinkRecord(CTag& tag, KelpEncoder& encoder, const LinkTarget& link,
                     unsigned char targetFlags, unsigned char linkFlags, char* title) {
  switch (link.form) {
    case TargetForm::kInternal:
      linkFlags |= kLinkInternal;
      break;
    case TargetForm::kText:
      linkFlags |= kLinkText;
      break;
    case TargetForm::kSelf:
    case TargetForm::kExternal:
      break;
  }
  const bool hasFragment = (linkFlags & kLinkFragment) != 0;
  tag.PackTag();
  encoder.StoreDataChar(targetFlags);
  encoder.StoreDataChar(linkFlags);
  switch (link.form) {
    case TargetForm::kSelf:
      if (hasFragment) encoder.StoreTextZ(link.fragment);
      break;
    case TargetForm::kInternal:
      encoder.StoreDataWord(static_cast<unsigned short>(link.index));
      if (hasFragment) encoder.StoreTextZ(link.fragment);
      break;
    case TargetForm::kExternal:
      encoder.StoreDataWord(static_cast<unsigned short>(link.index));
      encoder.StoreDataWord(link.hash);
      break;
    case TargetForm::kText:
      if (hasFragment) {
        // Three texts, not one: an entity is never read across the "#".
        char separator[] = "#";
        encoder.StoreText(link.target, 1);
        encoder.StoreText(separator, 1);
        encoder.StoreTextZ(link.fragment);
      } else {
        encoder.StoreTextZ(link.target);
      }
      break;
  }
  if (title != nullptr) encoder.StoreTextZ(title);
}

}  // namespace

// ---- CLinkTag ----------------------------------------------------------------

short CLinkTag::PackData(char*& attrs) {
  const LinkAttrs found = ReadLinkAttrs(*AttrsOf(attrs));
  if (!found.haveHref || found.href.empty()) return 0;
  unsigned char targetFlags = found.targetFlags;
  unsigned char linkFlags = found.linkFlags;
  Scratch targetText;
  LinkTarget link;
  const short read = ReadHref(*encoder, found.href, targetText, link, targetFlags, linkFlags);
  if (read < 0) return read;
  // The title is copied only to end it with a NUL; nothing is written when
  // that fails.
  Scratch titleText;
  char* title = nullptr;
  if (found.haveTitle) {
    title = titleText.Copy(found.title);
    if (title == nullptr) return kelpErrMemory;
    linkFlags |= kLinkTitle;
  }
  WriteLinkRecord(*this, *encoder, link, targetFlags, linkFlags, title);
  return 1;
}

unsigned char CLinkTag::CheckValidity(char* attrs) {
  const LinkAttrs found = ReadLinkAttrs(*AttrsOf(attrs));
  return found.haveHref && !found.href.empty() ? 1 : 0;
}

KelpStateEnum CLinkTag::GetFirstKelpState(char* /*attrs*/) { return kelpStateLink; }

// ---- CAnchorTag --------------------------------------------------------------

short CAnchorTag::PackData(char*& attrs) {
  // The last NAME with a value names the anchor.
  const CTagAttrs list = AttrsOf(attrs);
  const KelpTagAttr* name = list->LastValued(KelpAttrName::kName);
  if (name == nullptr) return 0;
  Scratch nameText;
  char* text = nameText.Copy(name->value());
  if (text == nullptr) return kelpErrMemory;
  PackTag();
  encoder->StoreTextZ(text);
  return 1;
}

unsigned char CAnchorTag::CheckValidity(char* attrs) {
  return AttrsOf(attrs)->HasValued(KelpAttrName::kName) ? 1 : 0;
}

KelpStateEnum CAnchorTag::GetFirstKelpState(char* /*attrs*/) { return kelpStateAnchorName; }

// ---- CBaseTag ----------------------------------------------------------------

short CBaseTag::PackData(char*& attrs) {
  // Every valued HREF sets the base in turn: the last one stays.
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.id != KelpAttrName::kHref || !attr.HasValue()) continue;
    const std::string_view value = attr.value();
    // A BASE always names a directory.
    const bool addSlash = value.back() != '/';
    Scratch directory;
    char* text = directory.Reserve(value.size() + (addSlash ? 2 : 1));
    if (text == nullptr) {
      // Without it the base would stay the one this tag replaces.
      encoder->allocationFailed = 1;
      return kelpErrMemory;
    }
    std::memcpy(text, value.data(), value.size());
    size_t length = value.size();
    if (addSlash) text[length++] = '/';
    text[length] = '\0';
    encoder->SetBaseUrl(text);
    // Later links must not resolve against the base this tag replaces.
    if (encoder->baseUrl.failed) return kelpErrMemory;
  }
  return 1;
}
