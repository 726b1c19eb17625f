// A host's source answering the host callback.
#include "site/SourceAdapter.h"

#include "site/HostCallback.h"

namespace kelp {

void SourceAdapter::Judge(HostContext* ctx, const std::string& target,
                          std::string* why, std::string* detail) {
  const std::string key = FoldedName(target);
  // A name whose folded key is a virtual page returns before the source is asked, and why and
  // detail are left untouched.
  if (ctx->virtualPages.count(key) != 0) return;
  SiteAnswer answer;
  source_->Judge({target, ctx->currentPage}, &answer);
  *why = answer.why;
  *detail = answer.detail;
  if (answer.stop) {
    ctx->fatal = answer.detail.empty() ? target + ": " + answer.why : answer.detail;
    // After a stop, why is always non-empty.
    if (why->empty()) *why = "stopped";
    return;
  }
  // A resource is recorded only when the source gave no reason.
  if (why->empty() && !answer.resource.empty()) {
    NoteFileForKey(ctx, key, answer.resource);
  }
}

}  // namespace kelp
