// Every allocation the library makes goes through these calls, so that an
// allocation failure can be simulated at any point in a test build and every
// failure path is reported as kelpErrMemory instead of crashing.
#pragma once

#include <cstddef>
#include <new>

// Allocates size bytes (at least one), or returns null on failure.
void* KelpMalloc(size_t size);
// Allocates count * size zeroed bytes, or returns null on failure or overflow.
void* KelpCalloc(size_t count, size_t size);
// Releases memory from KelpMalloc/KelpCalloc/KelpStrDup. Null is allowed.
void KelpFree(void* p);
// Copies a NUL-terminated string; a null source gives null. Caller frees.
char* KelpStrDup(const char* s);
// Copies length bytes and appends a NUL. Caller frees.
char* KelpStrNDup(const char* s, size_t length);

// Allocations that have failed on the calling thread so far (injected or
// real), so that a caller of code that reports only "failed" can tell a
// memory failure from the others.
size_t KelpAllocFailures();

// Allocations that have failed on the calling thread so far (injected or
// real), so that a caller of code that reports only "failed" can tell a
// memory failure from the others.
size_t KelpAllocFailures();

// Test hook: when n > 0 the n-th allocation from now on the calling thread
// fails (and only that one). 0 disables. Returns the number of allocations
// the thread made since its last call, so a test can learn how many a run
// needs.
size_t KelpSetAllocFailAt(size_t n);

// Base for the library's heap objects: `new (std::nothrow) T` goes through
// KelpMalloc and yields null on failure; nothing ever throws.
struct KelpHeapObject {
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return KelpMalloc(size);
  }
  static void operator delete(void* p) noexcept { KelpFree(p); }
  // Plain new is not used in the library; it is declared so that a mistaken
  // use fails to link rather than throwing.
  static void* operator new(size_t size) = delete;
};
