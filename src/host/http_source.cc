// Resources fetched from a web server.
#include "host/HttpSource.h"

#include <algorithm>

#include "host/fetch/FetchCache.h"
#include "host/fetch/PageBase.h"

namespace kelp {

fetch::FetchOptions FetchOptionsFor(const BuildOptions& o) {
  fetch::FetchOptions f;
  f.scope.stayUnder = o.stayUnder;
  f.scope.includes = o.includes;
  f.scope.excludes = o.excludes;
  f.maxDepth = o.maxDepth;
  f.maxPages = o.maxPages;
  f.images = !o.noImages;
  f.honourRobots = o.robots;
  // An empty --cache means the fetch cache's default folder.
  f.cacheDir = o.cache.empty() ? fetch::FetchCache::DefaultDir() : o.cache;
  f.offline = o.offline;
  if (o.timeoutMs > 0) {
    f.timeoutMs = o.timeoutMs;
    // The connect timeout is capped at the whole-transfer timeout: with --timeout 2.5 it becomes
    // at most 2500 ms.
    f.connectTimeoutMs = std::min(f.connectTimeoutMs, o.timeoutMs);
  }
  // A negative retries value keeps the fetch options' default.
  if (o.retries >= 0) f.retries = o.retries;
  f.caFile = o.caFile;
  return f;
}

bool HttpSource::Start(const std::string& url, std::string* name,
                       std::string* error) {
  if (!fetcher_.Start(url, error)) return false;
  // The start URL's result decides success, and its url becomes the name handed back to the
  // caller.
  const fetch::FetchResult& r = fetcher_.Get(fetcher_.startUrl());
  if (r.status != fetch::FetchStatus::kOk) {
    *error = "cannot fetch " + url + ": " + r.reason;
    return false;
  }
  *name = r.url;
  return true;
}

void HttpSource::Judge(const SiteQuestion& q, SiteAnswer* answer) {
  bool ambiguous = false;
  const std::string url = fetcher_.KnownSpelling(q.target, &ambiguous);
  // Several known URLs that differ only in case set stop rather than one of them being picked.
  if (ambiguous) {
    answer->stop = true;
    answer->why = "ambiguous";
    answer->detail = q.target + ": several URLs of the site differ from it only in case";
    return;
  }
  // Exists fills answer->why on failure; answer->resource is then left unset.
  if (!fetcher_.Exists(url, q.page, &answer->why)) {
    answer->detail = url + ": " + answer->why;
    return;
  }
  answer->resource = url;
}

bool HttpSource::Read(const std::string& name, SuppliedResource* out,
                      std::string* error) {
  const fetch::FetchResult& r = fetcher_.Get(fetcher_.KnownSpelling(name));
  if (r.status != fetch::FetchStatus::kOk) {
    *error = r.url + ": " + r.reason;
    return false;
  }
  out->shown = out->where = r.url;
  out->contentType = r.contentType;
  out->charset = r.charset;
  out->bytes = r.body;
  // HTML gets a base tag built from the final URL after redirects, so its relative links resolve
  // against the page's folder on the server.
  if (r.contentType == "text/html") out->prefix = fetch::BaseTagFor(r.finalUrl);
  return true;
}

void HttpSource::Release(const std::string& name) {
  fetcher_.ReleaseBody(fetcher_.KnownSpelling(name));
}

std::vector<Problem> HttpSource::Failures() {
  std::vector<Problem> out;
  for (const fetch::HttpFailure& f : fetcher_.failures()) {
    const std::string status = "HTTP status " + std::to_string(f.status);
    std::string why = f.reason;
    // The status is prefixed unless it is 0 or the reason already starts with it: 404 with "Not
    // Found" gives "HTTP status 404: Not Found".
    if (f.status != 0 && f.reason != status && f.reason.rfind(status, 0) != 0) {
      why = status + ": " + f.reason;
    }
    out.push_back({ProblemKind::kHttpFailure, "", 0, f.url, why});
  }
  return out;
}

}  // namespace kelp
