// The host callback the encoder library calls while it encodes a page, and
// the state it keeps for the `kelp` build.
//
// Command 0 (does this file exist?) is answered from the site resolver, and
// only in local file mode: a file counts as existing when it is a regular
// file inside the site root of a kind kelp can supply. A name that is
// ambiguous without regard to case makes the callback fail (the library
// then reports "Internal application error."), with the reason kept in
// `problem`. Commands 1 to 3 are recorded as notes of the current page.
#pragma once

#include <string>
#include <vector>

#include "frame/KelpTypes.h"
#include "host/SiteResolver.h"
#include "klb/KlbFile.h"

namespace kelp {

struct HostContext {
  SiteResolver* resolver = nullptr;
  bool localMode = true;
  // Notes of the page being encoded (commands 1, 2, 3).
  std::vector<klb::KlbNote> notes;
  // Why the last existence question was answered "no" or failed, with the
  // name asked about; empty when it was answered "yes".
  std::string problem;
};

// Content type kelp supplies for a file name, by its extension: text/html,
// text/plain, image/gif, image/jpeg, or "image/png" (converted before it is
// supplied); null for any other kind.
const char* ContentTypeForName(const std::string& name);

// The callback. userData must be the HostContext.
unsigned long KelpHostCallbackFn(char* resourceName, void* userData,
                                 KelpCBCmdEnum command, void* p1, void* p2,
                                 unsigned long* p3);

}  // namespace kelp
