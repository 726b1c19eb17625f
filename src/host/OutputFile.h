// Writes a file so that readers see either the old file or the whole new
// one: the bytes go to a temporary file in the same folder, which is
// renamed over the target only once it is complete and flushed. On any
// failure the temporary file is removed and the target is untouched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelp {

bool WriteFileAtomically(const std::string& path,
                         std::span<const uint8_t> bytes, std::string* error);

// Reads a whole file (at most maxBytes). False with a message otherwise.
bool ReadWholeFile(const std::string& path, size_t maxBytes,
                   std::vector<uint8_t>* out, std::string* error);

}  // namespace kelp
