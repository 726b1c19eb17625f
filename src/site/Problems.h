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

namespace kelp {

enum class ProblemKind : uint8_t {
  kLinkAsText,    // target: the link's target; why: the reason
  kTagDropped,    // target: the tag's name
  kImageLeftOut,  // target: the image; why: the reason
  kRenamed,       // target: the resource; why: the name given in the table
  kCaseClash,     // target: a file whose links lead to another that
                  // differs only in case; why: which
  kPageSplit,     // target: the page; why: "N parts"
  kImageScaled,   // target: the image; why: "WxH to wxh" (a note, no warning)
  kHttpFailure    // target: a URL the build asked for; why: the HTTP status
                  // or what went wrong
};

struct Problem {
  ProblemKind kind = ProblemKind::kLinkAsText;
  std::string file;  // the page, as shown to the user ("" when none)
  uint32_t line = 0;  // 0 when not from a line of the page
  std::string target;
  std::string why;
};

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
