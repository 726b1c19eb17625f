// A host's SiteSource as the build loop's ResourceSource: the parts of
// split pages exist whatever the source says, a "stop" answer stops the
// build, and the resource a name stands for is noted so that names that
// differ only in case are told apart.
#pragma once

#include <string>

#include "site/ResourceSource.h"

namespace kelp {

class SourceAdapter : public ResourceSource {
 public:
  // `source` must outlive the adapter.
  explicit SourceAdapter(SiteSource* source) : source_(source) {}

  void Judge(HostContext* ctx, const std::string& target, std::string* why,
             std::string* detail) override;
  bool Read(const std::string& name, SuppliedResource* out,
            std::string* error) override {
    return source_->Read(name, out, error);
  }
  void Release(const std::string& name) override { source_->Release(name); }

 private:
  SiteSource* source_;
};

}  // namespace kelp
