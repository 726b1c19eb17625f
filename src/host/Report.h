// What `kelp build` tells the user: a progress line on a terminal (none
// otherwise) and a summary table at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KelpEncoder/Site.h"

namespace kelp {

class Progress {
 public:
  // Draws only when `stream` is a terminal.
  explicit Progress(std::FILE* stream);
  void Update(size_t done, size_t queued, uint64_t bytesIn, uint64_t bytesOut);
  // What a fetch has done so far, shown on the same line from now on.
  void Fetched(size_t fetched, size_t queued, uint64_t bytes, size_t errors);
  // Erases the line (before other output and at the end).
  void Clear();

 private:
  std::FILE* stream_;
  bool terminal_;
  bool shown_ = false;
  void Draw();
  std::string line_;   // the build's part of the line
  std::string fetch_;  // the fetch's part, "" when not fetching
};

// "1.5 KiB", "812 B".
std::string HumanSize(uint64_t bytes);

// The summary table and its totals line.
void PrintSummary(std::FILE* out, const std::string& klbPath,
                  const std::string& klbName,
                  const std::vector<ResourceReport>& resources,
                  uint64_t fileSize, double seconds);

}  // namespace kelp
