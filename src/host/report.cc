// Progress line and summary table.
#include "host/Report.h"

#include <unistd.h>

#include <algorithm>

#include "klb/Quote.h"

namespace kelp {

// Drawing happens only when the stream is a terminal; otherwise Update, Fetched and Clear return
// at once.
Progress::Progress(std::FILE* stream)
    : stream_(stream), terminal_(isatty(fileno(stream)) != 0) {}

// Replaces only the processing part of the line. The fetch part set by Fetched is kept and redrawn
// with it.
void Progress::Update(size_t done, size_t queued, uint64_t bytesIn,
                      uint64_t bytesOut) {
  if (!terminal_) return;
  line_ = std::to_string(done) + " done, " + std::to_string(queued) +
          " queued, " + HumanSize(bytesIn) + " in, " + HumanSize(bytesOut) + " out";
  Draw();
}

// Replaces only the fetch part. Exactly one error prints as "1 error"; any other count uses
// "errors".
void Progress::Fetched(size_t fetched, size_t queued, uint64_t bytes,
                       size_t errors) {
  if (!terminal_) return;
  fetch_ = "fetched " + std::to_string(fetched) + ", " + std::to_string(queued) +
           " waiting, " + HumanSize(bytes) + ", " + std::to_string(errors) +
           (errors == 1 ? " error" : " errors");
  Draw();
}

void Progress::Draw() {
  // A carriage return followed by the erase-line escape rewrites the same terminal line each time.
  // "; " is added only when both parts are non-empty.
  std::fprintf(stream_, "\r\033[Kkelp: %s%s%s", fetch_.c_str(),
               fetch_.empty() || line_.empty() ? "" : "; ", line_.c_str());
  std::fflush(stream_);
  // shown_ lets Clear write nothing when no line has been drawn since the last clear.
  shown_ = true;
}

void Progress::Clear() {
  if (!terminal_ || !shown_) return;
  // Erases the progress line so the next output starts on a clean line.
  std::fprintf(stream_, "\r\033[K");
  std::fflush(stream_);
  shown_ = false;
}

// Uses binary units: exact bytes below 1024, then one decimal place. 1536 gives "1.5 KiB", and
// sizes of 1 MiB and above stay in MiB.
std::string HumanSize(uint64_t bytes) {
  char buf[32];
  if (bytes < 1024) {
    std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    std::snprintf(buf, sizeof buf, "%.1f KiB", bytes / 1024.0);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024.0));
  }
  return buf;
}

namespace {

// Gives the stored size as a rounded percentage of the raw size, and "-" when raw is 0 to avoid
// dividing by zero. 300 of 1200 gives "25%".
std::string Ratio(uint64_t stored, uint64_t raw) {
  if (raw == 0) return "-";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f%%", 100.0 * static_cast<double>(stored) / static_cast<double>(raw));
  return buf;
}

}  // namespace

void PrintSummary(std::FILE* out, const std::string& klbPath,
                  const std::string& klbName,
                  const std::vector<ResourceReport>& resources,
                  uint64_t fileSize, double seconds) {
  // The name column fits the longest name but stays between 8 and 48 characters wide.
  size_t width = 8;
  for (const ResourceReport& r : resources) width = std::max(width, r.name.size());
  width = std::min<size_t>(width, 48);
  std::fprintf(out, "%4s  %-*s  %-6s  %-6s  %10s  %10s  %6s\n", "#",
               static_cast<int>(width), "resource", "kind", "from", "raw",
               "stored", "ratio");
  uint64_t raw = 0, stored = 0;
  size_t pages = 0, bitmaps = 0;
  int embedded = 0;
  for (size_t i = 0; i < resources.size(); ++i) {
    const ResourceReport& r = resources[i];
    raw += r.rawSize;
    stored += r.stored;
    embedded += r.embeddedImages;
    (r.kind == 5 ? bitmaps : pages) += 1;
    std::string name = klb::SafeText(r.name);
    // A long name keeps its tail behind "...". With width 10, a 14-character name keeps its last 7
    // characters.
    if (name.size() > width) name = "..." + name.substr(name.size() - width + 3);
    std::fprintf(out, "%4zu  %-*s  %-6s  %-6s  %10s  %10s  %6s\n", i,
                 static_cast<int>(width), name.c_str(),
                 r.kind == 5 ? "bitmap" : "page", r.source.c_str(),
                 HumanSize(r.rawSize).c_str(), HumanSize(r.stored).c_str(),
                 Ratio(r.stored, r.rawSize).c_str());
  }
  // The temporary string built for the embedded-image count lives until the end of the full
  // expression, so its c_str stays valid during this call.
  std::fprintf(out,
               "%zu resources (%zu pages, %zu bitmaps%s), %s in, %s stored "
               "(%s); %s \"%s\", %s, in %.2f s\n",
               resources.size(), pages, bitmaps,
               embedded > 0 ? (", " + std::to_string(embedded) + " images embedded").c_str() : "",
               HumanSize(raw).c_str(), HumanSize(stored).c_str(),
               Ratio(stored, raw).c_str(), klbPath.c_str(), klbName.c_str(),
               HumanSize(fileSize).c_str(), seconds);
}

}  // namespace kelp
