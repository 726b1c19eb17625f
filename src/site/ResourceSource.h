// Where the site encoder takes a site's resources from, as the build loop
// and the host callback see it: files under a site root, or a host's
// SiteSource (adapted by SourceAdapter). They ask a source two things,
// whatever it is: may the library have this name (Judge), and what are its
// bytes (Read).
#pragma once

#include <string>

#include "KelpEncoder/Site.h"

namespace kelp {

struct HostContext;

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // Whether the library may have `target`, a name it asked about while
  // encoding ctx->currentPage: `why` stays empty when it may; else a short
  // reason (for the report) and `detail` (for an error message). A lookup
  // that must stop the build sets ctx->fatal.
  virtual void Judge(HostContext* ctx, const std::string& target,
                     std::string* why, std::string* detail) = 0;
  // The resource the library asked for under `name`. False with a message
  // when it cannot be had.
  virtual bool Read(const std::string& name, SuppliedResource* out,
                    std::string* error) = 0;
  // The build is done with the bytes of `name`.
  virtual void Release(const std::string& /*name*/) {}
};

}  // namespace kelp
