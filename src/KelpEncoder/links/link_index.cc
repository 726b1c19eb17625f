// Open-addressing record index of the internal link list.
#include "links/LinkIndex.h"

#include "frame/KelpMemory.h"

LinkIndex::~LinkIndex() { KelpFree(slots_); }

// Smallest power of two, at least 16, that is no less than twice the records: 20 records want 40,
// so 64 slots. The power of two lets mask_ = slots - 1 pick a slot.
uint32_t LinkIndex::SlotsFor(int32_t records) {
  uint32_t slots = 16;
  const uint64_t wanted = records > 0 ? 2 * static_cast<uint64_t>(records) : 0;
  while (slots < wanted) slots *= 2;
  return slots;
}

bool LinkIndex::Reset(uint32_t slots) {
  auto* fresh = static_cast<Slot*>(KelpMalloc(sizeof(Slot) * slots));
  if (fresh == nullptr) return false;
  for (uint32_t i = 0; i < slots; ++i) fresh[i] = Slot{-1, 0};
  KelpFree(slots_);
  slots_ = fresh;
  mask_ = slots - 1;
  used_ = 0;
  return true;
}

void LinkIndex::Take(LinkIndex& other) {
  if (&other == this) return;
  KelpFree(slots_);
  slots_ = other.slots_;
  mask_ = other.mask_;
  used_ = other.used_;
  other.slots_ = nullptr;
  other.mask_ = 0;
  other.used_ = 0;
}

// Refuses once half the slots are in use, so the linear probe below always reaches an empty slot,
// marked by record -1.
bool LinkIndex::Insert(uint32_t hash, int32_t record) {
  if (slots_ == nullptr || record < 0 || used_ >= (mask_ + 1) / 2) return false;
  uint32_t i = hash & mask_;
  while (slots_[i].record >= 0) i = (i + 1) & mask_;
  slots_[i] = Slot{record, hash};
  ++used_;
  return true;
}

uint32_t LinkIndex::HashNoCase(std::string_view text, uint32_t seed) {
  uint32_t hash = 2166136261u ^ (seed * 16777619u);
  for (char ch : text) {
    uint32_t c = static_cast<unsigned char>(ch);
    // Only 'A' to 'Z' give c - 'A' below 26, because lower bytes wrap to huge unsigned values; bit
    // 5 then lowers them, so 'Q' (0x51) becomes 'q' (0x71).
    c |= static_cast<uint32_t>(c - 'A' < 26u) << 5;  // ASCII letters to lower case
    hash = (hash ^ c) * 16777619u;
  }
  // Linear probing starts at the low bits: fold the high bits in.
  return hash ^ (hash >> 16);
}
