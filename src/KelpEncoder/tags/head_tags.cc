// TITLE, the history text record and the ignored translator.
#include "frame/KelpEncoder.h"
#include "tags/HeadTags.h"

short CHistoryListTextTag::PackData(char*& /*attrs*/) {
  PackTag();
  encoder->StoreTextZ(text);
  return 1;
}

short CTitleTag::PackData(char*& /*attrs*/) { return 1; }

short CIgnoredTag::PackData(char*& /*attrs*/) { return 1; }

KelpStateEnum CIgnoredTag::GetFirstKelpState(char* attrs) {
  switch (htmlTag) {
    case TABLE:
      return kelpStateNestedTable;
    case TITLE:
      return kelpStateIgnoredContent;
    case kelpHtmlTagNone:
      return kelpStateContent;
    default:
      return CTag::GetFirstKelpState(attrs);
  }
}
