// robots.txt parsing and path matching.
#include "host/fetch/Robots.h"

namespace kelp::fetch {
namespace {

// Also drops a trailing '\r', so files with CRLF line ends parse like LF ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Does `pattern` ('*' wildcards, optional final '$') match a prefix of
// `path` (or all of it when anchored)? Iterative with one backtrack point
// per '*', so hostile patterns cost at most pattern × path steps.
bool PatternMatches(std::string_view pattern, std::string_view path) {
  // Example: "/a*.html$" matches "/a/b.html" but not "/a/b.html?x"; without a '$', "/a" matches
  // "/abc" as a prefix.
  bool anchored = !pattern.empty() && pattern.back() == '$';
  if (anchored) pattern.remove_suffix(1);
  size_t p = 0, s = 0, starP = std::string_view::npos, starS = 0;
  for (;;) {
    if (p == pattern.size() && (!anchored || s == path.size())) return true;
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starS = s;
    } else if (p < pattern.size() && s < path.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
    } else if (starP != std::string_view::npos && starS < path.size()) {
      p = starP + 1;
      s = ++starS;
    } else {
      return false;
    }
  }
}

}  // namespace

// One disallow rule for "/" matches every path that starts with '/', so Allowed returns false for
// each of them.
RobotsRules RobotsRules::DisallowAll() {
  RobotsRules r;
  r.rules_.push_back({"/", false});
  return r;
}

RobotsRules RobotsRules::Parse(std::string_view text, std::string_view agent) {
  // Only the product token is compared: an agent of "kelp/1.0" matches a User-agent line of "kelp"
  // or "Kelp/2".
  const std::string_view token = agent.substr(0, agent.find('/'));
  RobotsRules mine, any;
  bool haveMine = false;
  // The agents of the group being read; a rule line ends the agent list.
  bool groupMine = false, groupAny = false, inAgents = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = Trim(line.substr(0, line.find('#')));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualNoCase(key, "user-agent")) {
      // Consecutive User-agent lines share one group; the first one after a rule line starts a new
      // group with both flags cleared.
      if (!inAgents) groupMine = groupAny = false;
      inAgents = true;
      if (value == "*") groupAny = true;
      if (EqualNoCase(value.substr(0, value.find('/')), token)) {
        groupMine = haveMine = true;
      }
      continue;
    }
    inAgents = false;
    const bool allow = EqualNoCase(key, "allow");
    if (!allow && !EqualNoCase(key, "disallow")) continue;
    if (value.empty()) continue;  // "Disallow:" with no path allows all
    if (groupMine) mine.rules_.push_back({std::string(value), allow});
    if (groupAny) any.rules_.push_back({std::string(value), allow});
  }
  // A group naming this agent replaces the '*' groups entirely, even when it has fewer rules; with
  // neither kind of group the result has no rules and allows everything.
  return haveMine ? mine : any;
}

bool RobotsRules::Allowed(std::string_view pathAndQuery) const {
  size_t bestLength = 0;
  bool allowed = true, matched = false;
  for (const Rule& r : rules_) {
    if (!PatternMatches(r.pattern, pathAndQuery)) continue;
    const size_t length = r.pattern.size();
    // The longest matching pattern wins, and at equal length allow beats disallow; length counts
    // '*' and '$' characters as written.
    if (!matched || length > bestLength || (length == bestLength && r.allow)) {
      allowed = r.allow;
      bestLength = length;
      matched = true;
    }
  }
  return allowed;
}

}  // namespace kelp::fetch
