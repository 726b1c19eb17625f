// Translators of A (link or named anchor) and BASE.
//
// The factory makes CLinkTag for an A with an HREF attribute and CAnchorTag
// for any other A. Each translator serves one tag and keeps nothing; its
// lasting effects are the registrations in the link lists, the base URL
// (BASE) and the bytes written. Attribute names are compared without regard
// to case; CheckValidity and GetFirstKelpState never consume `attrs`.
#pragma once

#include <string_view>

#include "tags/CTag.h"

// A with an HREF attribute: a link record (code 17).
//
// PackData resolves the first HREF against the base URL, classifies it (self
// link, internal resource, external link or text), registers it where that
// asks for it and writes the record. Later HREF attributes are ignored.
// Returns 1 when written; 0, writing nothing, when the first HREF has no
// value; kelpErrInternalApp (no callback, or the callback failed, in local
// file mode), kelpErrMemory, kelpErrAnchorTag (local file the host lacks
// and no allowed scheme) or the registration's error, writing nothing.
class CLinkTag : public CTag {
 public:
  CLinkTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  // True when the first HREF attribute has a value.
  unsigned char CheckValidity(char* attrs) override;
  // kelpStateLink.
  KelpStateEnum GetFirstKelpState(char* attrs) override;

  // The attributes the link record reads (views into the attribute text).
  struct LinkAttrs {
    bool haveHref = false;
    std::string_view href;   // the first HREF's value; empty when it has none
    bool haveTitle = false;
    std::string_view title;  // the last non-empty TITLE
    unsigned char targetFlags = 0;
    unsigned char linkFlags = 0;
  };
};

// A without HREF: a named anchor record (code 0) with the last NAME value.
// PackData returns 1 when written, 0 (nothing written) without a NAME value.
class CAnchorTag : public CTag {
 public:
  CAnchorTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  // True when some NAME attribute has a value.
  unsigned char CheckValidity(char* attrs) override;
  // kelpStateAnchorName.
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// BASE: writes nothing; each HREF value, made to end in "/", becomes the
// base URL (resolved against the current one). PackData always returns 1.
class CBaseTag : public CTag {
 public:
  CBaseTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
};
