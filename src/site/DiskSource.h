// The files of a site under its root folder, as a resource source: what
// `kelp build START` and `kelp build --url URL --root DIR` read.
#pragma once

#include <functional>
#include <string>

#include "site/ResourceSource.h"
#include "site/SiteResolver.h"

namespace kelp {

class DiskSource : public ResourceSource {
 public:
  // `resolver` must be open and outlive the source. `url` is the start URL
  // in URL mode (names are URLs mapped to the root by their path), "" in
  // local file mode. `userPath` turns a path inside the root into the path
  // the user knows, for messages. `output` is the file the build writes,
  // which is never read as an input.
  DiskSource(SiteResolver* resolver, std::string url,
             std::function<std::string(const std::string&)> userPath,
             std::string output = "")
      : resolver_(resolver), url_(std::move(url)), userPath_(std::move(userPath)),
        output_(std::move(output)) {}

  // The host callback's answer from the resolver (JudgeOnDisk).
  void Judge(HostContext* ctx, const std::string& target, std::string* why,
             std::string* detail) override;
  // Finds the file of `name` and reads it whole; only the kinds kelp
  // supplies (by extension) are read.
  bool Read(const std::string& name, SuppliedResource* out,
            std::string* error) override;

 private:
  SiteResolver* resolver_;
  std::string url_;
  std::function<std::string(const std::string&)> userPath_;
  std::string output_;
};

}  // namespace kelp
