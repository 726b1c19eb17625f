// The growing output buffer of the resource being encoded and the
// big-endian record writers.
#include <cstring>

#include "frame/KelpEncoder.h"
#include "frame/OutputBuffer.h"

uint32_t KelpStartingCapacity(uint64_t sourceLength) {
  constexpr uint64_t kPerByte = 2;
  constexpr uint64_t kFrame = 16;
  if (sourceLength > (UINT32_MAX - 1 - kFrame) / kPerByte) return 0;
  return static_cast<uint32_t>(kPerByte * sourceLength + kFrame);
}

unsigned char KelpEncoder::CheckAndResizeStorage(unsigned long extra) {
  const uint64_t capacity = output.capacity;
  const uint64_t length = output.length;
  uint64_t newCapacity;
  if (static_cast<int64_t>(length) < static_cast<int64_t>(capacity) - 1024) {
    if (extra == 0) return 1;
    newCapacity = capacity + extra + 1024;
  } else if (extra != 0) {
    newCapacity = capacity + extra + 1024;
  } else {
    newCapacity = capacity + (capacity + 1) / 2;
  }
  // The block and every offset into it are 32-bit.
  if (newCapacity > UINT32_MAX) return 0;
  auto* grown = static_cast<uint8_t*>(KelpMalloc(newCapacity));
  if (grown == nullptr) return 0;
  if (output.buffer != nullptr && length > 0) {
    std::memcpy(grown, output.buffer, length);
  }
  KelpFree(output.buffer);
  output.buffer = grown;
  output.capacity = static_cast<uint32_t>(newCapacity);
  return 1;
}

bool KelpEncoder::PrvEnsureOutputRoom(uint32_t needed) {
  while (static_cast<uint64_t>(output.length) + needed > output.capacity) {
    // Growth by half cannot grow a buffer of 0 or 1 bytes, and a request
    // beyond the 1024-byte headroom asks for its own size.
    unsigned long extra = (output.capacity < 2 || needed > 1024) ? needed : 0;
    if (!CheckAndResizeStorage(extra)) {
      allocationFailed = 1;
      return false;
    }
  }
  return true;
}

void KelpEncoder::PrvStoreDataCharSlow(unsigned char c) {
  if (!PrvEnsureOutputRoom(1)) return;
  output.buffer[output.length++] = c;
}

void KelpEncoder::StoreDataUInt32(unsigned long v) {
  StoreDataChar(static_cast<unsigned char>((v >> 24) & 0xFF));
  StoreDataChar(static_cast<unsigned char>((v >> 16) & 0xFF));
  StoreDataChar(static_cast<unsigned char>((v >> 8) & 0xFF));
  StoreDataChar(static_cast<unsigned char>(v & 0xFF));
}
