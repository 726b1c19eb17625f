// Translators of A (link or named anchor) and BASE.
#pragma once

#include "tags/CTag.h"

// A with an HREF attribute: a link record (code 17).
class CLinkTag : public CTag {
 public:
  CLinkTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// A without HREF: a named anchor record (code 0).
class CAnchorTag : public CTag {
 public:
  CAnchorTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// BASE: changes the base URL, writes nothing.
class CBaseTag : public CTag {
 public:
  CBaseTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
};
