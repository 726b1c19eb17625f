// Reads a KLB file and prints it, or exports one bitmap.
#include "host/DumpCommand.h"

#include <string>
#include <vector>

#include "site/ImageCodecs.h"
#include "site/OutputFile.h"
#include "host/PagePrinter.h"
#include "host/Report.h"
#include "klb/Bitmap.h"
#include "klb/KlbFile.h"
#include "klb/Quote.h"
#include "klb/StreamReader.h"

namespace kelp {
namespace {

// Every kind other than the bitmap kind is shown as a page.
const char* KindName(uint8_t kind) {
  return kind == klb::kKindBitmap ? "bitmap" : "page";
}

std::string BitmapLine(const klb::Bitmap& b) {
  return std::to_string(b.width) + "x" + std::to_string(b.height) + ", " +
         std::to_string(b.bitsPerPixel) + " bits per pixel, " +
         std::to_string(b.rowBytes) + " bytes per row, " + HumanSize(b.size());
}

void PrintHeader(std::FILE* out, const std::string& path,
                 const klb::KlbFile& f) {
  // Flags combine into text such as "local files, all links remote, no images"; without the
  // local-files flag the text starts with "URLs".
  std::string mode = (f.flags & klb::kKlbFlagLocalFiles) != 0 ? "local files" : "URLs";
  if ((f.flags & klb::kKlbFlagAllLinksRemote) != 0) mode += ", all links remote";
  if ((f.flags & klb::kKlbFlagNoImages) != 0) mode += ", no images";
  std::fprintf(out,
               "%s: KLB \"%s\", format %u, encoder 0x%04X, %s, screen %ux%u, "
               "%zu resources, data %s\n\n",
               path.c_str(), f.name.c_str(), klb::kKlbFormatVersion,
               f.encoderVersion, mode.c_str(), f.contentWidth, f.screenHeight,
               f.resources.size(), HumanSize(f.data.size()).c_str());
  // The name column is as wide as the longest shown name, at least 8 and at most 48; a longer name
  // is printed whole and pushes its row's later columns right.
  size_t width = 8;
  // SafeText is applied once here and the same strings are printed in the rows, so the width
  // matches what is shown.
  std::vector<std::string> names;
  for (const klb::KlbResource& r : f.resources) {
    names.push_back(klb::SafeText(r.name));
    width = std::max(width, names.back().size());
  }
  width = std::min<size_t>(width, 48);
  std::fprintf(out, "%4s  %-*s  %-6s  %-5s  %10s  %10s  %8s  %s\n", "#",
               static_cast<int>(width), "name", "kind", "pack", "size",
               "stored", "offset", "revision");
  for (size_t i = 0; i < f.resources.size(); ++i) {
    const klb::KlbResource& r = f.resources[i];
    // Compression 1 is shown as 5bit; any other value is shown as none.
    std::fprintf(out, "%4zu  %-*s  %-6s  %-5s  %10u  %10u  %8u  %s\n", i,
                 static_cast<int>(width), names[i].c_str(), KindName(r.kind),
                 r.compression == 1 ? "5bit" : "none", r.uncompressedSize,
                 r.storedSize, r.dataOffset, klb::SafeText(r.revision).c_str());
  }
}

// External links, forms with their fields, and host notes, each numbered from 0.
void PrintPageInfo(std::FILE* out, const klb::KlbPageInfo& p) {
  for (size_t i = 0; i < p.links.size(); ++i) {
    std::fprintf(out, "  external link %zu: %s (hash %u)\n", i,
                 klb::SafeText(p.links[i].url).c_str(), p.links[i].hash);
  }
  for (size_t i = 0; i < p.forms.size(); ++i) {
    const klb::KlbForm& f = p.forms[i];
    // An empty enctype drops the " enctype=" label as well as its value.
    std::fprintf(out, "  form %zu: %s %s%s%s\n", i,
                 f.method.empty() ? "(no method)" : klb::SafeText(f.method).c_str(),
                 klb::SafeText(f.action).c_str(), f.encType.empty() ? "" : " enctype=",
                 f.encType.empty() ? "" : klb::SafeText(f.encType).c_str());
    for (size_t k = 0; k < f.fields.size(); ++k) {
      std::fprintf(out, "    field %zu: %s name=%s value=%s\n", k,
                   klb::SafeText(f.fields[k].type).c_str(), QuoteText(f.fields[k].name).c_str(),
                   QuoteText(f.fields[k].value).c_str());
    }
  }
  // Indexed by the note's command, as in the build's verbose listing; 0 has no name.
  static constexpr const char* kNotes[] = {"", "http-equiv", "platform", "redirect"};
  for (const klb::KlbNote& n : p.notes) {
    std::fprintf(out, "  host note %s: %s\n", kNotes[n.command],
                 QuoteText(n.text).c_str());
  }
}

// Prints resource i; false (message in *error) when it is damaged.
bool PrintResource(std::FILE* out, const klb::KlbFile& f, size_t i,
                   std::string* error) {
  const klb::KlbResource& r = f.resources[i];
  std::vector<uint8_t> bytes;
  // The heading is printed before the bytes are unpacked, so a damaged resource still shows which
  // one failed.
  std::fprintf(out, "\n== %s %zu: %s\n", KindName(r.kind), i,
               klb::SafeText(r.name).c_str());
  if (!klb::ResourceBytes(f, i, &bytes, error)) return false;
  if (r.kind == klb::kKindBitmap) {
    klb::Bitmap b;
    if (!klb::ParseWholeBitmap(bytes, &b, error)) return false;
    std::fprintf(out, "  bitmap %s\n", BitmapLine(b).c_str());
    return true;
  }
  // The page info is printed even when decoding failed, after whatever PrintPage managed to print;
  // the decode result is still what is returned.
  const bool ok = PrintPage(out, f, i, bytes, error);
  // f.pages is indexed by resource number, like f.resources.
  PrintPageInfo(out, f.pages[i]);
  return ok;
}

// Finds the bitmap NAME: a bitmap resource, PAGE#N (N-th embedded image of
// a page, from 1), or a page holding exactly one image.
bool FindBitmap(const klb::KlbFile& f, const std::string& name,
                std::vector<uint8_t>* storage, klb::Bitmap* out,
                std::string* error) {
  // Without '#', the whole name is the resource and its first embedded image is taken. The last
  // '#' splits, so "a#b#2" means resource "a#b", image 2.
  std::string page = name;
  long wanted = 1;
  const size_t hash = name.find_last_of('#');
  if (hash != std::string::npos) {
    page = name.substr(0, hash);
    // strtol reads the leading digits: "PAGE#x" and "PAGE#0" give 0 and are refused, while
    // "PAGE#3x" reads as 3.
    wanted = std::strtol(name.c_str() + hash + 1, nullptr, 10);
    if (wanted < 1) {
      *error = "bad image number in " + name + " (PAGE#1 is the first)";
      return false;
    }
  }
  const long index = klb::FindResource(f, page);
  if (index < 0) {
    *error = "no resource named " + page;
    return false;
  }
  if (!klb::ResourceBytes(f, static_cast<size_t>(index), storage, error)) {
    return false;
  }
  // A bitmap resource is itself the image; an image number given with it is not looked at.
  if (f.resources[static_cast<size_t>(index)].kind == klb::kKindBitmap) {
    return klb::ParseWholeBitmap(*storage, out, error);
  }
  klb::Page decoded;
  if (!klb::DecodePage(*storage, &decoded, error, klb::kMaxShownItems)) {
    return false;
  }
  // Counts items carrying a bitmap in page order: wanted 2 returns the second such item, and a
  // page with only one gives the error "holds 1 embedded images".
  long seen = 0;
  for (const klb::Item& item : decoded.items) {
    if (item.hasBitmap && ++seen == wanted) {
      *out = item.bitmap;
      return true;
    }
  }
  *error = page + " holds " + std::to_string(seen) + " embedded images";
  return false;
}

int ExportBitmap(const DumpOptions& o, const klb::KlbFile& f, std::FILE* out,
                 std::FILE* err) {
  std::vector<uint8_t> storage;
  klb::Bitmap b;
  std::string error;
  if (!FindBitmap(f, o.bitmap, &storage, &b, &error)) {
    std::fprintf(err, "kelp: error: %s: %s\n", o.file.c_str(), error.c_str());
    return 1;
  }
  GreyImage grey;
  grey.width = b.width;
  grey.height = b.height;
  grey.pixels.resize(static_cast<size_t>(b.width) * b.height);
  // Levels run from 0 to maxLevel: with 2 bits per pixel maxLevel is 3, so pixel values 0, 1, 2
  // and 3 map to grey 255, 170, 85 and 0.
  const unsigned maxLevel = (1u << b.bitsPerPixel) - 1;
  for (uint16_t y = 0; y < b.height; ++y) {
    for (uint16_t x = 0; x < b.width; ++x) {
      // Device pixels are ink: 0 white, the highest value black.
      grey.pixels[static_cast<size_t>(y) * b.width + x] =
          static_cast<uint8_t>(255 - b.Pixel(x, y) * 255 / maxLevel);
    }
  }
  if (b.width == 0 || b.height == 0) {
    std::fprintf(err, "kelp: error: %s is an empty bitmap\n", o.bitmap.c_str());
    return 1;
  }
  if (!WriteGreyPng(grey, o.output, &error)) {
    std::fprintf(err, "kelp: error: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(out, "%s: %s\n", o.output.c_str(), BitmapLine(b).c_str());
  return 0;
}

}  // namespace

int RunDump(const DumpOptions& o, std::FILE* out, std::FILE* err) {
  std::vector<uint8_t> bytes;
  std::string error;
  klb::KlbFile f;
  if (!ReadWholeFile(o.file, klb::kKlbMaxFileSize, &bytes, &error)) {
    std::fprintf(err, "kelp: error: %s\n", error.c_str());
    return 1;
  }
  if (!klb::ReadKlb(bytes, &f, &error)) {
    std::fprintf(err, "kelp: error: %s: %s\n", o.file.c_str(), error.c_str());
    return 1;
  }
  // --bitmap takes precedence over --page and over the full listing.
  if (!o.bitmap.empty()) return ExportBitmap(o, f, out, err);
  int status = 0;
  // A single named resource is printed without the file header.
  if (!o.page.empty()) {
    const long index = klb::FindResource(f, o.page);
    if (index < 0) {
      std::fprintf(err, "kelp: error: %s: no resource named %s\n",
                   o.file.c_str(), o.page.c_str());
      return 1;
    }
    if (!PrintResource(out, f, static_cast<size_t>(index), &error)) {
      // out is flushed before the error goes to err, so when both reach a terminal the error
      // follows the partial output it refers to.
      std::fflush(out);
      std::fprintf(err, "kelp: error: %s: %s: %s\n", o.file.c_str(),
                   klb::SafeText(f.resources[static_cast<size_t>(index)].name).c_str(),
                   error.c_str());
      status = 1;
    }
    return status;
  }
  PrintHeader(out, o.file, f);
  // Sizes are summed in file order before each resource is unpacked; once the total passes the
  // budget derived from the data size, this resource and all later ones are skipped with status 1.
  const uint64_t budget = klb::UnpackBudget(f.data.size());
  uint64_t unpacked = 0;
  for (size_t i = 0; i < f.resources.size(); ++i) {
    unpacked += f.resources[i].uncompressedSize;
    if (unpacked > budget) {
      std::fflush(out);
      std::fprintf(err,
                   "kelp: error: %s: resources %zu to %zu not shown: they would "
                   "unpack to more than %llu times the file's data\n",
                   o.file.c_str(), i, f.resources.size() - 1,
                   static_cast<unsigned long long>(klb::kKlbMaxUnpackRatio));
      return 1;
    }
    // A damaged resource sets the status to 1, but the loop goes on with the next one.
    if (!PrintResource(out, f, i, &error)) {
      std::fflush(out);
      std::fprintf(err, "kelp: error: %s: %s: %s\n", o.file.c_str(),
                   klb::SafeText(f.resources[i].name).c_str(), error.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace kelp
