// The encoding half of scripts/differential/run.sh: encodes every file named
// after the output path, then generated pages of every shape and size with
// deterministic mutations (tags, references, whitespace, NULs, cuts), in URL
// mode, local file mode (forgiving), as plain text and with packing, and a
// generated site in local file mode. Everything the host can observe goes
// to the output file: results, error texts, callbacks, the link and form
// registries after each resource, the data block and the table. Two builds
// against two libraries write identical files when they encode alike.
//
// Usage: encode_all OUTPUT [FILE...]   (files with "image" in their path
// also answer the image requests of the other pages)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus.h"
#include "frame/KelpEncoder.h"

namespace {

// Every Put and PutN appends here, and main writes it to OUTPUT at the end. Numbers go in the
// machine's own byte order, so two outputs compare byte for byte only when both programs ran on
// machines with the same byte order.
std::string out;
// Holds the contents of the command-line files whose path contains "image". Encode chooses one by
// name hash to answer an image request; when none were given, a requested image gets an empty
// body.
std::vector<std::string> images;

// Writes a four-byte length and then the bytes, so neighbouring strings cannot run together: "ab"
// becomes the length 2 followed by 'a' and 'b'.
void Put(const std::string& s) {
  uint32_t n = static_cast<uint32_t>(s.size());
  out.append(reinterpret_cast<const char*>(&n), 4);
  out += s;
}
// Widens every number to eight bytes, so negative result codes keep their sign.
void PutN(long long v) { out.append(reinterpret_cast<const char*>(&v), 8); }

// Starts at 5381 and sets h = h * 33 + byte for each byte; "a" gives 5381 * 33 + 97 = 177670. The
// same name therefore always makes the same choice of file-exists answer, image and generated
// page.
unsigned long NameHash(const char* s) {
  unsigned long h = 5381;
  for (; *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
  return h;
}

// Records each callback as 1000 + command, then the resource name, then that command's arguments.
// A command without a case records only these two and returns 1.
unsigned long Callback(char* resourceName, void*, KelpCBCmdEnum command,
                       void* p1, void* p2, unsigned long*) {
  PutN(1000 + command);
  Put(resourceName ? resourceName : "(null)");
  switch (command) {
    case kelpCBCmdFileExists:
      Put(static_cast<const char*>(p1));
      *static_cast<unsigned long*>(p2) = (NameHash(static_cast<const char*>(p1)) & 1) == 0;
      return 0;
    case kelpCBCmdHttpEquiv:
    case kelpCBCmdRedirect:
      Put(static_cast<const char*>(p1));
      return 0;
    case kelpCBCmdPlatformState:
      // Reads the platform state as a single byte.
      PutN(*static_cast<unsigned char*>(p1));
      return 0;
    case kelpCBCmdProblem: {
      const auto* p = static_cast<const KelpProblemType*>(p1);
      PutN(p->kind);
      PutN(p->line);
      Put(p->target);
      Put(p->detail);
      return 0;
    }
  }
  return 1;
}

// Records the link list (up to 400 URLs, ending at the first null), then up to 64 forms with up to
// 400 fields each. The non-zero code that ends each list is recorded too, so the point where a
// list ends is compared as well.
void Queries(KelpEncoder& e) {
  for (short i = 0; i < 400; ++i) {
    unsigned long hash = 0;
    char* url = e.KelpGetUrlName(i, &hash);
    if (url == nullptr) break;
    Put(url);
    PutN(static_cast<long long>(hash));
  }
  for (unsigned long form = 0; form < 64; ++form) {
    char *action = nullptr, *encType = nullptr, *method = nullptr;
    const unsigned long r = e.KelpGetFormInfo(form, &action, &encType, &method);
    PutN(static_cast<long long>(r));
    if (r != 0) break;
    for (const char* s : {action, encType, method}) Put(s ? s : "(null)");
    for (unsigned long field = 0; field < 400; ++field) {
      char *type = nullptr, *name = nullptr, *value = nullptr;
      const unsigned long fr = e.KelpGetFormFieldInfo(form, field, &type, &name, &value);
      PutN(static_cast<long long>(fr));
      if (fr != 0) break;
      for (const char* s : {type, name, value}) Put(s ? s : "(null)");
    }
  }
}

// The comparison is case sensitive, which is why ".gif" and ".GIF" are tested separately.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// mode 0 URL, 1 local files, 2 plain text; forgiving on or off.
void Encode(const std::string& label, const std::string& page, int mode,
            bool forgiving, unsigned char compression) {
  // Packs the run settings into one number: mode 1 with forgiving on and compression 0 gives 12,
  // and mode 0 with forgiving on and compression 1 gives 3.
  Put(label);
  PutN(mode * 10 + forgiving * 2 + compression);
  // A fresh encoder for each run, with the recording callback, images kept and a null screen.
  KelpEncoder e(Callback, 0, nullptr, 0);
  e.localFileMode = mode == 1;
  e.forgivingMode = forgiving;
  std::string name = mode == 1 ? "/site/dir/index.html"
                               : "http://www.example.com/dir/index.html";
  std::string type = mode == 2 ? "text/plain" : "text/html";
  std::string body = page;
  // At most 12 calls: the start page, then each resource the encoder names through next. The loop
  // stops on any result other than 1 or on a null next.
  for (int call = 0; call < 12; ++call) {
    // Copies name, type and body into new NUL-terminated buffers before each call, because the
    // encoder takes non-const char pointers.
    std::vector<char> n(name.begin(), name.end());
    n.push_back(0);
    std::vector<char> t(type.begin(), type.end());
    t.push_back(0);
    // Passes an empty string as the content encoding.
    char enc[1] = {0};
    std::vector<char> bytes(body.begin(), body.end());
    char* next = nullptr;
    const short r = e.KelpEncodeResource(n.data(), nullptr, t.data(), enc, compression,
                                         bytes.data(), bytes.size(), &next);
    PutN(r);
    PutN(e.lastError);
    PutN(static_cast<long long>(e.KelpGetEncodedLength()));
    PutN(static_cast<long long>(e.KelpGetCurrentUncompressedDataLength()));
    if (r < 0) {
      const char* s = e.KelpGetErrorStr(r);
      Put(s ? s : "(null)");
    }
    Queries(e);
    if (r != 1 || next == nullptr) break;
    name = next;
    Put(name);
    // Only ".gif", ".GIF" and ".jpg" are treated as images. Any other name, such as ".png" or
    // ".JPG", is answered with a 1500-byte generated page seeded by its name hash.
    if (EndsWith(name, ".gif") || EndsWith(name, ".GIF") || EndsWith(name, ".jpg")) {
      type = EndsWith(name, ".jpg") ? "image/jpeg" : "image/gif";
      body = images.empty() ? std::string() : images[NameHash(name.c_str()) % images.size()];
    } else {
      type = "text/html";
      body = kelp::corpus::MakePage(kelp::corpus::Shape::kMixed, NameHash(name.c_str()), 1500);
    }
  }
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  const short r = e.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  PutN(r);
  // When termination fails, only its result code is recorded.
  if (r != 0) return;
  PutN(static_cast<long long>(length));
  PutN(static_cast<long long>(uncompressed));
  // The data block goes in without a length prefix; the length recorded just before it marks where
  // it ends.
  out.append(reinterpret_cast<const char*>(data), length);
  if (table) {
    PutN(table->entryCount);
    PutN(table->dataLength);
    for (uint32_t i = 0; i < table->entryCount; ++i) {
      const KelpTableEntryType& en = table->entries[i];
      Put(en.baseName);
      PutN(en.storedKind);
      PutN(en.compressionType);
      PutN(en.uncompressedSize);
      PutN(en.dataOffset);
      PutN(en.storedSize);
      Put(en.launcherRevision);
    }
  }
}

// Runs four encodings: URL strict, local files forgiving, plain text strict, and URL forgiving
// with bit-packing, the last only for pages under 20000 bytes.
void EncodeAll(const std::string& label, const std::string& page) {
  Encode(label, page, 0, false, 0);
  Encode(label, page, 1, true, 0);
  Encode(label, page, 2, false, 0);
  if (page.size() < 20000) Encode(label, page, 0, true, 1);
}

// A path that cannot be read gives an empty string.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Deterministic mutations: insertions of tags, references, whitespace,
// NULs, and truncations.
std::string Mutate(std::string page, uint64_t seed) {
  // Entry 11 is the empty string. Mutate inserts a single NUL in its place, since a C string
  // literal cannot carry one.
  static const char* const kBits[] = {
      "<", ">", "</", "&", "&amp;", "&#", "&#x41;", "&nbsp", " ", "\n", "\t",
      "", "<p align=center>", "<div align=\"right\">",
      "<a href=x.html>", "</a>", "<img src=a.gif width=10 height=300 alt=x>",
      "<input type=radio name=r value=1 checked>", "<form action=/f method=post>",
      "<select name=s><option selected>", "<br clear=all>", "<!--", "-->", "<!",
      "<table><tr><td>", "<font size=+2 color=red>", "<meta http-equiv=refresh content=\"0;url=z.html\">",
      "<base href=\"http://other.org/x/\">", "<textarea rows=3 cols=9>", "<hr width=50% align=left>",
      "<a href=\"mailto:someone@x.org\">", "<a href=\"http://www.example.com/%41b?c=d#e\">",
      "<script>", "</script>", "<pre>", "<h1 align=center>", "<li type=A value=5>", "'", "\"",
      "<input type=submit value=\"Go\">", "<ol start=3>", "<DIV ALIGN=CENTER>", "<a name=n>"};
  // Makes twelve insertions, each after one step of a 64-bit linear congruential generator: bits
  // from 33 up pick the position and bits from 20 up pick the piece. On an empty page the
  // insertion goes at 0.
  for (int i = 0; i < 12; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const size_t at = page.empty() ? 0 : (seed >> 33) % page.size();
    const size_t k = (seed >> 20) % (sizeof kBits / sizeof kBits[0]);
    if (k == 11) {
      page.insert(at, 1, '\0');
    } else {
      page.insert(at, kBits[k]);
    }
  }
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  // One more step; when its top four bits are zero (1 case in 16), the page is cut to a length
  // below its current size.
  if ((seed >> 60) == 0 && !page.empty()) page.resize((seed >> 30) % page.size());
  return page;
}

}  // namespace

// Returns 2 without an output path and 3 when the output cannot be opened.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    files.push_back(ReadFile(argv[i]));
    // Image files are also encoded as pages in their own right on the next line.
    if (std::strstr(argv[i], "image") != nullptr) images.push_back(files.back());
  }
  // files[i - 2] lines up with argv[i], so each file is labelled with its own path.
  for (int i = 2; i < argc; ++i) EncodeAll(argv[i], files[i - 2]);
  // The first page takes seed 1 and seed then becomes 2, so its mutations use seeds 2000 to 2039.
  uint64_t seed = 1;
  for (auto shape : kelp::corpus::kAllShapes) {
    for (size_t size : {300, 3000, 30000}) {
      const std::string page = kelp::corpus::MakePage(shape, seed++, size);
      EncodeAll("gen", page);
      for (int m = 0; m < 40; ++m) EncodeAll("mut", Mutate(page, seed * 1000 + m));
    }
  }
  // Records the site's overall result, then each resource's name followed by its raw bytes, which
  // have no length prefix.
  const auto site = kelp::corpus::EncodeSite(kelp::corpus::MakeSite(24, 7, 4000), "page00000.html");
  PutN(site.result);
  for (const auto& r : site.resources) {
    Put(r.name);
    out.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 3;
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
  std::printf("%zu bytes\n", out.size());
  return 0;
}
