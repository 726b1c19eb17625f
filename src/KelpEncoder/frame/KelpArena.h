// KelpArena: memory for records and strings that live as long as their
// owner (a registry), carved from blocks taken through KelpMalloc and all
// released together when the arena goes. A piece never moves.
//
// Block rule: the first block holds 1 KB, each next one twice the last up to
// 32 KB; a request above a quarter of the largest gets a block of its own,
// kept behind the block being filled so that its room is not lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class KelpArena {
 public:
  KelpArena() = default;
  ~KelpArena();
  KelpArena(const KelpArena&) = delete;
  KelpArena& operator=(const KelpArena&) = delete;

  // size bytes aligned for pointers; null when memory runs out.
  void* Allocate(size_t size) {
    const size_t pad = Padding(next_);
    if (left_ >= pad && size <= left_ - pad) return Take(pad, size);
    return AllocateInNewBlock(size);
  }
  // A NUL-terminated copy of text (unaligned, packed after the last piece);
  // null when memory runs out.
  char* CopyText(std::string_view text);

  static constexpr size_t kAlign = alignof(void*);
  static constexpr size_t kFirstBlock = 1024;
  static constexpr size_t kLargestBlock = 32768;
  static constexpr size_t kOwnBlockAbove = kLargestBlock / 4;

 private:
  struct Block {
    Block* next;
  };
  static size_t Padding(const char* at) {
    return static_cast<size_t>(-reinterpret_cast<uintptr_t>(at)) & (kAlign - 1);
  }
  void* Take(size_t pad, size_t size) {
    char* at = next_ + pad;
    next_ = at + size;
    left_ -= pad + size;
    return at;
  }
  void* AllocateInNewBlock(size_t size);

  Block* blocks_ = nullptr;  // every block; the one being filled first
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t nextBlockSize_ = kFirstBlock;
};
