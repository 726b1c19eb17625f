// The `kelp render` command: options, page choice, file names, PNG output.
#include "host/RenderCommand.h"

#include <filesystem>
#include <set>

#include "host/ArgParse.h"
#include "site/OutputFile.h"
#include "klb/KlbFile.h"
#include "klb/Quote.h"
#include "render/PngFile.h"
#include "render/Renderer.h"

namespace kelp {
namespace {

// Printed after every argument error and for -h. Keep it in step with ParseRenderOptions.
constexpr const char kUsage[] =
    "usage: kelp render FILE.klb [--page NAME] -o PAGE.png\n"
    "       kelp render FILE.klb --all DIR\n"
    "\n"
    "Draws pages of FILE.klb as the device would show them, laid out for\n"
    "the screen's content width and as long as each page needs, and writes\n"
    "them as PNG images in the device's grey levels.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE   the PNG file to write\n"
    "  --page NAME         the page to draw, by name or file name (default:\n"
    "                      the first page); a bitmap resource is drawn alone\n"
    "  --all DIR           draw every page, as DIR/NAME.png\n"
    "  --width N           content width in pixels (default: the file's)\n"
    "  --scale N           enlarge each pixel to N x N, 1 to 16 (default 2)\n"
    "  --no-title          leave out the title bar\n"
    "  -h, --help          this help\n";

// Accepts only one to six decimal digits, so stoi cannot throw or overflow. Signs, spaces and
// empty text fail. "0016" gives 16, while "-3" is rejected.
bool Number(const std::string& text, int low, int high, int* out) {
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int v = std::stoi(text);
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// A file name for a page: its base name without the extension, with
// anything but letters, digits, '-', '_' and '.' replaced by '_'.
std::string FileStem(const klb::KlbResource& r, size_t index) {
  // baseName is preferred; name is used when baseName is empty.
  std::string base = r.baseName.empty() ? r.name : r.baseName;
  const size_t slash = base.find_last_of("/\\");
  // Drops any directory part, whichever separator it uses.
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.find_last_of('.');
  // dot > 0 keeps a leading dot, so ".x" stays whole while "index.html" becomes "index".
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  for (char& c : base) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    // Every other byte, including each byte of a multi-byte UTF-8 character, becomes '_'.
    if (!ok) c = '_';
  }
  // An empty stem, or one starting with a dot, gets a prefix so the file is neither nameless nor
  // hidden. ".x" at index 3 becomes "page3.x".
  if (base.empty() || base[0] == '.') base = "page" + std::to_string(index) + base;
  return base;
}

// Renders one resource into `path`; reports on `out` and `err`.
bool RenderOne(const klb::KlbFile& file, size_t index,
               const render::RenderOptions& options, int scale, const std::string& path,
               std::FILE* out, std::FILE* err) {
  // The name is made printable once and reused in every message about this resource.
  const std::string name = klb::SafeText(file.resources[index].name);
  render::Canvas canvas(options.width);
  std::vector<std::string> warnings;
  std::string error;
  const bool ok = render::RenderResource(file, index, options, &canvas, &warnings, &error);
  // Warnings print even when rendering fails, ahead of the error line.
  for (const std::string& w : warnings) {
    std::fprintf(err, "kelp render: warning: %s: %s\n", name.c_str(), w.c_str());
  }
  if (!ok) {
    std::fprintf(err, "kelp render: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  if (!render::WritePng(canvas, scale, path, &error)) {
    std::fprintf(err, "kelp render: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  // The reported size is the canvas multiplied by the scale, which is the PNG's pixel size. A
  // 100x40 canvas at scale 2 prints 200x80.
  std::fprintf(out, "%s -> %s (%dx%d)\n", name.c_str(), path.c_str(),
               canvas.width() * scale, canvas.height() * scale);
  return true;
}

}  // namespace

const char* RenderUsage() { return kUsage; }

// Resets *out to its defaults, then reads the arguments left to right. The first non-option
// argument is the KLB file. -h returns at once with help set and skips the later checks. The first
// bad option stops parsing.
bool ParseRenderOptions(const std::vector<std::string>& args,
                        RenderCommandOptions* out, std::string* error) {
  *out = RenderCommandOptions();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "-h" || a == "--help") {
      out->help = true;
      return true;
    } else if (a == "-o" || OptionIs(a, "--output")) {
      // The spelling the user typed is passed on, so messages name -o or --output as given.
      if (!OptionValue(args, &i, a == "-o" ? "-o" : "--output", &out->output, error)) return false;
    } else if (OptionIs(a, "--page")) {
      if (!OptionValue(args, &i, "--page", &out->page, error)) return false;
    } else if (OptionIs(a, "--all")) {
      if (!OptionValue(args, &i, "--all", &out->allDir, error)) return false;
    } else if (OptionIs(a, "--width")) {
      if (!OptionValue(args, &i, "--width", &v, error)) return false;
      if (!Number(v, render::kMinRenderWidth, render::kMaxRenderWidth, &out->width)) {
        *error = "--width wants " + std::to_string(render::kMinRenderWidth) + " to " +
                 std::to_string(render::kMaxRenderWidth) + " pixels (got \"" + v + "\")";
        return false;
      }
    } else if (OptionIs(a, "--scale")) {
      if (!OptionValue(args, &i, "--scale", &v, error)) return false;
      if (!Number(v, 1, render::kMaxPngScale, &out->scale)) {
        *error = "--scale wants 1 to " + std::to_string(render::kMaxPngScale) + " (got \"" + v + "\")";
        return false;
      }
    } else if (a == "--no-title") {
      out->titleBar = false;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option \"" + a + "\"";
      return false;
    } else if (out->file.empty()) {
      out->file = a;
    } else {
      *error = "more than one KLB file given (\"" + out->file + "\", \"" + a + "\")";
      return false;
    }
  }
  if (out->file.empty()) {
    *error = "no KLB file given";
    return false;
  }
  // Exactly one of -o and --all must be given: both missing or both present fail.
  if (out->allDir.empty() == out->output.empty()) {
    *error = out->allDir.empty() ? "give -o PAGE.png, or --all DIR"
                                 : "give either -o or --all, not both";
    return false;
  }
  if (!out->allDir.empty() && !out->page.empty()) {
    *error = "--page draws one page; --all draws them all: give one of them";
    return false;
  }
  return true;
}

// Returns 0 when every requested image was written, and 1 for any read, parse, selection,
// directory or drawing failure.
int RunRender(const RenderCommandOptions& o, std::FILE* out, std::FILE* err) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(o.file, klb::kKlbMaxFileSize, &bytes, &error)) {
    std::fprintf(err, "kelp render: %s\n", error.c_str());
    return 1;
  }
  klb::KlbFile file;
  if (!klb::ReadKlb(bytes, &file, &error)) {
    std::fprintf(err, "kelp render: %s: %s\n", o.file.c_str(), error.c_str());
    return 1;
  }
  render::RenderOptions options;
  // A width of 0 means --width was not given, so the file's own content width is used.
  options.width = o.width != 0 ? o.width : file.contentWidth;
  options.titleBar = o.titleBar;
  // Only --width is range-checked during parsing. An out-of-range content width from the file
  // therefore falls back to 153 here instead of failing.
  if (options.width < render::kMinRenderWidth || options.width > render::kMaxRenderWidth) {
    options.width = 153;
  }

  if (o.allDir.empty()) {
    long index = -1;
    // Without --page, the first resource of page kind is drawn; bitmap resources before it are
    // passed over.
    if (o.page.empty()) {
      for (size_t i = 0; i < file.resources.size(); ++i) {
        if (file.resources[i].kind == klb::kKindPage) {
          index = static_cast<long>(i);
          break;
        }
      }
      if (index < 0) {
        std::fprintf(err, "kelp render: %s holds no page\n", o.file.c_str());
        return 1;
      }
    } else {
      // A resource found by name may be of any kind, which is how --page can draw a bitmap.
      index = klb::FindResource(file, o.page);
      if (index < 0) {
        std::fprintf(err, "kelp render: %s has no resource named %s\n",
                     o.file.c_str(), o.page.c_str());
        return 1;
      }
    }
    return RenderOne(file, static_cast<size_t>(index), options, o.scale,
                     o.output, out, err) ? 0 : 1;
  }

  std::error_code ec;
  // With an error_code this call does not throw, and a directory that already exists is not an
  // error.
  std::filesystem::create_directories(o.allDir, ec);
  if (ec) {
    std::fprintf(err, "kelp render: cannot make %s: %s\n", o.allDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  bool ok = true;
  int pages = 0;
  std::set<std::string> used;
  // The budget caps the total uncompressed size of the pages drawn, scaled from the size of the
  // file's data. Each page's size is added before it is drawn. options.unpacked hands the renderer
  // the same counter.
  const uint64_t budget = klb::UnpackBudget(file.data.size());
  uint64_t unpacked = 0;
  options.unpacked = &unpacked;
  for (size_t i = 0; i < file.resources.size(); ++i) {
    if (file.resources[i].kind != klb::kKindPage) continue;
    unpacked += file.resources[i].uncompressedSize;
    // Going over the budget ends the run with 1, even though earlier pages have already been
    // written.
    if (unpacked > budget) {
      std::fprintf(err,
                   "kelp render: %s: pages from resource %zu on not drawn: they "
                   "would unpack to more than %llu times the file's data\n",
                   o.file.c_str(), i,
                   static_cast<unsigned long long>(klb::kKlbMaxUnpackRatio));
      return 1;
    }
    std::string stem = FileStem(file.resources[i], i);
    // When a stem is already taken, the resource index is appended: a second "index" at resource 7
    // becomes "index-7". The new stem is recorded so later pages see it.
    if (!used.insert(stem).second) {
      stem += "-" + std::to_string(i);
      used.insert(stem);
    }
    const std::string path = (std::filesystem::path(o.allDir) / (stem + ".png")).string();
    // RenderOne runs before the && so a failed page does not stop the pages after it. The failure
    // shows only in the exit status.
    ok = RenderOne(file, i, options, o.scale, path, out, err) && ok;
    ++pages;
  }
  // Only resources of page kind are counted, so a file holding only bitmaps fails here.
  if (pages == 0) {
    std::fprintf(err, "kelp render: %s holds no page\n", o.file.c_str());
    return 1;
  }
  return ok ? 0 : 1;
}

// Returns 2 for bad arguments, printing the message and usage to err. Returns 0 for help, printing
// usage to out. Otherwise returns whatever RunRender returns.
int RenderMain(const std::vector<std::string>& args, std::FILE* out,
               std::FILE* err) {
  RenderCommandOptions options;
  std::string problem;
  if (!ParseRenderOptions(args, &options, &problem)) {
    std::fprintf(err, "kelp render: %s\n\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, out);
    return 0;
  }
  return RunRender(options, out, err);
}

}  // namespace kelp
