// Big-endian byte reading and writing for the KLB file and the Kelp markup
// stream.
//
// ByteCursor reads from a span it does not own. Every read checks the bytes
// left first; a read that does not fit returns false and leaves the cursor
// where it was, so no read ever passes the end of the input.
//
// ByteWriter appends to a std::vector it owns (host-side code only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelp::klb {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return pos_; }
  size_t left() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  // The byte at the cursor without consuming it; requires !AtEnd().
  uint8_t Peek() const { return bytes_[pos_]; }
  // The unread bytes, without consuming them.
  std::span<const uint8_t> Rest() const { return bytes_.subspan(pos_); }

  bool U8(uint8_t* out) {
    if (left() < 1) return false;
    *out = bytes_[pos_++];
    return true;
  }
  bool U16(uint16_t* out) {
    if (left() < 2) return false;
    *out = static_cast<uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t* out) {
    if (left() < 4) return false;
    *out = static_cast<uint32_t>(bytes_[pos_]) << 24 |
           static_cast<uint32_t>(bytes_[pos_ + 1]) << 16 |
           static_cast<uint32_t>(bytes_[pos_ + 2]) << 8 | bytes_[pos_ + 3];
    pos_ += 4;
    return true;
  }
  // n bytes as a span into the input.
  bool Bytes(size_t n, std::span<const uint8_t>* out) {
    if (left() < n) return false;
    *out = bytes_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    if (left() < n) return false;
    pos_ += n;
    return true;
  }
  // Text up to the next 0x00, which is consumed but not returned. False
  // when no 0x00 follows.
  bool ZText(std::string_view* out) {
    for (size_t i = pos_; i < bytes_.size(); ++i) {
      if (bytes_[i] == 0) {
        *out = View(pos_, i - pos_);
        pos_ = i + 1;
        return true;
      }
    }
    return false;
  }
  // A 16-bit length, then that many bytes.
  bool LenText(std::string_view* out) {
    const size_t start = pos_;
    uint16_t n;
    if (!U16(&n)) return false;
    if (left() < n) {
      pos_ = start;
      return false;
    }
    *out = View(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view View(size_t at, size_t n) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + at,
                            n);
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

class ByteWriter {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      out_.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  void Bytes(std::span<const uint8_t> b) {
    out_.insert(out_.end(), b.begin(), b.end());
  }
  // Requires text.size() <= 65535 (the caller checks).
  void LenText(std::string_view text) {
    U16(static_cast<uint16_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
  }
  // Overwrites 4 bytes at `at`, which must already be written.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out_[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
  }
  size_t size() const { return out_.size(); }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace kelp::klb
