// Resolution of a link text against the base URL into a caller's buffer,
// and URL comparison on texts of known length: the allocation-free core of
// KelpEncoder::MakeAbsUrl and KelpEncoder::CompareUrl, used where a link is
// read straight from the attribute text (links/anchor_tags.cc).
//
// Resolution is textual, as in MakeAbsUrl(url, 0) on a copy of the text:
// backslashes in the text become "/"; a text that is not relative is kept;
// one that starts with "/" follows the base server; one that starts with
// "." climbs the base path by its leading dot segments; any other follows
// the base server and path. A result that is a drive path, possibly behind
// "file:///" or "file://localhost/", loses that prefix, has its backslashes
// turned into "/" and its percent escapes decoded (kept as they are when
// one is malformed).
#pragma once

#include <cstddef>
#include <string_view>

class KelpEncoder;

// The base URL a link resolves against: views of the encoder's baseServer
// and basePath (empty when null), valid until the base changes.
struct UrlBase {
  std::string_view server;
  std::string_view path;
};
UrlBase UrlBaseOf(const KelpEncoder& encoder);

// Bytes that resolving `relative` against `base` may need, the NUL
// included. The result is never longer than the base and the text together.
inline size_t ResolvedUrlRoom(const UrlBase& base, std::string_view relative) {
  return base.server.size() + base.path.size() + relative.size() + 1;
}

// Writes the absolute form of `relative` (which holds no NUL) into `out`.
// Requires `out` to hold ResolvedUrlRoom(base, relative) bytes and not to
// overlap the base or the text. Returns the length of the NUL-terminated
// result (a decoded "%00" ends it early, as it ends the C string).
// Allocates nothing; never fails.
size_t ResolveUrlInto(const UrlBase& base, std::string_view relative, char* out);

// KelpEncoder::CompareUrl for a text of known length: true when `a` and the
// NUL-terminated `b` are equal once backslashes count as "/" and ASCII case
// is ignored. A null `b` equals nothing.
bool SameUrl(std::string_view a, const char* b);

// True when `text` starts with `prefix`, ignoring ASCII case.
bool UrlStartsWithNoCase(std::string_view text, std::string_view prefix);
