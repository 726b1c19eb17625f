// What a forgiving `kelp build` tolerated instead of stopping: links
// written as text, tags dropped, images left out or scaled, resources
// renamed in the table, pages split, URLs that could not be fetched. Each problem is kept once, in the
// order found, and told three ways: a count per kind (and per reason) in
// the summary, one line per problem under -v, and the same lines in the
// file given to --report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "KelpEncoder/Site.h"

namespace kelp {

class ProblemLog {
 public:
  // Keeps `p` unless the same problem was kept before.
  void Add(Problem p);
  const std::vector<Problem>& all() const { return problems_; }
  // Problems that count as warnings (all but scaled images).
  size_t Warnings() const;

  // "N warnings: ..." followed by one line per kind with its reasons;
  // nothing when the log is empty.
  void PrintSummary(std::FILE* out) const;
  // One line per problem: "FILE:LINE: what: TARGET (why)".
  void PrintList(std::FILE* out) const;
  // The list, written to `path`; false with a message when it cannot be.
  bool WriteReport(const std::string& path, std::string* error) const;

 private:
  std::vector<Problem> problems_;
  std::set<std::tuple<ProblemKind, std::string, uint32_t, std::string,
                      std::string>>
      seen_;
};

// One problem as one line, without the line end.
std::string ProblemLine(const Problem& p);

}  // namespace kelp
