// The encoder's attribute reader, FindAttrValuePair (a copying wrapper over
// the scanner of html/AttrScan.h), and its number reader.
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
