// Resources read from the site's folder.
#include "site/DiskSource.h"

#include "site/HostCallback.h"
#include "site/OutputFile.h"

namespace kelp {

// Delegates to JudgeOnDisk, so this source accepts and refuses exactly the targets the on-disk
// rules do, and records depth and case clashes in ctx as they do.
void DiskSource::Judge(HostContext* ctx, const std::string& target,
                       std::string* why, std::string* detail) {
  JudgeOnDisk(ctx, target, why, detail);
}

bool DiskSource::Read(const std::string& name, SuppliedResource* out,
                      std::string* error) {
  // An empty url_ means local file mode: the name is looked up under the site folder; otherwise it
  // is resolved against url_.
  const bool local = url_.empty();
  const FindResult found = local ? resolver_->FindLocal(name)
                                 : resolver_->FindUrl(name, url_);
  if (found.status != FindStatus::kFound) {
    *error = (local ? ShownTarget(name) : name) + ": " + found.detail;
    return false;
  }
  out->where = userPath_(found.relative);
  const char* type = ContentTypeForName(found.relative);
  if (type == nullptr) {
    *error = out->where +
             ": kelp supplies only .html, .htm, .txt, .gif, .jpg, .jpeg, "
             ".png, .svg and .webp files";
    return false;
  }
  // Messages and the shown name use the site-relative path for local lookups, but the name as
  // given for URL lookups.
  out->shown = local ? found.relative : name;
  out->relative = found.relative;
  out->contentType = type;
  // The read is capped at kMaxResourceBytes, and its outcome is the result.
  return ReadInputFile(found.path, output_, kMaxResourceBytes, &out->bytes, error);
}

}  // namespace kelp
