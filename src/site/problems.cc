// The problem log: kept once each, counted, listed.
#include "site/Problems.h"

#include <map>
#include <memory>

namespace kelp {
namespace {

// One row per kind: the texts for the summary heading and for each listed problem, and whether the
// summary breaks the count down by reason.
struct KindText {
  ProblemKind kind;
  const char* summary;  // the summary's heading
  const char* item;     // one problem's line
  bool reasons;         // the summary counts the reasons of this kind
};

// The order of this table is the order of the summary's lines.
constexpr KindText kKinds[] = {
    {ProblemKind::kLinkAsText, "links written as text", "link written as text", true},
    {ProblemKind::kTagDropped, "tags dropped", "tag dropped", false},
    {ProblemKind::kImageLeftOut, "images left out", "image left out", true},
    {ProblemKind::kRenamed, "names renamed in the table", "renamed", false},
    {ProblemKind::kCaseClash, "files left out for a name differing only in case", "file left out", false},
    {ProblemKind::kPageSplit, "pages split", "page split", false},
    {ProblemKind::kImageScaled, "images scaled to fit", "image scaled", false},
    {ProblemKind::kHttpFailure, "URLs that could not be fetched", "fetch failed", true},
};

// A kind missing from kKinds falls back to the first row's texts.
const KindText& TextOf(ProblemKind kind) {
  for (const KindText& k : kKinds) {
    if (k.kind == kind) return k;
  }
  return kKinds[0];
}

// What the summary groups a problem by: its reason, or for dropped tags
// the tag's name.
const std::string& GroupOf(const Problem& p) {
  return p.kind == ProblemKind::kTagDropped ? p.target : p.why;
}

}  // namespace

void ProblemLog::Add(Problem p) {
  // A problem with the same kind, file, line, target and reason as one already logged is dropped,
  // so repeats from the same place count once.
  if (!seen_.emplace(p.kind, p.file, p.line, p.target, p.why).second) return;
  problems_.push_back(std::move(p));
}

size_t ProblemLog::Warnings() const {
  size_t n = 0;
  // Every kind except scaled images counts as a warning.
  for (const Problem& p : problems_) n += p.kind != ProblemKind::kImageScaled;
  return n;
}

void ProblemLog::PrintSummary(std::FILE* out) const {
  // An empty log prints nothing at all.
  if (problems_.empty()) return;
  std::fprintf(out, "%zu warnings%s\n", Warnings(),
               Warnings() > 0 ? " (-v or --report FILE lists each)" : "");
  for (const KindText& k : kKinds) {
    size_t count = 0;
    std::vector<std::pair<std::string, size_t>> groups;  // in order found
    std::map<std::string, size_t> at;
    for (const Problem& p : problems_) {
      if (p.kind != k.kind) continue;
      ++count;
      const std::string& group = GroupOf(p);
      // at maps each group to its index in groups, which keeps the order in which groups were
      // first found. A new group starts at 0, and each problem adds 1.
      auto [it, fresh] = at.emplace(group, groups.size());
      if (fresh) groups.emplace_back(group, 0);
      groups[it->second].second += 1;
    }
    if (count == 0) continue;
    std::string detail;
    // For example, dropped tags font, font and blink print "tags dropped: 3 (font 2, blink 1)".
    // Problems with an empty group count in the total but not in the parentheses.
    if (k.reasons || k.kind == ProblemKind::kTagDropped) {
      for (const auto& [group, n] : groups) {
        if (group.empty()) continue;
        detail += (detail.empty() ? " (" : ", ") + group + " " + std::to_string(n);
      }
      if (!detail.empty()) detail += ")";
    }
    std::fprintf(out, "  %s: %zu%s\n", k.summary, count, detail.c_str());
  }
}

// For example, "a.html:3: link written as text: x.html (outside)". The line number appears only
// with a file and only when above 0, and the reason only when not empty.
std::string ProblemLine(const Problem& p) {
  std::string line = p.file.empty() ? "" : p.file;
  if (!p.file.empty() && p.line > 0) line += ":" + std::to_string(p.line);
  if (!line.empty()) line += ": ";
  line += TextOf(p.kind).item;
  line += ": " + p.target;
  if (!p.why.empty()) line += " (" + p.why + ")";
  return line;
}

void ProblemLog::PrintList(std::FILE* out) const {
  for (const Problem& p : problems_) {
    std::fprintf(out, "%s\n", ProblemLine(p).c_str());
  }
}

bool ProblemLog::WriteReport(const std::string& path, std::string* error) const {
  // The unique_ptr deleter runs fclose on every return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(path.c_str(), "w"), &std::fclose);
  if (file == nullptr) {
    *error = "cannot write the report " + path;
    return false;
  }
  PrintList(file.get());
  // Write errors held in stdio's buffer show up only on flush, so they are checked before the file
  // is closed.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0) {
    *error = "cannot write the report " + path;
    return false;
  }
  return true;
}

}  // namespace kelp
