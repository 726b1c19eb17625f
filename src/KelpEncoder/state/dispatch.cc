// The dispatcher: moves the encoder's state stack as start and end tags
// arrive, and writes what opening and closing elements require (implied
// records, end bytes, break characters, font and alignment restores).
#include <new>

#include "frame/KelpEncoder.h"
#include "kelpformat/KelpFormat.h"
#include "state/CKelpStateManager.h"
#include "state/CKelpStateStack.h"
#include "tags/CTag.h"
#include "tags/FormatTags.h"
#include "tags/ListTableTags.h"

namespace {

using SM = CKelpStateManager;

using kelp::format::kLineBreak;
using kelp::format::kParagraphBreak;

// Runs a record translator made by the encoder itself (no HTML tag, no
// attributes) and destroys it. A null translator is an allocation failure.
short PackOwnRecord(CTag* tag) {
  if (tag == nullptr) return kelpErrMemory;
  char empty[1] = {0};
  char* attrs = empty;
  const short r = tag->PackData(attrs);
  delete tag;
  return r;
}

bool IsInlinePriority(KelpPriorityEnum p) {
  return p == kelpPriorityFont || p == kelpPriorityPhrase ||
         p == kelpPriorityQuote || p == kelpPriorityAnchor;
}

// Whether the stack has room for one more element of `state`. Elements that
// do not fit are dropped, not failed; ordinary elements leave the last entry
// free, so that ignored content (a SCRIPT, a STYLE) met at the deepest
// nesting is still entered and its text stays hidden.
bool HasRoomFor(const CKelpStateStack& stack, KelpStateEnum state) {
  const int last = CKelpStateStack::kCapacity - 1;
  const int limit = state == kelpStateIgnoredContent ? last : last - 1;
  return stack.GetDepth() < limit;
}

}  // namespace

short KelpEncoder::PushKelpState(KelpStateEnum state) {
  if (state == kelpStateEmptyElement || state == kelpStateContent) return 0;
  if (stateStack == nullptr) return kelpErrMemory;
  const short pushed = stateStack->PushState(state);
  if (pushed < 0) return pushed;

  switch (state) {
    case kelpStateDefinitionData:
      return PackOwnRecord(new (std::nothrow) CTag(
          kelpHtmlTagNone, kelpTagDefinitionData, this));
    case kelpStateDefinitionTerm:
      // An implied term is written as a plain list item.
      return PackOwnRecord(new (std::nothrow) CListItemTag(
          kelpHtmlTagNone, kelpTagListItemChoice, this));
    case kelpStateTableRow:
      return PackOwnRecord(
          new (std::nothrow) CTableRowTag(kelpHtmlTagNone, kelpTagTableRow, this));
    default:
      return 0;  // implied list items and bodies write nothing
  }
}

short KelpEncoder::PopKelpState() {
  if (stateStack == nullptr) return kelpErrMemory;
  const KelpStateEnum s = stateStack->PopState();
  if (s == kelpStateFrameset) return kelpErrFramesWithoutNoframes;
  if (s == kelpStateInvalid) return kelpErrGeneric;

  if (SM::kelpEndTagDelimited(s)) StoreDataChar(kelp::format::kElementEnd);

  short result = 0;
  switch (SM::priority(s)) {
    case kelpPriorityAlignBlock:
    case kelpPriorityDivision: {
      const KelpAlignEnum restored = PopAlignStack();
      CTag* record = nullptr;
      if (restored != emittedAlign) {
        record = new (std::nothrow)
            CAlignTag(kelpHtmlTagNone, kelpTagParagraph, this, restored);
        if (record == nullptr) return kelpErrMemory;
      }
      currentAlign = restored;
      emittedAlign = restored;
      DeleteLastWhitespaceChar();
      if (s == kelpStateCenter) StoreTextChar(kLineBreak, 1);
      if (s == kelpStateDivision) StoreTextChar(kParagraphBreak, 1);
      textFlags.dropLeadingSpace = 1;
      // The alignment record starts with a paragraph break, which replaces
      // the line break just written.
      if (record != nullptr) result = PackOwnRecord(record);
      break;
    }
    case kelpPriorityFont: {
      const FontStateType closed = *GetCurrentFontState();
      const FontStateType restored = *PopFontStack();
      if (restored.sizeDiff != closed.sizeDiff) {
        // The base size plus the restored difference as an 8-bit sum,
        // limited like every size written.
        const auto size = static_cast<unsigned char>(KelpLimitFontSize(
            static_cast<int8_t>(baseFontSize + restored.sizeDiff)));
        result = PackOwnRecord(new (std::nothrow) CFontSizeTag(
            kelpHtmlTagNone, kelpTagFontSize, this, size));
        if (result < 0) return result;
      }
      if (!(restored.color == closed.color)) {
        result = PackOwnRecord(new (std::nothrow) CTextColorTag(
            kelpHtmlTagNone, kelpTagTextColor, this, restored.color));
      }
      textFlags.dropLeadingSpace = 0;
      break;
    }
    case kelpPriorityPhrase:
    case kelpPriorityQuote:
    case kelpPriorityAnchor:
      textFlags.dropLeadingSpace = 0;
      break;
    case kelpPriorityPreformatted:
      StoreTextChar(kParagraphBreak, 1);
      textFlags.dropLeadingSpace = 1;
      break;
    default:
      DeleteLastWhitespaceChar();
      textFlags.dropLeadingSpace = 1;
      break;
  }
  return result < 0 ? result : 0;
}

short KelpEncoder::ReadyStackForState(KelpStateEnum state, _HTMLTag tag) {
  if (stateStack == nullptr) return kelpErrMemory;
  const int d = stateStack->GetTagValidityDepth(tag, state);
  if (d < 0) return 1;

  const KelpPriorityEnum rank = SM::priority(state);
  if (IsInlinePriority(rank)) {
    textFlags.dropLeadingSpace = 0;
  } else if (rank == kelpPriorityPreformatted) {
    DeleteLastWhitespaceChar();
    textFlags.dropLeadingSpace = 0;
  } else {
    DeleteLastWhitespaceChar();
    textFlags.dropLeadingSpace = 1;
  }

  while (stateStack->GetDepth() > d) {
    const short r = PopKelpState();
    if (r < 0) return r;
  }
  while (stateStack->GetDepth() >= 0 &&
         stateStack->GetTopState() == kelpStateContent) {
    const short r = PopKelpState();
    if (r < 0) return r;
  }

  unsigned char again = 0;
  do {
    PushOrPopEnum action = pushOrPopChange;
    const KelpStateEnum top = stateStack->GetTopState();
    const KelpStateEnum next =
        SM::KelpStateMachineNextState(top, state, &again, &action);
    short r = 0;
    switch (action) {
      case pushOrPopChange:
        // After a HEAD the bottom state stays below a body (not below a
        // frameset), so that text after the body's end opens a new body
        // instead of being lost.
        if (top == kelpStateHtmlAfterHead && next == kelpStateContent &&
            state != kelpStateFrameset) {
          r = stateStack->PushState(next);
        } else {
          stateStack->ChangeTopState(next);
        }
        break;
      case pushOrPopPush:
        if (!HasRoomFor(*stateStack, next)) {
          // A silent list item changes nothing but the depth and is left
          // out; an implied element with a record of its own drops the tag.
          if (next == kelpStateListItem) break;
          return 1;
        }
        r = PushKelpState(next);
        break;
      case pushOrPopPop:
        r = PopKelpState();
        break;
    }
    if (r < 0) return r;
  } while (again);
  return 0;
}

short KelpEncoder::HandleKelpTag(CTag* tag, char* attrs, _HTMLTag htmlTag) {
  if (tag == nullptr) return kelpErrMemory;
  const KelpStateEnum first = tag->GetFirstKelpState(attrs);
  if (!tag->CheckValidity(attrs)) {
    if (!localFileMode) return 0;
    if (!PrvForgiving()) return kelpErrBadHtmlTag;
    // Dropped as outside local file mode, and told to the host once: in the
    // main pass, not in the title pre-scan that reads the tag first.
    if (stateStack->GetStateAt(0) != kelpStateTitleScan) {
      PrvReportProblem(kelpProblemTagDropped, KelpHtmlTagName(htmlTag), "", lineNumber);
    }
    return 0;
  }
  if (first == kelpStateNone) return kTagWithoutState;

  const short ready = ReadyStackForState(first, htmlTag);
  if (ready < 0 || ready == 1) return ready;

  // An element that cannot be pushed because the stack is full is dropped
  // like a tag that is not accepted where it stands: its content stays in
  // the page, and the page is not failed for markup nested hundreds deep.
  const bool opensElement =
      first != kelpStateEmptyElement && first != kelpStateContent;
  if (opensElement && !HasRoomFor(*stateStack, first)) return 1;

  if (first == kelpStateIgnoredContent) ignoredContentTag = htmlTag;

  switch (first) {
    case kelpStateDivision:
    case kelpStateParagraph:
    case kelpStateCenter: {
      const KelpAlignEnum align = first == kelpStateCenter
                                      ? kelpAlignCenter
                                      : tag->AlignOr(currentAlign);
      currentAlign = align;
      emittedAlign = align;
      PushAlignStack(align);
      break;
    }
    case kelpStatePlainText:
    case kelpStatePreformatted:
      StoreTextChar(kParagraphBreak, 1);
      break;
    case kelpStateBig:
      PushFontStack(static_cast<signed char>(GetCurrentFontDiff() + 1));
      break;
    case kelpStateSmall:
      PushFontStack(static_cast<signed char>(GetCurrentFontDiff() - 1));
      break;
    default:
      break;
  }

  const short r = tag->PackData(attrs);
  if (r < 0) return r;
  if (!opensElement) return r;
  return stateStack->PushState(first);
}

short KelpEncoder::DoEndTag(_HTMLTag tag) {
  if (stateStack == nullptr) return kelpErrMemory;
  // Inside ignored content only its own end tag closes anything: a
  // "</body>" in the text of a script is part of the script.
  if (stateStack->GetTopState() == kelpStateIgnoredContent) {
    return tag == ignoredContentTag ? PopKelpState() : 1;
  }
  int d = stateStack->GetEndTagValidityDepth(tag);

  if (d < 0) {
    if (tag != P) return 1;
    // A stray </p> closes what lies above the place a new P would take.
    const int pd = stateStack->GetTagValidityDepth(P, kelpStateParagraph);
    if (pd < 0) return 1;
    d = pd + 1;
  }

  const KelpPriorityEnum rank =
      SM::priority(SM::htmlToFirstKelpState(tag));
  if (rank != kelpPriorityFont && rank != kelpPriorityPhrase &&
      rank != kelpPriorityAnchor) {
    DeleteLastWhitespaceChar();
  }
  textFlags.dropLeadingSpace = 1;

  short result = 0;
  while (stateStack->GetDepth() >= d) {
    result = PopKelpState();
    if (result < 0) return result;
  }
  while (stateStack->GetDepth() >= 0 &&
         stateStack->GetTopState() == kelpStateContent) {
    result = PopKelpState();
    if (result < 0) return result;
  }

  if (tag == P) StoreTextChar(kParagraphBreak, 1);
  if (stateStack->GetDepth() < 0) endOfSource = 1;
  return result;
}
