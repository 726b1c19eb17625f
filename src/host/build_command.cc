// The build loop: supply resources until the library needs none, read each
// page's lists, terminate, write the KLB file.
#include "host/BuildCommand.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "host/HostCallback.h"
#include "host/ImageCache.h"
#include "host/ImagePrep.h"
#include "host/LibraryMessage.h"
#include "host/LineEnds.h"
#include "host/OutputFile.h"
#include "host/Report.h"
#include "host/SiteResolver.h"
#include "klb/KlbFile.h"
#include "klb/Quote.h"
#include "links/LinkLists.h"

namespace kelp {
namespace {

constexpr size_t kMaxSourceBytes = 64u << 20;

// One resource as kelp supplies it.
struct Source {
  std::string shown;  // path inside the root, or URL
  std::string label;  // html, text, gif, jpeg, png
  std::string contentType;
  std::vector<uint8_t> bytes;
  uint64_t rawSize = 0;
  std::string change;
};

std::string OneLine(std::string text) {
  for (size_t at = text.find('\n'); at != std::string::npos;
       at = text.find('\n', at)) {
    text.replace(at, 1, ": ");
  }
  return text;
}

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

std::string Label(const std::string& contentType) {
  if (contentType == "text/html") return "html";
  if (contentType == "text/plain") return "text";
  if (contentType == "image/gif") return "gif";
  if (contentType == "image/jpeg") return "jpeg";
  return "png";
}

std::string FixedText(const char* text, size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

class Builder {
 public:
  Builder(const BuildOptions& o, std::FILE* out, std::FILE* err)
      : o_(o), out_(out), err_(err), progress_(err) {}

  int Run();

 private:
  int Fail(const std::string& message) {
    progress_.Clear();
    std::fprintf(err_, "kelp: error: %s\n", klb::EscapeControls(message).c_str());
    return 1;
  }
  void Warn(const std::string& message) {
    progress_.Clear();
    std::fprintf(err_, "kelp: warning: %s\n", klb::EscapeControls(message).c_str());
  }
  int LibraryFailure(short code);
  bool Start(std::string* name, std::string* error);
  bool Load(const std::string& name, Source* s, std::string* error);
  bool ReadSource(const std::string& path, Source* s, std::string* error);
  bool LoadEmbedded(const std::string& url, Source* s, std::string* error);
  bool Prepare(Source* s, std::string* error);
  klb::KlbPageInfo ReadPageInfo(bool html);
  void ShowFinished(const ResourceReport& r, const klb::KlbPageInfo& info);
  int Finish(double seconds);

  const BuildOptions& o_;
  std::FILE* out_;
  std::FILE* err_;
  Progress progress_;
  SiteResolver resolver_;
  HostContext ctx_;
  std::unique_ptr<KelpEncoder> enc_;
  std::vector<ResourceReport> reports_;
  std::vector<klb::KlbPageInfo> pages_;
  std::string pageInProgress_;
  uint64_t bytesIn_ = 0;
  ImageCache images_;  // embedded images, by real path
};

bool Builder::Start(std::string* name, std::string* error) {
  if (!o_.url.empty()) {
    if (!resolver_.Open(o_.root, error)) return false;
    *name = o_.url;
    return true;
  }
  char real[PATH_MAX];
  if (realpath(o_.start.c_str(), real) == nullptr) {
    *error = "cannot find start file " + o_.start;
    return false;
  }
  std::string root = o_.root;
  if (root.empty()) {
    root = real;
    const size_t slash = root.find_last_of('/');
    root = slash == 0 ? "/" : root.substr(0, slash);
  }
  if (!resolver_.Open(root, error)) return false;
  const std::string relative = resolver_.RelativeTo(real);
  if (relative.empty()) {
    *error = "start file " + o_.start + " is not inside the site root " +
             resolver_.root();
    return false;
  }
  *name = resolver_.root() == "/" ? "/" + relative
                                  : resolver_.root() + "/" + relative;
  return true;
}

bool Builder::Prepare(Source* s, std::string* error) {
  if (s->contentType.compare(0, 6, "image/") != 0) return true;
  ImagePolicy policy;
  policy.contentWidth = o_.contentWidth;
  policy.fit = o_.fit;
  PreparedImage prepared;
  if (!PrepareImage(s->bytes, policy, &prepared, error)) return false;
  s->bytes = std::move(prepared.bytes);
  s->contentType = prepared.contentType;
  s->change = prepared.change;
  return true;
}

// Reads an input file; the output file may not be one of them.
bool Builder::ReadSource(const std::string& path, Source* s, std::string* error) {
  if (SameFile(path, o_.output)) {
    *error = "the output " + o_.output + " is one of the inputs (" + path +
             "); write the KLB elsewhere";
    return false;
  }
  return ReadWholeFile(path, kMaxSourceBytes, &s->bytes, error);
}

bool Builder::Load(const std::string& name, Source* s, std::string* error) {
  const FindResult found = o_.url.empty() ? resolver_.FindLocal(name)
                                          : resolver_.FindUrl(name, o_.url);
  if (found.status != FindStatus::kFound) {
    *error = name + ": " + found.detail;
    return false;
  }
  const char* type = ContentTypeForName(found.relative);
  if (type == nullptr) {
    *error = found.relative +
             ": kelp supplies only .html, .htm, .txt, .gif, .jpg, .jpeg and "
             ".png files";
    return false;
  }
  s->shown = o_.url.empty() ? found.relative : name;
  s->contentType = type;
  s->label = Label(type);
  if (!ReadSource(found.path, s, error)) {
    return false;
  }
  s->rawSize = s->bytes.size();
  if (s->contentType == "text/html" || s->contentType == "text/plain") {
    UseCrLfLineEnds(&s->bytes);
  }
  if (!Prepare(s, error)) {
    *error = found.relative + ": " + *error;
    return false;
  }
  return true;
}

bool Builder::LoadEmbedded(const std::string& url, Source* s,
                           std::string* error) {
  const FindResult found = resolver_.FindUrl(url, o_.url);
  const std::string where = pageInProgress_ + ": image " + url;
  if (found.status == FindStatus::kOffSite) {
    Warn(where + " is on another server; it is left out");
    return true;
  }
  if (found.status != FindStatus::kFound) {
    *error = where + ": " + found.detail;
    return false;
  }
  const char* type = ContentTypeForName(found.relative);
  if (type == nullptr || std::strncmp(type, "image/", 6) != 0) {
    Warn(where + " is not a GIF, JPEG or PNG file; it is left out");
    return true;
  }
  if (const CachedImage* cached = images_.Find(found.path)) {
    *s = Source{"", "", cached->contentType, cached->bytes, cached->rawSize, cached->change};
    if (!cached->problem.empty()) Warn(where + cached->problem);
    return true;
  }
  s->contentType = type;
  if (!ReadSource(found.path, s, error)) {
    return false;
  }
  s->rawSize = s->bytes.size();
  std::string why, problem;
  if (!Prepare(s, &why)) {
    problem = " cannot be read (" + why + "); it is left out";
    Warn(where + problem);
    s->bytes.clear();
  }
  images_.Keep(found.path, {s->bytes, s->contentType, s->change, s->rawSize, problem});
  return true;
}

int Builder::LibraryFailure(short code) {
  std::string text = "encoding failed with code " + std::to_string(code);
  if (const char* t = enc_->KelpGetErrorStr(code)) {
    text = CompleteLibraryMessage(*enc_, code, OneLine(t));
  }
  if ((code == kelpErrInternalApp || code == kelpErrAnchorTag ||
       code == kelpErrImageNotFound) &&
      !ctx_.problem.empty()) {
    text += " (" + ctx_.problem + ")";
  } else if (code == kelpErrImageTooLarge && !o_.fit) {
    text += " (kelp scales images to fit unless --no-fit is given)";
  } else if (code == kelpErrResourceTooBig) {
    text += " (a resource, a page with its embedded images included, may "
            "take at most 65481 bytes in the KLB)";
  }
  return Fail(text);
}

klb::KlbPageInfo Builder::ReadPageInfo(bool html) {
  klb::KlbPageInfo info;
  info.notes = std::move(ctx_.notes);
  ctx_.notes.clear();
  if (!html) return info;
  for (int i = 0; i <= SHRT_MAX; ++i) {
    unsigned long hash = 0;
    const char* url = enc_->KelpGetUrlName(static_cast<short>(i), &hash);
    if (url == nullptr) break;
    info.links.push_back({url, static_cast<uint16_t>(hash)});
  }
  auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  for (unsigned long f = 0; f <= 0xFFFF; ++f) {
    char *action = nullptr, *encType = nullptr, *method = nullptr;
    if (enc_->KelpGetFormInfo(f, &action, &encType, &method) != 0) break;
    klb::KlbForm form{text(action), text(encType), text(method), {}};
    for (unsigned long k = 0; k <= 0xFFFF; ++k) {
      char *type = nullptr, *name = nullptr, *value = nullptr;
      if (enc_->KelpGetFormFieldInfo(f, k, &type, &name, &value) != 0) break;
      form.fields.push_back({text(type), text(name), text(value)});
    }
    info.forms.push_back(std::move(form));
  }
  return info;
}

void Builder::ShowFinished(const ResourceReport& r,
                           const klb::KlbPageInfo& info) {
  if (!o_.verbose) return;
  progress_.Clear();
  std::fprintf(out_, "  %s (%s, %s)\n", klb::SafeText(r.name).c_str(), r.source.c_str(),
               HumanSize(r.rawSize).c_str());
  if (!r.change.empty()) std::fprintf(out_, "    image: %s\n", r.change.c_str());
  static constexpr const char* kNoteNames[] = {"", "http-equiv", "platform",
                                               "redirect"};
  for (const klb::KlbNote& n : info.notes) {
    std::string text = n.text;
    const size_t lf = text.find('\n');
    if (n.command == 1 && lf != std::string::npos) text.replace(lf, 1, " = ");
    std::fprintf(out_, "    %s: %s\n", kNoteNames[n.command], klb::SafeText(text).c_str());
  }
  if (!info.links.empty() || !info.forms.empty()) {
    std::fprintf(out_, "    %zu external links, %zu forms\n", info.links.size(),
                 info.forms.size());
  }
}

int Builder::Run() {
  const auto started = std::chrono::steady_clock::now();
  std::string error, current;
  if (!Start(&current, &error)) return Fail(error);
  ctx_.resolver = &resolver_;
  ctx_.localMode = o_.url.empty();
  KelpScreenType screen = {1, 2, o_.contentWidth, o_.screenHeight};
  enc_ = std::make_unique<KelpEncoder>(KelpHostCallbackFn,
                                       o_.noImages ? 1 : 0, &screen,
                                       o_.allLinksRemote ? 1 : 0);
  enc_->localFileMode = ctx_.localMode ? 1 : 0;
  ResourceReport pending;
  for (;;) {
    const bool embedded = enc_->awaitingEmbeddedImage != 0;
    Source s;
    if (embedded ? !LoadEmbedded(current, &s, &error)
                 : !Load(current, &s, &error)) {
      return Fail(error);
    }
    if (!embedded) {
      pending = ResourceReport();
      pending.name = s.shown;
      pending.source = s.label;
      pending.change = s.change;
      pageInProgress_ = s.shown;
    } else if (!s.bytes.empty()) {
      pending.embeddedImages += 1;
    }
    pending.rawSize += s.rawSize;
    bytesIn_ += s.rawSize;
    std::vector<char> name(current.begin(), current.end());
    name.push_back('\0');
    std::vector<char> type(s.contentType.begin(), s.contentType.end());
    type.push_back('\0');
    char noEncoding[1] = {'\0'};
    char none[1] = {'\0'};
    char* bytes = s.bytes.empty() ? none : reinterpret_cast<char*>(s.bytes.data());
    char* next = nullptr;
    const short result = enc_->KelpEncodeResource(
        name.data(), &ctx_, type.data(), noEncoding, o_.compress ? 1 : 0,
        bytes, s.bytes.size(), &next);
    if (result < 0) return LibraryFailure(result);
    if (enc_->awaitingEmbeddedImage == 0) {
      klb::KlbPageInfo info = ReadPageInfo(pending.source == "html");
      ShowFinished(pending, info);
      reports_.push_back(pending);
      pages_.push_back(std::move(info));
    }
    const size_t registered =
        enc_->internalList != nullptr ? static_cast<size_t>(enc_->internalList->count) : 0;
    progress_.Update(reports_.size(),
                     registered > reports_.size() ? registered - reports_.size() : 0,
                     bytesIn_, enc_->encodedLength);
    if (result == 0) break;
    if (next == nullptr) return Fail("the encoder asked for a resource without naming it");
    current = next;
  }
  const double seconds = std::chrono::duration<double>(
                             std::chrono::steady_clock::now() - started)
                             .count();
  return Finish(seconds);
}

int Builder::Finish(double seconds) {
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  const short result =
      enc_->KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (result < 0) return LibraryFailure(result);
  if (table == nullptr || table->entryCount != reports_.size()) {
    return Fail("the encoder's resource table does not match the resources "
                "supplied");
  }
  klb::KlbFile file;
  file.name = o_.name.empty() ? Stem(o_.output) : o_.name;
  file.encoderVersion = enc_->KelpGetEncoderVersion();
  file.flags = static_cast<uint16_t>(
      (o_.url.empty() ? klb::kKlbFlagLocalFiles : 0) |
      (o_.allLinksRemote ? klb::kKlbFlagAllLinksRemote : 0) |
      (o_.noImages ? klb::kKlbFlagNoImages : 0));
  file.contentWidth = o_.contentWidth;
  file.screenHeight = o_.screenHeight;
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& e = table->entries[i];
    klb::KlbResource r;
    r.name = reports_[i].name;
    r.baseName = FixedText(e.baseName, sizeof e.baseName);
    if (r.baseName.empty()) r.baseName = klb::BaseNameOf(r.name);
    r.kind = e.storedKind;
    r.compression = e.compressionType;
    r.uncompressedSize = e.uncompressedSize;
    r.dataOffset = e.dataOffset;
    r.storedSize = e.storedSize;
    r.revision = FixedText(e.launcherRevision, sizeof e.launcherRevision);
    reports_[i].kind = r.kind;
    reports_[i].uncompressed = r.uncompressedSize;
    reports_[i].stored = r.storedSize;
    file.resources.push_back(std::move(r));
  }
  file.data.assign(data, data + length);
  file.pages = std::move(pages_);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!klb::WriteKlb(file, &bytes, &error) ||
      !WriteFileAtomically(o_.output, bytes, &error)) {
    return Fail(error);
  }
  progress_.Clear();
  PrintSummary(out_, o_.output, file.name, reports_, bytes.size(), seconds);
  return 0;
}

}  // namespace

int RunBuild(const BuildOptions& options, std::FILE* out, std::FILE* err) {
  Builder builder(options, out, err);
  return builder.Run();
}

}  // namespace kelp
