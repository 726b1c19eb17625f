// Runs the C reference decoder next to the library's decompressors.
#pragma once

#include "kelp5bit_helpers.h"

namespace kelp5bit_test {

enum class StreamKind { kPage, kBitmap };

// Decodes stream with the library and with the reference decoder, each into
// a buffer of exactly capacity bytes, and expects both to accept it or both
// to refuse it, and equal output when they accept. Returns whether the
// library accepted it.
bool ExpectReferenceDecoderAgrees(StreamKind kind, const Bytes& stream,
                                  unsigned long capacity);

// The same with the capacity the stream's header asks for (0 when the
// header is missing).
bool ExpectReferenceDecoderAgrees(StreamKind kind, const Bytes& stream);

}  // namespace kelp5bit_test
