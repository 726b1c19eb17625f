// Allocation failure at every point of a whole site: the page that uses
// every translator (tests/data/reliability/every_tag.html) with its
// embedded or separate images, a second page and termination. For every n
// the n-th allocation of the run fails; the run must then stop with
// kelpErrMemory, or finish with the degraded result the library defines
// (an error text without its prefix, a tag translated by the ignored
// translator), never with another error, a crash or a leak (the suite runs
// under LeakSanitizer in the sanitizer build). Every resource filed on the
// way must still decode to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/KelpMemory.h"
#include "reliability/reliability_helpers.h"

namespace {

using kelp::reliability::DataFile;
using kelp::reliability::Outcome;
using kelp::reliability::RunSite;
using kelp::reliability::Site;

Site EveryTagSite(bool localFiles, unsigned char compression) {
  Site site;
  site.localFileMode = localFiles;
  site.compression = compression;
  site.startName = localFiles ? "/site/index.html"
                              : "http://www.example.com/site/index.html";
  std::string page = DataFile("every_tag.html");
  if (localFiles) {
    // A local site has no server base: the BASE line would turn the local
    // names into URLs.
    // The same for javascript: and ftp: links, which the anchor translator refuses
    // in local file mode when the host has no such file.
    for (const char* line : {"<BASE ", "<A HREF=\"javascript:", "<A HREF=\"ftp:"}) {
      const size_t at = page.find(line);
      page.erase(at, page.find('\n', at) - at);
    }
  }
  site.start = {"text/html", page};
  if (localFiles) {
    // The host has the site's own files, which have plain paths; names with
    // a scheme (http:, ftp:, javascript:) are not files.
    site.exists = [](const std::string& name) {
      return name.find(':') == std::string::npos;
    };
  }
  const std::string gif = DataFile("small.gif");
  const std::string jpeg = DataFile("small.jpg");
  site.files["picture.gif"] = {"image/gif", gif};
  site.files["photo.jpg"] = {"image/jpeg", jpeg};
  site.files["icon.gif"] = {"image/gif", gif};
  site.files["button.gif"] = {"image/gif", gif};
  site.files["huge.gif"] = {"image/gif", gif};
  site.files["page2.html"] = {"text/html",
                              "<title>Two</title><p>Second page with "
                              "<a href=\"index.html\">a link back</a>"
                              "<img src=\"picture.gif\">"};
  site.files["page3.html"] = {"text/plain", "Third page\nas plain text."};
  // A page the start page does not link: an image on its own is asked for
  // only through links, so every other name is an empty answer.
  return site;
}

// Runs the site once with the n-th allocation failing; returns the outcome
// and whether the failure was reached (the run made at least n
// allocations).
Outcome RunFailingAt(const Site& site, size_t n, bool* reached) {
  KelpSetAllocFailAt(n);
  Outcome out = RunSite(site);
  const size_t made = KelpSetAllocFailAt(0);
  *reached = made >= n;
  return out;
}

struct Tally {
  size_t memoryErrors = 0;   // stopped with kelpErrMemory
  size_t degraded = 0;       // finished, with a different result
  size_t unchanged = 0;      // finished exactly as without the failure
};

void CheckEveryFailure(const Site& site) {
  // Debugging aid: KELP_FAIL_AT=n runs only the run in which allocation n
  // fails (the first KelpSetAllocFailAt call is the one before that run, so
  // a debugger can count allocations from there).
  if (const char* only = std::getenv("KELP_FAIL_AT")) {
    bool reached = false;
    const Outcome out = RunFailingAt(site, std::strtoul(only, nullptr, 10), &reached);
    std::printf("reached %d finished %d code %d terminate %d: %s\n", reached,
                out.finished, out.code, out.terminateCode, out.errorText.c_str());
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    return;
  }
  KelpSetAllocFailAt(0);
  const Outcome clean = RunSite(site);
  const size_t allocations = KelpSetAllocFailAt(0);
  ASSERT_TRUE(clean.finished) << clean.code << " " << clean.errorText;
  ASSERT_EQ(clean.terminateCode, 0);
  ASSERT_TRUE(clean.faults.empty()) << clean.faults.front();
  // The sweep means something only if the run allocates at all; the exact
  // count falls as the encoder copies less.
  ASSERT_GT(allocations, 20u);

  Tally tally;
  // Problems by allocation number; reported together at the end, so that
  // one run of the test shows every faulty spot.
  std::vector<std::string> problems;
  size_t n = 1;
  for (;; ++n) {
    bool reached = false;
    const Outcome out = RunFailingAt(site, n, &reached);
    if (!reached) {
      // The run made fewer than n allocations: it must equal the clean run.
      EXPECT_TRUE(out.finished);
      EXPECT_EQ(out.data, clean.data);
      break;
    }
    const std::string at = "allocation " + std::to_string(n) + ": ";
    for (const std::string& fault : out.faults) problems.push_back(at + fault);
    if (!out.finished) {
      // Stopped: the only acceptable reason is the allocation failure.
      if (out.code != kelpErrMemory) {
        problems.push_back(at + "stopped with " + std::to_string(out.code) +
                           " (" + out.errorText + ")");
      }
      ++tally.memoryErrors;
    } else if (out.terminateCode != 0) {
      if (out.terminateCode != kelpErrMemory) {
        problems.push_back(at + "termination gave " +
                           std::to_string(out.terminateCode));
      }
      ++tally.memoryErrors;
    } else if (out.data == clean.data && out.calls == clean.calls) {
      ++tally.unchanged;
    } else {
      ++tally.degraded;
      if (std::getenv("KELP_VERBOSE") != nullptr) {
        std::printf("allocation %zu: finished degraded\n", n);
      }
    }
  }
  EXPECT_GE(n, allocations);
  std::printf("%zu allocations: %zu runs stopped with kelpErrMemory, %zu "
              "finished degraded, %zu finished unchanged\n",
              allocations, tally.memoryErrors, tally.degraded,
              tally.unchanged);
  EXPECT_TRUE(problems.empty()) << problems.size() << " runs went wrong";
  const size_t shown = std::getenv("KELP_VERBOSE") != nullptr ? problems.size() : 20;
  for (size_t i = 0; i < problems.size() && i < shown; ++i) {
    ADD_FAILURE() << problems[i];
  }
}

TEST(AllocFailureTest, EveryTagSiteWithEmbeddedImages) {
  CheckEveryFailure(EveryTagSite(false, 0));
}

TEST(AllocFailureTest, EveryTagSiteLocalFilesCompressed) {
  CheckEveryFailure(EveryTagSite(true, 1));
}

}  // namespace
