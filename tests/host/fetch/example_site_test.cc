// The example site served from its folder on 127.0.0.1 and fetched the way
// a build asks for it (every link of every page it keeps): each file the
// pages reach arrives byte for byte as it lies on disk.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "host/fetch/HttpFetcher.h"
#include "host/fetch/LinkScan.h"

namespace kelp::fetch {
namespace {

TEST(ExampleSiteTest, FetchedFilesEqualTheFilesOnDisk) {
  setenv("no_proxy", "127.0.0.1", 1);
  const std::string dir = KELP_EXAMPLES_DIR "/site";
  httplib::Server server;
  ASSERT_TRUE(server.set_mount_point("/", dir));
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const std::string root = "http://127.0.0.1:" + std::to_string(port) + "/";

  std::map<std::string, std::string> fetched;  // path -> bytes
  {
    FetchOptions o;
    o.timeoutMs = 5000;
    HttpFetcher f(o);
    std::string error;
    ASSERT_TRUE(f.Start(root + "index.html", &error)) << error;
    std::deque<std::pair<std::string, std::string>> queue = {{root + "index.html", ""}};
    while (!queue.empty()) {
      const auto [url, from] = queue.front();
      queue.pop_front();
      const FetchResult& r = f.Get(url, from);
      if (r.status != FetchStatus::kOk) continue;
      const std::string path = r.finalUrl.substr(root.size());
      if (!fetched.emplace(path, std::string(r.body.begin(), r.body.end())).second) continue;
      if (r.contentType != "text/html") continue;
      for (const std::string& link : ScanLinks(fetched[path]).links) {
        std::string target;
        if (ResolveUrl(r.finalUrl, link, &target)) queue.emplace_back(target, r.finalUrl);
      }
    }
    EXPECT_TRUE(f.failures().empty());
  }
  server.stop();
  thread.join();

  EXPECT_EQ(fetched.size(), 10u);
  for (const char* path : {"index.html", "about.html", "notes.txt", "images/logo.gif",
                           "images/photo.jpg"}) {
    EXPECT_EQ(fetched.count(path), 1u) << path;
  }
  for (const auto& [path, bytes] : fetched) {
    std::ifstream in(dir + "/" + path, std::ios::binary);
    const std::string disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, disk) << path;
  }
}

}  // namespace
}  // namespace kelp::fetch
