// Resources held in memory, named as the files of a folder would be.
#include <utility>

#include "KelpEncoder/Site.h"
#include "site/HostCallback.h"
#include "site/SiteResolver.h"

namespace kelp {

// Entries are keyed by the folded path, so adding a path that folds to an existing key replaces
// that entry. An empty type is looked up from the name; a name with no known type keeps an empty
// type, which Judge and Read treat as not servable.
void MemorySource::Add(const std::string& path, std::vector<uint8_t> bytes,
                       std::string contentType) {
  if (contentType.empty()) {
    const char* type = ContentTypeForName(path);
    contentType = type != nullptr ? type : "";
  }
  entries_.insert_or_assign(FoldedName(path),
                            Entry{path, std::move(contentType), std::move(bytes)});
}

void MemorySource::Add(const std::string& path, const std::string& text,
                       std::string contentType) {
  Add(path, std::vector<uint8_t>(text.begin(), text.end()), std::move(contentType));
}

// Takes a library name, turns it back into a site-relative path and folds it, matching how Add
// keys its entries.
const MemorySource::Entry* MemorySource::Find(const std::string& name) const {
  const auto it = entries_.find(FoldedName(SiteResolver::RelativeOfLibraryName(name)));
  return it == entries_.end() ? nullptr : &it->second;
}

// Unlike Find, this takes start as a plain path. The name handed back is the library form of the
// stored path.
bool MemorySource::Start(const std::string& start, std::string* name,
                         std::string* error) {
  const auto it = entries_.find(FoldedName(start));
  if (it == entries_.end()) {
    *error = "cannot find start file " + start;
    return false;
  }
  *name = SiteResolver::LibraryName(it->second.path);
  return true;
}

void MemorySource::Judge(const SiteQuestion& q, SiteAnswer* answer) {
  const Entry* entry = Find(q.target);
  if (entry == nullptr) {
    // An empty relative part means the target lies outside the site, rather than being a missing
    // file inside it.
    const bool inside = !SiteResolver::RelativeOfLibraryName(q.target).empty();
    answer->why = inside ? "no such file" : "not a file of the site";
    answer->detail = q.target + (inside ? ": no such resource"
                                        : ": only resources of the site are followed");
    return;
  }
  if (entry->contentType.empty()) {
    answer->why = "not a page, text or image";
    answer->detail = entry->path + ": " + answer->why;
    return;
  }
  // Only a found entry with a type sets resource; the failure branches above set why and detail
  // instead.
  answer->resource = entry->path;
}

bool MemorySource::Read(const std::string& name, SuppliedResource* out,
                        std::string* error) {
  const Entry* entry = Find(name);
  if (entry == nullptr || entry->contentType.empty()) {
    *error = ShownTarget(name) + ": no such resource";
    return false;
  }
  // The stored path serves as the shown, where and relative names alike. The bytes are copied, so
  // the entry stays usable for later reads.
  out->shown = out->where = out->relative = entry->path;
  out->contentType = entry->contentType;
  out->bytes = entry->bytes;
  return true;
}

}  // namespace kelp
