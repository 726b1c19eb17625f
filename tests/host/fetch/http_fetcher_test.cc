// The fetcher against fixture sites served on 127.0.0.1 (an ephemeral
// port) by cpp-httplib in a thread of the test. Nothing else is contacted:
// the only other host named is refused by the scope before any transfer.
#include "host/fetch/HttpFetcher.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace kelp::fetch {
namespace {

// Copies the bytes into a string so bodies can be compared with EXPECT_EQ and printed when a check
// fails.
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A fixture site. Plain files answer conditional requests with 304 when
// the ETag matches; every body sent is counted.
class SiteServer {
 public:
  // The type is sent as the whole Content-Type value, so it may carry parameters such as a
  // charset.
  struct File {
    std::string type;
    std::string body;
  };

  // Registers every route first, then binds and starts serving. index.html links A.html, Img.GIF,
  // old.html and missing.html, in double, single and no quotes. missing.html has no route, so
  // httplib answers it with 404. big.txt is 300000 bytes, over the 100000 of Options().maxBytes.
  // gz.html is 6 + 20000 + 7 = 20013 bytes. mislabelled.html is sent as text/html but holds GIF
  // bytes. untyped is sent as octet-stream but begins with a doctype.
  SiteServer() {
    files_ = {
        {"/index.html", {"text/html",
                         "<html><body><a href=\"A.html\">a</a> <img src=\"Img.GIF\">"
                         "<a href='old.html'>old</a> <a href=missing.html>x</a></body></html>"}},
        {"/A.html", {"text/html", "<html><body><a href=\"b.html\">b</a></body></html>"}},
        {"/b.html", {"text/html", "<html><body><a href=\"c.html\">c</a></body></html>"}},
        {"/c.html", {"text/html", "<html><body>c</body></html>"}},
        {"/new.html", {"text/html", "<html><body>moved here</body></html>"}},
        {"/Img.GIF", {"image/gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13)}},
        {"/mislabelled.html", {"text/html", std::string("GIF89a\x01\x00\x01\x00", 10)}},
        {"/untyped", {"application/octet-stream", "<!DOCTYPE html><html><p>hi</html>"}},
        {"/doc.pdf", {"application/pdf", "%PDF-1.4"}},
        {"/utf8.html", {"text/html; charset=UTF-8", "<p>caf\xC3\xA9</p>"}},
        {"/latin1.html", {"text/html;charset=\"ISO-8859-1\"", "<p>caf\xE9</p>"}},
        {"/big.txt", {"text/plain", std::string(300000, 'x')}},
        {"/gz.html", {"text/html", "<html>" + std::string(20000, 'z') + "</html>"}},
        {"/private/secret.html", {"text/html", "<p>secret</p>"}},
        {"/dated/page.html", {"text/html", "<p>dated</p>"}},
        {"/robots.txt", {"text/plain", "User-agent: *\nDisallow: /private/\n"}},
    };
    // The init-capture copies the path, so each handler keeps its own key into files_.
    for (const auto& [path, file] : files_) {
      server_.Get(path, [this, path = path](const httplib::Request& req, httplib::Response& res) {
        Note(req);
        // files_ is only written in the constructor, so the handlers read it from the server's
        // threads without the mutex.
        const File& f = files_.at(path);
        // Pages under /dated/ carry a date as their validator, the others
        // an ETag.
        const bool dated = path.rfind("/dated/", 0) == 0;
        const char* validator = dated ? "Last-Modified" : "ETag";
        // The ETag is the quoted hash of the body. It stays the same while the body does, so a
        // later fetcher on the same server gets a 304.
        const std::string value =
            dated ? "Sat, 12 Dec 2026 10:00:00 GMT"
                  : "\"" + std::to_string(std::hash<std::string>()(f.body)) + "\"";
        res.set_header(validator, value);
        // A 304 returns before Sent, so Bodies counts only full transfers while Requests, through
        // Note, still counts the question.
        if (req.get_header_value(dated ? "If-Modified-Since" : "If-None-Match") == value) {
          res.status = 304;
          return;
        }
        Sent(path);
        res.set_content(f.body, f.type.c_str());
      });
    }
    // from and to are string literals, so capturing the pointers is enough for the server's
    // lifetime.
    auto redirect = [this](const char* from, const char* to, int status) {
      server_.Get(from, [this, to, status](const httplib::Request& req, httplib::Response& res) {
        Note(req);
        res.set_redirect(to, status);
      });
    };
    redirect("/old.html", "/new.html", 301);
    // older.html takes two hops: to old.html, then to new.html.
    redirect("/older.html", "/old.html", 302);
    // loop1 and loop2 send to each other, which the fetcher reports as kRedirectLoop.
    redirect("/loop1", "/loop2", 302);
    redirect("/loop2", "/loop1", 302);
    // Leads to another host, which the scope refuses before any transfer.
    redirect("/away", "http://example.com/", 302);
    // The first call answers 500 and every later one succeeds, so a single retry turns the result
    // into kOk. The counter is atomic because handlers run on the server's threads.
    server_.Get("/flaky.html", [this](const httplib::Request& req, httplib::Response& res) {
      Note(req);
      if (flakyCalls_++ == 0) {
        res.status = 500;
        return;
      }
      Sent("/flaky.html");
      res.set_content("<p>second try</p>", "text/html");
    });
    // Always 503: with retries = 2 it is asked three times and then listed as a failure.
    server_.Get("/broken.html", [this](const httplib::Request& req, httplib::Response& res) {
      Note(req);
      res.status = 503;
    });
    // The 700 ms sleep is longer than the 250 ms timeout of SlowAnswerTimesOutAfterItsRetries, so
    // every attempt there times out.
    server_.Get("/slow.html", [this](const httplib::Request& req, httplib::Response& res) {
      Note(req);
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      res.set_content("<p>late</p>", "text/html");
    });
    // Idle kept-alive connections are closed after one second.
    server_.set_keep_alive_timeout(1);
    // bind_to_any_port returns the port it chose, so Url is usable as soon as the constructor
    // returns, while listening goes on in thread_.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() must come first: it makes listen_after_bind return, and without it join would wait for
  // ever.
  ~SiteServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // operator[] inserts a zero for a path never seen, which is why these readers are not const.
  int Bodies(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_[path];
  }
  // Counts every request that reached a handler, including 304s and redirects. missing.html has no
  // handler and is never counted.
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_[path];
  }
  // Reports the value from the most recent request. Only User-Agent and Accept-Encoding are kept,
  // so any other name gives "".
  std::string Header(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastHeaders_[name];
  }

 private:
  void Note(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_[req.path] += 1;
    lastHeaders_["User-Agent"] = req.get_header_value("User-Agent");
    lastHeaders_["Accept-Encoding"] = req.get_header_value("Accept-Encoding");
  }
  void Sent(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_[path] += 1;
  }

  std::map<std::string, File> files_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> flakyCalls_{0};
  // Guards the three maps below, which handler threads write and the test thread reads.
  std::mutex mutex_;
  std::map<std::string, int> bodies_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::string> lastHeaders_;
};

// gtest builds a new fixture for each test, so each test gets its own server, port and counts. The
// cache folder name adds the pid and the test name, so runs and tests never share a cache.
class HttpFetcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture server is reached directly whatever proxy is configured.
    setenv("no_proxy", "127.0.0.1", 1);
    cacheDir_ = std::filesystem::temp_directory_path() /
                ("kelp-fetch-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run, so each test starts with an empty cache.
    std::filesystem::remove_all(cacheDir_);
  }
  void TearDown() override { std::filesystem::remove_all(cacheDir_); }

  // The short retry delay keeps retried cases fast. maxBytes sits between gz.html's 20013 bytes
  // and big.txt's 300000.
  FetchOptions Options() const {
    FetchOptions o;
    o.connectTimeoutMs = 2000;
    o.timeoutMs = 3000;
    o.retries = 2;
    o.retryDelayMs = 10;
    o.maxBytes = 100000;
    o.cacheDir = cacheDir_.string();
    return o;
  }
  // Starts at index.html, from which link depth is counted. EXPECT rather than ASSERT lets the
  // test go on with the returned fetcher.
  std::unique_ptr<HttpFetcher> Started(const FetchOptions& o) {
    auto f = std::make_unique<HttpFetcher>(o);
    std::string error;
    EXPECT_TRUE(f->Start(site_.Url("/index.html"), &error)) << error;
    return f;
  }

  SiteServer site_;
  std::filesystem::path cacheDir_;
};

TEST_F(HttpFetcherTest, AnswersEachKindOfResource) {
  auto f = Started(Options());
  const std::string index = site_.Url("/index.html");
  struct Case {
    const char* path;
    FetchStatus status;
    long httpStatus;
    const char* type;      // effective type when kOk
    const char* charset;
  };
  // doc.pdf is refused only after one request, so it keeps status 200. private/secret.html is
  // refused by robots.txt before any request, so its status is 0. For mislabelled.html and
  // untyped, the bytes decide the type, not the header.
  const Case cases[] = {
      {"/index.html", FetchStatus::kOk, 200, "text/html", ""},
      {"/Img.GIF", FetchStatus::kOk, 200, "image/gif", ""},
      {"/missing.html", FetchStatus::kHttpError, 404, "", ""},
      {"/flaky.html", FetchStatus::kOk, 200, "text/html", ""},
      {"/broken.html", FetchStatus::kHttpError, 503, "", ""},
      {"/loop1", FetchStatus::kRedirectLoop, 302, "", ""},
      {"/away", FetchStatus::kRefused, 302, "", ""},
      {"/big.txt", FetchStatus::kTooLarge, 200, "", ""},
      {"/mislabelled.html", FetchStatus::kOk, 200, "image/gif", ""},
      {"/untyped", FetchStatus::kOk, 200, "text/html", ""},
      {"/doc.pdf", FetchStatus::kRefused, 200, "", ""},
      {"/utf8.html", FetchStatus::kOk, 200, "text/html", "utf-8"},
      {"/latin1.html", FetchStatus::kOk, 200, "text/html", "iso-8859-1"},
      {"/private/secret.html", FetchStatus::kRefused, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FetchResult& r = f->Get(site_.Url(c.path), index);
    EXPECT_EQ(r.status, c.status) << r.reason;
    // The HTTP status is skipped only for refusals made before any request.
    if (c.status != FetchStatus::kRefused || c.httpStatus != 0) {
      EXPECT_EQ(r.httpStatus, c.httpStatus);
    }
    if (c.status == FetchStatus::kOk) {
      EXPECT_EQ(r.contentType, c.type);
      EXPECT_EQ(r.charset, c.charset);
    }
  }
  // Header charsets leave the bytes as the server sent them.
  EXPECT_EQ(Text(f->Get(site_.Url("/latin1.html"), index).body), "<p>caf\xE9</p>");
  EXPECT_EQ(site_.Requests("/broken.html"), 3);  // the first try and two retries
  EXPECT_EQ(site_.Requests("/private/secret.html"), 0);
  EXPECT_EQ(site_.Requests("/doc.pdf"), 1);
  // rfind at position 0 tests for a prefix: the User-Agent must start with "kelp/".
  EXPECT_EQ(site_.Header("User-Agent").rfind("kelp/", 0), 0u);

  // Every failure is listed once with its URL and status; refusals are not
  // failures.
  std::map<std::string, long> failed;
  // The map is keyed by URL. flaky.html recovered and the refusals (away, doc.pdf, private) are
  // left out, leaving four entries; progress().errors must also be 4.
  for (const HttpFailure& h : f->failures()) failed[h.url] = h.status;
  const std::map<std::string, long> expected = {
      {site_.Url("/missing.html"), 404}, {site_.Url("/broken.html"), 503},
      {site_.Url("/loop1"), 302},        {site_.Url("/big.txt"), 200},
  };
  EXPECT_EQ(failed, expected);
  EXPECT_EQ(f->progress().errors, expected.size());
}

TEST_F(HttpFetcherTest, RedirectsAreRecordedAndLeadToThePage) {
  auto f = Started(Options());
  // url keeps the URL asked for, finalUrl is where the hops ended, and redirects lists each hop's
  // target.
  const FetchResult& r = f->Get(site_.Url("/old.html"), site_.Url("/index.html"));
  ASSERT_EQ(r.status, FetchStatus::kOk) << r.reason;
  EXPECT_EQ(r.url, site_.Url("/old.html"));
  EXPECT_EQ(r.finalUrl, site_.Url("/new.html"));
  EXPECT_EQ(r.redirects, std::vector<std::string>{site_.Url("/new.html")});
  EXPECT_EQ(Text(r.body), "<html><body>moved here</body></html>");
  // Once used, the bytes can be let go; the answer stays.
  f->ReleaseBody(site_.Url("/old.html"));
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(f->Get(site_.Url("/old.html")).status, FetchStatus::kOk);
}

// A page reached by redirects and directly is fetched once, whatever the
// order of the questions and whether they were started ahead together.
TEST_F(HttpFetcherTest, RedirectTargetIsFetchedOnce) {
  struct Case {
    std::vector<const char*> paths;
    bool ahead;  // all started with Prefetch before the first Get
  };
  // The orders cover a redirect asked before its target, after it, through two hops, and with
  // everything prefetched at once.
  const Case cases[] = {
      {{"/old.html", "/new.html"}, false},
      {{"/new.html", "/old.html"}, false},
      {{"/older.html", "/new.html", "/old.html"}, false},
      {{"/old.html", "/new.html", "/older.html"}, true},
  };
  const std::string index = site_.Url("/index.html");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paths[0]) + (c.ahead ? " ahead" : ""));
    FetchOptions o = Options();
    // With no cache folder, only results held in memory can spare the second request.
    o.cacheDir.clear();
    auto f = Started(o);
    // The server outlives the cases, so earlier counts are taken now and subtracted below.
    const int before[] = {site_.Requests("/new.html"), site_.Requests("/old.html")};
    if (c.ahead) {
      for (const char* p : c.paths) f->Prefetch(site_.Url(p), index);
    }
    for (const char* p : c.paths) {
      const FetchResult& r = f->Get(site_.Url(p), index);
      ASSERT_EQ(r.status, FetchStatus::kOk) << p << ": " << r.reason;
      EXPECT_EQ(r.url, site_.Url(p));
      EXPECT_EQ(r.finalUrl, site_.Url("/new.html"));
      EXPECT_EQ(Text(r.body), "<html><body>moved here</body></html>");
    }
    EXPECT_EQ(site_.Requests("/new.html") - before[0], 1);
    EXPECT_EQ(site_.Requests("/old.html") - before[1], 1);
    const std::vector<std::string> hops = {site_.Url("/old.html"), site_.Url("/new.html")};
    // Asked last, older.html still reports both hops in order, even when old.html and new.html
    // were already held.
    EXPECT_EQ(f->Get(site_.Url("/older.html"), index).redirects, hops);
  }
}

TEST_F(HttpFetcherTest, SlowAnswerTimesOutAfterItsRetries) {
  FetchOptions o = Options();
  // 250 ms against the handler's 700 ms sleep: one retry means two requests, both timing out.
  o.timeoutMs = 250;
  o.retries = 1;
  auto f = Started(o);
  const FetchResult& r = f->Get(site_.Url("/slow.html"), site_.Url("/index.html"));
  EXPECT_EQ(r.status, FetchStatus::kTimeout);
  EXPECT_EQ(site_.Requests("/slow.html"), 2);
}

TEST_F(HttpFetcherTest, CompressedTransferArrivesWhole) {
  auto f = Started(Options());
  const uint64_t before = f->progress().bytes;
  const FetchResult& r = f->Get(site_.Url("/gz.html"), site_.Url("/index.html"));
  ASSERT_EQ(r.status, FetchStatus::kOk) << r.reason;
  // 20013 = 6 + 20000 + 7 decoded bytes, while progress counted under 2000, so progress().bytes
  // measures what crossed the wire.
  EXPECT_EQ(r.body.size(), 20013u);
  EXPECT_NE(site_.Header("Accept-Encoding").find("gzip"), std::string::npos);
  EXPECT_LT(f->progress().bytes - before, 2000u);  // sent compressed
}

TEST_F(HttpFetcherTest, ScopeAndLimitsRefuseWithoutFetching) {
  FetchOptions o = Options();
  // index.html, A.html and b.html use up the three pages, so new.html is refused for the limit.
  o.maxDepth = 1;
  o.maxPages = 3;
  o.images = false;
  o.scope.excludes = {"*/c.html"};
  auto f = Started(o);
  const std::string index = site_.Url("/index.html");
  std::string why;
  EXPECT_TRUE(f->Exists(index, "", &why)) << why;
  EXPECT_TRUE(f->Exists(site_.Url("/A.html"), index, &why)) << why;
  EXPECT_FALSE(f->Exists(site_.Url("/b.html"), site_.Url("/A.html"), &why));
  // b.html from A.html would be two links from the start, one more than maxDepth allows.
  EXPECT_EQ(why, "more than 1 links from the start");
  // Asked again from a shallower page, the same page is allowed.
  EXPECT_TRUE(f->Exists(site_.Url("/b.html"), index, &why)) << why;
  EXPECT_FALSE(f->Exists(site_.Url("/new.html"), index, &why));
  EXPECT_EQ(why, "the page limit (3) is reached");
  // The exclude, image and host reasons below are reported though the page limit is already
  // reached, so those rules are checked first.
  EXPECT_FALSE(f->Exists(site_.Url("/c.html"), index, &why));
  EXPECT_EQ(why, "matches an --exclude pattern");
  EXPECT_FALSE(f->Exists(site_.Url("/Img.GIF"), index, &why));
  EXPECT_EQ(why, "images are off");
  EXPECT_FALSE(f->Exists("http://example.com/page.html", index, &why));
  EXPECT_EQ(why, "on another server");
  EXPECT_FALSE(f->Exists("mailto:someone@example.com", index, &why));
  EXPECT_EQ(site_.Requests("/c.html") + site_.Requests("/Img.GIF"), 0);
}

TEST_F(HttpFetcherTest, RobotsCanBeIgnored) {
  FetchOptions o = Options();
  // With robots off, the private page is fetched and robots.txt is never requested.
  o.honourRobots = false;
  auto f = Started(o);
  EXPECT_EQ(f->Get(site_.Url("/private/secret.html"), "").status, FetchStatus::kOk);
  EXPECT_EQ(site_.Requests("/robots.txt"), 0);
}

TEST_F(HttpFetcherTest, LinksOfAPageAreFetchedAheadAndKeepTheirSpelling) {
  auto f = Started(Options());
  // Getting index.html queues its four links.
  ASSERT_EQ(f->Get(site_.Url("/index.html")).status, FetchStatus::kOk);
  // A name folded to lower case finds the URL as the page spelled it.
  EXPECT_EQ(f->KnownSpelling(site_.Url("/img.gif")), site_.Url("/Img.GIF"));
  EXPECT_EQ(f->KnownSpelling(site_.Url("/a.html")), site_.Url("/A.html"));
  EXPECT_EQ(f->KnownSpelling(site_.Url("/unknown.html")), site_.Url("/unknown.html"));
  // The page's links were queued without being asked for, each fetched
  // once however often it is asked for.
  EXPECT_GE(f->progress().queued, 3u);
  // A.html appears twice and old.html leads to new.html, yet each page is requested only once.
  for (const char* p : {"/A.html", "/Img.GIF", "/old.html", "/A.html"}) {
    EXPECT_EQ(f->Get(site_.Url(p), site_.Url("/index.html")).status, FetchStatus::kOk) << p;
  }
  EXPECT_EQ(site_.Requests("/A.html"), 1);
  EXPECT_EQ(site_.Requests("/new.html"), 1);
  // A link that failed ahead is listed only once it is asked for.
  EXPECT_TRUE(f->failures().empty());
  // missing.html failed while prefetched; asking about it is what lists its 404. A null reason
  // pointer is accepted.
  EXPECT_FALSE(f->Exists(site_.Url("/missing.html"), site_.Url("/index.html"), nullptr));
  ASSERT_EQ(f->failures().size(), 1u);
  EXPECT_EQ(f->failures()[0].status, 404);
}

TEST_F(HttpFetcherTest, SecondFetchWithTheCacheTransfersNoBodiesAndOfflineNeedsNoServer) {
  const char* paths[] = {"/index.html", "/A.html",      "/Img.GIF",
                         "/old.html",   "/latin1.html", "/dated/page.html"};
  std::map<std::string, std::string> first;
  {
    auto f = Started(Options());
    for (const char* p : paths) {
      const FetchResult& r = f->Get(site_.Url(p), site_.Url("/index.html"));
      ASSERT_EQ(r.status, FetchStatus::kOk) << p << ": " << r.reason;
      EXPECT_FALSE(r.fromCache);
      first[p] = Text(r.body);
    }
  }
  // Pages the first fetcher started ahead may still be on their way when it
  // ends; only the bodies of the pages asked for are compared.
  auto bodies = [&] {
    int n = 0;
    for (const char* p : paths) n += site_.Bodies(p) + site_.Bodies("/new.html");
    return n;
  };
  // Bodies sent so far; neither run below may add any.
  const int sent = bodies();
  // Online, each page is revalidated: ETag pages with If-None-Match and the dated page with
  // If-Modified-Since, each answered 304. Offline, everything comes from the cache.
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    FetchOptions o = Options();
    o.offline = offline;
    auto f = Started(o);
    for (const char* p : paths) {
      const FetchResult& r = f->Get(site_.Url(p), site_.Url("/index.html"));
      ASSERT_EQ(r.status, FetchStatus::kOk) << p << ": " << r.reason;
      EXPECT_TRUE(r.fromCache) << p;
      EXPECT_EQ(Text(r.body), first[p]) << p;
      // The charset comes back from the stored header: only latin1.html declared one.
      EXPECT_EQ(r.charset, std::string(p) == "/latin1.html" ? "iso-8859-1" : "");
    }
    // The redirect of old.html is kept in the cache, so it resolves to new.html in both modes.
    EXPECT_EQ(f->Get(site_.Url("/old.html"), "").finalUrl, site_.Url("/new.html"));
    if (offline) {
      // c.html was never fetched, so offline it has no answer.
      EXPECT_EQ(f->Get(site_.Url("/c.html"), "").status, FetchStatus::kNotCached);
    }
  }
  EXPECT_EQ(bodies(), sent);
}

// https: servers on 127.0.0.1 with certificates the test makes with the
// openssl program. The fetcher always verifies the server's certificate,
// against the CA file given or else the system's authorities, and says so
// when it cannot.
class HttpsTest : public ::testing::Test {
 protected:
  // Runs once for the suite. made_ stays true only if all three openssl commands exit with 0.
  static void SetUpTestSuite() {
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("kelp-https-test-" + std::to_string(getpid())));
    std::filesystem::create_directories(*dir_);
    // Self-signed certificates, each its own authority: "good" names
    // 127.0.0.1, "other" too (with another key), "wrongname" only
    // example.org.
    const std::pair<const char*, const char*> certs[] = {
        {"good", "IP:127.0.0.1"}, {"other", "IP:127.0.0.1"}, {"wrongname", "DNS:example.org"}};
    for (const auto& [name, altName] : certs) {
      const std::string base = (*dir_ / name).string();
      const std::string command =
          "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
          "-subj /CN=kelp-test -addext subjectAltName=" + std::string(altName) + " -keyout " +
          base + ".key -out " + base + ".pem 2>/dev/null";
      // && short-circuits, so after one failure the remaining commands are not run.
      made_ = made_ && std::system(command.c_str()) == 0;
    }
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir_);
    delete dir_;
  }
  void SetUp() override {
    // Each test is skipped when the certificates could not be made.
    if (!made_) GTEST_SKIP() << "the openssl program could not make certificates";
    setenv("no_proxy", "127.0.0.1", 1);
  }
  static std::string File(const std::string& name) { return (*dir_ / name).string(); }

  // A server with the certificate `name` answering every path with a page.
  class Server {
   public:
    explicit Server(const std::string& name)
        : server_(File(name + ".pem").c_str(), File(name + ".key").c_str()) {
      server_.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<p>over tls</p>", "text/html");
      });
      port_ = server_.bind_to_any_port("127.0.0.1");
      thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
      server_.stop();
      thread_.join();
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/index.html"; }

   private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
  };

  static std::filesystem::path* dir_;
  static bool made_;
};

std::filesystem::path* HttpsTest::dir_ = nullptr;
bool HttpsTest::made_ = true;

TEST_F(HttpsTest, CertificatesAreVerified) {
  Server good("good"), wrongName("wrongname");
  struct Case {
    const Server* server;
    const char* caFile;  // "" for the system's authorities
    bool ok;
  };
  // good.pem trusts only itself, other.pem is an unrelated self-signed authority, and wrongname is
  // trusted but names example.org rather than 127.0.0.1.
  const Case cases[] = {
      {&good, "good.pem", true},
      {&good, "other.pem", false},  // another authority
      {&good, "", false},           // none the system knows
      {&wrongName, "wrongname.pem", false},  // trusted, but for another name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caFile) + (c.server == &good ? "" : " wrong name"));
    FetchOptions o;
    // No retries, so each refusal comes from a single attempt.
    o.retries = 0;
    o.timeoutMs = 5000;
    // caFile is left unset for "", so the system's authorities are used.
    if (c.caFile[0] != '\0') o.caFile = File(c.caFile);
    HttpFetcher f(o);
    std::string error;
    ASSERT_TRUE(f.Start(c.server->Url(), &error)) << error;
    const FetchResult& r = f.Get(c.server->Url());
    if (c.ok) {
      ASSERT_EQ(r.status, FetchStatus::kOk) << r.reason;
      EXPECT_EQ(Text(r.body), "<p>over tls</p>");
    } else {
      EXPECT_EQ(r.status, FetchStatus::kNetworkError);
      EXPECT_EQ(r.reason.rfind("the server's certificate is not trusted (", 0), 0u) << r.reason;
    }
  }
  // An unreadable CA file makes Start fail with a message, before any request.
  FetchOptions o;
  o.caFile = File("absent.pem");
  HttpFetcher f(o);
  std::string error;
  EXPECT_FALSE(f.Start(good.Url(), &error));
  EXPECT_EQ(error, "cannot read the CA file " + File("absent.pem"));
}

}  // namespace
}  // namespace kelp::fetch
