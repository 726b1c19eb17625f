// The HTML tokenizer: one step stores the text up to the next '<' and
// reads one tag (start tag, end tag, comment or declaration), which goes to
// the state machine with a translator from the tag factory.
//
// Every read is bounded by sourceBuffer + sourceLength, whatever the bytes
// are; a missing terminator or a NUL inside the source ends the tag or the
// comment being read, never the bounds check.
#include <array>
#include <cstddef>
#include <cstring>
#include <new>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "html/Scan16.h"
#include "state/CKelpStateManager.h"
#include "state/CKelpStateStack.h"
#include "tags/CTag.h"

namespace {

constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

// Bytes at which the scan of a tag's text stops: its end ('>'), a NUL, and
// the line ends that the copy rewrites.
constexpr std::array<bool, 256> MakeTagTextStop() {
  std::array<bool, 256> stop{};
  stop['>'] = stop[0] = stop[kLineFeed] = stop[kCarriageReturn] = true;
  return stop;
}
constexpr std::array<bool, 256> kTagTextStop = MakeTagTextStop();

// The bytes at which the scan of a tag's text stops, sixteen at a time.
kelp::scan16::Any4 TagTextStops() { return kelp::scan16::Any4('>', 0, kLineFeed, kCarriageReturn); }

// The first byte in [p, end) at which the scan of a tag's text stops, or
// end. Reads nothing at or past end.
const char* FindTagTextStop(const char* p, const char* end) {
  const kelp::scan16::Any4 stops = TagTextStops();
  for (; end - p >= 16; p += 16) {
    const unsigned mask = stops(p);
    if (mask != 0) return p + kelp::scan16::FirstBit(mask);
  }
  while (p < end && !kTagTextStop[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Reads the text of a one-line tag whose name starts at p into `local`
// (localSize bytes), sixteen bytes at a time while it is scanned: true, with
// the text NUL-terminated and `length` its length (the '>' is at p + length),
// when the tag ends with '>' before any CR, LF or NUL and fits with room to
// spare. False for any other tag, which the general read then takes. Reads
// nothing at or past end.
bool ReadShortTag(const char* p, const char* end, char* local, size_t localSize,
                  size_t& length) {
  const kelp::scan16::Any4 stops = TagTextStops();
  size_t n = 0;
  // Room for sixteen more bytes and the NUL.
  while (end - (p + n) >= 16 && localSize > n + 16) {
    const unsigned mask = stops(p + n);
    kelp::scan16::Copy(p + n, local + n);
    if (mask != 0) {
      const size_t k = kelp::scan16::FirstBit(mask);
      if (p[n + k] != '>') return false;
      local[n + k] = 0;
      length = n + k;
      return true;
    }
    n += 16;
  }
  return false;
}

using kelp::ascii::IsSpace;

// SkipCommentChars' modes: a comment ends at "-->", a declaration ("<!X")
// at the first '>'.
constexpr unsigned short kSkipComment = 1;
constexpr unsigned short kSkipDeclaration = 2;

// Bytes at which a tag's name may start right after "<" or "</": anything
// but whitespace, NUL and '/'.
constexpr std::array<bool, 256> MakeTagNameStart() {
  std::array<bool, 256> start{};
  for (size_t c = 0; c < 256; ++c) start[c] = !IsSpace(static_cast<unsigned char>(c)) && c != 0 && c != '/';
  return start;
}
constexpr std::array<bool, 256> kTagNameStart = MakeTagNameStart();

// The translator of the implied-body request: a content tag that writes
// nothing, so that the state machine opens an implied body for the text
// that follows.
class CImpliedBodyTag : public CTag {
 public:
  explicit CImpliedBodyTag(KelpEncoder* encoder)
      : CTag(kelpHtmlTagNone, kelpTagIgnore, encoder) {}
  short PackData(char*&) override { return 1; }
  KelpStateEnum GetFirstKelpState(char*) override { return kelpStateContent; }
};

// Tag texts up to this many bytes (NUL included) are read into a buffer on
// the stack; longer ones are allocated.
constexpr size_t kLocalTagText = 512;

// Room for the translator of one step: every translator of the factory's
// own fits; a larger one is made on the heap.
constexpr size_t kLocalTranslator = 256;

// Frees the tag text (when allocated) and the translator of one step on
// every way out.
struct StepResources {
  alignas(std::max_align_t) unsigned char place[kLocalTranslator];
  char local[kLocalTagText];
  char* tagText = nullptr;
  CTag* tag = nullptr;
  ~StepResources() {
    CTag::ReleaseTag(tag, place);
    if (tagText != local) KelpFree(tagText);
  }
};

}  // namespace

short KelpEncoder::ParseHTML(char*& cursor) {
  if (stateStack == nullptr) return kelpErrMemory;
  const KelpTextInputEnum textState = stateStack->GetTextState();
  const KelpStateEnum topState = stateStack->GetTopState();
  const int topDepth = stateStack->GetDepth();
  const bool literalTags =
      textState == kelpTextPreformatted &&
      (topState == kelpStatePlainText || topState == kelpStateTextArea);
  if (cursor == nullptr) return kelpErrUnexpectedEnd;

  if (sourceBuffer == nullptr) {
    endOfSource = 1;
    return 0;
  }
  char* const end = sourceBuffer + sourceLength;
  if (cursor < sourceBuffer || cursor >= end) {
    endOfSource = 1;
    return 0;
  }

  char* const textStart = cursor;
  const StoreTextEnum stop = StoreStrToOpenTag(cursor);
  if (stop == storeTextEndOfData || cursor >= end) {
    endOfSource = 1;
    return 0;
  }
  if (stop == storeTextNeedsOpenTag) {
    CTag* placeholder = new (std::nothrow) CImpliedBodyTag(this);
    if (placeholder == nullptr) return kelpErrMemory;
    char noAttrs[1] = {0};
    const short r =
        HandleKelpTag(placeholder, noAttrs, kelp::state_tables::kAnyContentTag);
    delete placeholder;
    return r;
  }

  // The text of an OPTION without VALUE is its value: record the raw run,
  // also inside a preformatted element. (Storing text leaves the state
  // stack as it was.)
  if (topState == kelpStateOptionText) {
    DeleteLastWhitespaceChar();
    const char* first = textStart;
    const char* last = cursor;
    while (first < last && IsSpace(*first)) ++first;
    while (last > first && IsSpace(last[-1])) --last;
    char* value = KelpStrNDup(first, static_cast<size_t>(last - first));
    if (value == nullptr) return kelpErrMemory;
    char type[] = "SELECT";
    const auto added =
        static_cast<short>(AddToInputList(type, currentSelectName, value));
    KelpFree(value);
    if (added < 0) return added;
  }

  char* const tagStart = cursor;
  StepResources step;
  unsigned char isEndTag = 0;
  // A tag whose name follows "<" or "</" directly is read here; any other
  // (spaces before the name, comments, declarations, cut or multi-line
  // tags) by PrvParseTagInto.
  short parsed = 1;
  {
    const char* p = cursor + 1;
    const bool endTag = p < end && *p == '/';
    if (endTag) ++p;
    if (p < end && kTagNameStart[static_cast<unsigned char>(*p)] && (endTag || *p != '!')) {
      size_t length = 0;
      if (ReadShortTag(p, end, step.local, sizeof step.local, length)) {
        isEndTag = endTag ? 1 : 0;
        cursor += (p - cursor) + static_cast<ptrdiff_t>(length) + 1;
        step.tagText = step.local;
        parsed = 0;
      }
    }
  }
  if (parsed != 0) {
    parsed = PrvParseTagInto(cursor, step.tagText, isEndTag, step.local, sizeof step.local);
  }
  // A source that stops right after "</" is cut inside a tag like any other:
  // the page reports an unexpected end, never the internal "nothing found"
  // value that ParseTag gives for it.
  if (parsed == kelpErrGeneric) return kelpErrUnexpectedEnd;
  if (parsed < 0) return parsed;

  // The attributes follow the name, which the lookup matched whole.
  const char* nameEnd = nullptr;
  const _HTMLTag htmlTag = KelpLookupHtmlTag(step.tagText, nameEnd);
  if (htmlTag == kelpHtmlTagUnknown) return 0;

  if (isEndTag) {
    const short r = DoEndTag(htmlTag);
    if (r < 0) return r;
  } else {
    // The attributes are scanned once here; the factory and the translator
    // query this list.
    char* attrs = step.tagText + (nameEnd - step.tagText);
    const KelpTagAttrs attrList(attrs);
    step.tag = CTag::HtmlToCTagIn(step.place, sizeof step.place, htmlTag, this,
                                  stateStack, currentAlign,
                                  static_cast<signed char>(baseFontSize),
                                  GetCurrentFontDiff(), attrList);
    if (step.tag != nullptr) {
      const short r = HandleKelpTag(step.tag, attrs, htmlTag);
      step.tag->scannedAttrs = nullptr;  // the list ends with this block
      if (r < 0 && r != kTagWithoutState) return r;
    }
  }

  // Inside TEXTAREA and PLAINTEXT the tag itself is also shown as text,
  // unless it closed the element (a preformatted element around it keeps
  // the text state) or opened ignored content. Its line feeds were counted
  // when it was read.
  const bool literalStillOpen = stateStack->GetDepth() >= topDepth &&
                                stateStack->GetStateAt(topDepth) == topState;
  if (literalTags && literalStillOpen &&
      stateStack->GetTextState() == kelpTextPreformatted) {
    char* copy = KelpStrNDup(tagStart, static_cast<size_t>(cursor - tagStart));
    if (copy == nullptr) return kelpErrMemory;
    const auto lines = lineNumber;
    StoreText(copy, 1);
    lineNumber = lines;
    KelpFree(copy);
  }
  return 0;
}

short KelpEncoder::ParseTag(char*& cursor, char*& tagText,
                            unsigned char& isEndTag) {
  return PrvParseTagInto(cursor, tagText, isEndTag, nullptr, 0);
}

short KelpEncoder::PrvParseTagInto(char*& cursor, char*& tagText,
                                   unsigned char& isEndTag, char* local,
                                   size_t localSize) {
  isEndTag = 0;
  tagText = nullptr;
  if (sourceBuffer == nullptr) {
    endOfSource = 1;
    return kelpErrUnexpectedEnd;
  }
  char* const end = sourceBuffer + sourceLength;
  char* p = cursor;
  if (p < sourceBuffer || p >= end) {
    endOfSource = 1;
    return kelpErrUnexpectedEnd;
  }
  ++p;  // the '<'

  auto skipSpace = [&] {
    while (p < end && IsSpace(*p)) {
      if (*p == kLineFeed) ++lineNumber;
      ++p;
    }
  };

  skipSpace();
  if (p >= end) {
    cursor = p;
    endOfSource = 1;
    return kelpErrUnexpectedEnd;
  }

  if (*p == '/') {
    isEndTag = 1;
    ++p;
    skipSpace();
    // The source ending right after "</" is a generic failure.
    if (p >= end || *p == 0) {
      cursor = p;
      endOfSource = 1;
      return kelpErrGeneric;
    }
  } else if (*p == '!') {
    const bool comment = p + 1 < end && p[1] == '-';
    SkipCommentChars(p, comment ? kSkipComment : kSkipDeclaration);
    cursor = p;
    tagText = localSize > 0 ? local : static_cast<char*>(KelpMalloc(1));
    if (tagText == nullptr) return kelpErrMemory;
    tagText[0] = 0;
    return 0;
  }

  // The common tag: on one line and short enough for the local buffer.
  if (local != nullptr) {
    size_t length = 0;
    if (ReadShortTag(p, end, local, localSize, length)) {
      cursor = p + length + 1;
      tagText = local;
      return 0;
    }
  }

  const char* scan = p;
  bool lineEnds = false;  // a CR or LF inside the tag
  for (;;) {
    scan = FindTagTextStop(scan, end);
    if (scan < end && (*scan == kLineFeed || *scan == kCarriageReturn)) {
      lineEnds = true;
      ++scan;
      continue;
    }
    break;
  }
  if (scan >= end) {
    cursor = p;
    endOfSource = 1;
    return kelpErrUnexpectedEnd;
  }
  const size_t count = static_cast<size_t>(scan - p);
  const bool onStack = count < localSize;
  char* copy = onStack ? local : static_cast<char*>(KelpMalloc(count + 1));
  if (copy == nullptr) return kelpErrMemory;

  size_t n = 0;
  if (!lineEnds) {
    std::memcpy(copy, p, count);
    n = count;
    p += count;
  } else {
    for (; p < scan; ++p) {
      if (*p == kCarriageReturn) continue;
      if (*p == kLineFeed) {
        ++lineNumber;
        copy[n++] = ' ';
      } else {
        copy[n++] = *p;
      }
    }
  }
  copy[n] = 0;

  if (*p != '>') {  // a NUL inside the tag
    if (!onStack) KelpFree(copy);
    cursor = p;
    endOfSource = 1;
    return kelpErrUnexpectedEnd;
  }
  cursor = p + 1;
  tagText = copy;
  return 0;
}

void KelpEncoder::SkipCommentChars(char*& cursor, unsigned short mode) {
  if (sourceBuffer == nullptr) {
    endOfSource = 1;
    return;
  }
  char* const end = sourceBuffer + sourceLength;
  if (cursor < sourceBuffer || cursor >= end || *cursor == 0) {
    endOfSource = 1;
    return;
  }
  char latest = 0;
  char beforeLatest = 0;
  for (;;) {
    if (cursor >= end) {
      endOfSource = 1;
      return;
    }
    const char c = *cursor;
    if (c == kLineFeed) ++lineNumber;
    if (c == '>' && (mode != kSkipComment || (latest == '-' && beforeLatest == '-'))) {
      ++cursor;
      return;
    }
    beforeLatest = latest;
    latest = c;
    ++cursor;
    if (cursor < end && *cursor == 0) {
      endOfSource = 1;
      return;
    }
  }
}
