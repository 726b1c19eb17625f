// Answers the library's questions and records what pages tell the host.
#include "site/HostCallback.h"

#include <fnmatch.h>

#include <cstring>

namespace kelp {
namespace {

struct Extension {
  const char* ext;
  const char* type;
};

// Lookups compare the folded extension exactly with these entries, so they are lowercase; the
// first match wins, and an extension not listed yields nullptr.
constexpr Extension kExtensions[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"txt", "text/plain"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"svg", "image/png"},
    {"webp", "image/png"},
};

// The extension of the last path component, folded; "" when none.
std::string ExtensionOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension. "file." yields
  // "" as well.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return "";
  }
  return FoldedName(name.substr(dot + 1));
}

// "javascript" for "javascript:void(0)"; "" when the name has no scheme.
std::string SchemeOf(const std::string& name) {
  const size_t colon = name.find(':');
  // At least two characters must come before the colon, so "c:x" has no scheme.
  if (colon == std::string::npos || colon < 2) return "";
  for (size_t i = 0; i < colon; ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The first character must be a letter; later ones may also be digits, '+', '-' or '.'.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' ||
                                c == '-' || c == '.'))) {
      return "";
    }
  }
  return FoldedName(name.substr(0, colon));
}

bool IsPageType(const char* type) {
  // Every text/ type counts as a page, and only pages are subject to --max-depth.
  return type != nullptr && std::strncmp(type, "text/", 5) == 0;
}

void NoteProblem(HostContext* ctx, const char* resourceName,
                 const KelpProblemType& p);

}  // namespace

// Why kelp does not supply `target`, short (for the report) and long (for
// an error message); both empty when it does. Fails only through `fatal`.
void JudgeOnDisk(HostContext* ctx, const std::string& target, std::string* why,
                 std::string* detail) {
  // Outside local mode, or without a resolver, every target is refused without a lookup.
  if (!ctx->localMode || ctx->resolver == nullptr) {
    *why = "not looked up";
    *detail = target + ": not looked up outside local file mode";
    return;
  }
  const std::string key = FoldedName(target);
  // Virtual pages are accepted before any other check. They record no depth and no file.
  if (ctx->virtualPages.count(key) != 0) return;
  // Only absolute library names, those with a leading '/', can be site files; when a refused name
  // has a scheme, the reason names it.
  if (target.empty() || target[0] != '/') {
    const std::string scheme = SchemeOf(target);
    *why = scheme.empty() ? "not a file of the site" : scheme + ": link";
    *detail = target + ": kelp follows only links to files of the site";
    return;
  }
  const std::string relative = SiteResolver::RelativeOfLibraryName(target);
  if (relative.empty()) {
    *why = "outside the site root";
    *detail = target + " is outside the site root " + ctx->resolver->root();
    return;
  }
  for (const std::string& pattern : ctx->excludes) {
    if (fnmatch(pattern.c_str(), relative.c_str(), 0) == 0) {
      *why = "excluded by --exclude " + pattern;
      *detail = relative + " is " + *why;
      return;
    }
  }
  const FindResult found = ctx->resolver->FindLocal(target);
  switch (found.status) {
    case FindStatus::kFound:
      break;
    case FindStatus::kAmbiguous:
      // Setting ctx->fatal makes KelpHostCallbackFn return 1 for this lookup.
      ctx->fatal = found.detail;
      *why = "ambiguous";
      *detail = found.detail;
      return;
    case FindStatus::kNotRegular:
      *why = "a folder or special file";
      *detail = found.detail;
      return;
    case FindStatus::kOutsideRoot:
      *why = "outside the site root";
      *detail = found.detail;
      return;
    default: {
      // A link such as "tel:+123" that the library took for a relative
      // name, as it does every scheme it does not know.
      const std::string scheme = SchemeOf(relative.substr(relative.find_last_of('/') + 1));
      *why = scheme.empty() ? "no such file" : scheme + ": link";
      *detail = found.detail;
      return;
    }
  }
  const char* type = ContentTypeForName(found.relative);
  if (type == nullptr) {
    const std::string ext = ExtensionOf(found.relative);
    *why = ext.empty() ? "a file without extension" : "a ." + ext + " file";
    *detail = found.relative +
              ": kelp includes only .html, .htm, .txt, .gif, .jpg, .jpeg, "
              ".png, .svg and .webp files";
    return;
  }
  // Only a page seen for the first time is limited. Example: maxDepth 2 and currentDepth 2 refuse
  // a new page at depth 3. A page already in ctx->depth is accepted at its recorded depth.
  if (IsPageType(type) && ctx->maxDepth >= 0 &&
      ctx->depth.count(key) == 0 && ctx->currentDepth + 1 > ctx->maxDepth) {
    *why = "deeper than --max-depth " + std::to_string(ctx->maxDepth);
    *detail = found.relative + " is " + *why;
    return;
  }
  // emplace keeps the depth recorded first.
  if (IsPageType(type)) ctx->depth.emplace(key, ctx->currentDepth + 1);
  NoteFileForKey(ctx, key, found.relative);
}

void NoteFileForKey(HostContext* ctx, const std::string& key,
                    const std::string& file) {
  const auto [known, fresh] = ctx->filesByKey.emplace(key, file);
  if (!fresh && known->second != file && ctx->log != nullptr) {
    ctx->log->Add({ProblemKind::kCaseClash, ctx->currentPage, 0, file,
                   "its links lead to " + known->second});
  }
}

namespace {

void NoteProblem(HostContext* ctx, const char* resourceName,
                 const KelpProblemType& p) {
  if (ctx->log == nullptr) return;
  if (p.line > 0 && p.line <= ctx->skipLines) return;
  Problem out;
  out.file = ctx->currentPage;
  out.line = p.line > 0 ? p.line - ctx->skipLines + ctx->lineOffset : 0;
  out.target = ShownTarget(p.target);
  out.why = p.detail;
  switch (p.kind) {
    case kelpProblemTagDropped:
      out.kind = ProblemKind::kTagDropped;
      // A dropped tag's target is kept as given, not turned into a site-relative name.
      out.target = p.target;
      break;
    case kelpProblemLinkAsText:
    case kelpProblemImageMissing: {
      out.kind = p.kind == kelpProblemLinkAsText ? ProblemKind::kLinkAsText
                                                 : ProblemKind::kImageLeftOut;
      const auto it = ctx->refused.find(p.target);
      // The reason comes from ctx->refused, which kelpCBCmdFileExists fills when it refuses a
      // target.
      out.why = it != ctx->refused.end() ? it->second : "not a file of the site";
      break;
    }
    case kelpProblemImageScaled:
      out.kind = ProblemKind::kImageScaled;
      break;
    case kelpProblemImageTooLarge:
      out.kind = ProblemKind::kImageLeftOut;
      out.why = "too large for the device even when scaled";
      break;
    case kelpProblemNameRenamed: {
      out.kind = ProblemKind::kRenamed;
      // A rename concerns the table, not a page, so file and line are cleared. The target is taken
      // from shownNames by its folded name.
      out.file.clear();
      out.line = 0;
      const std::string name = resourceName != nullptr ? resourceName : "";
      const auto it = ctx->shownNames.find(FoldedName(name));
      out.target = it != ctx->shownNames.end() ? it->second : ShownTarget(name);
      out.why = std::string(p.detail) + " in the table";
      break;
    }
    default:
      out.kind = ProblemKind::kTagDropped;
      break;
  }
  ctx->log->Add(std::move(out));
}

}  // namespace

std::string ShownTarget(const std::string& name) {
  const std::string relative = SiteResolver::RelativeOfLibraryName(name);
  // A name outside the site root is returned unchanged.
  return relative.empty() ? name : relative;
}

const char* ContentTypeForName(const std::string& name) {
  const std::string ext = ExtensionOf(name);
  for (const Extension& e : kExtensions) {
    if (ext == e.ext) return e.type;
  }
  return nullptr;
}

unsigned long KelpHostCallbackFn(char* resourceName, void* userData,
                                 KelpCBCmdEnum command, void* p1, void* p2,
                                 unsigned long* /*p3*/) {
  auto* ctx = static_cast<HostContext*>(userData);
  // Returns 1 for a null context, a missing argument, a fatal lookup or an unknown command;
  // otherwise it returns 0.
  if (ctx == nullptr) return 1;
  switch (command) {
    case kelpCBCmdFileExists: {
      if (p1 == nullptr || p2 == nullptr) return 1;
      auto* exists = static_cast<unsigned long*>(p2);
      *exists = 0;
      const std::string target = static_cast<const char*>(p1);
      std::string why;
      // Cleared so that ctx->problem holds only the detail of this lookup.
      ctx->problem.clear();
      if (ctx->source != nullptr) {
        ctx->source->Judge(ctx, target, &why, &ctx->problem);
      } else {
        JudgeOnDisk(ctx, target, &why, &ctx->problem);
      }
      if (!ctx->fatal.empty()) return 1;
      if (!why.empty()) {
        // The reason is kept for NoteProblem, which reports it when the library later drops the
        // link or image.
        ctx->refused[target] = why;
        return 0;
      }
      *exists = 1;
      ctx->lastFound = target;
      return 0;
    }
    case kelpCBCmdHttpEquiv:
      // Notes carry a tag: 1 for http-equiv, 2 for platform state and 3 for a redirect.
      if (p1 != nullptr) ctx->notes.push_back({1, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdPlatformState:
      // After the host declares the platform itself, the next platform-state callback is consumed
      // without a note. Later ones are recorded.
      if (ctx->hostDeclaredPlatform) {
        ctx->hostDeclaredPlatform = false;
        return 0;
      }
      if (p1 != nullptr) {
        const bool on = *static_cast<const unsigned char*>(p1) != 0;
        ctx->notes.push_back({2, on ? "TRUE" : "FALSE"});
      }
      return 0;
    case kelpCBCmdRedirect:
      if (p1 != nullptr) ctx->notes.push_back({3, static_cast<const char*>(p1)});
      return 0;
    case kelpCBCmdProblem:
      if (p1 != nullptr) {
        NoteProblem(ctx, resourceName, *static_cast<const KelpProblemType*>(p1));
      }
      return 0;
  }
  return 1;
}

}  // namespace kelp
