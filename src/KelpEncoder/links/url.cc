// URL classification, resolution against the base URL, local file name
// normalisation, percent-decoding and comparison.
//
// The base URL is baseServer + basePath (links/base_url.cc holds the plain
// setters). Resolution is textual: nothing is fetched or checked.
#include <cstring>
#include <string_view>

#include "frame/KelpEncoder.h"

namespace {

struct SchemePrefix {
  std::string_view prefix;
  bool relative;
};

// Tested in this order; the first prefix that matches decides.
constexpr SchemePrefix kSchemePrefixes[] = {
    {"./", true},
    {"../", true},
    {"/", true},
    {"file:", false},
    {"mac:", false},
    {"ftp:", false},
    {"tern:", false},
    {"terncall:", false},
    {"http:", false},
    {"https:", false},
    {"javascript:", false},
    {"gopher:", false},
    {"news:", false},
    {"nntp:", false},
    {"mailto:", false},
    {"telnet:", false},
};

constexpr std::string_view kFileTriple = "file:///";
constexpr std::string_view kFileLocalhost = "file://localhost/";
constexpr std::string_view kFileDouble = "file://";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Case-insensitive prefix test over the prefix's own length.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

bool HasDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

// New string a + b + c, or null when memory runs out.
char* Concat(std::string_view a, std::string_view b, std::string_view c) {
  const size_t total = a.size() + b.size() + c.size();
  auto* out = static_cast<char*>(KelpMalloc(total + 1));
  if (out == nullptr) return nullptr;
  char* p = out;
  for (std::string_view part : {a, b, c}) {
    if (!part.empty()) std::memcpy(p, part.data(), part.size());
    p += part.size();
  }
  *p = '\0';
  return out;
}

// New string holding `text`, or null when memory runs out.
char* CopyView(std::string_view text) { return Concat(text, {}, {}); }

std::string_view View(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

// Consumes the leading dot segments of `rest` against `path` (a working copy
// of the base path, shortened in place). Returns what is left of `rest`.
std::string_view ConsumeDotSegments(char* path, std::string_view rest) {
  while (!rest.empty() && rest[0] == '.') {
    if (rest.starts_with("../")) {
      size_t len = std::strlen(path);
      if (len > 1) path[--len] = '\0';  // its trailing "/"
      char* slash = std::strrchr(path, '/');
      if (slash != nullptr) {
        slash[1] = '\0';
      } else if (len > 0) {
        // A relative base path such as "dir/" has no directory above its
        // first segment: climbing out of it leaves the empty path.
        path[0] = '\0';
      } else {
        break;  // nothing left to climb: the "../" stays in the URL
      }
      rest.remove_prefix(3);
    } else if (rest.starts_with("./")) {
      rest.remove_prefix(2);
    } else {
      rest.remove_prefix(1);
    }
  }
  return rest;
}

}  // namespace

unsigned char KelpEncoder::IsRelUrl(char* url) {
  const std::string_view text = View(url);
  // A prefix whose first character differs cannot match: most are passed
  // over on that test alone, and the order among the others is kept.
  const char first = text.empty() ? '\0' : LowerAscii(text[0]);
  for (const SchemePrefix& scheme : kSchemePrefixes) {
    if (LowerAscii(scheme.prefix[0]) != first) continue;
    if (StartsWithNoCase(text, scheme.prefix)) return scheme.relative ? 1 : 0;
  }
  return HasDrive(text) ? 0 : 1;
}

void KelpEncoder::SetBaseUrl(char* url) {
  baseUrlFailed = 0;
  if (url == nullptr) return;
  char* copy = KelpStrDup(url);
  if (copy == nullptr) {
    baseUrlFailed = 1;
    return;
  }
  char* result = MakeAbsUrl(copy, 1);
  if (result == nullptr) baseUrlFailed = 1;
  KelpFree(result);
  KelpFree(copy);
}

void KelpEncoder::SetBaseUrlFromFilename(char* name) {
  baseUrlFailed = 0;
  if (name == nullptr) return;
  TranslateUrl(name, 1);
  std::string_view rest(name);
  std::string_view drive;
  if (HasDrive(rest)) {
    drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  const size_t slash = rest.find_last_of('/');
  const std::string_view directory =
      slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash + 1);
  char* server = CopyView(drive);
  char* path = CopyView(directory);
  if (server == nullptr || path == nullptr) {
    KelpFree(server);
    KelpFree(path);
    baseUrlFailed = 1;
    return;
  }
  KelpFree(baseServer);
  KelpFree(basePath);
  baseServer = server;
  basePath = path;
}

int KelpEncoder::HexToDec(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void KelpEncoder::SubPercentsInUrl(char*& url) {
  if (url == nullptr) return;
  const size_t length = std::strlen(url);
  auto* decoded = static_cast<char*>(KelpMalloc(length + 1));
  if (decoded == nullptr) return;
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (url[i] != '%') {
      decoded[out++] = url[i];
      continue;
    }
    const int high = i + 1 < length ? HexToDec(url[i + 1]) : -1;
    const int low = high >= 0 && i + 2 < length ? HexToDec(url[i + 2]) : -1;
    if (high < 0 || low < 0) {
      KelpFree(decoded);  // a bad escape: keep the URL as it was
      return;
    }
    decoded[out++] = static_cast<char>(high * 16 + low);
    i += 2;
  }
  decoded[out] = '\0';
  KelpFree(url);
  url = decoded;
}

void KelpEncoder::TranslateUrl(char* url, unsigned char lowerCase) {
  if (url == nullptr) return;
  for (char* p = url; *p != '\0'; ++p) {
    if (lowerCase) *p = LowerAscii(*p);
    if (*p == '\\') *p = '/';
  }
}

unsigned char KelpEncoder::CompareUrl(char* a, char* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Equal after turning backslashes into "/" and ignoring ASCII case; done
  // in step so that neither string is copied or changed.
  for (;; ++a, ++b) {
    const char ca = *a == '\\' ? '/' : LowerAscii(*a);
    const char cb = *b == '\\' ? '/' : LowerAscii(*b);
    if (ca != cb) return 0;
    if (ca == '\0') return 1;
  }
}

char* KelpEncoder::MakeAbsUrl(char*& url, unsigned char setBase) {
  char empty[] = "";
  char* source = url != nullptr ? url : empty;
  TranslateUrl(source, 0);
  const std::string_view text(source);
  const std::string_view server = View(baseServer);

  char* result = nullptr;
  if (!IsRelUrl(source)) {
    result = KelpStrDup(source);
  } else if (text.starts_with('/')) {
    result = Concat(server, {}, text);
  } else if (text.starts_with('.')) {
    char* working = KelpStrDup(basePath != nullptr ? basePath : "");
    if (working == nullptr) return nullptr;
    const std::string_view rest = ConsumeDotSegments(working, text);
    result = Concat(server, working, rest);
    KelpFree(working);
  } else {
    result = Concat(server, View(basePath), text);
  }
  if (result == nullptr) return nullptr;

  // Local file forms: a drive path, possibly behind a file URL prefix, is
  // normalised and percent-decoded.
  std::string_view resolved(result);
  size_t localPrefix = std::string_view::npos;
  if (HasDrive(resolved)) {
    localPrefix = 0;
  } else if (StartsWithNoCase(resolved, kFileTriple) &&
             HasDrive(resolved.substr(kFileTriple.size()))) {
    localPrefix = kFileTriple.size();
  } else if (StartsWithNoCase(resolved, kFileLocalhost) &&
             HasDrive(resolved.substr(kFileLocalhost.size()))) {
    localPrefix = kFileLocalhost.size();
  }
  if (localPrefix != std::string_view::npos) {
    if (localPrefix > 0) {
      char* shortened = KelpStrDup(result + localPrefix);
      KelpFree(result);
      if (shortened == nullptr) return nullptr;
      result = shortened;
    }
    TranslateUrl(result, 0);
    SubPercentsInUrl(result);
  }
  if (!setBase) return result;

  // Set the base from the result: keep its directory part.
  size_t length = std::strlen(result);
  if (length > 0 && result[length - 1] != '/') {
    char* lastSlash = std::strrchr(result, '/');
    if (lastSlash != nullptr) {
      lastSlash[1] = '\0';
      length = static_cast<size_t>(lastSlash + 1 - result);
    }
  }
  resolved = std::string_view(result, length);

  std::string_view newServer;
  std::string_view newPath;
  bool appendSlash = false;
  bool split = false;
  if (HasDrive(resolved)) {
    const size_t colon = resolved.find(':');
    newPath = resolved.substr(colon + 1);
    appendSlash = newPath.size() > 1 && !newPath.ends_with('/');
    newServer = resolved.substr(0, colon + 1);
    split = true;
  } else if (StartsWithNoCase(resolved, kFileDouble) || StartsWithNoCase(resolved, kHttp) ||
             StartsWithNoCase(resolved, kHttps)) {
    size_t third = std::string_view::npos;
    size_t seen = 0;
    for (size_t i = 0; i < resolved.size(); ++i) {
      if (resolved[i] == '/' && ++seen == 3) {
        third = i;
        break;
      }
    }
    if (third != std::string_view::npos) {
      newPath = resolved.substr(third);
      newServer = resolved.substr(0, third);
      split = true;
    }
  }
  // Both parts are made before either replaces the old base, so a failed
  // allocation leaves the previous base whole.
  char* serverCopy = CopyView(newServer);
  char* pathCopy = Concat(newPath, appendSlash ? "/" : "", {});
  if (serverCopy == nullptr || pathCopy == nullptr) {
    KelpFree(serverCopy);
    KelpFree(pathCopy);
    KelpFree(result);
    return nullptr;
  }
  KelpFree(baseServer);
  KelpFree(basePath);
  baseServer = serverCopy;
  basePath = pathCopy;
  // The string returned is the result as cut: its server part once split.
  if (split) result[newServer.size()] = '\0';
  return result;
}
