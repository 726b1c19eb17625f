#include "kelpmem/KelpMemory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// The failure hook is a test aid. Its counters belong to the calling thread,
// so encoders used on different threads share nothing and an allocation
// costs no locked instruction.
thread_local size_t allocationCount = 0;
thread_local size_t failAt = 0;
thread_local size_t failures = 0;

bool ShouldFail() {
  size_t n = ++allocationCount;
  const bool fail = failAt != 0 && n == failAt;
  if (fail) ++failures;
  return fail;
}

void* Counted(void* p) {
  if (p == nullptr) ++failures;
  return p;
}
}  // namespace

void* KelpMalloc(size_t size) {
  if (ShouldFail()) return nullptr;
  return Counted(std::malloc(size == 0 ? 1 : size));
}

void* KelpCalloc(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) {
    return nullptr;
  }
  if (ShouldFail()) return nullptr;
  size_t total = count * size;
  return Counted(std::calloc(total == 0 ? 1 : total, 1));
}

void KelpFree(void* p) { std::free(p); }

size_t KelpAllocFailures() { return failures; }

char* KelpStrNDup(const char* s, size_t length) {
  if (s == nullptr) return nullptr;
  char* copy = static_cast<char*>(KelpMalloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, s, length);
  copy[length] = '\0';
  return copy;
}

char* KelpStrDup(const char* s) {
  if (s == nullptr) return nullptr;
  return KelpStrNDup(s, std::strlen(s));
}

size_t KelpSetAllocFailAt(size_t n) {
  size_t made = allocationCount;
  allocationCount = 0;
  failAt = n;
  return made;
}
