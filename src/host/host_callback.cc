// Answers the library's questions and records what pages tell the host.
#include "host/HostCallback.h"

#include <cstring>

namespace kelp {

const char* ContentTypeForName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder name, so "v1.2/readme" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return nullptr;
  }
  std::string ext = name.substr(dot + 1);
  // Example: "img/Photo.JPG" yields "jpg" and so image/jpeg.
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "txt") return "text/plain";
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return nullptr;
}

unsigned long KelpHostCallbackFn(char* /*resourceName*/, void* userData,
                                 KelpCBCmdEnum command, void* p1, void* p2,
                                 unsigned long* /*p3*/) {
  auto* ctx = static_cast<HostContext*>(userData);
  // Returns 1 for a missing context, missing arguments to the file check, an ambiguous name or an
  // unknown command, and 0 otherwise; whether a file exists is reported through p2, not through
  // the return value.
  if (ctx == nullptr) return 1;
  switch (command) {
    case kelpCBCmdFileExists: {
      if (p1 == nullptr || p2 == nullptr) return 1;
      // The answer is set to absent first, so every early return reports the file as missing.
      auto* exists = static_cast<unsigned long*>(p2);
      *exists = 0;
      const std::string target = static_cast<const char*>(p1);
      if (!ctx->localMode || ctx->resolver == nullptr) {
        ctx->problem = target + ": not looked up outside local file mode";
        return 0;
      }
      const FindResult found = ctx->resolver->FindLocal(target);
      // An ambiguous match is the only lookup result reported as a failed call; a plain miss
      // leaves the file absent, with the reason in problem.
      if (found.status == FindStatus::kAmbiguous) {
        ctx->problem = found.detail;
        return 1;
      }
      if (found.status != FindStatus::kFound) {
        ctx->problem = found.detail;
        return 0;
      }
      if (ContentTypeForName(found.relative) == nullptr) {
        ctx->problem = found.relative +
                       ": kelp includes only .html, .htm, .txt, .gif, .jpg, "
                       ".jpeg and .png files";
        return 0;
      }
      // Cleared on success so that a reason from an earlier lookup is not left behind.
      ctx->problem.clear();
      *exists = 1;
      return 0;
    }
    case kelpCBCmdHttpEquiv:
      if (p1 != nullptr) ctx->notes.push_back({1, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdPlatformState:
      if (p1 != nullptr) {
        // p1 is read as a single byte, and any non-zero value records TRUE.
        const bool on = *static_cast<const unsigned char*>(p1) != 0;
        ctx->notes.push_back({2, on ? "TRUE" : "FALSE"});
      }
      return 0;
    case kelpCBCmdRedirect:
      if (p1 != nullptr) ctx->notes.push_back({3, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdProblem:
      return 0;
  }
  return 1;
}

}  // namespace kelp
