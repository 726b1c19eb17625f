// The two passes over an HTML page: a title pre-scan that writes only the
// page title, then the main pass. The main pass may suspend the page when an
// IMG needs the host to supply an image, and resumes on the next call.
#include <cstring>

#include "forms/FormList.h"
#include "frame/KelpEncoder.h"
#include "frame/OutputBuffer.h"
#include "links/LinkLists.h"
#include "state/CKelpStateStack.h"
#include "tags/CTag.h"

short KelpEncoder::PrvRunPass(bool mainPass, char** next) {
  while (!endOfSource && parseCursor != nullptr && sourceBuffer != nullptr &&
         parseCursor < sourceBuffer + sourceLength) {
    short result = ParseHTML(parseCursor);
    // A step in which memory ran out fails with a memory error, also when
    // the lost allocation made it report something else (a tag that looked
    // invalid without its attribute, a form that was never registered).
    if (allocationFailed) result = kelpErrMemory;
    if (result < 0) {
      *next = nullptr;
      return result;
    }
    if (!mainPass) continue;
    // Keep 1024 bytes of room for the next step (CheckAndResizeStorage
    // returns at once while there is more).
    if (static_cast<int64_t>(output.length) >=
            static_cast<int64_t>(output.capacity) - 1024 &&
        !CheckAndResizeStorage(0)) {
      return kelpErrMemory;
    }
    if (suspended.awaiting) {
      // Keep the unread rest of the source, terminating NUL included, and
      // ask the host for the image.
      uint32_t consumed = static_cast<uint32_t>(parseCursor - sourceBuffer);
      uint32_t remaining = sourceLength - consumed;
      char* rest = static_cast<char*>(KelpMalloc(remaining));
      if (rest == nullptr) return kelpErrMemory;
      std::memcpy(rest, parseCursor, remaining);
      KelpFree(suspended.source);
      suspended.source = rest;
      suspended.sourceLength = remaining;
      suspended.userData = currentUserData;
      suspended.lineNumber = lineNumber;
      KelpFree(sourceBuffer);
      sourceBuffer = nullptr;
      parseCursor = nullptr;
      *next = suspended.imageName;
      return 1;
    }
  }
  return 0;
}

short KelpEncoder::PrvEncodeHtmlPage(char* name, char* bytes,
                                     unsigned long length, char** next) {
  contentKind = kKelpStoredPage;
  if (suspended.resume) {
    suspended.resume = 0;
  } else {
    // The base is set from our own copy of the name: the host's string is
    // only read. In local file mode the copy is normalised (lower case,
    // forward slashes), registered in that form and kept as the resource's
    // name, as for text and image resources, so that filing finds the
    // record whatever slashes the host used.
    char* work = KelpStrDup(name != nullptr ? name : "");
    if (work == nullptr) return kelpErrMemory;
    if (localFileMode) {
      SetBaseUrlFromFilename(work);
    } else {
      SetBaseUrl(work);
    }
    if (baseUrl.failed) {
      KelpFree(work);
      return kelpErrMemory;
    }
    if (!PrvSetResourceName(work)) {
      KelpFree(work);
      return kelpErrMemory;
    }

    delete formList;
    formList = nullptr;
    delete externalList;
    externalList = nullptr;

    baseFontSize = 3;
    InitFontStack();
    InitAlignStack();
    currentAlign = kelpAlignLeft;
    emittedAlign = kelpAlignLeft;
    endOfSource = 0;

    const uint32_t capacity = KelpStartingCapacity(length);
    if (capacity == 0) {
      KelpFree(work);
      return kelpErrMemory;
    }
    output.buffer = static_cast<uint8_t*>(KelpMalloc(capacity));
    if (output.buffer == nullptr) {
      KelpFree(work);
      return kelpErrMemory;
    }
    output.capacity = capacity;

    short index = AddToInternalList(work, 0, kLinkKindPage, 0, 0);
    KelpFree(work);
    if (index < 0) return index;

    KelpFree(sourceBuffer);
    sourceBuffer = KelpStrNDup(bytes, length);
    if (sourceBuffer == nullptr) return kelpErrMemory;
    sourceLength = static_cast<uint32_t>(length + 1);
    parseCursor = sourceBuffer;

    // Title pre-scan: only TITLE is accepted; the title and its end byte
    // are all this pass writes.
    textFlags.dropLeadingSpace = 1;
    textFlags.atDocumentStart = 1;
    stateStack->InitStateStack(kelpStateTitleScan);
    short result = PrvRunPass(false, next);
    if (result < 0) return result;
    while (PopKelpState() != kelpErrGeneric) {
    }
    if (allocationFailed) return kelpErrMemory;

    lineNumber = 1;
    parseCursor = sourceBuffer;
    endOfSource = 0;
    stateStack->InitStateStack(kelpStateHtml);
    textFlags.dropLeadingSpace = 1;
    textFlags.atDocumentStart = 1;
  }

  short result = PrvRunPass(true, next);
  if (result != 0) return result;

  CTag* end = new (std::nothrow) CTag(kelpHtmlTagNone, kelpTagEndOfPage, this);
  if (end == nullptr) return kelpErrMemory;
  end->PackTag();
  delete end;
  KelpFree(sourceBuffer);
  sourceBuffer = nullptr;
  parseCursor = nullptr;
  return allocationFailed ? kelpErrMemory : 0;
}
