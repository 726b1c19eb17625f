// URL classification, resolution against the base URL, local file name
// normalisation, percent-decoding and comparison.
//
// The base URL is baseUrl.server + baseUrl.path (links/base_url.cc holds the
// plain setters). Resolution is textual: nothing is fetched or checked.
#include <array>
#include <cstring>
#include <string_view>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "links/UrlResolve.h"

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

constexpr char LowerAscii(char c) {
  return static_cast<char>(kelp::ascii::ToLower(static_cast<unsigned char>(c)));
}

// What URL comparison sees of a byte: "\\" as "/", ASCII letters lowered.
constexpr std::array<unsigned char, 256> MakeUrlFold() {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) {
    fold[static_cast<size_t>(c)] = kelp::ascii::ToLower(static_cast<unsigned char>(c));
  }
  fold['\\'] = '/';
  return fold;
}
constexpr std::array<unsigned char, 256> kUrlFold = MakeUrlFold();

bool IsSlash(char c) { return c == '/' || c == '\\'; }

bool HasDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

// For each lower-case byte, the rows of kSchemePrefixes whose prefix starts
// with it (ignoring ASCII case), in table order; -1 ends the list.
struct SchemeRows {
  signed char row[4];
};
constexpr std::array<SchemeRows, 256> MakeSchemeRows() {
  std::array<SchemeRows, 256> rows{};
  for (SchemeRows& r : rows) {
    for (signed char& i : r.row) i = -1;
  }
  for (size_t i = 0; i < std::size(kSchemePrefixes); ++i) {
    SchemeRows& r = rows[static_cast<unsigned char>(LowerAscii(kSchemePrefixes[i].prefix[0]))];
    size_t n = 0;
    while (r.row[n] >= 0) ++n;
    r.row[n] = static_cast<signed char>(i);
  }
  return rows;
}
constexpr std::array<SchemeRows, 256> kSchemeRows = MakeSchemeRows();

// IsRelUrl on a text (only its first characters matter), read with ASCII
// letters lowered and, when kFoldSlashes, backslashes as "/" (as the text
// reads once MakeAbsUrl has translated it).
template <bool kFoldSlashes>
bool IsRelText(std::string_view text) {
  const auto read = [](char c) {
    return kFoldSlashes ? static_cast<char>(kUrlFold[static_cast<unsigned char>(c)])
                        : LowerAscii(c);
  };
  // Only the prefixes that start with the text's first character can
  // match; they are tried in table order.
  if (!text.empty()) {
    for (const signed char row : kSchemeRows[static_cast<unsigned char>(read(text[0]))].row) {
      if (row < 0) break;
      const std::string_view prefix = kSchemePrefixes[static_cast<size_t>(row)].prefix;
      if (text.size() < prefix.size()) continue;
      size_t i = 1;
      while (i < prefix.size() && read(text[i]) == LowerAscii(prefix[i])) ++i;
      if (i == prefix.size()) return kSchemePrefixes[static_cast<size_t>(row)].relative;
    }
  }
  return !HasDrive(text);
}

// Turns the backslashes of text[0, length) into "/".
void ForwardSlashes(char* text, size_t length) {
  char* const end = text + length;
  for (char* p = text; p < end; ++p) {
    p = static_cast<char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
    if (p == nullptr) return;
    *p = '/';
  }
}

// Copies `text` to `out`, turning backslashes into "/". Returns the end.
char* CopyForward(char* out, std::string_view text) {
  if (text.empty()) return out;
  std::memcpy(out, text.data(), text.size());
  ForwardSlashes(out, text.size());
  return out + text.size();
}

char* CopyPlain(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Consumes the leading dot segments of `rest` (read with backslashes as
// "/") against `path`, a working copy of the base path of `pathLength`
// characters that is shortened by moving its length. Returns what is left
// of `rest`.
std::string_view ConsumeDotSegments(const char* path, size_t& pathLength, std::string_view rest) {
  while (!rest.empty() && rest[0] == '.') {
    if (rest.size() >= 3 && rest[1] == '.' && IsSlash(rest[2])) {
      size_t length = pathLength;
      if (length > 1) --length;  // its trailing "/"
      size_t slash = length;
      while (slash > 0 && path[slash - 1] != '/') --slash;
      if (slash > 0) {
        length = slash;  // up to and including the last "/"
      } else if (length > 0) {
        // A relative base path such as "dir/" has no directory above its
        // first segment: climbing out of it leaves the empty path.
        length = 0;
      } else {
        break;  // nothing left to climb: the "../" stays in the URL
      }
      pathLength = length;
      rest.remove_prefix(3);
    } else if (rest.size() >= 2 && IsSlash(rest[1])) {
      rest.remove_prefix(2);
    } else {
      rest.remove_prefix(1);
    }
  }
  return rest;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True for an escape that decodes to NUL: it would cut the name short.
bool IsNulEscape(char high, char low) { return HexValue(high) == 0 && HexValue(low) == 0; }

// Removes the "." and ".." segments of the path text[0, length) in place,
// as a file system reads them: "." goes, ".." takes the segment before it
// with it, and climbs no higher than the start. Returns the new length of
// the NUL-terminated result.
size_t RemoveDotSegmentsInPlace(char* text, size_t length) {
  const size_t root = length > 0 && text[0] == '/' ? 1 : 0;  // never climbed past
  size_t out = 0;
  size_t in = 0;
  while (in < length) {
    size_t end = in;
    while (end < length && text[end] != '/') ++end;
    const std::string_view segment(text + in, end - in);
    const bool slash = end < length;
    if (segment == ".") {
      // Nothing: the segment and its "/" go.
    } else if (segment == "..") {
      // Back to the start of the last segment written, if any.
      if (out > root) {
        size_t start = out - 1;  // the "/" after it
        while (start > root && text[start - 1] != '/') --start;
        out = start;
      }
    } else {
      std::memmove(text + out, text + in, end - in);
      out += end - in;
      if (slash) text[out++] = '/';
    }
    in = slash ? end + 1 : end;
  }
  text[out] = '\0';
  return out;
}

// Decodes the percent escapes of text[0, length) in place, NUL-terminating
// the result and storing its length, when every escape is well formed (two
// hex digits) and none is "%00" (it would cut the name short). False, the
// text as it was, otherwise.
bool DecodePercents(char* text, size_t& length) {
  const char* percent = static_cast<const char*>(std::memchr(text, '%', length));
  if (percent == nullptr) return true;
  for (size_t i = static_cast<size_t>(percent - text); i < length; ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= length || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0 ||
        IsNulEscape(text[i + 1], text[i + 2])) {
      return false;
    }
    i += 2;
  }
  size_t out = static_cast<size_t>(percent - text);
  for (size_t i = out; i < length; ++i) {
    if (text[i] != '%') {
      text[out++] = text[i];
      continue;
    }
    text[out++] = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  text[out] = '\0';
  length = out;
  return true;
}

// DecodePercents on a name, which is then read again for the "." and ".."
// segments an escape may have made ("%2e%2e/"). Returns the length of the
// result (the text unchanged when it holds no escape or a bad one).
size_t DecodePercentsInPlace(char* text, size_t length) {
  if (std::memchr(text, '%', length) == nullptr) return length;
  size_t out = length;
  if (!DecodePercents(text, out)) return length;
  // Only the path after a drive is read again ("c:" stays).
  const size_t drive = HasDrive(std::string_view(text, out)) ? 2 : 0;
  return drive + RemoveDotSegmentsInPlace(text + drive, out - drive);
}

// New string a + b + c, or null when memory runs out.
char* Concat(std::string_view a, std::string_view b, std::string_view c) {
  const size_t total = a.size() + b.size() + c.size();
  auto* out = static_cast<char*>(KelpMalloc(total + 1));
  if (out == nullptr) return nullptr;
  char* p = CopyPlain(CopyPlain(CopyPlain(out, a), b), c);
  *p = '\0';
  return out;
}

// New string holding `text`, or null when memory runs out.
char* CopyView(std::string_view text) { return Concat(text, {}, {}); }

std::string_view View(const char* s) {
  return s != nullptr ? std::string_view(s) : std::string_view();
}

// Sets the base from a resolved URL (`length` characters, NUL-terminated)
// and cuts `result` to what MakeAbsUrl(url, 1) returns. False when memory
// runs out; the base is then unchanged.
bool SetBaseFrom(KelpEncoder& encoder, char* result, size_t length) {
  // Set the base from the result: keep its directory part.
  if (length > 0 && result[length - 1] != '/') {
    char* lastSlash = std::strrchr(result, '/');
    if (lastSlash != nullptr) {
      lastSlash[1] = '\0';
      length = static_cast<size_t>(lastSlash + 1 - result);
    }
  }
  const std::string_view resolved(result, length);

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
  } else if (kelp::ascii::StartsWithNoCase(resolved, kFileDouble) ||
             kelp::ascii::StartsWithNoCase(resolved, kHttp) ||
             kelp::ascii::StartsWithNoCase(resolved, kHttps)) {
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
    return false;
  }
  KelpFree(encoder.baseUrl.server);
  KelpFree(encoder.baseUrl.path);
  encoder.baseUrl.server = serverCopy;
  encoder.baseUrl.path = pathCopy;
  // The string returned is the result as cut: its server part once split.
  if (split) result[newServer.size()] = '\0';
  return true;
}

// MakeAbsUrl on `source` (which it does not change): the resolved URL, a
// new string, and with setBase the new base taken from it. Null when
// memory runs out (the base is then unchanged).
char* MakeAbsUrlFrom(KelpEncoder& encoder, std::string_view source, bool setBase) {
  const UrlPlan plan = PlanUrl(encoder, source);
  auto* result = static_cast<char*>(KelpMalloc(plan.room));
  if (result == nullptr) return nullptr;
  const size_t length = ResolveUrlInto(plan, source, result);
  if (setBase && !SetBaseFrom(encoder, result, length)) {
    KelpFree(result);
    return nullptr;
  }
  return result;
}

}  // namespace

UrlPlan PlanUrl(const KelpEncoder& encoder, std::string_view relative) {
  // How the text resolves depends on its first characters as they read
  // with backslashes turned into "/".
  UrlPlan plan;
  if (!IsRelText<true>(relative)) {
    plan.form = UrlPlan::Form::kAsIs;
  } else if (!relative.empty() && IsSlash(relative[0])) {
    plan.form = UrlPlan::Form::kServer;
    plan.server = View(encoder.baseUrl.server);
  } else {
    plan.form = relative.starts_with('.') ? UrlPlan::Form::kDotSegments
                                          : UrlPlan::Form::kServerPath;
    plan.server = View(encoder.baseUrl.server);
    plan.path = View(encoder.baseUrl.path);
  }
  plan.room = plan.server.size() + plan.path.size() + relative.size() + 1;
  return plan;
}

size_t ResolveUrlInto(const UrlPlan& plan, std::string_view relative, char* out) {
  char* end = out;
  switch (plan.form) {
    case UrlPlan::Form::kAsIs:
      end = CopyForward(out, relative);
      break;
    case UrlPlan::Form::kServer:
      end = CopyForward(CopyPlain(out, plan.server), relative);
      break;
    case UrlPlan::Form::kDotSegments: {
      char* path = CopyPlain(out, plan.server);
      CopyPlain(path, plan.path);
      size_t pathLength = plan.path.size();
      const std::string_view rest = ConsumeDotSegments(path, pathLength, relative);
      end = CopyForward(path + pathLength, rest);
      break;
    }
    case UrlPlan::Form::kServerPath:
      end = CopyForward(CopyPlain(CopyPlain(out, plan.server), plan.path), relative);
      break;
  }
  *end = '\0';
  size_t length = static_cast<size_t>(end - out);

  // Local file forms: a drive path, possibly behind a file URL prefix, is
  // normalised and percent-decoded.
  const std::string_view resolved(out, length);
  size_t localPrefix = std::string_view::npos;
  if (HasDrive(resolved)) {
    localPrefix = 0;
  } else if (kelp::ascii::StartsWithNoCase(resolved, kFileTriple) &&
             HasDrive(resolved.substr(kFileTriple.size()))) {
    localPrefix = kFileTriple.size();
  } else if (kelp::ascii::StartsWithNoCase(resolved, kFileLocalhost) &&
             HasDrive(resolved.substr(kFileLocalhost.size()))) {
    localPrefix = kFileLocalhost.size();
  }
  if (localPrefix == std::string_view::npos) return length;
  if (localPrefix > 0) {
    length -= localPrefix;
    std::memmove(out, out + localPrefix, length + 1);
  }
  ForwardSlashes(out, length);  // the base's backslashes too
  return DecodePercentsInPlace(out, length);
}

bool UrlHasScheme(std::string_view target, std::span<const std::string_view> schemes) {
  if (target.empty()) return false;
  const char first = static_cast<char>(target[0] | 0x20);  // each scheme starts with a letter
  for (const std::string_view scheme : schemes) {
    if (scheme[0] == first && kelp::ascii::StartsWithNoCase(target, scheme)) return true;
  }
  return false;
}

bool UrlOnDevice(std::string_view target) {
  static constexpr std::string_view kDeviceSchemes[] = {
      "file:",
      "mailto:",
      "tern:",
      "terncall:",
  };
  return UrlHasScheme(target, kDeviceSchemes);
}

bool SameUrl(std::string_view a, const char* b) {
  if (b == nullptr) return false;
  // Equal texts have equal lengths ("\\" and "/" are one byte each). Links
  // to pages of one site share their beginning, so the compare runs from
  // the end, where they differ.
  if (std::strlen(b) != a.size()) return false;
  for (size_t i = a.size(); i > 0; --i) {
    if (kUrlFold[static_cast<unsigned char>(a[i - 1])] !=
        kUrlFold[static_cast<unsigned char>(b[i - 1])]) {
      return false;
    }
  }
  return true;
}

unsigned char KelpEncoder::IsRelUrl(char* url) { return IsRelText<false>(View(url)) ? 1 : 0; }

void KelpEncoder::SetBaseUrl(char* url) {
  baseUrl.failed = 0;
  if (url == nullptr) return;
  // Resolved from the text as it stands (the caller's string is not
  // changed), on the stack when it fits: only the base keeps it.
  const std::string_view source(url);
  const UrlPlan plan = PlanUrl(*this, source);
  char local[512];
  char* result = plan.room <= sizeof local ? local : static_cast<char*>(KelpMalloc(plan.room));
  if (result == nullptr) {
    baseUrl.failed = 1;
    return;
  }
  const size_t length = ResolveUrlInto(plan, source, result);
  if (!SetBaseFrom(*this, result, length)) baseUrl.failed = 1;
  if (result != local) KelpFree(result);
}

void KelpEncoder::SetBaseUrlFromFilename(char* name) {
  baseUrl.failed = 0;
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
    baseUrl.failed = 1;
    return;
  }
  KelpFree(baseUrl.server);
  KelpFree(baseUrl.path);
  baseUrl.server = server;
  baseUrl.path = path;
}

int KelpEncoder::HexToDec(char c) { return HexValue(c); }

void KelpEncoder::SubPercentsInUrl(char*& url) {
  if (url == nullptr) return;
  size_t length = std::strlen(url);
  char* decoded = KelpStrNDup(url, length);
  if (decoded == nullptr) return;
  if (!DecodePercents(decoded, length)) {
    KelpFree(decoded);
    return;
  }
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
  // Equal after turning backslashes into "/" and ignoring ASCII case;
  // neither string is copied or changed.
  return SameUrl(a, b) ? 1 : 0;
}

char* KelpEncoder::MakeAbsUrl(char*& url, unsigned char setBase) {
  char empty[] = "";
  char* source = url != nullptr ? url : empty;
  // The caller's text is left with forward slashes.
  TranslateUrl(source, 0);
  return MakeAbsUrlFrom(*this, source, setBase != 0);
}
