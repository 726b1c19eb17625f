// The base URL members: baseServer and basePath, owned strings that are
// never null after construction.
#include <cstring>

#include "frame/KelpEncoder.h"

namespace {
short ReplaceString(char*& member, const char* value) {
  if (value == nullptr) return kelpErrInternalEncoder;
  char* copy = KelpStrDup(value);
  if (copy == nullptr) return kelpErrMemory;
  KelpFree(member);
  member = copy;
  return kelpErrNone;
}

int Length(const char* s) { return s != nullptr ? static_cast<int>(std::strlen(s)) : 0; }

void Copy(char* dest, const char* s) {
  if (dest == nullptr) return;
  std::strcpy(dest, s != nullptr ? s : "");
}
}  // namespace

short KelpEncoder::SetBasePath(char* path) { return ReplaceString(basePath, path); }
short KelpEncoder::SetBaseServer(char* server) { return ReplaceString(baseServer, server); }
int KelpEncoder::GetBasePathLen() const { return Length(basePath); }
int KelpEncoder::GetBaseServerLen() const { return Length(baseServer); }
void KelpEncoder::CopyBasePath(char* dest) const { Copy(dest, basePath); }
void KelpEncoder::CopyBaseServer(char* dest) const { Copy(dest, baseServer); }
