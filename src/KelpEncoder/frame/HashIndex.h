// HashIndex: an open-addressing hash table of record numbers, used by the
// internal link list (records by URL and by base name), the table's base
// names and each form's radio groups (by name), so that none scans every
// record.
//
// The table stores (hash, record) pairs and knows nothing of the records:
// the caller hashes its keys and decides equality while probing. Linear
// probing without deletion keeps the records of one key in the order in
// which they were inserted, so inserting records in index order makes the
// first match of a probe the lowest-numbered record with that key.
//
// Owns its slot array (KelpMalloc). The table stays at most half full: the
// caller grows it (a new table, records inserted again) when HasRoom() is
// false.
#pragma once

#include <cstdint>
#include <string_view>

class HashIndex {
 public:
  HashIndex() = default;
  ~HashIndex();
  HashIndex(const HashIndex&) = delete;
  HashIndex& operator=(const HashIndex&) = delete;

  // Smallest power of two that is at least twice `records` (and 16).
  static uint32_t SlotsFor(int32_t records);

  // Replaces the table by an empty one of `slots` slots (a power of two).
  // Returns false when memory runs out; the table is then unchanged.
  bool Reset(uint32_t slots);
  // Moves `other`'s table into this one (freeing this one's).
  void Take(HashIndex& other);

  // Adds a record. Returns false, adding nothing, when there is no table or
  // it is already half full (the caller sizes it so that this never
  // happens; the check keeps probing finite whatever the caller does).
  bool Insert(uint32_t hash, int32_t record);

  // The first record, in insertion order, whose hash equals `hash` and for
  // which matches(record) is true; -1 when none (or no table).
  template <typename Match>
  int32_t Find(uint32_t hash, Match&& matches) const {
    if (slots_ == nullptr) return -1;
    for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.record < 0) return -1;
      if (slot.hash == hash && matches(slot.record)) return slot.record;
    }
  }

  // Starts loading the first slot that Find(hash) reads, so that the memory
  // access overlaps with the caller's other work.
  void Prefetch(uint32_t hash) const {
    if (slots_ != nullptr) __builtin_prefetch(&slots_[hash & mask_]);
  }

  bool Ready() const { return slots_ != nullptr; }
  // Slots in the table (0 without one).
  uint32_t Slots() const { return slots_ != nullptr ? mask_ + 1 : 0; }
  // True when one more record may be inserted.
  bool HasRoom() const { return slots_ != nullptr && used_ < (mask_ + 1) / 2; }

  // Hash of the text with ASCII letters lowered (read eight bytes at a
  // time), seeded with `seed` so that different key kinds can share the
  // scheme.
  static uint32_t HashNoCase(std::string_view text, uint32_t seed = 0);

 private:
  struct Slot {
    int32_t record;  // -1 when empty
    uint32_t hash;
  };
  Slot* slots_ = nullptr;
  uint32_t mask_ = 0;
  uint32_t used_ = 0;
};
