// Fetching a whole site: the folder named by KELP_BENCH_SITE (it must hold
// index.html, for example /usr/share/doc/python3.11/html) served on
// 127.0.0.1 by cpp-httplib and crawled with kelp's fetcher, beside the same
// crawl reading the files from disk and the same crawl answered from the
// fetcher's cache offline. Each crawl asks, page after page, for every link
// of the page, as `kelp build` does; the pages and images it keeps are
// counted ("resources") with their bytes.
//
//   fetch/loopback/site   over HTTP, four connections, no cache
//   fetch/offline/site    from a cache filled before the run
//   fetch/disk/site       the files read directly
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "host/fetch/HttpFetcher.h"
#include "host/fetch/LinkScan.h"
#include "host/fetch/UrlScope.h"

namespace {

using kelp::fetch::FetchOptions;
using kelp::fetch::FetchStatus;
using kelp::fetch::HttpFetcher;

struct Crawl {
  size_t resources = 0;
  uint64_t bytes = 0;
};

// Breadth first from `start`; `get` answers one URL (bytes and type, or
// false).
template <typename Get>
Crawl CrawlFrom(const std::string& start, Get get) {
  Crawl out;
  std::deque<std::string> queue = {start};
  std::set<std::string> seen = {start};
  std::string body, type;
  while (!queue.empty()) {
    const std::string url = queue.front();
    queue.pop_front();
    if (!get(url, &body, &type)) continue;
    ++out.resources;
    out.bytes += body.size();
    if (type != "text/html") continue;
    for (const std::string& link : kelp::fetch::ScanLinks(body).links) {
      std::string target;
      if (!kelp::fetch::ResolveUrl(url, link, &target)) continue;
      if (target.rfind(start.substr(0, start.rfind('/') + 1), 0) != 0) continue;
      if (kelp::fetch::LooksLikeOtherFile(target)) continue;
      if (seen.insert(target).second) queue.push_back(target);
    }
  }
  return out;
}

const char* TypeByName(const std::string& path) {
  const std::string ext = path.substr(path.find_last_of('.') + 1);
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "txt") return "text/plain";
  if (ext == "gif" || ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "svg") return "image";
  return nullptr;
}

class SiteServer {
 public:
  explicit SiteServer(const std::string& dir) {
    // cpp-httplib compresses brotli at its slowest setting, which takes
    // seconds for a large page; servers send brotli precompressed or at
    // fast settings. This one is offered gzip only.
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      auto& headers = const_cast<httplib::Headers&>(req.headers);
      headers.erase("Accept-Encoding");
      headers.emplace("Accept-Encoding", "gzip");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_mount_point("/", dir);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SiteServer() {
    server_.stop();
    thread_.join();
  }
  std::string Start() const { return "http://127.0.0.1:" + std::to_string(port_) + "/index.html"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

void Report(benchmark::State& state, const Crawl& c) {
  state.counters["resources"] = static_cast<double>(c.resources);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}

Crawl FetchCrawl(const std::string& start, const FetchOptions& o) {
  HttpFetcher f(o);
  std::string error;
  if (!f.Start(start, &error)) return {};
  std::string page;
  return CrawlFrom(start, [&](const std::string& url, std::string* body, std::string* type) {
    const auto& r = f.Get(url, page);
    if (r.status != FetchStatus::kOk) return false;
    body->assign(r.body.begin(), r.body.end());
    *type = r.contentType;
    if (*type == "text/html") page = url;
    return true;
  });
}

void Loopback(benchmark::State& state, const std::string* dir) {
  SiteServer server(*dir);
  FetchOptions o;
  Crawl c;
  for (auto _ : state) c = FetchCrawl(server.Start(), o);
  Report(state, c);
}

void Offline(benchmark::State& state, const std::string* dir) {
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("kelp-fetch-bench-" + std::to_string(getpid()));
  FetchOptions o;
  o.cacheDir = cache.string();
  SiteServer server(*dir);
  const std::string start = server.Start();
  FetchCrawl(start, o);  // fills the cache
  o.offline = true;
  Crawl c;
  for (auto _ : state) c = FetchCrawl(start, o);
  Report(state, c);
  std::filesystem::remove_all(cache);
}

void Disk(benchmark::State& state, const std::string* dir) {
  const std::string origin = "http://disk";
  Crawl c;
  for (auto _ : state) {
    c = CrawlFrom(origin + "/index.html",
                  [&](const std::string& url, std::string* body, std::string* type) {
                    const std::string path = *dir + kelp::fetch::PathOf(url);
                    const char* t = TypeByName(path);
                    std::ifstream in(path, std::ios::binary);
                    if (t == nullptr || !in) return false;
                    body->assign(std::istreambuf_iterator<char>(in), {});
                    *type = t;
                    return true;
                  });
  }
  Report(state, c);
}

const bool kRegistered = [] {
  static std::string dir;
  const char* site = std::getenv("KELP_BENCH_SITE");
  if (site == nullptr || !std::filesystem::exists(std::string(site) + "/index.html")) return false;
  dir = site;
  benchmark::RegisterBenchmark("fetch/loopback/site", Loopback, &dir)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fetch/offline/site", Offline, &dir)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fetch/disk/site", Disk, &dir)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
