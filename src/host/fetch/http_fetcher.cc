// The fetcher: entries keyed by normalised URL, each moving from waiting
// (for its robots.txt) to queued (for a free connection or the end of a
// retry's wait) to active (a libcurl transfer) to done.
#include "host/fetch/HttpFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>

#include "host/fetch/LinkScan.h"
#include "host/fetch/MediaType.h"

#ifndef KELP_VERSION
// Fallback when the build defines no version, making the User-Agent "kelp/0".
#define KELP_VERSION "0"
#endif

namespace kelp::fetch {

// One entry per normalised URL, owned through a unique_ptr in entries_. The raw pointers in
// waiting_, queued_, target, followers and libcurl's private data therefore stay valid for as long
// as the entry stays in the map.
struct HttpFetcher::Entry {
  // kFollowing: redirected to a URL another entry fetches (`target`); the
  // answer is that entry's, once it has one.
  enum class State { kWaiting, kQueued, kActive, kFollowing, kDone };
  // The normalised URL the entry was created for; it never changes, while hop follows redirects.
  std::string key;
  FetchResult result;
  State state = State::kWaiting;
  int depth = 0;
  uint64_t order = 0;
  bool requested = false;     // asked for with Get, not only prefetched
  bool robotsFile = false;    // the robots.txt of an origin
  bool fetchedOk = false;     // the transfer gave bytes
  bool accepted = false;      // Get answered yes
  bool limitRefusal = false;  // refused unfetched for depth or page count
  bool scanned = false;
  bool reported = false;      // listed in failures()
  Entry* target = nullptr;    // the entry a redirect led to
  std::vector<Entry*> followers;  // entries redirected to this one
  // The transfer under way.
  std::string hop;
  // Every hop so far, so that a redirect back to any of them is reported as a loop.
  std::set<std::string> visited;
  // Retries already made for the current hop; Redirect resets it, so each hop gets the full count.
  int attempt = 0;
  // The earliest time a queued retry may start; Pump skips the entry until then.
  Clock::time_point notBefore{};
  // The cache entry for the current hop, used for offline answers, conditional requests and 304
  // replies; it is cleared once the entry is done.
  std::optional<CacheEntry> cached;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  std::vector<uint8_t> body;
  // The byte limit WriteBody enforces, set from maxBytes when a transfer starts.
  uint64_t cap = 0;
  bool tooLarge = false;
};

namespace {

// How often answered questions move the transfers on.
constexpr std::chrono::milliseconds kPumpEvery{1};

// Lower-cases ASCII letters only, giving the case-blind key of spellings_; all other bytes, UTF-8
// included, are kept.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Returns the first occurrence of the header in the last response of the transfer, or an empty
// string when it is absent.
std::string HeaderValue(CURL* easy, const char* name) {
  curl_header* h = nullptr;
  if (curl_easy_header(easy, name, 0, CURLH_HEADER, -1, &h) != CURLHE_OK || h == nullptr) {
    return std::string();
  }
  return h->value;
}

// Every type not starting with "image/" counts as a page, so text/html counts towards the page
// limit and image/png does not.
bool IsPageType(const std::string& type) { return type.compare(0, 6, "image/") != 0; }

}  // namespace

// The libcurl write callback. Returning 0 instead of n makes libcurl abort the transfer, and
// tooLarge lets Finished report that as kTooLarge; with a cap of 1000, a body of 900 and a chunk
// of 200, the chunk is refused.
size_t HttpFetcher::WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* e = static_cast<Entry*>(user);
  const size_t n = size * count;
  if (e->body.size() + n > e->cap) {
    e->tooLarge = true;
    return 0;
  }
  e->body.insert(e->body.end(), data, data + n);
  return n;
}

HttpFetcher::HttpFetcher(FetchOptions options)
    : o_(std::move(options)), cache_(o_.cacheDir) {
  // String-literal concatenation builds the agent name that is sent as the User-Agent and matched
  // against robots.txt groups.
  userAgent_ = "kelp/" KELP_VERSION;
}

// Each live easy handle is detached from the multi handle before it is cleaned up, and the multi
// handle goes last.
HttpFetcher::~HttpFetcher() {
  for (auto& [key, e] : entries_) {
    if (e->easy != nullptr) {
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), e->easy);
      curl_easy_cleanup(e->easy);
    }
    curl_slist_free_all(e->headers);
  }
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool HttpFetcher::Start(std::string_view url, std::string* error) {
  // The function-local static runs curl_global_init once per process, on the first Start.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised || (multi_ = curl_multi_init()) == nullptr) {
    *error = "cannot set up libcurl";
    return false;
  }
  if (!NormalizeUrl(url, &start_)) {
    *error = std::string(url) + " is not an http or https URL";
    return false;
  }
  // Checked here so that a missing CA file is reported once rather than as a failure of every
  // transfer.
  if (!o_.caFile.empty() && !std::ifstream(o_.caFile)) {
    *error = "cannot read the CA file " + o_.caFile;
    return false;
  }
  scope_ = std::make_unique<UrlScope>(o_.scope, start_);
  return true;
}

HttpFetcher::Entry* HttpFetcher::Find(std::string_view key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.get();
}

// Records the spelling and creates the entry; robots.txt files bypass Guard (no scope or limits),
// and an entry Guard refuses is already done through Fail, so it is returned without being queued.
HttpFetcher::Entry* HttpFetcher::Enqueue(const std::string& key, int depth, bool robotsFile) {
  auto e = std::make_unique<Entry>();
  e->key = key;
  e->result.url = key;
  e->depth = depth;
  e->robotsFile = robotsFile;
  e->order = order_++;
  e->hop = key;
  e->visited.insert(key);
  Entry* raw = e.get();
  entries_.emplace(key, std::move(e));
  Learn(key);
  if (robotsFile || Guard(raw)) waiting_.push_back(raw);
  return raw;
}

// Returns -1 when no page is named, so Get and Prefetch give depth 0; returns 0 for a page the
// fetcher does not know, so its links get depth 1. The text is tried as given first, then
// normalised.
int HttpFetcher::DepthOf(std::string_view from) {
  if (from.empty()) return -1;
  const Entry* e = Find(from);
  std::string key;
  if (e == nullptr && NormalizeUrl(from, &key)) e = Find(key);
  return e != nullptr ? e->depth : 0;
}

// Judges from the URL alone, before any transfer, with images recognised by extension only.
// limitRefusal marks refusals for depth or page count, which Get re-checks when the URL is asked
// for again.
bool HttpFetcher::Guard(Entry* e) {
  const ScopeVerdict verdict = scope_->Check(e->key);
  std::string why;
  bool limit = false;
  const bool image = LooksLikeImage(e->key);
  if (verdict != ScopeVerdict::kInside) {
    why = ScopeReason(verdict);
  } else if (image && !o_.images) {
    why = "images are off";
  } else if (!image && o_.maxDepth >= 0 && e->depth > o_.maxDepth) {
    why = "more than " + std::to_string(o_.maxDepth) + " links from the start";
    limit = true;
  } else if (!image && o_.maxPages >= 0 && pages_ >= o_.maxPages) {
    why = "the page limit (" + std::to_string(o_.maxPages) + ") is reached";
    limit = true;
  } else {
    return true;
  }
  Fail(e, FetchStatus::kRefused, 0, why);
  e->limitRefusal = limit;
  return false;
}

// Runs after a successful transfer with the real content type, for Get only, so prefetched pages
// count towards pages_ only once asked for. An accepted entry is never judged again; a refused one
// is, and may pass later once its depth has dropped.
void HttpFetcher::Judge(Entry* e) {
  if (!e->fetchedOk || e->accepted || e->robotsFile) return;
  const std::string& type = e->result.contentType;
  const bool page = IsPageType(type);
  std::string why;
  if (std::find(o_.acceptTypes.begin(), o_.acceptTypes.end(), type) == o_.acceptTypes.end()) {
    why = "its type " + type + " is not one kelp can use";
  } else if (!page && !o_.images) {
    why = "images are off";
  } else if (page && o_.maxDepth >= 0 && e->depth > o_.maxDepth) {
    why = "more than " + std::to_string(o_.maxDepth) + " links from the start";
  } else if (page && o_.maxPages >= 0 && pages_ >= o_.maxPages) {
    why = "the page limit (" + std::to_string(o_.maxPages) + ") is reached";
  }
  e->result.status = why.empty() ? FetchStatus::kOk : FetchStatus::kRefused;
  e->result.reason = why;
  if (!why.empty()) return;
  e->accepted = true;
  if (page) ++pages_;
}

// Tries the exact text first, then resolution against the asking page (or the start), then the
// text as an absolute URL.
bool HttpFetcher::KeyOf(std::string_view url, std::string_view from, std::string* key) {
  // Most questions name a URL the fetcher already keys.
  if (Find(url) != nullptr) {
    *key = url;
    return true;
  }
  return resolver_.Resolve(from.empty() ? std::string_view(start_) : from, url, key) ||
         NormalizeUrl(url, key);
}

const FetchResult& HttpFetcher::Get(std::string_view url, std::string_view from) {
  std::string key;
  if (!KeyOf(url, from, &key)) {
    // Unusable URLs get a refused result kept in unusable_ under the text as given.
    FetchResult& r = unusable_[std::string(url)];
    r.status = FetchStatus::kRefused;
    r.url = r.finalUrl = std::string(url);
    r.reason = "not an http or https URL";
    return r;
  }
  // A link asked for from a page at depth 2 gets depth 3; the start is always 0, and a shorter
  // route found later lowers a known entry's depth.
  const int depth = key == start_ ? 0 : DepthOf(from) + 1;
  Entry* e = Find(key);
  if (e == nullptr) {
    e = Enqueue(key, depth, false);
  } else if (depth < e->depth) {
    e->depth = depth;
  }
  // Marks the entry and every redirect target it leads to, so that Pump ranks them ahead of
  // prefetches; the walk stops at the first entry already marked.
  for (Entry* x = e; x != nullptr && !x->requested; x = x->target) x->requested = true;
  // A refusal for depth or page count may have been made under an older, larger depth, so Guard is
  // run again and the entry goes back to waiting if it now passes.
  if (e->state == Entry::State::kDone && e->limitRefusal) {
    e->limitRefusal = false;
    e->state = Entry::State::kWaiting;
    if (Guard(e)) waiting_.push_back(e);
  }
  // Transfers move on only inside calls: a question answered already
  // lets them catch up now and then, so that what was started ahead keeps
  // arriving while the build encodes.
  if (e->state == Entry::State::kDone && Clock::now() - lastPump_ >= kPumpEvery) Pump(false);
  // Pump(true) returns false only when nothing is active, waiting or due for a retry; without this
  // Fail the loop would spin forever on an entry that can never finish.
  while (e->state != Entry::State::kDone) {
    if (!Pump(true) && e->state != Entry::State::kDone) {
      Fail(e, FetchStatus::kNetworkError, 0, "the fetcher stalled");
    }
  }
  Judge(e);
  if (e->accepted) ScanPage(e);
  const FetchStatus status = e->result.status;
  // Each failing entry is listed once; refusals and offline misses are not failures.
  if (!e->reported && status != FetchStatus::kOk && status != FetchStatus::kRefused &&
      status != FetchStatus::kNotCached) {
    e->reported = true;
    failures_.push_back({e->key, e->result.httpStatus, e->result.reason});
  }
  return e->result;
}

void HttpFetcher::ReleaseBody(std::string_view url) {
  std::string key;
  Entry* e = KeyOf(url, {}, &key) ? Find(key) : nullptr;
  if (e != nullptr && e->state == Entry::State::kDone) {
    // Swapping with an empty vector frees the memory, which clear would keep allocated.
    std::vector<uint8_t>().swap(e->result.body);
  }
}

bool HttpFetcher::Exists(std::string_view url, std::string_view from, std::string* why) {
  const FetchResult& r = Get(url, from);
  if (r.status == FetchStatus::kOk) return true;
  if (why != nullptr) *why = r.reason;
  return false;
}

// Adds only URLs not yet known, never waits and never lowers the depth of a known entry.
void HttpFetcher::Prefetch(std::string_view url, std::string_view from) {
  std::string key;
  if (KeyOf(url, from, &key) && Find(key) == nullptr) Enqueue(key, DepthOf(from) + 1, false);
}

// Only text/html bodies are scanned, once each; a resolvable <base> replaces the final URL as the
// base, and links whose extension names some other file kind are learnt but not queued.
void HttpFetcher::ScanPage(Entry* e) {
  if (e->scanned || e->result.contentType != "text/html") return;
  e->scanned = true;
  const std::string_view html(reinterpret_cast<const char*>(e->result.body.data()),
                              e->result.body.size());
  const PageLinks links = ScanLinks(html);
  std::string base = e->result.finalUrl;
  std::string declared;
  if (!links.base.empty() && ResolveUrl(base, links.base, &declared)) base = declared;
  for (const std::string& link : links.links) {
    std::string target;
    if (!resolver_.Resolve(base, link, &target)) continue;
    Learn(target);
    if (Find(target) == nullptr && !LooksLikeOtherFile(target)) {
      Enqueue(target, e->depth + 1, false);
    }
  }
}

// spellings_ maps each folded URL to every distinct exact spelling seen, with no duplicates.
void HttpFetcher::Learn(const std::string& url) {
  const std::string folded = Folded(url);
  auto [first, last] = spellings_.equal_range(folded);
  if (std::none_of(first, last, [&](const auto& p) { return p.second == url; })) {
    spellings_.emplace(folded, url);
  }
}

bool HttpFetcher::SpellingOf(const std::string& url, std::string* out, bool* ambiguous) const {
  *ambiguous = false;
  auto [first, last] = spellings_.equal_range(Folded(url));
  if (std::any_of(first, last, [&](const auto& p) { return p.second == url; })) {
    *out = url;
    return true;
  }
  const auto count = std::distance(first, last);
  if (count == 1) *out = first->second;
  *ambiguous = count > 1;
  return count == 1;
}

// Falls back to the text itself when it is not an http(s) URL, and to its normalised form when no
// spelling is known.
std::string HttpFetcher::KnownSpelling(std::string_view url, bool* ambiguous) const {
  bool several = false;
  std::string found;
  // The name as given first: a normalised URL needs no parsing.
  if (!SpellingOf(std::string(url), &found, &several)) {
    std::string key;
    if (!NormalizeUrl(url, &key)) {
      found = url;
      several = false;
    } else if (!SpellingOf(key, &found, &several)) {
      found = key;
    }
  }
  if (ambiguous != nullptr) *ambiguous = several;
  return found;
}

// Returns nullptr until the origin's robots.txt is done; its entry goes on waiting_ directly. A
// good answer is parsed; a missing file (4xx) or an offline miss allows all; any other outcome,
// such as 5xx or no connection, allows nothing. The rules are kept per origin.
const RobotsRules* HttpFetcher::RobotsFor(const std::string& origin) {
  auto known = robots_.find(origin);
  if (known != robots_.end()) return &known->second;
  const std::string key = origin + "/robots.txt";
  Entry* r = Find(key);
  if (r == nullptr) r = Enqueue(key, 0, true);
  if (r->state != Entry::State::kDone) return nullptr;
  RobotsRules rules;
  const FetchResult& res = r->result;
  if (res.status == FetchStatus::kOk) {
    const std::string_view text(reinterpret_cast<const char*>(res.body.data()), res.body.size());
    rules = RobotsRules::Parse(text, userAgent_);
  } else if (!(res.status == FetchStatus::kNotCached ||
               (res.status == FetchStatus::kHttpError && res.httpStatus >= 400 &&
                res.httpStatus < 500))) {
    // A server that cannot say what it allows is taken to allow nothing.
    rules = RobotsRules::DisallowAll();
  }
  return &robots_.emplace(origin, std::move(rules)).first->second;
}

// Robots rules are checked against the current hop, so every redirect hop is judged under its own
// origin's robots.txt.
void HttpFetcher::Advance(Entry* e) {
  if (o_.honourRobots && !e->robotsFile) {
    const RobotsRules* rules = RobotsFor(OriginOf(e->hop));
    if (rules == nullptr) {
      waiting_.push_back(e);
      return;
    }
    if (!rules->Allowed(PathOf(e->hop))) {
      // A server whose robots.txt could not be reached at all (no
      // connection, an untrusted certificate, no answer in time) is
      // reported as such rather than as a refusal.
      const Entry* r = Find(OriginOf(e->hop) + "/robots.txt");
      // When the origin has no robots.txt entry the refusal stands as kRefused.
      const FetchStatus status = r != nullptr ? r->result.status : FetchStatus::kRefused;
      if (status == FetchStatus::kNetworkError || status == FetchStatus::kTimeout) {
        Fail(e, status, 0, r->result.reason);
      } else {
        Fail(e, FetchStatus::kRefused, 0, "robots.txt does not allow it");
      }
      return;
    }
  }
  // Loaded for every hop: offline it answers directly, including cached redirects; online it
  // supplies the validators for a conditional request.
  e->cached = cache_.Load(e->hop);
  if (o_.offline) {
    if (!e->cached) {
      Fail(e, FetchStatus::kNotCached, 0, "not in the cache (offline)");
    } else if (e->cached->status >= 300 && e->cached->status < 400) {
      Redirect(e, e->cached->location, e->cached->status);
    } else {
      Succeed(e, e->cached->status, e->cached->contentType, e->cached->body, true);
    }
    return;
  }
  e->state = Entry::State::kQueued;
  queued_.push_back(e);
}

// Returns false only when no transfer is active, nothing is waiting and no retry is due later,
// which is how Get detects a stall.
bool HttpFetcher::Pump(bool wait) {
  lastPump_ = Clock::now();
  std::vector<Entry*> waiting;
  // Swapped out first because Advance can push entries back onto waiting_ while the loop runs.
  waiting.swap(waiting_);
  for (Entry* e : waiting) Advance(e);

  const auto now = Clock::now();
  auto nextRetry = Clock::time_point::max();
  // At least one connection is used, even when connections is 0 or negative.
  while (active_ < static_cast<size_t>(std::max(1, o_.connections))) {
    auto best = queued_.end();
    for (auto it = queued_.begin(); it != queued_.end(); ++it) {
      if ((*it)->notBefore > now) {
        nextRetry = std::min(nextRetry, (*it)->notBefore);
        continue;
      }
      // Rank 0 for requested entries and robots.txt files, 1 for prefetches only; within a rank
      // the earliest enqueued goes first.
      auto rank = [](const Entry* x) { return !(x->requested || x->robotsFile); };
      if (best == queued_.end() || rank(*it) < rank(*best) ||
          (rank(*it) == rank(*best) && (*it)->order < (*best)->order)) {
        best = it;
      }
    }
    if (best == queued_.end()) break;
    Entry* e = *best;
    queued_.erase(best);
    StartTransfer(e);
  }
  // With nothing active, entries left waiting need another pass, so this returns true; otherwise
  // it sleeps until the next retry when asked to wait.
  if (active_ == 0) {
    if (!waiting_.empty()) return true;
    if (nextRetry == Clock::time_point::max()) return false;
    if (wait) std::this_thread::sleep_until(nextRetry);
    return true;
  }
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  bool finished = false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Entry* e = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &e);
    Finished(e, msg->data.result);
    finished = true;
  }
  // Polls for at most 100 ms, shortened to the next retry time but never below 1 ms, and only when
  // nothing finished and transfers remain.
  if (wait && !finished && running > 0) {
    long waitMs = 100;
    if (nextRetry != Clock::time_point::max()) {
      const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(nextRetry - now);
      waitMs = std::clamp<long>(static_cast<long>(until.count()), 1, waitMs);
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
  }
  return true;
}

// Redirects are not followed by libcurl, so each hop passes the fetcher's own scope, robots and
// cache checks. An empty Accept-Encoding offers every encoding libcurl can decode. MAXFILESIZE
// refuses a declared oversize body early, while WriteBody catches undeclared ones.
void HttpFetcher::StartTransfer(Entry* e) {
  CURL* h = curl_easy_init();
  if (h == nullptr) {
    Fail(e, FetchStatus::kNetworkError, 0, "cannot set up a transfer");
    return;
  }
  e->body.clear();
  e->tooLarge = false;
  e->cap = o_.maxBytes;
  curl_easy_setopt(h, CURLOPT_URL, e->hop.c_str());
  curl_easy_setopt(h, CURLOPT_PRIVATE, e);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, e);
  curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, o_.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, o_.timeoutMs);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e->error);
  e->error[0] = '\0';
  if (!o_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, o_.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o_.maxBytes));
  curl_slist_free_all(e->headers);
  e->headers = nullptr;
  // Conditional headers are sent only when the cached answer for this hop is a 200, the only case
  // a 304 is resolved from.
  if (e->cached && e->cached->status == 200) {
    if (!e->cached->etag.empty()) {
      e->headers = curl_slist_append(e->headers, ("If-None-Match: " + e->cached->etag).c_str());
    }
    if (!e->cached->lastModified.empty()) {
      e->headers = curl_slist_append(
          e->headers, ("If-Modified-Since: " + e->cached->lastModified).c_str());
    }
  }
  if (e->headers != nullptr) curl_easy_setopt(h, CURLOPT_HTTPHEADER, e->headers);
  e->easy = h;
  e->state = Entry::State::kActive;
  ++active_;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), h);
}

// Reads everything needed from the handle before cleaning it up. The checks then run in order:
// size cap, timeout (retried), untrusted certificate, other transport errors, 304, redirect, 5xx
// (retried), other non-2xx, and finally success.
void HttpFetcher::Finished(Entry* e, int curlCode) {
  CURL* h = e->easy;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  char* text = nullptr;
  curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &text);
  const std::string contentType = text != nullptr ? text : "";
  text = nullptr;
  curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &text);
  const std::string location = text != nullptr ? text : "";
  curl_off_t received = 0;
  curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
  bytes_ += static_cast<uint64_t>(received);
  const std::string etag = HeaderValue(h, "ETag");
  const std::string lastModified = HeaderValue(h, "Last-Modified");
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), h);
  curl_easy_cleanup(h);
  e->easy = nullptr;
  curl_slist_free_all(e->headers);
  e->headers = nullptr;
  --active_;

  const auto code = static_cast<CURLcode>(curlCode);
  if (e->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    Fail(e, FetchStatus::kTooLarge, status,
         "larger than " + std::to_string(o_.maxBytes) + " bytes");
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    Retry(e, FetchStatus::kTimeout, 0, "timed out");
  } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
    Fail(e, FetchStatus::kNetworkError, 0,
         std::string("the server's certificate is not trusted (") + e->error + ")");
  } else if (code != CURLE_OK) {
    Fail(e, FetchStatus::kNetworkError, 0, e->error[0] != '\0' ? e->error : curl_easy_strerror(code));
  } else if (status == 304 && e->cached && e->cached->status == 200) {
    Succeed(e, 200, e->cached->contentType, std::move(e->cached->body), true);
  } else if (status >= 300 && status < 400 && !location.empty()) {
    std::string ignored;
    // The redirect is stored with its target so offline runs can follow it; a cache write failure
    // is ignored.
    cache_.Store({e->hop, status, location, "", "", "", {}}, &ignored);
    Redirect(e, location, status);
  } else if (status >= 500) {
    Retry(e, FetchStatus::kHttpError, status, "HTTP status " + std::to_string(status));
  } else if (status < 200 || status >= 300) {
    Fail(e, FetchStatus::kHttpError, status, "HTTP status " + std::to_string(status));
  } else {
    std::string ignored;
    cache_.Store({e->hop, 200, "", contentType, etag, lastModified, e->body}, &ignored);
    Succeed(e, status, contentType, std::move(e->body), false);
  }
  if (onProgress_) onProgress_(progress());
}

// Each hop is refused when it is not http(s), repeats an earlier hop or exceeds maxRedirects. The
// start's redirects are not held to the scope; instead the new origin becomes part of it.
void HttpFetcher::Redirect(Entry* e, const std::string& target, long status) {
  std::string next;
  if (!NormalizeUrl(target, &next)) {
    Fail(e, FetchStatus::kRefused, status, "redirected to " + target + ", not http or https");
    return;
  }
  if (e->visited.count(next) != 0) {
    Fail(e, FetchStatus::kRedirectLoop, status, "redirect loop at " + next);
    return;
  }
  if (static_cast<int>(e->result.redirects.size()) >= o_.maxRedirects) {
    Fail(e, FetchStatus::kTooManyRedirects, status,
         "more than " + std::to_string(o_.maxRedirects) + " redirects");
    return;
  }
  if (e->key == start_) {
    scope_->AddOrigin(OriginOf(next));
  } else if (!e->robotsFile) {
    const ScopeVerdict verdict = scope_->Check(next);
    if (verdict != ScopeVerdict::kInside) {
      Fail(e, FetchStatus::kRefused, status,
           "redirected to " + next + ", " + ScopeReason(verdict));
      return;
    }
  }
  e->visited.insert(next);
  e->result.redirects.push_back(next);
  e->hop = next;
  e->attempt = 0;
  Learn(next);
  // The target is fetched once, under its own URL, whether it is reached
  // by this redirect, by another, or linked directly. The start and
  // robots.txt files go their own way: the start's hops are not held to
  // the scope, and robots.txt is looked up under its origin.
  if (e->key != start_ && !e->robotsFile) {
    Entry* t = Find(next);
    if (t == nullptr) t = Enqueue(next, e->depth, false);
    if (!t->robotsFile) {
      Follow(e, t, status);
      return;
    }
  }
  e->state = Entry::State::kWaiting;
  waiting_.push_back(e);
}

// Walks the target's chain to refuse a cycle, such as A following B while B already follows A. The
// target inherits the smaller depth and the requested flag, and a target already done settles at
// once.
void HttpFetcher::Follow(Entry* e, Entry* t, long status) {
  for (const Entry* x = t; x != nullptr; x = x->target) {
    if (x == e) {
      Fail(e, FetchStatus::kRedirectLoop, status, "redirect loop at " + t->key);
      return;
    }
  }
  t->depth = std::min(t->depth, e->depth);
  t->requested = t->requested || e->requested;
  e->target = t;
  e->state = Entry::State::kFollowing;
  t->followers.push_back(e);
  if (t->state == Entry::State::kDone) Settled(t);
}

// Copies the target's result to each follower, keeping its own key and prefixing its own hops,
// then settles that follower's followers in turn. The hop count is checked over the whole chain,
// so A→B plus B's two hops makes three.
void HttpFetcher::Settled(Entry* t) {
  std::vector<Entry*> followers;
  followers.swap(t->followers);
  for (Entry* f : followers) {
    std::vector<std::string> hops = std::move(f->result.redirects);
    hops.insert(hops.end(), t->result.redirects.begin(), t->result.redirects.end());
    f->result = t->result;
    f->result.url = f->key;
    f->result.redirects = std::move(hops);
    f->hop = t->hop;
    f->fetchedOk = t->fetchedOk;
    f->limitRefusal = t->limitRefusal;
    f->state = Entry::State::kDone;
    if (static_cast<int>(f->result.redirects.size()) > o_.maxRedirects) {
      f->fetchedOk = false;
      Fail(f, FetchStatus::kTooManyRedirects, f->result.httpStatus,
           "more than " + std::to_string(o_.maxRedirects) + " redirects");
    } else {
      Settled(f);
    }
  }
}

// The delay doubles with each attempt: a retryDelayMs of 500 gives 500, 1000 and 2000 ms, with the
// shift capped at 16; after the configured number of retries the entry fails.
void HttpFetcher::Retry(Entry* e, FetchStatus status, long httpStatus,
                        const std::string& reason) {
  if (e->attempt >= o_.retries) {
    Fail(e, status, httpStatus, reason);
    return;
  }
  const long delay = o_.retryDelayMs << std::min(e->attempt, 16);
  ++e->attempt;
  e->notBefore = Clock::now() + std::chrono::milliseconds(delay);
  e->state = Entry::State::kQueued;
  queued_.push_back(e);
}

void HttpFetcher::Succeed(Entry* e, long status, const std::string& contentType,
                          std::vector<uint8_t> body, bool fromCache) {
  const MediaType type = ParseContentType(contentType);
  FetchResult& r = e->result;
  r.status = FetchStatus::kOk;
  r.httpStatus = status;
  r.finalUrl = e->hop;
  r.headerType = type.type;
  r.charset = type.charset;
  // headerType keeps the type from the header, while contentType is what EffectiveType derives
  // from that type and the body.
  r.contentType = EffectiveType(type.type, body);
  r.body = std::move(body);
  r.fromCache = fromCache;
  r.reason.clear();
  e->cached.reset();
  e->fetchedOk = true;
  ++fetched_;
  e->state = Entry::State::kDone;
  Settled(e);
}

// Also settles followers, so every entry redirected here gets the failure.
void HttpFetcher::Fail(Entry* e, FetchStatus status, long httpStatus,
                       const std::string& reason) {
  FetchResult& r = e->result;
  r.status = status;
  r.httpStatus = httpStatus;
  r.finalUrl = e->hop;
  r.reason = reason;
  r.body.clear();
  e->cached.reset();
  e->state = Entry::State::kDone;
  Settled(e);
}

FetchProgress HttpFetcher::progress() const {
  FetchProgress p;
  p.fetched = fetched_;
  // Counts everything not yet done: entries waiting, queued and active.
  p.queued = waiting_.size() + queued_.size() + active_;
  p.bytes = bytes_;
  p.errors = failures_.size();
  return p;
}

}  // namespace kelp::fetch
