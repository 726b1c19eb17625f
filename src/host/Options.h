// Command-line options of `kelp build` and `kelp dump`, their parsers and
// usage texts. Parsing never exits: it returns false with a message that
// says what is wrong, and main prints it with the usage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelp {

struct BuildOptions {
  std::string start;   // START.html, a folder holding index.html, or a URL
  std::string url;     // --url (URL mode)
  std::string root;    // --root; default: the start file's folder
  std::string output;  // -o
  std::string name;    // --name; default: the output file's stem
  bool noImages = false;
  bool allLinksRemote = false;
  bool compress = true;
  bool fit = true;
  bool verbose = false;
  bool strict = false;          // --strict: the encoder's errors stop the build
  bool failOnWarnings = false;  // --fail-on-warnings
  std::string report;           // --report FILE: every problem, one a line
  int maxDepth = -1;            // --max-depth N: pages at most N links away
  std::vector<std::string> excludes;  // --exclude PATTERN (fnmatch, site paths)
  // Fetching a site (a start URL): --max-pages N (-1: no limit),
  // --stay-under PREFIX, --include PATTERN, --no-robots, --cache DIR
  // ("" for the default folder), --offline, --timeout SECONDS (0: the
  // fetcher's default), --retries N (-1: the fetcher's default),
  // --ca-file FILE (the authorities to trust instead of the system's).
  int maxPages = -1;
  std::string stayUnder;
  std::vector<std::string> includes;
  bool robots = true;
  std::string cache;
  bool offline = false;
  long timeoutMs = 0;
  int retries = -1;
  std::string caFile;
  uint16_t contentWidth = 153;
  uint16_t screenHeight = 160;
  bool help = false;

  // The start is a web address (http:// or https://): the site is fetched.
  bool Fetching() const;
};

struct DumpOptions {
  std::string file;
  std::string page;    // --page NAME
  std::string bitmap;  // --bitmap NAME
  std::string output;  // -o FILE.png, with --bitmap
  bool help = false;
};

bool ParseBuildOptions(const std::vector<std::string>& args, BuildOptions* out,
                       std::string* error);
bool ParseDumpOptions(const std::vector<std::string>& args, DumpOptions* out,
                      std::string* error);

const char* MainUsage();
const char* BuildUsage();
const char* DumpUsage();
const char* VersionText();

}  // namespace kelp
