/*
 * Serves files from a folder over HTTP on a loopback port, answering each GET from a background
 * thread. The constructor fills the shared Impl, registers Answer for every path, binds a free
 * port and starts listening, so Url is usable once construction returns. Answer checks redirects
 * first, then the file, then the ETag, and counts only full bodies in an atomic so the test thread
 * can read Bodies while the server thread writes it. The destructor stops the server before
 * joining its thread.
 */
#include "site_server_helpers.h"

#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace kelp::test {

struct SiteServer::Impl {
  std::string folder;
  std::map<std::string, std::string> redirects;
  std::map<std::string, std::string> types;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<int> bodies{0};

  // A path with no dot is looked up whole, since npos + 1 is 0, and so falls back to
  // application/octet-stream.
  static std::string TypeByExtension(const std::string& path) {
    static const std::map<std::string, std::string> kTypes = {
        {"html", "text/html"}, {"txt", "text/plain"}, {"gif", "image/gif"},
        {"jpg", "image/jpeg"}, {"png", "image/png"},
    };
    const auto it = kTypes.find(path.substr(path.find_last_of('.') + 1));
    return it != kTypes.end() ? it->second : "application/octet-stream";
  }

  // Redirects are checked before the folder, so a redirected path answers 301 even if a file of
  // that name exists.
  void Answer(const httplib::Request& req, httplib::Response& res) {
    const auto moved = redirects.find(req.path);
    if (moved != redirects.end()) {
      res.set_redirect(moved->second, 301);
      return;
    }
    std::ifstream in(folder + req.path, std::ios::binary);
    if (req.path.find("..") != std::string::npos || !in) {
      res.status = 404;
      return;
    }
    const std::string body((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    // The ETag is a hash of the body, so it changes with the file's content. Comparing it before
    // sending lets a repeated request get 304 and no body.
    const std::string etag = "\"" + std::to_string(std::hash<std::string>()(body)) + "\"";
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    const auto type = types.find(req.path);
    // Counted only here, after the 304 and 404 exits, so Bodies counts full answers only.
    bodies += 1;
    res.set_content(body, type != types.end() ? type->second : TypeByExtension(req.path));
  }
};

SiteServer::SiteServer(std::string folder, std::map<std::string, std::string> redirects,
                       std::map<std::string, std::string> types)
    : impl_(std::make_unique<Impl>()) {
  // Set before the first request, so loopback fetches in the test process bypass any configured
  // proxy.
  setenv("no_proxy", "127.0.0.1", 1);
  impl_->folder = std::move(folder);
  impl_->redirects = std::move(redirects);
  impl_->types = std::move(types);
  impl_->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Answer(req, res);
  });
  // The port is bound here on the calling thread, so Url has a real port as soon as the
  // constructor returns, before the thread starts listening.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
}

// stop ends listen_after_bind, which lets join return; joining without stopping would wait
// forever.
SiteServer::~SiteServer() {
  impl_->server.stop();
  impl_->thread.join();
}

std::string SiteServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int SiteServer::Bodies() const { return impl_->bodies; }

}  // namespace kelp::test
