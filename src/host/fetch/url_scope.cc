// URL normalisation through libcurl's URL parser, and the scope checks.
#include "host/fetch/UrlScope.h"

#include <curl/curl.h>
#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace kelp::fetch {
namespace {

// Lets a unique_ptr own a CURLU handle, so each return path releases it with curl_url_cleanup.
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Holds a string that libcurl hands out through an out-parameter and frees it with curl_free when
// the holder leaves scope.
struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Finishes a parsed URL: http(s) only, host lower-cased, no fragment.
bool Finish(CURLU* u, std::string* out) {
  CurlText scheme, host, url;
  if (curl_url_get(u, CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK) return false;
  // The scheme is compared lower-cased, so HTTPS is accepted while ftp or mailto are refused.
  const std::string s = Lower(scheme.text);
  if (s != "http" && s != "https") return false;
  if (curl_url_get(u, CURLUPART_HOST, &host.text, 0) != CURLUE_OK) return false;
  const std::string h = Lower(host.text);
  // The lower-cased host is written back into the handle so that the assembled URL carries it.
  if (h.empty() || curl_url_set(u, CURLUPART_HOST, h.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
  if (curl_url_get(u, CURLUPART_URL, &url.text, CURLU_NO_DEFAULT_PORT) != CURLUE_OK) {
    return false;
  }
  *out = url.text;
  return true;
}

bool SetUrl(CURLU* u, std::string_view text) {
  // An embedded NUL would cut the C string short, so such text is refused rather than parsed
  // truncated.
  if (text.find('\0') != std::string_view::npos) return false;
  const std::string copy(text);
  return curl_url_set(u, CURLUPART_URL, copy.c_str(), CURLU_URLENCODE) == CURLUE_OK;
}

// With flags of 0 a '*' also matches '/', so "*.pdf" matches "/docs/a.pdf".
bool Matches(const std::string& pattern, const std::string& text) {
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool HasExtension(std::string_view url, std::span<const std::string_view> extensions) {
  std::string path = PathOf(url);
  // The query is dropped before lower-casing and comparing, so "/A.PNG?x=1" ends with ".png".
  path.resize(std::min(path.size(), path.find('?')));
  path = Lower(path);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](std::string_view ext) { return path.ends_with(ext); });
}

}  // namespace

bool NormalizeUrl(std::string_view url, std::string* out) {
  UrlHandle u(curl_url());
  return u && SetUrl(u.get(), url) && Finish(u.get(), out);
}

bool ResolveUrl(std::string_view base, std::string_view link, std::string* out) {
  // libcurl resolves a bare fragment against the base's folder; it names
  // the base itself.
  if (link.empty() || link[0] == '#') return NormalizeUrl(base, out);
  UrlHandle u(curl_url());
  // The link is set on a handle that already holds the base, so libcurl resolves it relative to
  // that base.
  return u && SetUrl(u.get(), base) && SetUrl(u.get(), link) &&
         Finish(u.get(), out);
}

std::string OriginOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string();
  const size_t path = url.find_first_of("/?", scheme + 3);
  return std::string(url.substr(0, path));
}

std::string FolderOf(std::string_view url) {
  std::string path = PathOf(url);
  path.resize(std::min(path.size(), path.find('?')));
  // PathOf always starts with '/', so rfind finds one: "/a/b.html?x" becomes "/a/".
  path.resize(path.rfind('/') + 1);
  return OriginOf(url) + path;
}

bool LinkResolver::Resolve(std::string_view base, std::string_view link, std::string* out) {
  // A page's links are resolved one after another against one base.
  if (base != base_) {
    base_ = base;
    // The folder is recomputed only when the base changes.
    folder_ = FolderOf(base);
  }
  // The fragment is dropped from the result: links differing only there
  // share a key.
  link = link.substr(0, link.find('#'));
  // A link of only a query (or nothing) depends on the base's whole path.
  std::string key = link.empty() || link[0] == '?' ? base_ : folder_;
  // Apart from empty or query-only links the key uses the folder, so a relative link like
  // "img.png" seen from "/a/x.html" and from "/a/y.html" shares one entry; the NUL separates
  // prefix and link.
  key += '\0';
  key += link;
  const auto known = known_.find(key);
  if (known != known_.end()) {
    *out = known->second;
    // A failure is cached as an empty string, so a repeated lookup reports false again.
    return !out->empty();
  }
  // When full, the whole cache is emptied rather than single entries evicted.
  if (known_.size() >= capacity_) known_.clear();
  const bool ok = ResolveUrl(base, link, out);
  known_.emplace(std::move(key), ok ? *out : std::string());
  return ok;
}

std::string PathOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "/";
  const size_t path = url.find_first_of("/?", scheme + 3);
  if (path == std::string_view::npos) return "/";
  std::string out(url[path] == '?' ? "/" : "");
  out.append(url.substr(path));
  return out;
}

bool LooksLikeImage(std::string_view url) {
  static constexpr std::array<std::string_view, 8> kExtensions = {
      ".gif", ".jpg", ".jpeg", ".png", ".svg", ".webp", ".bmp", ".ico",
  };
  return HasExtension(url, kExtensions);
}

bool LooksLikeOtherFile(std::string_view url) {
  static constexpr std::array<std::string_view, 20> kExtensions = {
      ".css", ".js", ".json", ".xml", ".pdf", ".zip", ".gz", ".tgz", ".bz2", ".xz",
      ".tar", ".epub", ".woff", ".woff2", ".ttf", ".mp3", ".mp4", ".ogg", ".exe", ".doc",
  };
  return HasExtension(url, kExtensions);
}

const char* ScopeReason(ScopeVerdict verdict) {
  switch (verdict) {
    case ScopeVerdict::kInside: return "inside the site";
    case ScopeVerdict::kOtherHost: return "on another server";
    case ScopeVerdict::kOutsidePrefix: return "outside the --stay-under prefix";
    case ScopeVerdict::kExcluded: return "matches an --exclude pattern";
    case ScopeVerdict::kNotIncluded: return "matches no --include pattern";
  }
  // Reached only for a value outside the listed enumerators.
  return "outside the site";
}

UrlScope::UrlScope(ScopeRules rules, std::string start)
    : rules_(std::move(rules)), start_(std::move(start)) {
  // The start URL's origin is always in origins_; AddOrigin appends others, each at most once.
  origins_.push_back(OriginOf(start_));
}

void UrlScope::AddOrigin(const std::string& origin) {
  if (std::find(origins_.begin(), origins_.end(), origin) == origins_.end()) {
    origins_.push_back(origin);
  }
}

ScopeVerdict UrlScope::Check(std::string_view url) const {
  const std::string whole(url);
  // The start URL itself is inside whatever the rules say.
  if (whole == start_) return ScopeVerdict::kInside;
  const std::string origin = OriginOf(whole);
  const std::string path = PathOf(whole);
  if (rules_.stayOnHost &&
      std::find(origins_.begin(), origins_.end(), origin) == origins_.end()) {
    return ScopeVerdict::kOtherHost;
  }
  if (!rules_.stayUnder.empty()) {
    // A prefix starting with '/' is compared with the path, and any other prefix with the whole
    // URL.
    const bool byPath = rules_.stayUnder[0] == '/';
    if (!(byPath ? path : whole).starts_with(rules_.stayUnder)) {
      return ScopeVerdict::kOutsidePrefix;
    }
  }
  auto any = [&](const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
      return Matches(p, whole) || Matches(p, path);
    });
  };
  // Excludes are checked before includes, so a URL matching both is excluded.
  if (any(rules_.excludes)) return ScopeVerdict::kExcluded;
  if (!rules_.includes.empty() && !any(rules_.includes)) {
    return ScopeVerdict::kNotIncluded;
  }
  return ScopeVerdict::kInside;
}

}  // namespace kelp::fetch
