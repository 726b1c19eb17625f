// Helpers shared by the fuzz programs: a check that aborts with a message
// (so libFuzzer records the input as a crash) and exactly sized heap copies,
// so that AddressSanitizer sees any read or write one byte past a buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) {                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #cond);                                                \
      std::abort();                                                       \
    }                                                                     \
  } while (0)

namespace kelp::fuzz {

// A heap block of exactly `size` bytes (a distinct pointer even for 0).
class ExactBuffer {
 public:
  explicit ExactBuffer(size_t size)
      : size_(size), data_(static_cast<uint8_t*>(std::malloc(size ? size : 1))) {
    if (data_ == nullptr) std::abort();
  }
  ExactBuffer(const uint8_t* bytes, size_t size) : ExactBuffer(size) {
    if (size != 0) std::memcpy(data_, bytes, size);
  }
  ~ExactBuffer() { std::free(data_); }
  ExactBuffer(const ExactBuffer&) = delete;
  ExactBuffer& operator=(const ExactBuffer&) = delete;

  uint8_t* data() { return data_; }
  char* chars() { return reinterpret_cast<char*>(data_); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  uint8_t* data_;
};

}  // namespace kelp::fuzz
