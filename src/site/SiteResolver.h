// Finds the files of a site inside its root folder, for the `kelp` host.
//
// Only regular files inside the root are ever returned: a name that climbs
// out through "..", an absolute path elsewhere, or a symbolic link whose
// target lies outside the root is refused. Names are matched one path
// component at a time: an entry spelled exactly as asked wins; otherwise
// entries are matched without regard to ASCII case (local file mode hands
// the host lower-cased folder names), and when two entries of one folder
// differ only in case the name is ambiguous, which is reported with both
// rather than guessed.
//
// In local file mode the encoder library sees the site under a neutral
// root, kNeutralRoot: names it is given and link texts it writes are
// "/site/sub/page.html" whatever the folder the site lies in on the build
// machine, so that nothing of that folder reaches a KLB.
#pragma once

#include <map>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "site/CaseAliases.h"

namespace kelp {

inline constexpr std::string_view kNeutralRoot = "/site";

enum class FindStatus {
  kFound,
  kNotFound,     // no such file (or not a local path at all)
  kOutsideRoot,  // the name leads out of the root
  kAmbiguous,    // several entries match without regard to case
  kNotRegular,   // a folder, device, socket, ...
  kOffSite       // URL mode: a URL of another server
};

struct FindResult {
  FindStatus status = FindStatus::kNotFound;
  std::string path;      // kFound: the file's real path
  std::string relative;  // kFound: its path inside the root, '/' separated
  std::string detail;    // otherwise: what was wrong, for messages
};

class SiteResolver {
 public:
  // `root` must be an existing folder. False with a message otherwise.
  bool Open(const std::string& root, std::string* error);
  // The root's real path, without a trailing '/' (except for "/" itself).
  const std::string& root() const { return root_; }

  // A path relative to the root ('/' separated; "." and ".." are resolved
  // lexically and may not climb above the root; %XX escapes are tried when
  // a component is not found as written). When exactFirst is set, an entry
  // matching with case wins over other entries matching without case.
  FindResult FindRelative(std::string_view relative, bool exactFirst);

  // A name the library gives in local file mode: a path under kNeutralRoot
  // (compared without regard to case), looked up with exactFirst; an alias
  // of `aliases` stands for its file, and a name in the device's character
  // set that no file has is tried in UTF-8.
  FindResult FindLocal(std::string_view name);
  // Aliases FindLocal honours from now on; must outlive the resolver.
  void UseAliases(const CaseAliases* aliases) { aliases_ = aliases; }
  // The name under kNeutralRoot of a path relative to the root.
  static std::string LibraryName(std::string_view relative);
  // The path relative to the root of a name under kNeutralRoot, or "" when
  // the name lies elsewhere.
  static std::string RelativeOfLibraryName(std::string_view name);

  // A URL in URL mode, mapped to the root by its path: the server of
  // `baseUrl` (scheme and host, without regard to case) is the root's
  // server; other servers give kOffSite. The query and fragment are
  // dropped and a path ending in '/' names its index.html.
  FindResult FindUrl(std::string_view url, std::string_view baseUrl);

  // The root-relative form of an absolute path inside the root, or "".
  std::string RelativeTo(std::string_view absolute) const;

 private:
  // The entries of a folder and an index of them by ASCII-lower-cased name,
  // so that a lookup costs the same whatever the folder's size.
  struct Listing {
    std::vector<std::string> names;  // in the order the folder gives them
    std::unordered_multimap<std::string, size_t> byFoldedName;
  };
  // Entries of a folder (cached unless fresh), or null when it cannot be
  // read.
  const Listing* List(const std::string& folder, bool fresh);

  std::string root_;
  const CaseAliases* aliases_ = nullptr;
  std::map<std::string, Listing> listings_;
  // What FindLocal found, by the name relative to the root.
  std::unordered_map<std::string, FindResult> found_;
};

// The name folded to ASCII lower case.
std::string FoldedName(std::string_view name);
// "scheme://host" of a URL (lower-cased), or "" when it has none.
std::string UrlServer(std::string_view url);
// Decodes %XX escapes; false when an escape is malformed or decodes to NUL.
bool PercentDecode(std::string_view in, std::string* out);

}  // namespace kelp
