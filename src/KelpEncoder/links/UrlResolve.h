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
// one is malformed or "%00", which would cut the name short); the "." and
// ".." segments of a decoded name are then resolved, so that the name is
// the one a file system opens.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

class KelpEncoder;

// How a text resolves against the encoder's base, found from its first
// characters: the parts of the base that lead the result (views of the
// encoder's baseUrl.server and baseUrl.path, valid until the base changes;
// empty when not used) and the room the result needs.
struct UrlPlan {
  enum class Form : unsigned char {
    kAsIs,         // not relative: the text itself
    kServer,       // starts with "/": server + text
    kDotSegments,  // starts with ".": server + path climbed + rest of text
    kServerPath,   // server + path + text
  };
  Form form = Form::kAsIs;
  std::string_view server;
  std::string_view path;
  // Bytes the result may need, its NUL included: it is never longer than
  // the base parts and the text together.
  size_t room = 0;
};
UrlPlan PlanUrl(const KelpEncoder& encoder, std::string_view relative);

// Writes the absolute form of `relative` (which holds no NUL), planned by
// PlanUrl with the same text and an unchanged base, into `out`. Requires
// `out` to hold plan.room bytes and not to overlap the base or the text.
// Returns the length of the NUL-terminated result. Allocates nothing; never
// fails.
size_t ResolveUrlInto(const UrlPlan& plan, std::string_view relative, char* out);

// Whether `target` starts with one of `schemes` (ASCII case ignored; every
// scheme begins with a letter).
bool UrlHasScheme(std::string_view target, std::span<const std::string_view> schemes);
// Whether the device follows `target` itself, without a network request
// (file:, mailto:, tern:, terncall:).
bool UrlOnDevice(std::string_view target);

// KelpEncoder::CompareUrl for a text of known length: true when `a` and the
// NUL-terminated `b` are equal once backslashes count as "/" and ASCII case
// is ignored. A null `b` equals nothing.
bool SameUrl(std::string_view a, const char* b);

