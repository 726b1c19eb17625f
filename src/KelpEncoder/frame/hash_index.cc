// Open-addressing record index of the internal link list.
#include "frame/HashIndex.h"

#include <cstring>

#include "frame/KelpMemory.h"

HashIndex::~HashIndex() { KelpFree(slots_); }

uint32_t HashIndex::SlotsFor(int32_t records) {
  uint32_t slots = 16;
  const uint64_t wanted = records > 0 ? 2 * static_cast<uint64_t>(records) : 0;
  while (slots < wanted) slots *= 2;
  return slots;
}

bool HashIndex::Reset(uint32_t slots) {
  auto* fresh = static_cast<Slot*>(KelpMalloc(sizeof(Slot) * slots));
  if (fresh == nullptr) return false;
  for (uint32_t i = 0; i < slots; ++i) fresh[i] = Slot{-1, 0};
  KelpFree(slots_);
  slots_ = fresh;
  mask_ = slots - 1;
  used_ = 0;
  return true;
}

void HashIndex::Take(HashIndex& other) {
  if (&other == this) return;
  KelpFree(slots_);
  slots_ = other.slots_;
  mask_ = other.mask_;
  used_ = other.used_;
  other.slots_ = nullptr;
  other.mask_ = 0;
  other.used_ = 0;
}

bool HashIndex::Insert(uint32_t hash, int32_t record) {
  if (slots_ == nullptr || record < 0 || used_ >= (mask_ + 1) / 2) return false;
  uint32_t i = hash & mask_;
  while (slots_[i].record >= 0) i = (i + 1) & mask_;
  slots_[i] = Slot{record, hash};
  ++used_;
  return true;
}

namespace {

// The eight bytes of v with ASCII capitals lowered; other bytes (those of
// 0x80 and above included) unchanged.
uint64_t LowerAscii8(uint64_t v) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kEach = 0x0101010101010101ull;
  const uint64_t low7 = v & ~kHigh;
  const uint64_t atLeastA = low7 + (0x80 - 'A') * kEach;    // high bit: >= 'A'
  const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kEach;  // high bit: > 'Z'
  const uint64_t capital = atLeastA & ~aboveZ & ~v & kHigh;
  return v | (capital >> 2);  // 0x80 >> 2 is the 0x20 case bit
}

}  // namespace

uint32_t HashIndex::HashNoCase(std::string_view text, uint32_t seed) {
  // Eight lowered bytes per step, each step mixed by a multiplication;
  // the length and the seed start the state.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t hash = (static_cast<uint64_t>(seed) << 32 | text.size()) * kMul;
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    hash = (hash ^ LowerAscii8(v)) * kMul;
    hash ^= hash >> 29;
  }
  if (left > 0) {
    uint64_t v = 0;
    for (size_t i = 0; i < left; ++i) {
      v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    hash = (hash ^ LowerAscii8(v)) * kMul;
    hash ^= hash >> 29;
  }
  // Linear probing starts at the low bits: fold the high bits in.
  hash *= kMul;
  return static_cast<uint32_t>(hash >> 32) ^ static_cast<uint32_t>(hash);
}
