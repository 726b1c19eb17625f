// `kelp build URL` against sites served on 127.0.0.1 by the test itself:
// the example site gives the KLB it gives from disk, a second build with
// the cache transfers no bodies, a missing page is reported with its
// status (its links stay links to its URL), a redirect is followed, and the server's charset is honoured.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "host/HttpSource.h"
#include "host_test_helpers.h"
#include "klb/KlbFile.h"
#include "site_server_helpers.h"

namespace kelp::test {
namespace {

klb::KlbFile ReadKlbAt(const std::string& path) {
  klb::KlbFile f;
  std::string error;
  EXPECT_TRUE(klb::ReadKlb(ReadBytes(path), &f, &error)) << error;
  return f;
}

// `kelp dump` of a KLB with `prefix` and the file's own path taken out of
// it and runs of spaces made one, so that listings of one site under other
// names compare equal.
std::string DumpWithout(const std::string& path, const std::string& prefix) {
  const RunResult r = RunKelp({"dump", path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text = r.out;
  for (const std::string& name : {path, prefix}) {
    if (name.empty()) continue;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.erase(at, name.size());
    }
  }
  return std::regex_replace(text, std::regex(" +"), " ");
}

TEST(HttpSource, ExampleSiteOverLoopbackEqualsTheBuildFromDisk) {
  const std::string site = KELP_EXAMPLES_DIR "/site";
  SiteServer server(site);
  TempDir disk, web, cache;
  ASSERT_EQ(RunKelp({"build", site, "-o", disk / "site.klb"}).status, 0);
  const RunResult r =
      RunKelp({"build", server.Url("/index.html"), "-o", web / "site.klb", "--cache", cache.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  const klb::KlbFile a = ReadKlbAt(disk / "site.klb");
  const klb::KlbFile b = ReadKlbAt(web / "site.klb");
  ASSERT_EQ(a.resources.size(), b.resources.size());
  for (size_t i = 0; i < a.resources.size(); ++i) {
    EXPECT_EQ(server.Url("/") + a.resources[i].name, b.resources[i].name);
    std::vector<uint8_t> x, y;
    std::string error;
    ASSERT_TRUE(klb::ResourceBytes(a, i, &x, &error)) << error;
    ASSERT_TRUE(klb::ResourceBytes(b, i, &y, &error)) << error;
    EXPECT_EQ(x, y) << a.resources[i].name;
  }
  EXPECT_EQ(DumpWithout(disk / "site.klb", ""),
            DumpWithout(web / "site.klb", server.Url("/")));
}

TEST(HttpSource, SecondBuildWithTheCacheTransfersNoBodies) {
  SiteServer server(KELP_EXAMPLES_DIR "/site");
  TempDir out, cache;
  const std::string start = server.Url("/index.html");
  ASSERT_EQ(RunKelp({"build", start, "-o", out / "1.klb", "--cache", cache.path(), "--name", "s"}).status, 0);
  const int bodies = server.Bodies();
  EXPECT_GT(bodies, 0);
  ASSERT_EQ(RunKelp({"build", start, "-o", out / "2.klb", "--cache", cache.path(), "--name", "s"}).status, 0);
  EXPECT_EQ(server.Bodies(), bodies);
  EXPECT_EQ(ReadBytes(out / "1.klb"), ReadBytes(out / "2.klb"));
  // Offline, from the cache alone: the same file again.
  ASSERT_EQ(RunKelp({"build", start, "-o", out / "3.klb", "--cache", cache.path(),
                     "--offline", "--name", "s"}).status, 0);
  EXPECT_EQ(ReadBytes(out / "1.klb"), ReadBytes(out / "3.klb"));
  EXPECT_EQ(server.Bodies(), bodies);
}

TEST(HttpSource, MissingPagesAreReportedAndRedirectsFollowed) {
  TempDir site, out;
  WriteFile(site / "index.html",
            "<p><a href=\"missing.html\">gone</a> <a href=\"old.html\">moved</a>"
            " <a href=\"latin.html\">latin</a>");
  WriteFile(site / "new.html", "<p>moved here");
  // UTF-8 bytes, which only the header says to read as Latin-1.
  WriteFile(site / "latin.html", "<p>caf\xC3\xA9");
  SiteServer server(site.path(), {{"/old.html", "/new.html"}},
                    {{"/latin.html", "text/html; charset=ISO-8859-1"}});
  const RunResult r = RunKelp({"build", server.Url("/index.html"), "-o", out / "s.klb",
                               "--cache", out / "cache", "--report", out / "r.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string missing = server.Url("/missing.html");
  const std::vector<uint8_t> report = ReadBytes(out / "r.txt");
  const std::string lines(report.begin(), report.end());
  EXPECT_NE(lines.find("fetch failed: " + missing + " (HTTP status 404)"), std::string::npos)
      << lines;
  EXPECT_NE(r.out.find("URLs that could not be fetched: 1"), std::string::npos) << r.out;

  const RunResult dump = RunKelp({"dump", out / "s.klb"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("== page 1: " + server.Url("/old.html")), std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("moved here"), std::string::npos) << dump.out;
  // The link to the missing page stays a link to its URL.
  EXPECT_NE(dump.out.find("link url \"" + missing + "\""), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("caf\xC3\x83\xC2\xA9"), std::string::npos) << dump.out;
}

TEST(HttpSource, APageTooBigForOneRecordIsSplitUnderURLsBesideIt) {
  TempDir site, out;
  std::string page = "<html><head><title>big</title></head><body>";
  uint32_t seed = 1;  // words that do not pack well
  for (int i = 0; i < 3000; ++i) {
    page += "<p>";
    for (int w = 0; w < 8; ++w) {
      for (int c = 0; c < 6; ++c) {
        seed = seed * 1103515245u + 12345u;
        page += static_cast<char>('a' + (seed >> 16) % 26);
      }
      page += ' ';
    }
    page += "<a href=\"b.html\">b</a>";
  }
  WriteFile(site / "sub/big.html", page);
  WriteFile(site / "sub/b.html", "<p>b");
  SiteServer server(site.path());
  const RunResult r = RunKelp({"build", server.Url("/sub/big.html"), "-o", out / "s.klb",
                               "--cache", out / "cache"});
  ASSERT_EQ(r.status, 0) << r.err;
  const RunResult dump = RunKelp({"dump", out / "s.klb"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("== page 2: " + server.Url("/sub/big_part2.html")), std::string::npos)
      << r.out;
  // A link in the second part still reaches the page beside it.
  const size_t part = dump.out.find("== page 2:");
  EXPECT_NE(dump.out.find("link internal 1 -> " + server.Url("/sub/b.html"), part),
            std::string::npos);
}

TEST(HttpSource, FetchOptionsTakeTimeoutRetriesAndCaFile) {
  BuildOptions o;
  const fetch::FetchOptions defaults;
  fetch::FetchOptions f = FetchOptionsFor(o);
  EXPECT_EQ(f.timeoutMs, defaults.timeoutMs);
  EXPECT_EQ(f.connectTimeoutMs, defaults.connectTimeoutMs);
  EXPECT_EQ(f.retries, defaults.retries);
  EXPECT_EQ(f.caFile, "");
  // A timeout shorter than the time allowed to connect shortens that too.
  o.timeoutMs = 2500;
  o.retries = 0;
  o.caFile = "ca.pem";
  f = FetchOptionsFor(o);
  EXPECT_EQ(f.timeoutMs, 2500);
  EXPECT_EQ(f.connectTimeoutMs, 2500);
  EXPECT_EQ(f.retries, 0);
  EXPECT_EQ(f.caFile, "ca.pem");
  o.timeoutMs = 60000;
  EXPECT_EQ(FetchOptionsFor(o).connectTimeoutMs, defaults.connectTimeoutMs);
}

}  // namespace
}  // namespace kelp::test
