// Bounded bit writer and reader shared by the page and bitmap formats.
// Bits are packed most significant first: the first bit of a stream is bit 7
// of its first byte. A value of n bits is written from its bit n-1 down to
// bit 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelp5bit {

// Writes bits into dst[0, capacity). Never writes past capacity: once a byte
// does not fit, the writer only records the overflow and drops later bits.
class BitWriter {
 public:
  BitWriter(uint8_t* dst, size_t capacity) : dst_(dst), capacity_(capacity) {}

  // Appends the low n bits of value, 0 <= n <= 32.
  void Put(uint32_t value, int n) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (value & (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1)));
    pending_ += n;
    while (pending_ >= 8) {
      pending_ -= 8;
      Emit(static_cast<uint8_t>(acc_ >> pending_));
    }
  }

  // Number of bits written so far (including pending ones).
  uint64_t BitCount() const { return uint64_t{size_} * 8 + pending_; }

  // Pads the last byte with zero bits. Returns false if anything was
  // dropped for want of room; otherwise *size is the byte count written.
  bool Finish(size_t* size) {
    if (pending_ > 0) {
      Emit(static_cast<uint8_t>(acc_ << (8 - pending_)));
      pending_ = 0;
    }
    if (overflow_) return false;
    *size = size_;
    return true;
  }

  bool Overflowed() const { return overflow_; }

 private:
  void Emit(uint8_t byte) {
    if (size_ < capacity_) {
      dst_[size_++] = byte;
    } else {
      overflow_ = true;
    }
  }

  uint8_t* dst_;
  size_t capacity_;
  size_t size_ = 0;
  uint64_t acc_ = 0;
  int pending_ = 0;
  bool overflow_ = false;
};

// Reads bits from src[0, size). Reading past the end yields zero bits and
// marks the reader as failed; callers check Failed() before trusting a
// result.
class BitReader {
 public:
  BitReader(const uint8_t* src, size_t size) : src_(src), size_(size) {}

  // Reads n bits, 0 <= n <= 32, most significant first.
  uint32_t Get(int n) {
    if (n == 0) return 0;
    Refill(n);
    if (avail_ < n) {
      failed_ = true;
      avail_ = 0;
      acc_ = 0;
      return 0;
    }
    avail_ -= n;
    const uint32_t value = static_cast<uint32_t>(acc_ >> avail_) &
                           (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1));
    return value;
  }

  uint32_t GetBit() { return Get(1); }

  // Up to n bits (n <= 32) without consuming them; missing bits past the end
  // read as zero. *available receives how many of them are real.
  uint32_t Peek(int n, int* available) {
    Refill(n);
    *available = avail_ < n ? avail_ : n;
    const uint64_t window =
        avail_ >= n ? acc_ >> (avail_ - n) : acc_ << (n - avail_);
    return static_cast<uint32_t>(window) &
           (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1));
  }

  // Consumes n bits known to be available (after Peek).
  void Skip(int n) { avail_ -= n; }

  bool Failed() const { return failed_; }

  // True when every byte was consumed and the unread bits of the last byte
  // (the padding) are zero: a well-formed stream ends exactly so.
  bool AtCleanEnd() const {
    if (failed_ || pos_ != size_ || avail_ >= 8) return false;
    return (acc_ & ((uint64_t{1} << avail_) - 1)) == 0;
  }

 private:
  void Refill(int n) {
    while (avail_ < n && avail_ <= 56 && pos_ < size_) {
      acc_ = (acc_ << 8) | src_[pos_++];
      avail_ += 8;
    }
  }

  const uint8_t* src_;
  size_t size_;
  size_t pos_ = 0;
  uint64_t acc_ = 0;
  int avail_ = 0;
  bool failed_ = false;
};

}  // namespace kelp5bit
