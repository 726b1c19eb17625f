// Grouping of a constexpr keyword table for lookup: the rows are sorted
// into groups by a slot computed from each key (say its first byte, or its
// first letter and its length), keeping the table's order inside a group,
// so that a lookup tries only the rows of its key's slot. The one scheme
// behind the entity, tag and attribute name tables.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The rows of slot s are order[start[s]] .. order[start[s + 1] - 1], in
// table order.
template <size_t kSlots, size_t kRows>
struct KelpKeywordIndex {
  static_assert(kRows < 256, "row numbers are stored in bytes");
  std::array<uint8_t, kSlots + 1> start{};
  std::array<uint8_t, kRows> order{};

  // The candidate rows of `slot` (which must be below kSlots).
  constexpr size_t begin(size_t slot) const { return start[slot]; }
  constexpr size_t end(size_t slot) const { return start[slot + 1]; }
  constexpr size_t row(size_t k) const { return order[k]; }
};

// Groups rows 0 .. kRows - 1 by slotOf(row), a value below kSlots.
template <size_t kSlots, size_t kRows, typename SlotOf>
constexpr KelpKeywordIndex<kSlots, kRows> KelpMakeKeywordIndex(SlotOf slotOf) {
  KelpKeywordIndex<kSlots, kRows> index{};
  std::array<size_t, kSlots> count{};
  for (size_t i = 0; i < kRows; ++i) ++count[slotOf(i)];
  size_t at = 0;
  for (size_t slot = 0; slot < kSlots; ++slot) {
    index.start[slot] = static_cast<uint8_t>(at);
    at += count[slot];
  }
  index.start[kSlots] = static_cast<uint8_t>(at);
  std::array<size_t, kSlots> filled{};
  for (size_t i = 0; i < kRows; ++i) {
    const size_t slot = slotOf(i);
    index.order[index.start[slot] + filled[slot]++] = static_cast<uint8_t>(i);
  }
  return index;
}

// Slots by a name's upper-case first letter (A..Z) and its length (up to
// kLongest), for tables of names that begin with a letter.
template <size_t kLongest>
struct KelpLetterLengthSlots {
  static constexpr size_t kCount = 26 * (kLongest + 1);
  static constexpr size_t Of(unsigned char upperLetter, size_t length) {
    return static_cast<size_t>(upperLetter - 'A') * (kLongest + 1) + length;
  }
};

// Eight characters of a name from `from` as one word, in the byte order of
// memory and zero-filled, so that a table's packed names and a name written
// byte by byte into zeroed words agree on any machine: names then compare a
// word at a time.
constexpr uint64_t KelpPackWord(std::string_view name, size_t from) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < 8 && from + i < name.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(name[from + i]);
  }
  return std::bit_cast<uint64_t>(bytes);
}
