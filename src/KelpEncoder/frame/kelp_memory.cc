#include "frame/KelpMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Counters are atomic only so that concurrent encoders in one process (each
// used by one thread) do not race on them; the hook itself is a test aid.
std::atomic<size_t> allocationCount{0};
std::atomic<size_t> failAt{0};

bool ShouldFail() {
  size_t n = ++allocationCount;
  size_t target = failAt.load(std::memory_order_relaxed);
  return target != 0 && n == target;
}
}  // namespace

void* KelpMalloc(size_t size) {
  if (ShouldFail()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* KelpCalloc(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) {
    return nullptr;
  }
  if (ShouldFail()) return nullptr;
  size_t total = count * size;
  return std::calloc(total == 0 ? 1 : total, 1);
}

void KelpFree(void* p) { std::free(p); }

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
  size_t made = allocationCount.exchange(0);
  failAt.store(n);
  return made;
}
