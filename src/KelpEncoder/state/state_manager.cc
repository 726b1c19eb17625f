// CKelpStateManager: queries over the constant state tables and the
// transition step that opens implied elements.
#include "state/CKelpStateManager.h"

#include "state/StateTables.h"

namespace {

bool IsContentState(KelpStateEnum state) { return state >= kelpStateContent; }

// A content state other than ignored content: these open implied bodies
// and implied list items.
bool IsVisibleContent(KelpStateEnum state) {
  return IsContentState(state) && state != kelpStateIgnoredContent;
}

}  // namespace

KelpStateEnum CKelpStateManager::KelpStateMachineNextState(
    KelpStateEnum top, KelpStateEnum wanted, unsigned char* again,
    PushOrPopEnum* action) {
  // Rule 1: content arriving in the document's bottom state implies a body.
  if ((top == kelpStateHtml || top == kelpStateHtmlAfterHead ||
       top == kelpStateContent) &&
      IsVisibleContent(wanted)) {
    if (top != kelpStateContent) {
      *again = 1;
      *action = pushOrPopChange;
      return kelpStateContent;
    }
    if (*again) {
      *again = 0;
      *action = pushOrPopPush;
      return kelpStateBody;
    }
  }

  // Rule 2: structural tags accepted by the top state (or reached through
  // an earlier step of this loop).
  if ((acceptStateSpecial(top, wanted) || *again) &&
      wanted >= kelpStateTitle && wanted <= kelpStateTableCell) {
    switch (wanted) {
      case kelpStateTitle:
      case kelpStateBody:
      case kelpStateFrameset:
      case kelpStateReserved8:
        *again = 0;
        *action = pushOrPopChange;
        return kelpStateContent;
      case kelpStateHead:
        *again = 0;
        *action = pushOrPopChange;
        return kelpStateHtmlAfterHead;
      case kelpStateDefinitionData:
        if (top == kelpStateDefListAfterTerm) {
          *again = 0;
          *action = pushOrPopChange;
          return kelpStateDefList;
        }
        if (top != kelpStateDefList) {
          *action = pushOrPopPop;
          return top;
        }
        if (*again) {
          *again = 0;
          *action = pushOrPopChange;
          return kelpStateDefList;
        }
        *again = 1;  // a definition that follows no term: imply a term
        *action = pushOrPopPush;
        return kelpStateDefinitionTerm;
      case kelpStateDefinitionTerm:
        if (top == kelpStateDefList) {
          *again = 0;
          *action = pushOrPopChange;
          return kelpStateDefListAfterTerm;
        }
        if (top != kelpStateDefListAfterTerm) {
          *action = pushOrPopPop;
          return top;
        }
        if (*again) {
          *again = 0;
          *action = pushOrPopChange;
          return kelpStateDefListAfterTerm;
        }
        *again = 1;  // two terms in a row: imply a definition between them
        *action = pushOrPopPush;
        return kelpStateDefinitionData;
      case kelpStateCaption:
        *again = 0;
        *action = pushOrPopChange;
        return kelpStateTableRows;
      case kelpStateTableRow:
        if (top == kelpStateTable) {
          *again = 0;
          *action = pushOrPopChange;
          return kelpStateTableRows;
        }
        break;
      case kelpStateTableCell:
        if (top == kelpStateTable) {
          *again = 1;
          *action = pushOrPopChange;
          return kelpStateTableRows;
        }
        if (top == kelpStateTableRows) {
          *again = 0;  // a cell outside a row: imply the row
          *action = pushOrPopPush;
          return kelpStateTableRow;
        }
        break;
      default:
        break;
    }
  }

  // Rule 3: content directly inside a list implies a (silent) list item.
  if (priority(top) == kelpPriorityList && top != kelpStateDefList &&
      top != kelpStateDefListAfterTerm && IsVisibleContent(wanted)) {
    *again = 0;
    *action = pushOrPopPush;
    return kelpStateListItem;
  }
  *again = 0;
  *action = pushOrPopChange;
  return top;
}
