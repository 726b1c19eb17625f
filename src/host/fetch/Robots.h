// robots.txt: which paths of a server a crawler named `agent` may fetch.
//
// The rules of the groups whose User-agent names the agent (compared
// without regard to case with its product token) apply; when none does,
// those of the "*" groups. A path matches a rule when it starts with the
// rule's pattern, where '*' stands for any run of characters and a final
// '$' anchors the end. The longest matching pattern decides; on a tie Allow
// wins; no match allows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelp::fetch {

class RobotsRules {
 public:
  static RobotsRules AllowAll() { return RobotsRules(); }
  static RobotsRules DisallowAll();
  static RobotsRules Parse(std::string_view text, std::string_view agent);

  // `pathAndQuery` as sent on the wire ("/a/b?c").
  bool Allowed(std::string_view pathAndQuery) const;

 private:
  struct Rule {
    std::string pattern;
    bool allow = false;
  };
  std::vector<Rule> rules_;
};

}  // namespace kelp::fetch
