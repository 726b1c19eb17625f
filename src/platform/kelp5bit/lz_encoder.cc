#include "kelp5bit/LzEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "kelpmem/KelpMemory.h"

namespace kelp5bit {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kRepeatMark = 0xFFFFFFFFu;  // fromDistance of a repeat
constexpr size_t kBlock = 16384;       // positions per optimal-parse block
constexpr uint32_t kNiceLength = 192;  // a match this long is taken at once
// Inside a match at least kCarryLength long found by a full search, later
// positions get that match's continuation for free and look at only
// kShallowChain chain candidates of their own; inside a match at least
// kSkipLength long they are not searched at all (they are still reached by
// literals and repeats).
constexpr uint32_t kCarryLength = 16;
constexpr int kShallowChain = 2;
constexpr uint32_t kSkipLength = 32;
constexpr int kMaxWindowBits = 17;
constexpr int kMaxHashBits = 16;
constexpr int kNearHashBits = 14;
constexpr uint32_t kInfinity = 0xFFFFFFFFu;

struct Candidate {
  uint32_t length;
  uint32_t distance;
};

// Number of equal bytes at a and b, at most limit; eight at a time.
uint32_t CommonLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t len = 0;
  while (limit - len >= 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    const uint64_t diff = x ^ y;
    if (diff != 0) {
      const int bits = std::endian::native == std::endian::little
                           ? std::countr_zero(diff)
                           : std::countl_zero(diff);
      return len + static_cast<uint32_t>(bits / 8);
    }
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Hash chains over 4-byte prefixes within a sliding window, and a table of
// the last position of each 3-byte hash (the nearest, so cheapest, 3-byte
// match).
class MatchFinder {
 public:
  MatchFinder(const uint8_t* src, size_t n, uint32_t* head, int hashBits,
              uint32_t* near, uint32_t* prev, int windowBits)
      : src_(src),
        n_(n),
        head_(head),
        hashBits_(hashBits),
        near_(near),
        prev_(prev),
        windowMask_((1u << windowBits) - 1) {
    std::memset(head_, 0xFF, sizeof(uint32_t) << hashBits_);
    std::memset(near_, 0xFF, sizeof(uint32_t) << kNearHashBits);
  }

  // Inserts position i (positions must be inserted in increasing order)
  // and returns in out[] the matches found there within depth chain
  // candidates, each longer than the one before, at most maxLength long.
  // Returns their number.
  int Find(uint32_t i, uint32_t maxLength, int depth, Candidate* out) {
    if (size_t{i} + 4 > n_) return 0;
    const uint32_t nearHash = Hash3(i);
    const uint32_t nearest = near_[nearHash];
    near_[nearHash] = i;
    const uint32_t h = Hash4(i);
    uint32_t candidate = head_[h];
    head_[h] = i;
    prev_[i & windowMask_] = candidate;
    int found = 0;
    uint32_t best = kMinMatch;  // only lengths of 3 and more come from here
    const uint8_t* here = src_ + i;
    if (InWindow(nearest, i)) {
      const uint8_t* there = src_ + nearest;
      if (there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
        best = CommonLength(there, here, maxLength);
        out[found++] = {best, i - nearest};
        if (best >= kNiceLength || best >= maxLength) return found;
      }
    }
    for (int steps = 0; steps < depth && InWindow(candidate, i); ++steps) {
      const uint8_t* there = src_ + candidate;
      if (there[best] == here[best] && there[0] == here[0] &&
          there[1] == here[1]) {
        const uint32_t len = CommonLength(there, here, maxLength);
        if (len > best) {
          out[found++] = {len, i - candidate};
          best = len;
          if (len >= kNiceLength || len >= maxLength) break;
        }
      }
      const uint32_t next = prev_[candidate & windowMask_];
      if (next != kNone && next >= candidate) break;
      candidate = next;
    }
    return found;
  }

  void Insert(uint32_t i) {
    if (size_t{i} + 4 > n_) return;
    near_[Hash3(i)] = i;
    const uint32_t h = Hash4(i);
    prev_[i & windowMask_] = head_[h];
    head_[h] = i;
  }

 private:
  bool InWindow(uint32_t candidate, uint32_t i) const {
    return candidate != kNone && candidate < i && i - candidate <= windowMask_;
  }

  // Both read 4 bytes at i (i + 4 <= n).
  uint32_t Hash4(uint32_t i) const {
    uint32_t v;
    std::memcpy(&v, src_ + i, 4);
    return (v * 2654435761u) >> (32 - hashBits_);
  }
  uint32_t Hash3(uint32_t i) const {
    uint32_t v;
    std::memcpy(&v, src_ + i, 4);
    if constexpr (std::endian::native == std::endian::little) {
      v <<= 8;
    } else {
      v >>= 8;
    }
    return (v * 2654435761u) >> (32 - kNearHashBits);
  }

  const uint8_t* src_;
  size_t n_;
  uint32_t* head_;
  int hashBits_;
  uint32_t* near_;
  uint32_t* prev_;
  uint32_t windowMask_;
};

// The match lengths the parse weighs: every length up to the last direct
// slot, and above it only the last length of each slot (within a slot a
// longer match costs the same bits and reaches further). kNextWeighed[len]
// is the first weighed length >= len.
constexpr auto kNextWeighed = [] {
  std::array<uint16_t, kNiceLength + 1> next{};
  uint32_t following = kNiceLength;
  for (uint32_t len = kNiceLength; len-- > kMinMatch;) {
    const bool direct = len - kMinMatch < (1u << kLengthDirectBits);
    const bool slotEnd = ToSlot(len - kMinMatch, kLengthDirectBits).slot !=
                         ToSlot(len + 1 - kMinMatch, kLengthDirectBits).slot;
    if (direct || slotEnd) following = len;
    next[len] = static_cast<uint16_t>(following);
  }
  next[kNiceLength] = kNiceLength;
  return next;
}();

// Coded sizes in bits under the given codes. Lengths below kNiceLength (all
// the optimal parse weighs) come from tables filled once per call.
class Costs {
 public:
  Costs(const MainCode& main, const DistanceCode& distance)
      : main_(main), distance_(distance) {
    for (uint32_t len = kMinMatch; len < kNiceLength; ++len) {
      const SlotValue l = ToSlot(len - kMinMatch, kLengthDirectBits);
      match_[len] = main.length[kMatchSymbolBase + l.slot] + l.extraBits;
      repeat_[len] = main.length[kRepeatSymbolBase + l.slot] + l.extraBits;
    }
  }

  uint32_t Literal(uint8_t b) const { return main_.length[b]; }

  // Length part of a match, length < kNiceLength.
  uint32_t MatchLength(uint32_t length) const { return match_[length]; }

  uint32_t Distance(uint32_t distance) const {
    const SlotValue d = ToSlot(distance - 1, kDistanceDirectBits);
    return distance_.length[d.slot] + d.extraBits;
  }

  // A repeat match, length < kNiceLength.
  uint32_t Repeat(uint32_t length) const { return repeat_[length]; }

 private:
  const MainCode& main_;
  const DistanceCode& distance_;
  uint32_t match_[kNiceLength] = {};
  uint32_t repeat_[kNiceLength] = {};
};

class TokenWriter {
 public:
  TokenWriter(BitWriter& out, const MainCode& main,
              const DistanceCode& distance, LzTokenStats* stats)
      : out_(out), main_(main), distance_(distance), stats_(stats) {}

  void Literal(uint8_t b) {
    main_.Encode(out_, b);
    if (stats_ != nullptr) ++stats_->main[b];
  }

  void Match(uint32_t length, uint32_t distance) {
    const SlotValue l = ToSlot(length - kMinMatch, kLengthDirectBits);
    const SlotValue d = ToSlot(distance - 1, kDistanceDirectBits);
    main_.Encode(out_, static_cast<int>(kMatchSymbolBase + l.slot));
    out_.Put(l.extra, l.extraBits);
    distance_.Encode(out_, static_cast<int>(d.slot));
    out_.Put(d.extra, d.extraBits);
    if (stats_ != nullptr) {
      ++stats_->main[kMatchSymbolBase + l.slot];
      ++stats_->distance[d.slot];
    }
  }

  void Repeat(uint32_t length) {
    const SlotValue l = ToSlot(length - kMinMatch, kLengthDirectBits);
    main_.Encode(out_, static_cast<int>(kRepeatSymbolBase + l.slot));
    out_.Put(l.extra, l.extraBits);
    if (stats_ != nullptr) ++stats_->main[kRepeatSymbolBase + l.slot];
  }

 private:
  BitWriter& out_;
  const MainCode& main_;
  const DistanceCode& distance_;
  LzTokenStats* stats_;
};

// Per-position state of the optimal parse within one block.
struct Node {
  uint32_t price;         // least bits to reach this position
  uint32_t fromLength;    // length of the token that reaches it (1: literal)
  uint32_t fromDistance;  // its distance (0 literal, kRepeatMark repeat)
  uint32_t repeat;        // repeat distance after that best path
};

int CeilLog2(size_t n) {
  int bits = 0;
  while ((size_t{1} << bits) < n) ++bits;
  return bits;
}

}  // namespace

PackResult PackLzTokens(const uint8_t* src, size_t n, BitWriter& out,
                        LzCodes codes, uint32_t initialRepeat,
                        int searchDepth, LzTokenStats* stats) {
  if (n == 0) return PackResult::kOk;
  const int windowBits = std::clamp(CeilLog2(n), 10, kMaxWindowBits);
  const int hashBits = std::clamp(CeilLog2(n) + 1, 10, kMaxHashBits);
  const size_t block = std::min(n, kBlock);
  const size_t bytes =
      (sizeof(uint32_t) << hashBits) + (sizeof(uint32_t) << kNearHashBits) +
      (sizeof(uint32_t) << windowBits) + sizeof(Node) * (block + 1) +
      sizeof(Candidate) * (block + 1);
  void* memory = KelpMalloc(bytes);
  if (memory == nullptr) return PackResult::kNoMemory;
  auto* head = static_cast<uint32_t*>(memory);
  uint32_t* near = head + (size_t{1} << hashBits);
  uint32_t* prev = near + (size_t{1} << kNearHashBits);
  auto* nodes = reinterpret_cast<Node*>(prev + (size_t{1} << windowBits));
  auto* path = reinterpret_cast<Candidate*>(nodes + block + 1);

  MatchFinder finder(src, n, head, hashBits, near, prev, windowBits);
  const Costs costs(codes.main, codes.distance);
  TokenWriter writer(out, codes.main, codes.distance, stats);
  Candidate found[kNiceLength + 2];

  uint32_t repeat = initialRepeat;
  size_t pos = 0;
  // The last long match a full search found: where it ends and its distance.
  size_t carryEnd = 0;
  uint32_t carryDistance = 0;
  while (pos < n) {
    if (out.Overflowed()) {
      KelpFree(memory);
      return PackResult::kNoRoom;
    }
    const size_t blockEnd = std::min(n, pos + block);
    const uint32_t span = static_cast<uint32_t>(blockEnd - pos);
    nodes[0] = {0, 0, 0, repeat};
    for (uint32_t j = 1; j <= span; ++j) nodes[j].price = kInfinity;

    uint32_t end = span;  // where the parse of this block stops
    Candidate forced = {0, 0};
    uint32_t searchFrom = 0;  // positions before it lie inside a long match
    for (uint32_t j = 0; j < span; ++j) {
      const uint32_t i = static_cast<uint32_t>(pos + j);
      const Node here = nodes[j];
      const uint32_t toEnd =
          static_cast<uint32_t>(std::min<size_t>(n - i, kMaxMatch));
      int count = 0;
      if (j < searchFrom) {
        finder.Insert(i);
      } else if (i + kMinMatch < carryEnd) {
        count = finder.Find(i, toEnd, kShallowChain, found);
        const uint32_t carried = static_cast<uint32_t>(carryEnd - i);
        if (count == 0 || found[count - 1].length < carried) {
          found[count++] = {carried, carryDistance};
        }
      } else {
        count = finder.Find(i, toEnd, searchDepth, found);
        if (count > 0 && found[count - 1].length >= kCarryLength) {
          carryEnd = i + found[count - 1].length;
          carryDistance = found[count - 1].distance;
        }
      }

      uint32_t repeatLength = 0;
      if (here.repeat <= i) {
        repeatLength = CommonLength(src + i, src + i - here.repeat, toEnd);
      }
      const uint32_t longest = count > 0 ? found[count - 1].length : 0;
      if (repeatLength >= kNiceLength || longest >= kNiceLength) {
        // Take the long match now and end the block in front of it.
        forced = repeatLength + 1 >= longest
                     ? Candidate{repeatLength, kRepeatMark}
                     : found[count - 1];
        end = j;
        break;
      }
      if (longest >= kSkipLength) searchFrom = j + longest;

      const uint32_t room = span - j;
      const auto relax = [&](uint32_t length, uint32_t distance,
                             uint32_t price) {
        Node& to = nodes[j + length];
        if (price < to.price) {
          to.price = price;
          to.fromLength = length;
          to.fromDistance = distance;
          to.repeat =
              distance == 0 || distance == kRepeatMark ? here.repeat : distance;
        }
      };
      relax(1, 0, here.price + costs.Literal(src[i]));
      const uint32_t repeatTop = std::min(repeatLength, room);
      for (uint32_t len = kNextWeighed[kMinMatch]; len < repeatTop;
           len = kNextWeighed[len + 1]) {
        relax(len, kRepeatMark, here.price + costs.Repeat(len));
      }
      if (repeatTop >= kMinMatch) {
        relax(repeatTop, kRepeatMark, here.price + costs.Repeat(repeatTop));
      }
      uint32_t shorter = kMinMatch;
      for (int c = 0; c < count; ++c) {
        const uint32_t top = std::min(found[c].length, room);
        if (top <= shorter) continue;
        const uint32_t base = here.price + costs.Distance(found[c].distance);
        for (uint32_t len = kNextWeighed[shorter + 1]; len < top;
             len = kNextWeighed[len + 1]) {
          relax(len, found[c].distance, base + costs.MatchLength(len));
        }
        relax(top, found[c].distance, base + costs.MatchLength(top));
        shorter = top;
      }
    }

    // Walk back from the end of the parse and write the tokens forward.
    size_t tokens = 0;
    for (uint32_t j = end; j > 0; j -= nodes[j].fromLength) {
      path[tokens++] = {nodes[j].fromLength, nodes[j].fromDistance};
    }
    uint32_t at = static_cast<uint32_t>(pos);
    while (tokens > 0) {
      const Candidate t = path[--tokens];
      if (t.distance == 0) {
        writer.Literal(src[at]);
      } else if (t.distance == kRepeatMark) {
        writer.Repeat(t.length);
      } else {
        writer.Match(t.length, t.distance);
        repeat = t.distance;
      }
      at += t.length;
    }
    pos += end;
    if (forced.length > 0) {
      if (forced.distance == kRepeatMark) {
        writer.Repeat(forced.length);
      } else {
        writer.Match(forced.length, forced.distance);
        repeat = forced.distance;
      }
      // The first position of the match was inserted by Find already.
      for (uint32_t k = 1; k < forced.length; ++k) {
        finder.Insert(static_cast<uint32_t>(pos + k));
      }
      pos += forced.length;
    }
  }
  KelpFree(memory);
  return out.Overflowed() ? PackResult::kNoRoom : PackResult::kOk;
}

PackResult PackWhenSmaller(const uint8_t* src, unsigned long n, uint8_t* dst,
                           unsigned long capacity, unsigned long fixed, LzCodes codes,
                           uint32_t initialRepeat, int searchDepth, size_t* packed) {
  if (n <= 1 || capacity <= fixed) return PackResult::kNoRoom;
  const unsigned long room = capacity - fixed < n - 1 ? capacity - fixed : n - 1;
  BitWriter out(dst + fixed, room);
  const PackResult result =
      PackLzTokens(src, n, out, codes, initialRepeat, searchDepth, nullptr);
  if (result == PackResult::kOk && !out.Finish(packed)) return PackResult::kNoRoom;
  return result;
}

}  // namespace kelp5bit
