// Where `kelp build` takes a site's resources from: files under a site
// root, or a web server through the fetcher. The build loop and the host
// callback ask a source two things, whatever it is: may the library have
// this name (Judge), and what are its bytes (Read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelp {

struct HostContext;

// The most bytes kelp reads for one resource.
inline constexpr size_t kMaxResourceBytes = 64u << 20;

// One resource as a source supplies it, before kelp converts it.
struct SuppliedResource {
  std::string shown;        // the name the user knows it by
  std::string where;        // how messages name it
  std::string relative;     // on disk: its path inside the root; else ""
  std::string contentType;  // text/html, text/plain, image/...
  std::string charset;      // declared beside the bytes; "" when none
  std::string prefix;       // put in front of a page once it is converted
  std::vector<uint8_t> bytes;
};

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
