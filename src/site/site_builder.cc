// The build loop: supply resources until the library needs none, read each
// page's lists, terminate, make the KLB file; in the forgiving default,
// note what the library tolerated and split pages too big for one record.
#include "KelpEncoder/Site.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "site/AnchorIds.h"
#include "site/LinkTargets.h"
#include "site/DeviceCharset.h"
#include "site/DiskSource.h"
#include "site/HostCallback.h"
#include "site/ImageCache.h"
#include "site/ImageCodecs.h"
#include "site/ImagePrep.h"
#include "site/LibraryMessage.h"
#include "site/LineEnds.h"
#include "site/OutputFile.h"
#include "site/PageSplit.h"
#include "site/Problems.h"
#include "site/SiteResolver.h"
#include "site/SourceAdapter.h"
#include "klb/KlbFile.h"

namespace kelp {
namespace {

constexpr uint64_t kRecordLimit = kKelpMaxResourceSize;
// A page larger than this is cut before its first try: no page of text
// this long packs into one record, and encoding it whole only to learn
// that would cost the time and memory of the whole page.
constexpr size_t kPreSplitBytes = 512u << 10;

// Put at the head of every page unless images are left out: declares the
// page as made for the device, so that the library keeps its images. It
// adds no line, so line numbers stay those of the file.
constexpr char kDeviceDeclaration[] =
    "<meta name=\"TernDadorizuzPlatform\" content=\"true\">";

// One resource as kelp supplies it.
struct Source {
  std::string shown;  // path inside the root, or URL
  std::string label;  // html, text, gif, jpeg, png, svg, webp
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

std::string Label(const std::string& name, const std::string& contentType) {
  if (contentType == "text/html") return "html";
  if (contentType == "text/plain") return "text";
  if (contentType == "image/gif") return "gif";
  if (contentType == "image/jpeg") return "jpeg";
  if (contentType == "image/svg+xml") return "svg";
  if (contentType == "image/webp") return "webp";
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? "png" : FoldedName(name.substr(dot + 1));
}

std::string FixedText(const char* text, size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A text file as an HTML page that shows it the same way, one line per
// line, so that it can be cut like one.
std::vector<uint8_t> PreformattedPage(const std::vector<uint8_t>& text) {
  std::string page = "<pre>";
  page.reserve(text.size() + text.size() / 16 + 16);
  for (const uint8_t c : text) {
    if (c == '<') {
      page += "&lt;";
    } else if (c == '>') {
      page += "&gt;";
    } else if (c == '&') {
      page += "&amp;";
    } else {
      page += static_cast<char>(c);
    }
  }
  page += "</pre>";
  return std::vector<uint8_t>(page.begin(), page.end());
}

// A white 1x1 GIF: what kelp supplies for an image it cannot read, so that
// the page keeps its place and the build goes on.
std::vector<uint8_t> BlankGif() {
  GreyImage blank;
  blank.width = blank.height = 1;
  blank.pixels = {255};
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeGreyGif(blank, &bytes, &error);
  return bytes;
}

// What a build without an observer hears.
SiteObserver gNobody;

class Builder {
 public:
  // `site` is the host's source, or null for the files of a folder.
  Builder(const SiteOptions& o, SiteSource* site, SiteObserver* observer)
      : o_(o), site_(site), observer_(observer != nullptr ? observer : &gNobody) {}

  // Builds from `start`; the outcome is in result().
  void Run(const std::string& start);
  SiteResult& result() { return result_; }

 private:
  int Fail(const std::string& message, int code = kSiteFailed) {
    result_.code = code;
    result_.message = message;
    return 1;
  }
  void Warn(const std::string& message) { observer_->Warning(message); }
  bool forgiving() const { return !o_.strict; }
  bool local() const { return o_.url.empty(); }
  std::string UserPath(const std::string& relative) const;
  int LibraryFailure(short code);
  std::string RejectedTagAt(uint32_t line);
  bool Start(const std::string& start, std::string* name, std::string* error);
  bool Load(const std::string& name, Source* s, std::string* error);
  bool LoadEmbedded(const std::string& url, Source* s, std::string* error);
  // Whether the site's root folder holds `path` ("sub/page.html").
  bool Holds(std::string_view path);
  bool Prepare(Source* s, std::string* error);
  bool ToDeviceText(Source* s, bool html, const std::string& charset,
                    std::string* error);
  void Declare(Source* s, bool html);
  bool SplitPage(double fraction, std::string* error);
  klb::KlbPageInfo ReadPageInfo(bool html);
  int Encode(const std::string& start);
  int Finish();

  const SiteOptions& o_;
  // Where resources come from: the site's folder, or the host's source
  // (site_ then points at it).
  SiteSource* site_;
  SiteObserver* observer_;
  SiteResult result_;
  std::unique_ptr<ResourceSource> source_;
  SiteResolver resolver_;
  CaseAliases aliases_;
  HostContext ctx_;
  ProblemLog log_;
  std::unique_ptr<Encoder> enc_;
  std::vector<ResourceReport> reports_;
  std::vector<klb::KlbPageInfo> pages_;
  std::string userRoot_;  // the site root as the user gave it

  // The page in progress: its library name, its text as supplied (before
  // the device declaration), and where it came from.
  std::string pageName_;
  std::string pageInProgress_;
  PagePart page_;
  bool pageIsHtml_ = false;

  PageSplitter splitter_{[this](const std::string& path) {
    if (site_ != nullptr) return false;  // no folder to look in
    return resolver_.FindRelative(path, true).status != FindStatus::kNotFound;
  }};
  uint64_t bytesIn_ = 0;
  ImageCache images_;  // embedded images, by real path
};

std::string Builder::UserPath(const std::string& relative) const {
  if (userRoot_.empty() || userRoot_ == ".") return relative;
  return userRoot_ + (userRoot_.back() == '/' ? "" : "/") + relative;
}

bool Builder::Start(const std::string& startName, std::string* name,
                    std::string* error) {
  if (site_ != nullptr) {
    if (!local()) {
      *error = "a site source is encoded in local file mode only";
      return false;
    }
    if (!site_->Start(startName, name, error)) return false;
    source_ = std::make_unique<SourceAdapter>(site_);
    ctx_.depth.emplace(FoldedName(*name), 0);
    return true;
  }
  if (!local()) {
    if (!resolver_.Open(o_.root, error)) return false;
    *name = o_.url;
    return true;
  }
  std::string start = startName;
  if (IsFolder(start)) {
    // A folder means its index page.
    const std::string folder = start + (start.back() == '/' ? "" : "/");
    start.clear();
    for (const char* index : {"index.html", "index.htm"}) {
      struct stat st;
      if (stat((folder + index).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        start = folder + index;
        break;
      }
    }
    if (start.empty()) {
      *error = "folder " + startName + " has no index.html or index.htm";
      return false;
    }
  }
  char real[PATH_MAX];
  if (realpath(start.c_str(), real) == nullptr) {
    *error = "cannot find start file " + start;
    return false;
  }
  std::string root = o_.root;
  userRoot_ = o_.root;
  if (root.empty()) {
    root = real;
    const size_t slash = root.find_last_of('/');
    root = slash == 0 ? "/" : root.substr(0, slash);
    const size_t userSlash = start.find_last_of('/');
    userRoot_ = userSlash == std::string::npos ? "" : start.substr(0, userSlash);
  }
  if (!resolver_.Open(root, error)) return false;
  if (forgiving()) {
    aliases_.Scan(resolver_.root());
    resolver_.UseAliases(&aliases_);
  }
  const std::string relative = resolver_.RelativeTo(real);
  if (relative.empty()) {
    *error = "start file " + start + " is not inside the site root " +
             resolver_.root();
    return false;
  }
  *name = SiteResolver::LibraryName(relative);
  ctx_.depth.emplace(FoldedName(*name), 0);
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

// A page or text file in the device's character set, with the line ends
// the library keeps in preformatted text.
bool Builder::ToDeviceText(Source* s, bool html, const std::string& charset,
                           std::string* error) {
  DeviceText text;
  const std::string_view source(reinterpret_cast<const char*>(s->bytes.data()),
                                s->bytes.size());
  if (!ConvertToDeviceCharset(source, html, charset, text, *error)) return false;
  s->bytes.assign(text.bytes.begin(), text.bytes.end());
  UseCrLfLineEnds(&s->bytes);
  return true;
}

// Keeps the text as supplied (for a split) and declares a page for the
// device, so that its images are kept.
void Builder::Declare(Source* s, bool html) {
  page_.text = s->bytes;
  if (html && forgiving() && o_.images) {
    s->bytes.insert(s->bytes.begin(), kDeviceDeclaration,
                    kDeviceDeclaration + sizeof kDeviceDeclaration - 1);
    ctx_.hostDeclaredPlatform = true;
  }
}


bool Builder::Holds(std::string_view path) {
  const std::string name = SiteResolver::LibraryName(path);
  if (site_ != nullptr) {
    SiteAnswer answer;
    site_->Judge({name, pageInProgress_}, &answer);
    return answer.why.empty() && !answer.stop;
  }
  return resolver_.FindLocal(name).status == FindStatus::kFound;
}

bool Builder::Load(const std::string& name, Source* s, std::string* error) {
  const std::string key = FoldedName(name);
  page_ = PagePart();
  ctx_.hostDeclaredPlatform = false;
  if (local()) {
    if (splitter_.Take(name, &page_)) {
      s->shown = page_.shown;
      s->contentType = "text/html";
      s->label = "html";
      s->bytes = page_.text;
      s->rawSize = s->bytes.size();
      Declare(s, true);
      return true;
    }
  }
  SuppliedResource found;
  if (!source_->Read(name, &found, error)) return false;
  s->shown = found.shown;
  s->contentType = found.contentType;
  s->label = Label(found.relative.empty() ? found.shown : found.relative,
                   found.contentType);
  page_.shown = page_.origin = s->shown;
  if (local()) ctx_.shownNames[key] = s->shown;
  s->bytes = std::move(found.bytes);
  s->rawSize = s->bytes.size();
  if (s->contentType == "text/html" || s->contentType == "text/plain") {
    const bool html = s->contentType == "text/html";
    if (!ToDeviceText(s, html, found.charset, error)) {
      *error = found.where + ": " + *error;
      return false;
    }
    if (html && forgiving()) NameIdAnchors(&s->bytes);
    if (html) {
      // Pages of a folder or of memory are named under the neutral root;
      // a fetched page's targets from its server's root are right as
      // written.
      const bool underRoot = !SiteResolver::RelativeOfLibraryName(name).empty();
      MendLinkTargets(local() && underRoot ? kNeutralRoot : "",
                      [this](std::string_view path) { return Holds(path); }, &s->bytes);
    }
    if (html && local() && !aliases_.empty()) {
      const size_t slash = found.relative.find_last_of('/');
      aliases_.Rewrite(slash == std::string::npos ? "" : found.relative.substr(0, slash + 1),
                       &s->bytes);
    }
    s->bytes.insert(s->bytes.begin(), found.prefix.begin(), found.prefix.end());
    Declare(s, html);
    return true;
  }
  std::string why;
  if (Prepare(s, &why)) return true;
  if (!forgiving()) {
    *error = found.where + ": " + why;
    return false;
  }
  // Kept as a blank, so that the pages that show it stay whole.
  log_.Add({ProblemKind::kImageLeftOut, "", 0, s->shown, "cannot be read: " + why});
  s->bytes = BlankGif();
  s->contentType = "image/gif";
  return true;
}

bool Builder::LoadEmbedded(const std::string& url, Source* s,
                           std::string* error) {
  const FindResult found = resolver_.FindUrl(url, o_.url);
  const std::string where = pageInProgress_ + ": image " + url;
  auto leaveOut = [&](const std::string& why) {
    Warn(where + " " + why + "; it is left out");
    log_.Add({ProblemKind::kImageLeftOut, pageInProgress_, 0, url, why});
    s->bytes.clear();
    return true;
  };
  if (found.status == FindStatus::kOffSite) {
    return leaveOut("is on another server");
  }
  if (found.status != FindStatus::kFound) {
    if (forgiving()) return leaveOut("cannot be found: " + found.detail);
    *error = where + ": " + found.detail;
    return false;
  }
  const char* type = ContentTypeForName(found.relative);
  if (type == nullptr || std::strncmp(type, "image/", 6) != 0) {
    return leaveOut("is not a GIF, JPEG, PNG, SVG or WebP file");
  }
  if (const CachedImage* cached = images_.Find(found.path)) {
    if (!cached->problem.empty()) return leaveOut(cached->problem);
    *s = Source{"", "", cached->contentType, cached->bytes, cached->rawSize, cached->change};
    return true;
  }
  s->contentType = type;
  if (!ReadInputFile(found.path, o_.output, kMaxResourceBytes, &s->bytes, error)) {
    return false;
  }
  s->rawSize = s->bytes.size();
  std::string why;
  if (!Prepare(s, &why)) {
    const std::string problem = "cannot be read (" + why + ")";
    images_.Keep(found.path, {{}, s->contentType, s->change, s->rawSize, problem});
    return leaveOut(problem);
  }
  images_.Keep(found.path, {s->bytes, s->contentType, s->change, s->rawSize, ""});
  return true;
}

// The page in progress is too big for one record: cut it, and let the
// library take its rest as a page of its own.
bool Builder::SplitPage(double fraction, std::string* error) {
  const std::string origin = page_.origin;
  std::pair<std::string, std::string> rest;
  if (!pageIsHtml_ ||
      !splitter_.Cut(pageName_, std::move(page_), fraction, &rest, error)) {
    *error = UserPath(origin) +
             " is too big for one record of the KLB (at most 65481 bytes) and " +
             (pageIsHtml_ ? *error : "kelp splits only HTML pages");
    return false;
  }
  const std::string key = FoldedName(rest.first);
  ctx_.virtualPages.insert(key);
  ctx_.depth[key] = ctx_.currentDepth;
  ctx_.shownNames[key] = rest.second;
  return true;
}

int Builder::LibraryFailure(short code) {
  if (!ctx_.fatal.empty()) return Fail(ctx_.fatal, code);
  std::string text = "encoding failed with code " + std::to_string(code);
  if (const char* t = enc_->KelpGetErrorStr(code)) text = t;
  // The page as the user names it, not as the library spells it.
  const size_t line = text.find(" Line # ");
  if (local() && text.compare(0, 6, "File: ") == 0 &&
      line != std::string::npos && !pageInProgress_.empty()) {
    text.replace(6, line - 6, UserPath(pageInProgress_));
  }
  text = CompleteLibraryMessage(code, OneLine(text), FailureFactsOf(*enc_));
  if (code == kelpErrDuplicateBaseName && local()) {
    // Name both files: the one just found and the one registered before.
    const std::string stem = FoldedName(Stem(ctx_.lastFound));
    const unsigned long count = enc_->KelpGetResourceCount();
    for (unsigned long i = 0; i < count; ++i) {
      const char* url = enc_->KelpGetResourceName(i);
      if (url != nullptr && FoldedName(Stem(url)) == stem &&
          FoldedName(url) != FoldedName(ctx_.lastFound)) {
        auto shown = [&](const std::string& name) {
          const auto file = ctx_.filesByKey.find(FoldedName(name));
          return file != ctx_.filesByKey.end() ? file->second : ShownTarget(name);
        };
        text += " (" + shown(url) + " and " + shown(ctx_.lastFound) +
                " have the same base name)";
        break;
      }
    }
  }
  if (code == kelpErrBadHtmlTag && pageIsHtml_) {
    const std::string tag = RejectedTagAt(enc_->KelpGetLineNumber());
    if (!tag.empty()) text += " (" + tag + " is refused there)";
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
  return Fail(text, code);
}

// The library names no tag when it refuses one; a scratch encoder in the
// forgiving mode, run over the same page, reports the tags it drops.
std::string Builder::RejectedTagAt(uint32_t line) {
  ProblemLog scratchLog;
  HostContext scratch;
  scratch.source = source_.get();
  scratch.resolver = &resolver_;
  scratch.localMode = local();
  scratch.log = &scratchLog;
  KelpScreenType screen = {1, 2, o_.contentWidth, o_.screenHeight};
  Encoder encoder(KelpHostCallbackFn, o_.images ? 0 : 1, &screen,
                  o_.allLinksRemote ? 1 : 0);
  encoder.KelpSetLocalFileMode(local() ? 1 : 0);
  encoder.KelpSetForgivingMode(1);
  std::vector<char> name(pageName_.begin(), pageName_.end());
  name.push_back('\0');
  std::vector<char> bytes(page_.text.begin(), page_.text.end());
  bytes.push_back('\0');
  char type[] = "text/html";
  char noEncoding[] = "";
  char* next = nullptr;
  encoder.KelpEncodeResource(name.data(), &scratch, type, noEncoding, 0,
                             bytes.data(), page_.text.size(), &next);
  for (const Problem& p : scratchLog.all()) {
    if (p.kind == ProblemKind::kTagDropped && p.line == line) return p.target;
  }
  return "";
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

void Builder::Run(const std::string& start) {
  if (Encode(start) == 0) Finish();
  if (!result_.ok()) result_.klb.clear();
  result_.problems = log_.all();
  result_.warnings = log_.Warnings();
}

int Builder::Encode(const std::string& start) {
  std::string error, current;
  if (!Start(start, &current, &error)) return Fail(error);
  if (source_ == nullptr) {
    source_ = std::make_unique<DiskSource>(
        &resolver_, o_.url, [this](const std::string& p) { return UserPath(p); },
        o_.output);
  }
  ctx_.source = source_.get();
  ctx_.resolver = &resolver_;
  ctx_.localMode = local();
  ctx_.log = &log_;
  ctx_.excludes = o_.excludes;
  ctx_.maxDepth = o_.maxDepth;
  KelpScreenType screen = {1, 2, o_.contentWidth, o_.screenHeight};
  enc_ = std::make_unique<Encoder>(KelpHostCallbackFn, o_.images ? 0 : 1,
                                   &screen, o_.allLinksRemote ? 1 : 0);
  enc_->KelpSetLocalFileMode(ctx_.localMode ? 1 : 0);
  enc_->KelpSetForgivingMode(forgiving() ? 1 : 0);
  ResourceReport pending;
  for (;;) {
    const bool embedded = enc_->KelpAwaitsEmbeddedImage();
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
      pageName_ = current;
      pageIsHtml_ = s.contentType == "text/html";
      const auto depth = ctx_.depth.find(FoldedName(current));
      ctx_.currentDepth = depth != ctx_.depth.end() ? depth->second : 0;
      ctx_.currentPage = page_.origin.empty() ? s.shown : page_.origin;
      ctx_.lineOffset = page_.lineOffset;
      ctx_.skipLines = page_.headLines;
    } else if (!s.bytes.empty()) {
      pending.embeddedImages += 1;
    }
    if (!embedded && pageIsHtml_ && forgiving() && local() &&
        page_.text.size() > kPreSplitBytes && !splitter_.Cutting(current)) {
      if (!SplitPage(static_cast<double>(kPreSplitBytes) / page_.text.size(), &error)) {
        return Fail(error);
      }
      continue;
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
    const uint32_t before = enc_->KelpGetEncodedLength();
    const short result = enc_->KelpEncodeResource(
        name.data(), &ctx_, type.data(), noEncoding, o_.compress ? 1 : 0,
        bytes, s.bytes.size(), &next);
    source_->Release(current);
    const bool textPage = s.contentType == "text/plain" && !embedded;
    if (result == kelpErrResourceTooBig && forgiving() && ctx_.fatal.empty() &&
        (pageIsHtml_ || textPage) && local()) {
      // A text file is cut as the preformatted page it is.
      if (textPage) {
        page_.text = PreformattedPage(page_.text);
        pageIsHtml_ = true;
      }
      // Cut so that the first part should fit, judged by what the page
      // made before packing.
      const double produced = enc_->KelpGetCurrentUncompressedDataLength();
      const double shrink =
          produced > 0 ? std::min(0.9, 0.85 * kRecordLimit / produced) : 0.5;
      if (!SplitPage(shrink, &error)) return Fail(error);
      current = pageName_;
      continue;
    }
    if (result < 0) return LibraryFailure(result);
    if (!enc_->KelpAwaitsEmbeddedImage()) {
      const uint32_t stored = enc_->KelpGetEncodedLength() - before;
      if (stored > kRecordLimit) {
        // Found now rather than when the table is made, and named.
        return Fail(UserPath(pageInProgress_) +
                    ": Resource is too big to fit in KLB file. (" +
                    std::to_string(stored) +
                    " bytes stored; a resource may take at most 65481)");
      }
      splitter_.Filed(pageName_);
      klb::KlbPageInfo info = ReadPageInfo(pending.source == "html");
      observer_->Encoded(pending, info);
      reports_.push_back(pending);
      pages_.push_back(std::move(info));
    }
    const size_t registered = enc_->KelpGetResourceCount();
    observer_->Progress(reports_.size(),
                     registered > reports_.size() ? registered - reports_.size() : 0,
                     bytesIn_, enc_->KelpGetEncodedLength());
    if (result == 0) break;
    if (next == nullptr) return Fail("the encoder asked for a resource without naming it");
    current = next;
  }
  return 0;
}

int Builder::Finish() {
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
  if (site_ != nullptr) {
    for (Problem& p : site_->Failures()) log_.Add(std::move(p));
  }
  // A part never asked for: the link to it did not survive.
  for (const auto& [origin, shown] : splitter_.Untaken()) {
    log_.Add({ProblemKind::kPageSplit, origin, 0, shown,
              "left out: the link to it was dropped"});
  }
  for (const auto& [origin, parts] : splitter_.Splits()) {
    log_.Add({ProblemKind::kPageSplit, origin, 0, origin,
              "into " + std::to_string(parts) + " parts"});
  }
  klb::KlbFile file;
  file.name = o_.name.empty() ? Stem(o_.output) : o_.name;
  file.encoderVersion = enc_->KelpGetEncoderVersion();
  file.flags = static_cast<uint16_t>(
      (local() ? klb::kKlbFlagLocalFiles : 0) |
      (o_.allLinksRemote ? klb::kKlbFlagAllLinksRemote : 0) |
      (o_.images ? 0 : klb::kKlbFlagNoImages));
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
  result_.name = file.name;
  std::string error;
  if (!klb::WriteKlb(file, &result_.klb, &error)) return Fail(error);
  if (o_.writeOutput && !o_.output.empty() &&
      !WriteFileAtomically(o_.output, result_.klb, &error)) {
    return Fail(error);
  }
  result_.resources = std::move(reports_);
  return 0;
}

}  // namespace

namespace {

// A build, with whatever it throws turned into a failed result.
SiteResult Build(SiteSource* source, const std::string& start,
                 const SiteOptions& options, SiteObserver* observer) {
  SiteResult failed;
  try {
    Builder builder(options, source, observer);
    builder.Run(start);
    return std::move(builder.result());
  } catch (const std::bad_alloc&) {
    failed.code = kelpErrMemory;
    failed.message = "out of memory";
  } catch (const std::exception& e) {
    failed.code = kSiteFailed;
    failed.message = e.what();
  } catch (...) {
    failed.code = kSiteFailed;
    failed.message = "the build was stopped by an exception";
  }
  return failed;
}

}  // namespace

SiteResult BuildSite(const std::string& start, const SiteOptions& options,
                     SiteObserver* observer) {
  return Build(nullptr, options.url.empty() ? start : options.url, options, observer);
}

SiteResult BuildSite(SiteSource& source, const std::string& start,
                     const SiteOptions& options, SiteObserver* observer) {
  return Build(&source, start, options, observer);
}

}  // namespace kelp
