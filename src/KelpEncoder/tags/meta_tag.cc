// META: page properties for the encoder and notifications to the host.
#include <cstring>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"
#include "tags/HeadTags.h"
#include "tags/TagAttrs.h"

namespace {

// The META values kept while walking; freed on every way out.
struct MetaValues {
  // Each slot owns its copy, or is null while no attribute of that kind with a value has been
  // seen.
  char* name = nullptr;
  char* content = nullptr;
  char* httpEquiv = nullptr;

  MetaValues() = default;
  MetaValues(const MetaValues&) = delete;
  MetaValues& operator=(const MetaValues&) = delete;
  ~MetaValues() {
    KelpFree(name);
    KelpFree(content);
    KelpFree(httpEquiv);
  }
};

// Keeps the copy of the current value in *slot; false when the copy could
// not be made.
// The page is then marked to end with a memory error.
bool Keep(char** slot, const KelpTagAttr& attr, KelpEncoder* encoder) {
  char* value = KelpStrNDup(attr.value().data(), attr.value().size());
  if (value == nullptr) {
    encoder->allocationFailed = 1;
    return false;
  }
  // The new copy is made before the old one is freed, so on failure *slot still holds the earlier
  // value for the destructor to release.
  KelpFree(*slot);
  *slot = value;
  return true;
}

// Every caller checks hostCallback for null before coming here.
unsigned long CallHost(KelpEncoder* encoder, KelpCBCmdEnum command, void* p1,
                       void* p2, unsigned long* p3) {
  return encoder->hostCallback(encoder->currentResourceName,
                               encoder->currentUserData, command, p1, p2, p3);
}

// HTTP-EQUIV: "equiv", a line feed, then the content (empty when absent).
short SendHttpEquiv(KelpEncoder* encoder, const MetaValues& meta) {
  const char* content = meta.content != nullptr ? meta.content : "";
  // Called only when httpEquiv is set, so strlen gets a string.
  const size_t equivLength = std::strlen(meta.httpEquiv);
  const size_t contentLength = std::strlen(content);
  // For equiv "Refresh" (7) and content "5" (1), 7+1+1+1 = 10 bytes hold "Refresh\n5" and its
  // terminator.
  auto* text =
      static_cast<char*>(KelpMalloc(equivLength + 1 + contentLength + 1));
  if (text == nullptr) return kelpErrMemory;
  std::memcpy(text, meta.httpEquiv, equivLength);
  text[equivLength] = '\n';
  // Copies the content's terminator as well, ending the joined text.
  std::memcpy(text + equivLength + 1, content, contentLength + 1);
  // Without a callback the text is built and freed unsent, and 1 is still returned.
  short result = 1;
  if (encoder->hostCallback != nullptr &&
      CallHost(encoder, kelpCBCmdHttpEquiv, text, nullptr, nullptr) != 0) {
    result = kelpErrInternalApp;
  }
  KelpFree(text);
  return result;
}

// Only TRUE or FALSE, in any case, set the flag and tell the host; any other content changes
// nothing and returns 1.
short DeclarePlatform(KelpEncoder* encoder, const char* content) {
  unsigned char flag;
  if (kelp::ascii::EqualsNoCase(content, "TRUE")) {
    flag = 1;
  } else if (kelp::ascii::EqualsNoCase(content, "FALSE")) {
    flag = 0;
  } else {
    return 1;
  }
  encoder->ternDadorizuzPlatform = flag;
  if (encoder->hostCallback != nullptr &&
      CallHost(encoder, kelpCBCmdPlatformState, &flag, nullptr, nullptr) != 0) {
    return kelpErrInternalApp;
  }
  return 1;
}

void SetLauncherRevision(KelpEncoder* encoder, const char* content) {
  constexpr size_t kMax = sizeof(encoder->launcherRevision) - 1;
  size_t length = 0;
  while (length < kMax && content[length] != 0) ++length;
  std::memcpy(encoder->launcherRevision, content, length);
  encoder->launcherRevision[length] = 0;
}

short RegisterLocalIcon(KelpEncoder* encoder, char* content) {
  char* url = encoder->MakeAbsUrl(content, 0);
  if (url == nullptr) return kelpErrMemory;
  short result = 1;
  // Unlike the other host notices, a missing callback is an error here, because the existence
  // question cannot be answered.
  if (encoder->hostCallback == nullptr) {
    result = kelpErrInternalApp;
  } else {
    unsigned long exists = 0;
    unsigned long size = 4;  // the flag's size as the host expects it
    if (CallHost(encoder, kelpCBCmdFileExists, url, &exists, &size) != 0) {
      result = kelpErrInternalApp;
    } else if (exists != 0) {
      const short added = encoder->AddToInternalList(url, 0, kLinkKindPage, 0, 0);
      // A negative result from the list is returned as is; otherwise 1 stays.
      if (added < 0) result = added;
    }
  }
  KelpFree(url);
  return result;
}

}  // namespace

// HTTP-EQUIV wins over NAME: when both carry values, only the HTTP-EQUIV line goes to the host.
// Attributes without a value are skipped, and a repeated attribute keeps its last value. NAME is
// compared without regard to case, and an unknown NAME returns 1 without effect.
short CMetaTag::PackData(char*& attrs) {
  MetaValues meta;
  // A value that cannot be copied ends META before anything is done with
  // the others: the host only ever hears of complete values.
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    char** slot = nullptr;
    if (attr.id == KelpAttrName::kName) {
      slot = &meta.name;
    } else if (attr.id == KelpAttrName::kContent) {
      slot = &meta.content;
    } else if (attr.id == KelpAttrName::kHttpEquiv) {
      slot = &meta.httpEquiv;
    }
    if (slot != nullptr && !Keep(slot, attr, encoder)) return kelpErrMemory;
  }

  if (meta.httpEquiv != nullptr) return SendHttpEquiv(encoder, meta);
  if (meta.name == nullptr) return 1;

  if (kelp::ascii::EqualsNoCase(meta.name, "TERNDADORIZUZPLATFORM")) {
    return DeclarePlatform(encoder, meta.content);
  }
  if (kelp::ascii::EqualsNoCase(meta.name, "HISTORYLISTTEXT")) {
    // The content goes in through the constructor, so the record is packed from a null attribute
    // text.
    CHistoryListTextTag record(htmlTag, kelpTagHistoryListText, encoder,
                               meta.content);
    char* none = nullptr;
    return record.PackData(none);
  }
  if (kelp::ascii::EqualsNoCase(meta.name, "TERNDADORIZUZREDIRECT")) {
    // A redirect without content or without a callback is dropped and returns 1.
    if (meta.content != nullptr && encoder->hostCallback != nullptr &&
        CallHost(encoder, kelpCBCmdRedirect, meta.content, nullptr,
                 nullptr) != 0) {
      return kelpErrInternalApp;
    }
    return 1;
  }
  if (kelp::ascii::EqualsNoCase(meta.name, "TERNLAUNCHERREVISION")) {
    if (meta.content != nullptr) SetLauncherRevision(encoder, meta.content);
    return 1;
  }
  if (kelp::ascii::EqualsNoCase(meta.name, "LOCALICON")) {
    // LOCALICON acts only in local file mode; elsewhere it is ignored.
    if (encoder->localFileMode != 0 && meta.content != nullptr) {
      return RegisterLocalIcon(encoder, meta.content);
    }
    return 1;
  }
  return 1;
}
