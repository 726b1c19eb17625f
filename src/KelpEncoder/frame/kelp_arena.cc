// The registries' arena.
#include "frame/KelpArena.h"

#include <cstdint>
#include <cstring>

#include "frame/KelpMemory.h"

namespace {

// The pointer size is rounded up to kAlign so that data after a block's header stays aligned. The
// mask assumes kAlign is a power of two. With 8-byte pointers and a kAlign of 16, this gives 16.
constexpr size_t kHeader = (sizeof(void*) + KelpArena::kAlign - 1) & ~(KelpArena::kAlign - 1);

}  // namespace

KelpArena::~KelpArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    KelpFree(blocks_);
    blocks_ = next;
  }
}

char* KelpArena::CopyText(std::string_view text) {
  const size_t needed = text.size() + 1;
  char* copy;
  // needed counts the NUL, so empty text still takes one byte.
  if (needed <= left_) {
    copy = static_cast<char*>(Take(0, needed));
  } else {
    copy = static_cast<char*>(AllocateInNewBlock(needed));
    if (copy == nullptr) return nullptr;
  }
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void* KelpArena::AllocateInNewBlock(size_t size) {
  // This keeps kHeader + size from wrapping around.
  if (size > SIZE_MAX - kHeader - kAlign) return nullptr;
  if (size > kOwnBlockAbove) {
    auto* own = static_cast<Block*>(KelpMalloc(kHeader + size));
    if (own == nullptr) return nullptr;
    // An own block is linked after the head, so the head block, which is the one still being
    // filled, keeps its place.
    if (blocks_ != nullptr) {
      own->next = blocks_->next;
      blocks_->next = own;
    } else {
      own->next = nullptr;
      blocks_ = own;
    }
    return reinterpret_cast<char*>(own) + kHeader;
  }
  // A piece larger than the usual block (up to kOwnBlockAbove) gets a block
  // that holds it whole.
  const size_t blockSize = size > nextBlockSize_ ? size : nextBlockSize_;
  auto* block = static_cast<Block*>(KelpMalloc(kHeader + blockSize));
  if (block == nullptr) return nullptr;
  block->next = blocks_;
  blocks_ = block;
  // Block sizes double until they reach kLargestBlock.
  if (nextBlockSize_ < kLargestBlock) nextBlockSize_ *= 2;
  next_ = reinterpret_cast<char*>(block) + kHeader;
  left_ = blockSize;
  return Take(0, size);
}
