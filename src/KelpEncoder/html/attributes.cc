// The attribute scanner with which tag translators read their attributes,
// and the encoder's number reader.
#include "frame/KelpEncoder.h"
#include "html/AttrScan.h"
#include "html/NumberParse.h"

char* KelpEncoder::FindAttrValuePair(char*& cursor, char*& value) {
  value = nullptr;
  KelpAttrSpan span;
  if (!KelpScanAttr(cursor, span)) return nullptr;
  char* name = KelpStrNDup(span.name, span.nameLength);
  if (name == nullptr) return nullptr;
  if (span.valueLength > 0) value = KelpStrNDup(span.value, span.valueLength);
  return name;
}

long KelpEncoder::StrToInt32(char* text, unsigned char hex) {
  return KelpParseInt32(text, hex);
}
