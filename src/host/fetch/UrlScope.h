// URLs as the fetcher keys them, and the rules that decide which URLs of a
// site a build may fetch.
//
// Every URL is parsed and resolved with libcurl's URL parser, never by
// hand: a normalised URL is absolute http or https, with the scheme and
// host in lower case, the default port dropped, dot segments resolved and
// the fragment removed, so that two spellings of one resource share one key.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelp::fetch {

// `url` normalised; false when it is not an absolute http(s) URL.
bool NormalizeUrl(std::string_view url, std::string* out);
// `link` (absolute or relative, as written in a page) resolved against the
// absolute `base`, normalised; false when the result is not http(s).
bool ResolveUrl(std::string_view base, std::string_view link, std::string* out);
// "scheme://host[:port]" of a normalised URL.
std::string OriginOf(std::string_view url);
// The folder of a normalised URL: its origin and its path up to and
// including the last '/' (the query left out).
std::string FolderOf(std::string_view url);
// The path and query of a normalised URL ("/" at least).
std::string PathOf(std::string_view url);
// True when the URL's last path segment has an image file extension.
bool LooksLikeImage(std::string_view url);
// True when its extension names a kind no page or image is served as
// (style sheets, scripts, archives, documents, fonts, media): such links
// are not fetched ahead, only when asked for.
bool LooksLikeOtherFile(std::string_view url);

// ResolveUrl with a memory: a site's pages repeat the same relative links
// (navigation, indexes), and a link written in pages of one folder resolves
// to one URL, so each (folder, link) pair is parsed once. The memory is
// bounded (a few megabytes by default): it starts afresh after `capacity`
// pairs. The fragment of a link takes no part (results have none).
class LinkResolver {
 public:
  explicit LinkResolver(size_t capacity = 20000) : capacity_(capacity) {}
  bool Resolve(std::string_view base, std::string_view link, std::string* out);

 private:
  size_t capacity_;
  std::string base_, folder_;  // the last base and its folder
  std::unordered_map<std::string, std::string> known_;  // "" for no URL
};

struct ScopeRules {
  bool stayOnHost = true;   // only URLs of the start's origin
  std::string stayUnder;    // a URL prefix, or a path prefix ("/docs/")
  // fnmatch patterns, each tried against the whole URL and against its
  // path and query. An excluded URL is never fetched; when includes are
  // given, a URL other than the start must match one of them.
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
};

enum class ScopeVerdict {
  kInside,
  kOtherHost,
  kOutsidePrefix,
  kExcluded,
  kNotIncluded,
};

// Short reason for a verdict other than kInside, for messages.
const char* ScopeReason(ScopeVerdict verdict);

class UrlScope {
 public:
  // `start` must be normalised; it is always inside the scope.
  UrlScope(ScopeRules rules, std::string start);
  // Another origin that counts as the start's (where the start redirects).
  void AddOrigin(const std::string& origin);
  // `url` must be normalised.
  ScopeVerdict Check(std::string_view url) const;

 private:
  ScopeRules rules_;
  std::string start_;
  std::vector<std::string> origins_;
};

}  // namespace kelp::fetch
