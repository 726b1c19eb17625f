// The base URL members: baseUrl.server and baseUrl.path, owned strings that
// are never null after construction.
#include <cstring>

#include "frame/KelpEncoder.h"

namespace {
// Copies the new value before freeing the old one, so a null value or a failed copy leaves the
// member holding its previous string and returns an error code instead.
short ReplaceString(char*& member, const char* value) {
  if (value == nullptr) return kelpErrInternalEncoder;
  char* copy = KelpStrDup(value);
  if (copy == nullptr) return kelpErrMemory;
  KelpFree(member);
  member = copy;
  return kelpErrNone;
}

int Length(const char* s) { return s != nullptr ? static_cast<int>(std::strlen(s)) : 0; }

// A null source copies as the empty string, so dest needs the matching Length plus one byte for
// the NUL, and always at least one byte.
void Copy(char* dest, const char* s) {
  if (dest == nullptr) return;
  std::strcpy(dest, s != nullptr ? s : "");
}
}  // namespace

short KelpEncoder::SetBasePath(char* path) { return ReplaceString(baseUrl.path, path); }
short KelpEncoder::SetBaseServer(char* server) { return ReplaceString(baseUrl.server, server); }
int KelpEncoder::GetBasePathLen() const { return Length(baseUrl.path); }
int KelpEncoder::GetBaseServerLen() const { return Length(baseUrl.server); }
void KelpEncoder::CopyBasePath(char* dest) const { Copy(dest, baseUrl.path); }
void KelpEncoder::CopyBaseServer(char* dest) const { Copy(dest, baseUrl.server); }
