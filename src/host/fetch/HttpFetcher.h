// Fetches the resources of a web site over HTTP(S) for `kelp build URL`.
//
// The build asks, one URL at a time, "may this URL be part of the site, and
// what are its bytes?" (Get, Exists). The fetcher answers from the network
// or its disk cache and keeps the answer. Behind the questions it runs
// several transfers at once on libcurl's multi interface (at most
// `connections`), and when a page is asked for it starts fetching what the
// page links to, so that the build's next questions find their answers
// ready. Everything runs on the caller's thread, inside the calls; a
// question answered already also lets the transfers under way move on
// (at most once a millisecond), so that they progress while the build
// works between questions.
//
// Per transfer: redirects are followed by the fetcher itself (at most
// `maxRedirects`, each hop checked against the scope and robots.txt, a loop
// refused) and recorded, and a URL reached by a redirect is fetched once
// under its own URL, shared with every URL that leads to it and with a
// direct link to it; compressed transfers are accepted; a timeout or a
// 5xx answer is retried `retries` times, waiting `retryDelayMs` doubled on
// each retry; a body over `maxBytes` is refused; the User-Agent is
// "kelp/VERSION". With a cache, a cached page is asked for with its
// validators (If-None-Match, If-Modified-Since) and a 304 answer reuses
// the cached bytes; `offline` answers from the cache alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/fetch/FetchCache.h"
#include "host/fetch/Robots.h"
#include "host/fetch/UrlScope.h"

namespace kelp::fetch {

struct FetchOptions {
  ScopeRules scope;
  int maxDepth = -1;    // pages at most this many links from the start; -1 any
  int maxPages = -1;    // at most this many pages; -1 any
  bool images = true;   // images off: image URLs are refused unfetched
  bool honourRobots = true;
  long connectTimeoutMs = 10000;
  long timeoutMs = 30000;  // a whole transfer
  int retries = 2;
  long retryDelayMs = 500;
  uint64_t maxBytes = 16u << 20;  // per resource, after decompression
  int maxRedirects = 5;
  int connections = 4;
  std::string cacheDir;  // "" for no cache
  // https: the server's certificate is always verified, against the
  // authorities in this PEM file when given, else the system's.
  std::string caFile;
  bool offline = false;
  // The types the build can use; a resource of any other type is refused.
  std::vector<std::string> acceptTypes = {"text/html", "text/plain", "image/gif",
                                          "image/jpeg", "image/png", "image/svg+xml",
                                          "image/webp"};
};

enum class FetchStatus {
  kOk,
  kRefused,       // outside the scope or the limits, robots.txt, type
  kHttpError,     // an HTTP status other than success (httpStatus)
  kTimeout,
  kTooLarge,
  kRedirectLoop,
  kTooManyRedirects,
  kNetworkError,
  kNotCached,     // offline and not in the cache
};

struct FetchResult {
  FetchStatus status = FetchStatus::kNetworkError;
  std::string url;                     // normalised, as asked
  std::string finalUrl;                // after redirects
  std::vector<std::string> redirects;  // every hop after `url`, in order
  long httpStatus = 0;                 // of the last answer
  std::string contentType;             // what to treat the bytes as
  std::string headerType;              // as the Content-Type header gave it
  std::string charset;                 // from the header; "" when none
  std::vector<uint8_t> body;
  bool fromCache = false;              // the bytes came from the cache
  std::string reason;                  // why not kOk
};

struct FetchProgress {
  size_t fetched = 0;   // resources received (or taken from the cache)
  size_t queued = 0;    // waiting or running
  uint64_t bytes = 0;   // received on the wire
  size_t errors = 0;    // entries in failures()
};

struct HttpFailure {
  std::string url;
  long status = 0;      // HTTP status, 0 when there was none
  std::string reason;
};

class HttpFetcher {
 public:
  explicit HttpFetcher(FetchOptions options);
  ~HttpFetcher();
  HttpFetcher(const HttpFetcher&) = delete;
  HttpFetcher& operator=(const HttpFetcher&) = delete;

  // Sets the start URL; false with a message when it is not http(s), the
  // CA file cannot be read or libcurl cannot be set up. Must come before
  // anything else.
  bool Start(std::string_view url, std::string* error);
  const std::string& startUrl() const { return start_; }

  // The resource `url`, as linked from the page `from` (a URL this fetcher
  // answered; "" for the start). Waits until the answer is known. A refusal
  // for depth or page count is looked at again when asked from elsewhere;
  // every other answer is final. The reference stays valid for the
  // fetcher's life.
  const FetchResult& Get(std::string_view url, std::string_view from = {});
  // Frees the bytes of an answered URL once the build has used them (the
  // rest of the answer stays; a later Get gives no bytes).
  void ReleaseBody(std::string_view url);
  // Get's status is kOk; otherwise `why` (if given) gets the reason.
  bool Exists(std::string_view url, std::string_view from, std::string* why);
  // Starts fetching `url` without waiting (nothing happens when it is
  // outside the scope or limits).
  void Prefetch(std::string_view url, std::string_view from);

  // The URL as a page spelled it, for a name that may have been folded to
  // lower case: an exact URL known to the fetcher is returned as it is;
  // else the one known URL equal to it without regard to case; else the
  // name itself. Sets *ambiguous when several known URLs fit.
  std::string KnownSpelling(std::string_view url, bool* ambiguous = nullptr) const;

  FetchProgress progress() const;
  // Every URL asked for (with Get or Exists) that failed, once; a URL
  // fetched ahead and never asked for is not listed.
  const std::vector<HttpFailure>& failures() const { return failures_; }
  // Called after every finished transfer (for a progress line).
  void OnProgress(std::function<void(const FetchProgress&)> callback) {
    onProgress_ = std::move(callback);
  }

 private:
  struct Entry;
  using Clock = std::chrono::steady_clock;

  // The key of `url` as linked from `from` (or the start).
  bool KeyOf(std::string_view url, std::string_view from, std::string* key);
  Entry* Find(std::string_view key);
  Entry* Enqueue(const std::string& key, int depth, bool robotsFile);
  int DepthOf(std::string_view from);
  bool Guard(Entry* e);  // limits checked before any transfer
  void Judge(Entry* e);  // limits checked on the bytes
  // Moves transfers on, waiting a little for the network when `wait`;
  // false when there is nothing left to wait for.
  bool Pump(bool wait);
  void Advance(Entry* e);
  void StartTransfer(Entry* e);
  void Finished(Entry* e, int curlCode);
  void Redirect(Entry* e, const std::string& target, long status);
  // `e` takes the answer of `t`, where it was redirected to (with
  // `status`).
  void Follow(Entry* e, Entry* t, long status);
  // `t` has its answer: gives it to the entries following it.
  void Settled(Entry* t);
  void Retry(Entry* e, FetchStatus status, long httpStatus, const std::string& reason);
  void Succeed(Entry* e, long status, const std::string& contentType,
               std::vector<uint8_t> body, bool fromCache);
  void Fail(Entry* e, FetchStatus status, long httpStatus, const std::string& reason);
  void ScanPage(Entry* e);
  void Learn(const std::string& url);
  // The known URL `url` is a spelling of (see KnownSpelling), in *out:
  // true when `url` itself is known or exactly one known URL differs from
  // it only in case; *ambiguous when several do.
  bool SpellingOf(const std::string& url, std::string* out, bool* ambiguous) const;
  const RobotsRules* RobotsFor(const std::string& origin);
  static size_t WriteBody(char* data, size_t size, size_t count, void* user);

  FetchOptions o_;
  FetchCache cache_;
  std::string start_;
  std::unique_ptr<UrlScope> scope_;
  void* multi_ = nullptr;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
  LinkResolver resolver_;
  std::map<std::string, FetchResult> unusable_;  // names that are no URL
  std::vector<Entry*> waiting_;  // for robots.txt, or not yet looked at
  std::vector<Entry*> queued_;   // for a connection or a retry's time
  std::map<std::string, RobotsRules> robots_;  // by origin, once known
  std::multimap<std::string, std::string> spellings_;  // folded -> as seen
  std::vector<HttpFailure> failures_;
  std::string userAgent_;
  size_t active_ = 0;
  size_t fetched_ = 0;
  uint64_t bytes_ = 0;
  int pages_ = 0;  // pages accepted
  uint64_t order_ = 0;
  Clock::time_point lastPump_{};
  std::function<void(const FetchProgress&)> onProgress_;
};

}  // namespace kelp::fetch
