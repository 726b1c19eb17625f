// A whole `kelp build` of a site fetched over loopback, beside the same
// build from disk. The site is the folder named by KELP_BENCH_SITE, by
// default /usr/share/doc/python3.11/html (`scripts/install-deps.sh
// python3.11-doc`); it must hold index.html. It is served on 127.0.0.1 by
// cpp-httplib from threads of this program, answering conditional requests
// (an ETag made of the file's size and time) with 304. Bodies are sent
// uncompressed: on loopback the link costs nothing, and compressing would
// only measure the server's compressor on the same cores.
//
//   fetch/build/disk         kelp build SITE/index.html
//   fetch/build/loopback     kelp build http://127.0.0.1:PORT/index.html,
//                            an empty cache each time (every body sent)
//   fetch/build/revalidated  the same with the cache of an earlier build:
//                            every resource asked for again, answered 304
//   fetch/build/offline      the same with --offline (no server asked)
//
// Times are wall-clock (waiting for the server is the cost looked at); the
// summary prints each beside the build from disk. Counters: "bodies" the
// server sent per build, "klb_bytes".
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/BuildCommand.h"
#include "host/Options.h"

namespace {

const char* TypeByName(const std::string& path) {
  const std::string ext = path.substr(path.find_last_of('.') + 1);
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "txt") return "text/plain";
  if (ext == "gif") return "image/gif";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "svg") return "image/svg+xml";
  return "application/octet-stream";
}

class SiteServer {
 public:
  explicit SiteServer(std::string dir) : dir_(std::move(dir)) {
    setenv("no_proxy", "127.0.0.1", 1);
    // cpp-httplib compresses whatever the client accepts (brotli at its
    // slowest setting); this server sends identity only.
    server_.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      const_cast<httplib::Headers&>(req.headers).erase("Accept-Encoding");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Answer(req, res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SiteServer() {
    server_.stop();
    thread_.join();
  }
  std::string Start() const { return "http://127.0.0.1:" + std::to_string(port_) + "/index.html"; }
  int Bodies() const { return bodies_; }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    const std::string path = dir_ + req.path;
    struct stat st;
    if (req.path.find("..") != std::string::npos || stat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      res.status = 404;
      return;
    }
    const std::string etag = "\"" + std::to_string(st.st_size) + "-" +
                             std::to_string(st.st_mtim.tv_sec) + "\"";
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++bodies_;
    res.set_content(std::move(body), TypeByName(path));
  }

  std::string dir_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> bodies_{0};
};

enum class Mode { kDisk, kLoopback, kRevalidated, kOffline };

void Build(benchmark::State& state, const std::string* dir, Mode mode) {
  const std::string tag = std::to_string(getpid());
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("kelp-fetch-bench-cache-" + tag);
  std::filesystem::remove_all(cache);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  kelp::BuildOptions o;
  o.output = (std::filesystem::temp_directory_path() / ("kelp-fetch-bench-" + tag + ".klb")).string();
  std::unique_ptr<SiteServer> server;
  if (mode == Mode::kDisk) {
    o.start = *dir + "/index.html";
  } else {
    server = std::make_unique<SiteServer>(*dir);
    o.start = server->Start();
    o.cache = cache.string();
    if (mode != Mode::kLoopback && kelp::RunBuild(o, quiet, quiet) != 0) {  // fills the cache
      state.SkipWithError("the build that fills the cache failed");
    }
    o.offline = mode == Mode::kOffline;
  }
  int bodies = 0;
  for (auto _ : state) {
    if (mode == Mode::kLoopback) {
      state.PauseTiming();
      std::filesystem::remove_all(cache);
      state.ResumeTiming();
    }
    const int before = server ? server->Bodies() : 0;
    if (kelp::RunBuild(o, quiet, quiet) != 0) {
      state.SkipWithError("the build failed");
      break;
    }
    bodies = server ? server->Bodies() - before : 0;
  }
  std::fclose(quiet);
  state.counters["bodies"] = bodies;
  struct stat st;
  if (stat(o.output.c_str(), &st) == 0) state.counters["klb_bytes"] = static_cast<double>(st.st_size);
  std::remove(o.output.c_str());
  std::filesystem::remove_all(cache);
}

const bool kRegistered = [] {
  static std::string dir;
  const char* site = std::getenv("KELP_BENCH_SITE");
  dir = site != nullptr ? site : "/usr/share/doc/python3.11/html";
  if (!std::filesystem::exists(dir + "/index.html")) return false;
  const std::pair<const char*, Mode> modes[] = {
      {"fetch/build/disk", Mode::kDisk},
      {"fetch/build/loopback", Mode::kLoopback},
      {"fetch/build/revalidated", Mode::kRevalidated},
      {"fetch/build/offline", Mode::kOffline},
  };
  for (const auto& [name, mode] : modes) {
    benchmark::RegisterBenchmark(name, Build, &dir, mode)
        ->Unit(benchmark::kSecond)
        ->Iterations(3)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
