// Declares the document-head and ignored translators: CMetaTag,
// CHistoryListTextTag, CTitleTag and CIgnoredTag.
#pragma once

#include "tags/CTag.h"

// META (pseudo-code 263), opens no element. With HTTP-EQUIV it sends
// "equiv\ncontent" to the host (command 1); otherwise by NAME it sets the
// platform flag and tells the host (command 2), writes a history text
// record, hands a redirect to the host (command 3), sets the launcher
// revision, or registers a local icon the host confirms (command 0, local
// file mode only). Returns 1, or -2 when the host refuses, -3 when memory
// runs out, or the negative result of registering the icon.
class CMetaTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// History text record (code 24): 0x01, 24, the text and a 0 byte (an empty
// text when `text` is null). The text is not owned. Returns 1.
class CHistoryListTextTag : public CTag {
 public:
  CHistoryListTextTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                      char* text)
      : CTag(htmlTag, kelpTag, encoder), text(text) {}
  short PackData(char*& attrs) override;

  char* text;  // not owned
};

// TITLE during the title pre-scan (pseudo-code 264): writes nothing and
// returns 1; its state (the base answer, kelpStateTitle) takes the text.
class CTitleTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// Every tag without a translator of its own (pseudo-code 264): writes
// nothing and returns 1. First state: kelpStateNestedTable for TABLE (only
// made for a table inside a table), kelpStateIgnoredContent for TITLE (only
// made outside the pre-scan), kelpStateContent for kelpHtmlTagNone (the
// tokenizer's implied-body placeholder), otherwise the tag table's answer.
class CIgnoredTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};
