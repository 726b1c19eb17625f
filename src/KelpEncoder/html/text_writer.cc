// The text writer: every character of page text reaches the output through
// StoreTextChar, which folds whitespace according to the text state of the
// markup state stack and keeps the break characters free of duplicates.
// The readers around it take source text up to the next tag, decode
// character references and write the string fields of tag records.
#include <array>
#include <cstdint>
#include <string_view>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "html/KeywordIndex.h"
#include "html/NumberParse.h"
#include "html/Scan16.h"
#include "html/entities.h"
#include "kelpformat/KelpFormat.h"
#include "state/CKelpStateStack.h"

namespace {

using kelp::format::kLineBreak;
using kelp::format::kParagraphBreak;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

// Digits read from a numeric character reference at most.
constexpr int kMaxReferenceDigits = 7;

using kelp::ascii::IsSpace;

// The readable end of the text at `cursor`: the end of the encoder's source
// buffer when the cursor lies inside it, else null (the text then ends only
// at its NUL). Compared as addresses so that an unrelated string is fine.
const char* TextLimit(const char* sourceBuffer, uint32_t sourceLength,
                      const char* cursor) {
  if (sourceBuffer == nullptr || cursor == nullptr) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(sourceBuffer);
  const auto end = start + sourceLength;
  const auto at = reinterpret_cast<uintptr_t>(cursor);
  if (at < start || at > end) return nullptr;
  return sourceBuffer + sourceLength;
}

// The byte at p, or 0 at or past the limit.
unsigned char ByteAt(const char* p, const char* limit) {
  if (limit != nullptr && p >= limit) return 0;
  return static_cast<unsigned char>(*p);
}

// Whether the text at p begins with `name` (without reading past the limit
// or the NUL).
bool BeginsWith(const char* p, const char* limit, std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = ByteAt(p + i, limit);
    if (c == 0 || c != static_cast<unsigned char>(name[i])) return false;
  }
  return true;
}

// Whether at least n characters remain at p.
bool HasAtLeast(const char* p, const char* limit, int n) {
  for (int i = 0; i < n; ++i) {
    if (ByteAt(p + i, limit) == 0) return false;
  }
  return true;
}

using kelp::scan16::kPlainBytes;

// The whitespace that page text may hold (11 and 12 are not valid text
// characters).
using kelp::scan16::IsFoldingSpace;

// Values a numeric reference may produce; StoreTextChar filters further.
bool IsStorableReferenceValue(long v) {
  return v == 9 || v == 10 || v == 13 || (v >= 32 && v <= 126) ||
         (v >= 130 && v <= 255);
}

// All reference names in the order they are tried (the basic ones, then
// the Latin-1 ones), with the byte each stands for.
constexpr size_t kEntityCount = kBasicEntities.size() + kLatin1Entities.size();

constexpr std::string_view EntityName(size_t i) {
  return i < kBasicEntities.size() ? kBasicEntities[i].name
                                   : kLatin1Entities[i - kBasicEntities.size()];
}

constexpr unsigned char EntityByte(size_t i) {
  return i < kBasicEntities.size()
             ? kBasicEntities[i].byte
             : static_cast<unsigned char>(kLatin1EntityBase + (i - kBasicEntities.size()));
}

// The names grouped by their first byte, each group in the order the names
// are tried.
constexpr auto kEntityIndex = KelpMakeKeywordIndex<256, kEntityCount>(
    [](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(EntityName(i)[0])); });

// The byte a named reference at p stands for and the length of its name;
// false when no name matches. The first name in the order they are tried
// that the text begins with wins; only names sharing the text's first byte
// can.
bool MatchNamedReference(const char* p, const char* limit, unsigned char& byte,
                         size_t& nameLength) {
  const unsigned char first = ByteAt(p, limit);
  for (size_t k = kEntityIndex.begin(first); k < kEntityIndex.end(first); ++k) {
    const size_t i = kEntityIndex.row(k);
    if (BeginsWith(p, limit, EntityName(i))) {
      byte = EntityByte(i);
      nameLength = EntityName(i).size();
      return true;
    }
  }
  return false;
}

}  // namespace

unsigned char KelpEncoder::KelpIsWhitespace(unsigned char c) {
  return IsSpace(c) ? 1 : 0;
}

unsigned char KelpEncoder::IsValidChar(unsigned char c) {
  const bool valid = c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 126) ||
                     (c >= 130 && c <= 140) || (c >= 145 && c <= 156) ||
                     c >= 159;
  return valid ? 1 : 0;
}

void KelpEncoder::StoreTextChar(unsigned char c, unsigned char isControl) {
  const KelpTextInputEnum textState =
      stateStack != nullptr ? stateStack->GetTextState() : kelpTextIgnore;
  PrvStoreTextCharIn(c, isControl, textState);
}

void KelpEncoder::PrvStoreTextCharIn(unsigned char c, unsigned char isControl,
                                     KelpTextInputEnum textState) {
  if (textState == kelpTextIgnore) return;

  if (textFlags.atDocumentStart != 0) {
    if (IsSpace(c)) return;
    textFlags.atDocumentStart = 0;
  }

  if (isControl != 0) {
    // A paragraph break absorbs a directly preceding line break and is not
    // doubled; line breaks are never merged.
    if (c == kParagraphBreak && textFlags.lastByteIsText != 0 && output.length > 0) {
      const unsigned char previous = output.buffer[output.length - 1];
      if (previous == kParagraphBreak) return;
      if (previous == kLineBreak) --output.length;
    }
  } else {
    if (IsValidChar(c) == 0) return;
    if (textFlags.dropLeadingSpace != 0) {
      if (IsSpace(c)) return;
      textFlags.dropLeadingSpace = 0;
    }
    // Before the body opens, whitespace between tags is not content.
    if (textState == kelpTextOpensBody && IsSpace(c)) return;
    // A CR LF pair yields one character; any other line feed is a space.
    if (c == kLineFeed) {
      if (textFlags.lastChar == kLineBreak) return;
      c = ' ';
    }
    // Elsewhere a whitespace run is one space, tabs included.
    if (textState != kelpTextPreformatted) {
      if (IsSpace(c) && IsSpace(textFlags.lastChar)) return;
      if (c == kCarriageReturn || c == kTab) c = ' ';
    }
  }

  if (output.length >= output.capacity && !PrvEnsureOutputRoom(1)) return;
  output.buffer[output.length++] = c;
  textFlags.lastChar = c;
  textFlags.lastByteIsText = 1;
}

void KelpEncoder::DeleteLastWhitespaceChar() {
  if (textFlags.lastByteIsText == 0 || output.length == 0) return;
  if (!IsSpace(textFlags.lastChar) || textFlags.lastChar == kParagraphBreak ||
      textFlags.lastChar == kLineBreak) {
    return;
  }
  --output.length;
  textFlags.lastChar = 0;
  textFlags.lastByteIsText = 0;
}

StoreTextEnum KelpEncoder::StoreStrToOpenTag(char*& cursor) {
  // Nothing below changes the state stack, so the text state holds for the
  // whole run.
  const KelpTextInputEnum textState =
      stateStack != nullptr ? stateStack->GetTextState() : kelpTextIgnore;
  const bool opensBody = textState == kelpTextOpensBody;
  if (cursor == nullptr) return storeTextEndOfData;
  const char* limit = TextLimit(sourceBuffer, sourceLength, cursor);

  if (textState == kelpTextIgnore && limit != nullptr) {
    // Nothing is stored: only the line feeds up to the next tag count. A
    // character reference never spans a '<', a NUL or a line feed, so
    // stepping over it byte by byte ends at the same place.
    const char* p = cursor;
    while (p < limit && *p != '<' && *p != '\0') {
      if (*p == kLineFeed) ++lineNumber;
      ++p;
    }
    cursor += p - cursor;
    return ByteAt(cursor, limit) == '<' ? storeTextAtTag : storeTextEndOfData;
  }

  // In normal and option text, whitespace folds to one character.
  const bool folds =
      textState == kelpTextNormal || textState == kelpTextOptionValue;
  for (;;) {
    unsigned char c = ByteAt(cursor, limit);
    // A run of text stored straight while there is room and no flag asks
    // for anything else: plain bytes as they are and, where whitespace
    // folds, whitespace after a stored non-space as one space and dropped
    // after a space.
    // This is StoreTextChar's rule for exactly these bytes and flags.
    if ((kPlainBytes[c] || (folds && IsFoldingSpace(c))) && textFlags.atDocumentStart == 0 &&
        textFlags.dropLeadingSpace == 0 && !opensBody && output.length < output.capacity) {
      const char* p = cursor;
      uint32_t length = output.length;
      const uint32_t capacity = output.capacity;
      uint8_t* const out = output.buffer;
      unsigned char last = textFlags.lastChar;
      unsigned lines = lineNumber;
      const uint32_t first = length;
      do {
        // Sixteen bytes at a time while both the source and the output have
        // room for them: all sixteen are written (whitespace as spaces where
        // it folds), and those up to the first byte that needs more than
        // that are kept: a byte that is neither plain nor, where whitespace
        // folds, a space after a non-space.
        if (limit != nullptr && limit - p >= 16 && capacity - length >= 16) {
          unsigned stop = kelp::scan16::NonPlain(p);
          unsigned lineFeeds = 0;
          if (folds) {
            const kelp::scan16::FoldMasks fold = kelp::scan16::FoldSpaces(p, out + length);
            const unsigned afterSpace = (fold.spaces << 1) | (IsSpace(last) ? 1u : 0u);
            stop = (stop & ~fold.spaces) | (fold.spaces & afterSpace);
            lineFeeds = fold.lineFeeds;
          } else {
            kelp::scan16::Copy(p, out + length);
          }
          const unsigned kept = stop != 0 ? kelp::scan16::FirstBit(stop) : 16u;
          if (kept != 0) {
            lineFeeds &= (1u << kept) - 1u;
            for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1u) ++lines;
            p += kept;
            length += kept;
            last = out[length - 1];
            if (kept == 16) {
              c = ByteAt(p, limit);
              continue;
            }
          }
          c = static_cast<unsigned char>(*p);
        }
        if (kPlainBytes[c]) {
          out[length++] = c;
          last = c;
        } else if (folds && IsFoldingSpace(c)) {
          if (c == kLineFeed) ++lines;
          if (!IsSpace(last)) {
            last = ' ';
            out[length++] = last;
          }
        } else {
          break;
        }
        ++p;
        c = ByteAt(p, limit);
      } while (length < capacity);
      output.length = length;
      lineNumber = static_cast<uint16_t>(lines);
      if (length != first) {
        textFlags.lastChar = last;
        textFlags.lastByteIsText = 1;
      }
      cursor += p - cursor;
      continue;
    }
    if (c == '<' || c == 0) break;
    if (opensBody && !IsSpace(c)) return storeTextNeedsOpenTag;
    if (c == kLineFeed) ++lineNumber;
    if (c == '&' && StoreCharEntity(cursor) != 0) continue;
    PrvStoreTextCharIn(c, 0, textState);
    ++cursor;
  }
  return ByteAt(cursor, limit) == '<' ? storeTextAtTag : storeTextEndOfData;
}

unsigned char KelpEncoder::StoreCharEntity(char*& cursor) {
  if (cursor == nullptr) return 0;
  const char* limit = TextLimit(sourceBuffer, sourceLength, cursor);
  if (ByteAt(cursor, limit) != '&') return 0;
  char* const ampersand = cursor;
  const char* p = cursor + 1;

  if (ByteAt(p, limit) == '#') {
    ++p;
    // Too short to be a reference: the caller keeps it as text.
    if (!HasAtLeast(p, limit, 3)) return 0;
    char digits[kMaxReferenceDigits + 1];
    int count = 0;
    while (count < kMaxReferenceDigits) {
      const unsigned char d = ByteAt(p, limit);
      if (d < '0' || d > '9') break;
      digits[count++] = static_cast<char>(d);
      ++p;
    }
    digits[count] = '\0';
    if (ByteAt(p, limit) == ';') ++p;
    cursor = ampersand + (p - ampersand);
    const long value = KelpParseInt32(digits, 0);
    if (IsStorableReferenceValue(value)) {
      StoreTextChar(static_cast<unsigned char>(value), 0);
    }
    return 1;
  }

  unsigned char byte = 0;
  size_t nameLength = 0;
  if (!MatchNamedReference(p, limit, byte, nameLength)) return 0;
  p += nameLength;
  if (ByteAt(p, limit) == ';') ++p;
  cursor = ampersand + (p - ampersand);
  StoreTextChar(byte, 0);
  return 1;
}

void KelpEncoder::StoreText(char* text, unsigned char asPreformatted) {
  if (text == nullptr) return;
  bool pushed = false;
  if (asPreformatted != 0 && stateStack != nullptr) {
    pushed = stateStack->PushState(kelpStatePreformatted) == 0;
  }
  // As in StoreStrToOpenTag, the text state holds for the whole string.
  const KelpTextInputEnum textState =
      stateStack != nullptr ? stateStack->GetTextState() : kelpTextIgnore;
  char* cursor = text;
  while (*cursor != '\0') {
    const auto c = static_cast<unsigned char>(*cursor);
    // A run of plain bytes is stored as it is in any state that keeps
    // text: StoreTextChar would clear the leading-space flags at the first
    // of them and store each unchanged.
    if (kPlainBytes[c] && textState != kelpTextIgnore && output.length < output.capacity) {
      const char* p = cursor;
      uint32_t length = output.length;
      const uint32_t capacity = output.capacity;
      uint8_t* const out = output.buffer;
      do {
        out[length++] = static_cast<uint8_t>(*p++);
      } while (length < capacity && kPlainBytes[static_cast<unsigned char>(*p)]);
      output.length = length;
      textFlags.atDocumentStart = 0;
      textFlags.dropLeadingSpace = 0;
      textFlags.lastChar = static_cast<uint8_t>(p[-1]);
      textFlags.lastByteIsText = 1;
      cursor += p - cursor;
      continue;
    }
    if (c == kLineFeed) ++lineNumber;
    if (c == '&' && StoreCharEntity(cursor) != 0) continue;
    PrvStoreTextCharIn(c, 0, textState);
    ++cursor;
  }
  if (pushed) stateStack->PopState();
}

void KelpEncoder::StoreTextZ(char* text) {
  StoreText(text, 1);
  bool pushed = false;
  if (stateStack != nullptr) {
    pushed = stateStack->PushState(kelpStatePreformatted) == 0;
  }
  StoreTextChar(0, 1);
  if (pushed) stateStack->PopState();
}
