// Files whose names differ only in case ("FAQ.html" and "faq.html"): the
// encoder library tells resource names apart without regard to case, so
// it would hold one resource for both, and the links to the other file
// would lead to the first. kelp gives each such file but the first (in
// byte order of their paths) an alias of its own ("faq.case2.html") and
// rewrites the links of the pages it supplies that name it, so that both
// files reach the KLB.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelp {

class CaseAliases {
 public:
  // Walks the folders under `root` (at most kMaxEntries entries, symbolic
  // links not followed) and names an alias for every file that needs one
  // (folders that differ only in case keep their names).
  void Scan(const std::string& root);
  bool empty() const { return byFile_.empty(); }

  // The file (path inside the root) of an alias path given in any case,
  // or null.
  const std::string* FileOf(std::string_view aliasPath) const;

  // Rewrites, in a page whose folder inside the root is `pageFolder` ("" or
  // ending in '/'), every attribute value that leads to a file with an alias
  // so that it leads to the alias. Returns the number rewritten.
  size_t Rewrite(std::string_view pageFolder, std::vector<uint8_t>* html) const;

  static constexpr size_t kMaxEntries = 200000;

 private:
  struct Alias {
    std::string name;  // the file's own name in its folder
    std::string alias;  // the alias's name in that folder
  };
  std::map<std::string, Alias> byFile_;           // by the file's path
  std::map<std::string, std::string> byAlias_;    // file path, by folded alias path
  std::map<std::string, std::vector<std::string>> byName_;  // file paths, by name
};

}  // namespace kelp
