// The attribute scanner with which tag translators read their attributes,
// and the encoder's number reader.
#include "frame/KelpEncoder.h"
#include "html/NumberParse.h"

namespace {

bool IsSpace(char c) {
  return KelpEncoder::KelpIsWhitespace(static_cast<unsigned char>(c)) != 0;
}

void SkipSpaces(char*& p) {
  while (*p != '\0' && IsSpace(*p)) ++p;
}

// A name ends at whitespace, '=', '<', '>' or the end of the text.
bool EndsName(char c) {
  return c == '\0' || c == '=' || c == '<' || c == '>' || IsSpace(c);
}

// An unquoted value ends at whitespace, '<', '>' or the end of the text.
bool EndsUnquotedValue(char c) {
  return c == '\0' || c == '<' || c == '>' || IsSpace(c);
}

// A quoted value ends at the closing quote, '<', '>' or the end of the text.
bool EndsQuotedValue(char c) {
  return c == '\0' || c == '"' || c == '<' || c == '>';
}

// Copies [begin, end) with trailing whitespace removed; null when nothing is
// left or the allocation fails.
char* CopyValue(const char* begin, const char* end) {
  while (end > begin && IsSpace(end[-1])) --end;
  if (end == begin) return nullptr;
  return KelpStrNDup(begin, static_cast<size_t>(end - begin));
}

}  // namespace

char* KelpEncoder::FindAttrValuePair(char*& cursor, char*& value) {
  value = nullptr;
  if (cursor == nullptr) return nullptr;
  SkipSpaces(cursor);

  char* nameStart = cursor;
  while (!EndsName(*cursor)) ++cursor;
  if (cursor == nameStart) return nullptr;
  char* name = KelpStrNDup(nameStart, static_cast<size_t>(cursor - nameStart));
  if (name == nullptr) return nullptr;

  SkipSpaces(cursor);
  if (*cursor != '=') return name;
  ++cursor;
  SkipSpaces(cursor);

  char* valueStart;
  char* valueEnd;
  if (*cursor == '"') {
    ++cursor;
    valueStart = cursor;
    while (!EndsQuotedValue(*cursor)) ++cursor;
    valueEnd = cursor;
    if (*cursor == '"') ++cursor;
  } else {
    valueStart = cursor;
    while (!EndsUnquotedValue(*cursor)) ++cursor;
    valueEnd = cursor;
  }
  value = CopyValue(valueStart, valueEnd);
  return name;
}

long KelpEncoder::StrToInt32(char* text, unsigned char hex) {
  return KelpParseInt32(text, hex);
}
