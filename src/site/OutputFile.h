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

// The error names the file and the system's reason.
bool WriteFileAtomically(const std::string& path,
                         std::span<const uint8_t> bytes, std::string* error);

// While it lives, an interrupt, termination or hang-up signal (INT, TERM,
// HUP) removes the file at `path` before the process ends as the signal
// would end it. One at a time; the earlier handlers come back when it ends.
class RemoveOnSignal {
 public:
  explicit RemoveOnSignal(const std::string& path);
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
};

// True when both paths name the same existing file (device and inode).
bool SameFile(const std::string& a, const std::string& b);

// Reads a whole file (at most maxBytes). False with a message otherwise.
bool ReadWholeFile(const std::string& path, size_t maxBytes,
                   std::vector<uint8_t>* out, std::string* error);

// ReadWholeFile for an input of a build that writes `output`: an input
// that is the output file itself is refused before anything is written.
bool ReadInputFile(const std::string& path, const std::string& output,
                   size_t maxBytes, std::vector<uint8_t>* out,
                   std::string* error);

}  // namespace kelp
