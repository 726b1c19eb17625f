// A web server for the host tests: serves the files of a folder on
// 127.0.0.1, on a port the system picks, from a thread of the test.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace kelp::test {

class SiteServer {
 public:
  // Serves `folder`. Every answer carries an ETag, and a request that
  // names it gets 304 without a body. `redirects` maps paths to the paths
  // they answer 301 with; `types` gives the Content-Type of some paths
  // (others get one by extension). Also makes sure the fetcher reaches
  // 127.0.0.1 directly whatever proxy is configured.
  explicit SiteServer(std::string folder,
                      std::map<std::string, std::string> redirects = {},
                      std::map<std::string, std::string> types = {});
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(const std::string& path = "") const;
  // Bodies sent so far (answers 304 and 404 send none).
  int Bodies() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelp::test
