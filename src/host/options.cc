// Option parsing and usage texts.
#include "host/Options.h"

#include "host/ArgParse.h"

#include <cstdlib>
#include <string_view>

#ifndef KELP_VERSION
// Used when the build defines no version.
#define KELP_VERSION "0.0.0"
#endif

namespace kelp {
namespace {

// Each retry waits twice as long as the one before; ten are plenty.
constexpr int kMaxRetries = 10;

// Parses WIDTHxHEIGHT with an x or X: "153x160" sets contentWidth to 153 and screenHeight to 160.
bool ParseScreen(const std::string& text, BuildOptions* out, std::string* error) {
  // find_first_of takes the first x, so "1x2x3" leaves "2x3" for the height, which the digit check
  // refuses.
  const size_t x = text.find_first_of("xX");
  auto number = [](const std::string& s, long* v) {
    // At most five digits and no sign or spaces, so strtol cannot overflow and "-5" or " 20" are
    // refused before the range check.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    *v = std::strtol(s.c_str(), nullptr, 10);
    return true;
  };
  long w = 0, h = 0;
  // Both sides must lie in 16..4096; "8x200" and "160" (no x) fail.
  if (x == std::string::npos || !number(text.substr(0, x), &w) ||
      !number(text.substr(x + 1), &h) || w < 16 || w > 4096 || h < 16 ||
      h > 4096) {
    *error = "--screen wants WIDTHxHEIGHT, each 16 to 4096 pixels (got \"" +
             text + "\")";
    return false;
  }
  // The casts to uint16_t keep the value because both numbers were checked to be at most 4096.
  out->contentWidth = static_cast<uint16_t>(w);
  out->screenHeight = static_cast<uint16_t>(h);
  return true;
}

// --timeout's value: seconds, more than 0 and at most an hour, with a
// fraction if wanted ("2.5").
bool ParseSeconds(const std::string& v, long* ms, std::string* error) {
  // strtod runs only on text made of digits and dots; otherwise end stays null and the test below
  // refuses the value.
  char* end = nullptr;
  const double seconds = v.empty() || v.find_first_not_of("0123456789.") != std::string::npos
                             ? 0
                             : std::strtod(v.c_str(), &end);
  // end must reach the string's end, so "1.2.3" (parsing stops at the second dot) and "." (nothing
  // parsed) fail, as do values under one millisecond.
  if (end == nullptr || *end != '\0' || !(seconds >= 0.001 && seconds <= 3600)) {
    *error = "--timeout wants seconds, more than 0 and at most 3600 (got \"" + v + "\")";
    return false;
  }
  *ms = static_cast<long>(seconds * 1000 + 0.5);
  // The milliseconds stored above are rounded to the nearest: "2.5" gives 2500 and "0.0104" gives
  // 10.
  return true;
}

// A count option's value, 0 or more.
bool ParseCount(const std::string& option, const std::string& v,
                const char* what, int* out, std::string* error) {
  // Six digits at most keeps atoi within int range, the largest accepted value being 999999; "-3"
  // and "+3" fail the digit check.
  if (v.empty() || v.size() > 6 ||
      v.find_first_not_of("0123456789") != std::string::npos) {
    *error = option + " wants a number of " + what + ", 0 or more (got \"" +
             v + "\")";
    return false;
  }
  *out = std::atoi(v.c_str());
  return true;
}

bool StartsWithFolded(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool BuildOptions::Fetching() const {
  return StartsWithFolded(start, "http://") || StartsWithFolded(start, "https://");
}

bool ParseBuildOptions(const std::vector<std::string>& args, BuildOptions* out,
                       std::string* error) {
  *out = BuildOptions();
  std::string fetchOnly;  // the last option given that only fetching takes
  // Arguments are read left to right over a freshly reset BuildOptions, so nothing from an earlier
  // call survives.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "-h" || a == "--help") {
      // Help returns at once and skips every check below, even with no output or start given;
      // arguments after it are not read.
      out->help = true;
      return true;
    } else if (a == "-o" || OptionIs(a, "--output")) {
      if (!OptionValue(args, &i, a == "-o" ? "-o" : "--output", &out->output, error)) return false;
    } else if (OptionIs(a, "--root")) {
      if (!OptionValue(args, &i, "--root", &out->root, error)) return false;
    } else if (OptionIs(a, "--url")) {
      if (!OptionValue(args, &i, "--url", &out->url, error)) return false;
    } else if (OptionIs(a, "--name")) {
      if (!OptionValue(args, &i, "--name", &out->name, error)) return false;
    } else if (OptionIs(a, "--screen")) {
      if (!OptionValue(args, &i, "--screen", &v, error) ||
          !ParseScreen(v, out, error)) {
        return false;
      }
    } else if (a == "--no-images") {
      // These switches take no value and may appear anywhere among the arguments.
      out->noImages = true;
    } else if (a == "--all-links-remote") {
      out->allLinksRemote = true;
    } else if (a == "--no-compress") {
      out->compress = false;
    } else if (a == "--no-fit") {
      out->fit = false;
    } else if (a == "-v" || a == "--verbose") {
      out->verbose = true;
    } else if (a == "--strict") {
      out->strict = true;
    } else if (a == "--fail-on-warnings") {
      out->failOnWarnings = true;
    } else if (OptionIs(a, "--report")) {
      if (!OptionValue(args, &i, "--report", &out->report, error)) return false;
    } else if (OptionIs(a, "--exclude")) {
      if (!OptionValue(args, &i, "--exclude", &v, error)) return false;
      // Repeated --exclude options accumulate in order; like --max-depth, --exclude does not mark
      // the command as fetch-only because it also applies to a site on disk.
      out->excludes.push_back(v);
    } else if (OptionIs(a, "--max-depth")) {
      if (!OptionValue(args, &i, "--max-depth", &v, error) ||
          !ParseCount("--max-depth", v, "links", &out->maxDepth, error)) {
        return false;
      }
    } else if (OptionIs(a, "--max-pages")) {
      if (!OptionValue(args, &i, "--max-pages", &v, error) ||
          !ParseCount("--max-pages", v, "pages", &out->maxPages, error)) {
        return false;
      }
      // Only options that make sense for a URL start set fetchOnly, which the check after the loop
      // relies on.
      fetchOnly = "--max-pages";
    } else if (OptionIs(a, "--stay-under")) {
      if (!OptionValue(args, &i, "--stay-under", &out->stayUnder, error)) return false;
      // Stored as given; whether it is a path or a URL is decided when each URL is checked against
      // the scope.
      fetchOnly = "--stay-under";
    } else if (OptionIs(a, "--include")) {
      if (!OptionValue(args, &i, "--include", &v, error)) return false;
      out->includes.push_back(v);
      fetchOnly = "--include";
    } else if (OptionIs(a, "--cache")) {
      if (!OptionValue(args, &i, "--cache", &out->cache, error)) return false;
      fetchOnly = "--cache";
    } else if (a == "--no-robots") {
      // These flags take no value but still mark the command as needing a URL start.
      out->robots = false;
      fetchOnly = a;
    } else if (a == "--offline") {
      out->offline = true;
      fetchOnly = a;
    } else if (OptionIs(a, "--timeout")) {
      if (!OptionValue(args, &i, "--timeout", &v, error) ||
          !ParseSeconds(v, &out->timeoutMs, error)) {
        return false;
      }
      fetchOnly = "--timeout";
    } else if (OptionIs(a, "--retries")) {
      if (!OptionValue(args, &i, "--retries", &v, error) ||
          !ParseCount("--retries", v, "retries", &out->retries, error)) {
        return false;
      }
      // Checked after the general count parse, so "11" gets this message rather than the generic
      // one.
      if (out->retries > kMaxRetries) {
        *error = "--retries takes at most " + std::to_string(kMaxRetries) + " (got " + v + ")";
        return false;
      }
      fetchOnly = "--retries";
    } else if (OptionIs(a, "--ca-file")) {
      if (!OptionValue(args, &i, "--ca-file", &out->caFile, error)) return false;
      fetchOnly = "--ca-file";
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else if (out->start.empty()) {
      out->start = a;
    } else {
      *error = "more than one start file (" + out->start + ", " + a + ")";
      return false;
    }
  }
  // The output check comes first, so with several mistakes "no output file" is reported before the
  // others.
  if (out->output.empty()) {
    *error = "no output file: give -o OUT.klb";
    return false;
  }
  // Checked only when a name is given; an empty name passes this and the character test.
  if (out->name.size() > 31) {
    *error = "--name takes at most 31 characters";
    return false;
  }
  // Bytes outside 0x20..0x7E fail whether char is signed or not.
  for (char c : out->name) {
    if (c < 0x20 || c > 0x7E) {
      *error = "--name takes printable ASCII characters only";
      return false;
    }
  }
  // fetchOnly keeps the last such option, so "--cache d --offline" with a file start reports
  // --offline.
  if (!fetchOnly.empty() && !out->Fetching()) {
    *error = fetchOnly + " is for fetching a site: give a start URL (http://...)";
    return false;
  }
  // A fetched start cannot be combined with --url or --root, which describe a site on disk.
  if (out->Fetching() && (!out->url.empty() || !out->root.empty())) {
    *error = "a start URL is fetched: --url and --root are for a site on disk";
    return false;
  }
  // URL mode takes the page from --url and needs --root, and a start file is then refused.
  if (!out->url.empty()) {
    if (!out->start.empty()) {
      *error = "give either START.html or --url, not both";
      return false;
    }
    // The usage text describes --root as the folder whose files are found by each URL's path.
    if (out->root.empty()) {
      *error = "--url needs --root DIR, the folder that holds the site's files";
      return false;
    }
    // Only the presence of "://" is checked here, not the scheme.
    if (out->url.find("://") == std::string::npos) {
      *error = "--url wants an absolute URL such as http://example.org/index.html";
      return false;
    }
  } else if (out->start.empty()) {
    *error = "no start file: give START.html (or --url URL --root DIR)";
    return false;
  }
  return true;
}

bool ParseDumpOptions(const std::vector<std::string>& args, DumpOptions* out,
                      std::string* error) {
  *out = DumpOptions();
  // Starts from freshly reset DumpOptions, as build does.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      out->help = true;
      return true;
    } else if (OptionIs(a, "--page")) {
      if (!OptionValue(args, &i, "--page", &out->page, error)) return false;
    } else if (OptionIs(a, "--bitmap")) {
      if (!OptionValue(args, &i, "--bitmap", &out->bitmap, error)) return false;
    } else if (a == "-o" || OptionIs(a, "--output")) {
      if (!OptionValue(args, &i, a == "-o" ? "-o" : "--output", &out->output, error)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else if (out->file.empty()) {
      // The first bare argument is the KLB file; a second one is refused.
      out->file = a;
    } else {
      *error = "more than one KLB file (" + out->file + ", " + a + ")";
      return false;
    }
  }
  if (out->file.empty()) {
    *error = "no KLB file given";
    return false;
  }
  // --bitmap and -o go together, and either one without the other is an error.
  if (!out->bitmap.empty() && out->output.empty()) {
    *error = "--bitmap needs -o FILE.png";
    return false;
  }
  if (out->bitmap.empty() && !out->output.empty()) {
    *error = "-o is only for --bitmap";
    return false;
  }
  // --page and --bitmap exclude each other, so a dump either shows pages or writes one PNG.
  if (!out->bitmap.empty() && !out->page.empty()) {
    *error = "give either --page or --bitmap, not both";
    return false;
  }
  return true;
}

// Written to stdout for help and to stderr after a usage error.
const char* MainUsage() {
  return "usage: kelp COMMAND [OPTIONS]\n"
         "\n"
         "Builds KLB files for the handheld device from web content, and shows them.\n"
         "\n"
         "commands:\n"
         "  build   encode a site (HTML, text, GIF, JPEG, PNG) into a KLB file\n"
         "  dump    show a KLB file: its resources and each page decoded\n"
         "  render  draw pages of a KLB file as the device shows them (PNG)\n"
         "\n"
         "  kelp COMMAND --help   options of a command\n"
         "  kelp --version        version\n";
}

// Written to stdout for build --help and to stderr after a build option error.
const char* BuildUsage() {
  return "usage: kelp build [OPTIONS] START -o OUT.klb\n"
         "       kelp build [OPTIONS] http[s]://START -o OUT.klb\n"
         "       kelp build [OPTIONS] --url URL --root DIR -o OUT.klb\n"
         "\n"
         "Encodes START (a page, or a folder with index.html) and every local page,\n"
         "text and image it reaches into OUT.klb. Only regular files inside the site\n"
         "root are read. What cannot be kept as it is (a missing page, a link kelp\n"
         "does not follow, a tag the device lacks, a page too big for one record)\n"
         "is mended and counted in the summary; the build still succeeds.\n"
         "A START beginning with http:// or https:// is fetched: the pages and\n"
         "images it reaches on its server are downloaded (robots.txt honoured,\n"
         "kept in a cache for the next build) and encoded as a folder would be.\n"
         "\n"
         "options:\n"
         "  -o, --output FILE     the KLB file to write (replaced only on success)\n"
         "  --root DIR            site root (default: the start file's folder)\n"
         "  --url URL             URL mode: names are URLs, files come from DIR by\n"
         "                        the URL's path; links stay external, images on\n"
         "                        the page are embedded\n"
         "  --no-images           leave images out (by default kelp declares every\n"
         "                        page for the device, so that its images are kept)\n"
         "  --all-links-remote    keep every link and form as a remote target\n"
         "  --no-compress         store resources as they are (default: bit-packed)\n"
         "  --screen WxH          content width and screen height in pixels\n"
         "                        (default 153x160)\n"
         "  --name NAME           name recorded in the KLB (default: OUT's file name)\n"
         "  --no-fit              do not scale images down to fit the screen\n"
         "  --strict              stop at the first problem, with the encoder's error\n"
         "                        (for content written for the device)\n"
         "  --fail-on-warnings    fail (exit 1, no file written) when anything was\n"
         "                        mended\n"
         "  --report FILE         write every problem to FILE, one per line\n"
         "  --max-depth N         include (or fetch) pages at most N links from the\n"
         "                        start\n"
         "  --exclude PATTERN     never read files whose path inside the root matches\n"
         "                        PATTERN (shell wildcards; may be repeated); when\n"
         "                        fetching, never fetch URLs (or their paths) that\n"
         "                        match it\n"
         "  -v, --verbose         list each resource, every problem and what pages\n"
         "                        told the host\n"
         "  -h, --help            this help\n"
         "\n"
         "fetching (START is a URL):\n"
         "  --max-pages N         fetch at most N pages\n"
         "  --stay-under PREFIX   only URLs under PREFIX (a URL or a path such as\n"
         "                        /docs/; default: the start's server)\n"
         "  --include PATTERN     only URLs (or paths) matching PATTERN, besides the\n"
         "                        start (shell wildcards; may be repeated)\n"
         "  --no-robots           do not honour the server's robots.txt\n"
         "  --cache DIR           keep fetched resources in DIR and ask the server\n"
         "                        only for what changed (default: ~/.cache/kelp)\n"
         "  --offline             build from the cache alone\n"
         "  --timeout SECONDS     give up a transfer after SECONDS (default 30;\n"
         "                        connecting gives up after 10 at most)\n"
         "  --retries N           try a transfer that timed out or got a 5xx answer\n"
         "                        N more times, waiting longer each time (default 2,\n"
         "                        at most 10)\n"
         "  --ca-file FILE        trust the certificate authorities in FILE (PEM)\n"
         "                        instead of the system's, for https:// servers;\n"
         "                        certificates are always checked\n";
}

// Written for dump --help and after a dump option error; it describes the rules ParseDumpOptions
// enforces.
const char* DumpUsage() {
  return "usage: kelp dump [OPTIONS] FILE.klb\n"
         "\n"
         "Shows the resource table of FILE.klb, then each page decoded into text\n"
         "(text, tags with their fields, links with their targets, images).\n"
         "\n"
         "options:\n"
         "  --page NAME           show only this page (base name or full name)\n"
         "  --bitmap NAME -o FILE.png\n"
         "                        write a bitmap as PNG: a bitmap resource, or\n"
         "                        PAGE#N for the N-th image embedded in a page\n"
         "  -h, --help            this help\n";
}

// KELP_VERSION is joined by string-literal concatenation, giving "kelp 0.0.0" and a newline when
// no version is defined.
const char* VersionText() { return "kelp " KELP_VERSION "\n"; }

}  // namespace kelp
