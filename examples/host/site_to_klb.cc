// A small host of the KelpEncoder library: encodes a site kept in a folder
// into a KLB file, in local file mode.
//
//   site_to_klb START.html OUTPUT.klb
//
// The folder of START.html is the site: every page, text file and image the
// pages link to inside it goes into the KLB. What the host does, step by
// step (docs/host-guide.md explains each):
//   1. answers the encoder's questions (the callback): does a linked file
//      exist; what HTTP-EQUIV headers, platform declaration and redirects a
//      page gives;
//   2. supplies each resource the encoder names, text with CR LF line ends;
//   3. after each resource, reads the page's external links and forms;
//   4. takes the data block and the resource table and writes the KLB.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <KelpEncoder/Encoder.h>
#include <klb/KlbFile.h>

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The content type of a file the host supplies, by its extension; null for
// any other kind of file.
const char* ContentType(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
  const std::string ext = path.substr(dot + 1);
  if (SameIgnoringCase(ext, "html") || SameIgnoringCase(ext, "htm")) return "text/html";
  if (SameIgnoringCase(ext, "txt")) return "text/plain";
  if (SameIgnoringCase(ext, "gif")) return "image/gif";
  if (SameIgnoringCase(ext, "jpg") || SameIgnoringCase(ext, "jpeg")) return "image/jpeg";
  return nullptr;
}

// The site's folder. In local file mode the encoder gives every name as an
// absolute path in lower case, so each component is matched against the
// folder's entries without regard to case.
struct Site {
  std::string root;  // real path, without a trailing '/'

  // The path inside the root, spelled as on disk, of a regular file named
  // by an absolute path; "" when there is none (or it lies outside).
  std::string Find(const std::string& name) const {
    if (name.size() <= root.size() + 1 || name[root.size()] != '/' ||
        !SameIgnoringCase(name.substr(0, root.size()), root)) {
      return "";
    }
    std::string folder = root, relative;
    size_t at = root.size() + 1;
    while (at <= name.size()) {
      const size_t slash = std::min(name.find('/', at), name.size());
      const std::string part = name.substr(at, slash - at);
      if (part.empty() || part == "." || part == "..") return "";
      const std::string entry = Entry(folder, part);
      if (entry.empty()) return "";
      folder += "/" + entry;
      relative += (relative.empty() ? "" : "/") + entry;
      at = slash + 1;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? relative : "";
  }

  // The entry of `folder` whose name equals `part` without regard to case.
  static std::string Entry(const std::string& folder, const std::string& part) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return "";
    std::string found;
    while (const dirent* e = readdir(dir)) {
      if (SameIgnoringCase(e->d_name, part)) {
        found = e->d_name;
        break;
      }
    }
    closedir(dir);
    return found;
  }
};

// What the callback works with; passed to the encoder with each resource
// and handed back as the callback's second argument.
struct Host {
  Site site;
  std::vector<klb::KlbNote> notes;  // of the page being encoded
};

unsigned long Callback(char* /*resource*/, void* userData, KelpCBCmdEnum command,
                       void* p1, void* p2, unsigned long* /*p3*/) {
  auto* host = static_cast<Host*>(userData);
  switch (command) {
    case kelpCBCmdFileExists: {
      // p1: the target's absolute name; p2: the flag to set when it exists.
      const std::string found = host->site.Find(static_cast<const char*>(p1));
      *static_cast<unsigned long*>(p2) = !found.empty() && ContentType(found) != nullptr;
      return 0;
    }
    case kelpCBCmdHttpEquiv:  // "NAME\nCONTENT"
      host->notes.push_back({1, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdPlatformState:  // one byte, 1 or 0
      host->notes.push_back({2, *static_cast<unsigned char*>(p1) != 0 ? "TRUE" : "FALSE"});
      return 0;
    case kelpCBCmdRedirect:  // the redirect target
      host->notes.push_back({3, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdProblem: {  // forgiving mode only
      const auto* problem = static_cast<const KelpProblemType*>(p1);
      std::fprintf(stderr, "warning: line %u: %s %s\n", static_cast<unsigned>(problem->line),
                   problem->target, problem->detail);
      return 0;
    }
  }
  return 1;  // a command this host does not know: fail it
}

bool ReadFile(const std::string& path, std::vector<char>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The encoder keeps a line break in preformatted text only where a CR comes
// before the LF: a bare LF would become a space.
void UseCrLf(std::vector<char>* text) {
  std::vector<char> out;
  out.reserve(text->size());
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r')) out.push_back('\r');
    out.push_back((*text)[i]);
  }
  *text = std::move(out);
}

std::string Text(const char* s) { return s != nullptr ? s : ""; }

// The external links and forms of the page just encoded.
void ReadPageLists(kelp::Encoder& encoder, klb::KlbPageInfo* page) {
  for (short i = 0; i >= 0; ++i) {
    unsigned long hash = 0;
    const char* url = encoder.KelpGetUrlName(i, &hash);
    if (url == nullptr) break;
    page->links.push_back({url, static_cast<uint16_t>(hash)});
  }
  for (unsigned long f = 0; f <= 0xFFFF; ++f) {
    char *action = nullptr, *encType = nullptr, *method = nullptr;
    if (encoder.KelpGetFormInfo(f, &action, &encType, &method) != 0) break;
    klb::KlbForm form{Text(action), Text(encType), Text(method), {}};
    for (unsigned long k = 0; k <= 0xFFFF; ++k) {
      char *type = nullptr, *name = nullptr, *value = nullptr;
      if (encoder.KelpGetFormFieldInfo(f, k, &type, &name, &value) != 0) break;
      form.fields.push_back({Text(type), Text(name), Text(value)});
    }
    page->forms.push_back(std::move(form));
  }
}

// The KLB's name: the output file's name without folder and extension.
std::string Stem(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) {
    if (c < 0x20 || c > 0x7E) c = '_';
  }
  if (base.size() > klb::kKlbNameMax) base.resize(klb::kKlbNameMax);
  return base;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "site_to_klb: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: site_to_klb START.html OUTPUT.klb");
  char real[PATH_MAX];
  if (realpath(argv[1], real) == nullptr) return Fail(std::string("cannot find ") + argv[1]);
  Host host;
  host.site.root = real;
  host.site.root.resize(host.site.root.find_last_of('/'));

  kelp::Encoder encoder(Callback, /*ignoreImages=*/0, /*screen=*/nullptr, /*allLinksRemote=*/0);
  encoder.KelpSetLocalFileMode(1);
  klb::KlbFile file;
  std::vector<std::string> names;  // each resource's path inside the site
  std::string name = real, page;
  bool pageIsHtml = false;
  for (;;) {
    // After a 1 the encoder waits either for the next resource or, when a
    // page is suspended, for an image to embed in it (never in local file
    // mode, where images are resources of their own).
    const bool embedded = encoder.KelpAwaitsEmbeddedImage();
    const std::string relative = host.site.Find(name);
    const char* type = ContentType(relative);
    std::vector<char> bytes;
    if ((relative.empty() || type == nullptr || !ReadFile(host.site.root + "/" + relative, &bytes)) &&
        !embedded) {
      return Fail(name + ": cannot read it");
    }
    if (!embedded) {
      page = relative;
      pageIsHtml = std::strcmp(type, "text/html") == 0;
    }
    if (type != nullptr && std::strncmp(type, "text/", 5) == 0) UseCrLf(&bytes);
    bytes.push_back('\0');  // an image that cannot be read is sent as 0 bytes
    std::vector<char> nameArg(name.begin(), name.end());
    nameArg.push_back('\0');
    std::string typeArg = type != nullptr ? type : "image/gif";
    char noEncoding[] = "";
    char* next = nullptr;
    const short result = encoder.KelpEncodeResource(
        nameArg.data(), &host, typeArg.data(), noEncoding, /*compression=*/1, bytes.data(),
        bytes.size() - 1, &next);
    if (result < 0) return Fail(Text(encoder.KelpGetErrorStr(result)));
    if (!encoder.KelpAwaitsEmbeddedImage()) {  // the resource is filed
      klb::KlbPageInfo info;
      info.notes = std::move(host.notes);
      host.notes.clear();
      if (pageIsHtml) ReadPageLists(encoder, &info);
      file.pages.push_back(std::move(info));
      names.push_back(page);
    }
    if (result == 0) break;
    name = next;  // owned by the encoder: copied before the next call
  }

  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  const short result = encoder.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (result < 0) return Fail(Text(encoder.KelpGetErrorStr(result)));
  if (table->entryCount != names.size()) return Fail("resource table and resources differ");
  file.name = Stem(argv[2]);
  file.encoderVersion = encoder.KelpGetEncoderVersion();
  file.flags = klb::kKlbFlagLocalFiles;
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& e = table->entries[i];
    klb::KlbResource r;
    r.name = names[i];
    r.baseName = std::string(e.baseName, strnlen(e.baseName, sizeof e.baseName));
    r.kind = e.storedKind;
    r.compression = e.compressionType;
    r.uncompressedSize = e.uncompressedSize;
    r.dataOffset = e.dataOffset;
    r.storedSize = e.storedSize;
    r.revision = std::string(e.launcherRevision, strnlen(e.launcherRevision, sizeof e.launcherRevision));
    file.resources.push_back(std::move(r));
  }
  file.data.assign(data, data + length);  // copied: the encoder owns `data`

  std::vector<uint8_t> out;
  std::string error;
  if (!klb::WriteKlb(file, &out, &error)) return Fail(error);
  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!o.flush()) return Fail(std::string("cannot write ") + argv[2]);
  std::printf("%s: %zu resources, %zu bytes\n", argv[2], names.size(), out.size());
  return 0;
}
