// Content-Type parsing and type sniffing.
#include "host/fetch/MediaType.h"

#include <algorithm>
#include <array>

namespace kelp::fetch {
namespace {

// Strips spaces and tabs from both ends and lower-cases ASCII letters only, so "  Text/HTML "
// becomes "text/html".
std::string LowerTrimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// True when magic appears in bytes starting at offset at; the size check comes first so std::equal
// never reads past the end.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view magic, size_t at = 0) {
  return bytes.size() >= at + magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin() + at,
                    [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

struct Magic {
  std::string_view bytes;
  size_t at;
  const char* type;
};
// SniffImageType checks these entries in order; the WEBP entry sits at offset 8 and is taken only
// when the bytes also begin with RIFF.
constexpr std::array<Magic, 5> kMagics = {{
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"\xFF\xD8\xFF", 0, "image/jpeg"},
    {"\x89PNG\r\n\x1A\n", 0, "image/png"},
    {"WEBP", 8, "image/webp"},
}};

// Looks for an HTML marker anywhere in the first 512 bytes after trimming and lower-casing, so a
// body starting with "<!DOCTYPE HTML>" counts.
bool LooksLikeHtml(std::span<const uint8_t> bytes) {
  std::string head = LowerTrimmed(std::string_view(
      reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 512)));
  return head.find("<html") != std::string::npos ||
         head.find("<!doctype html") != std::string::npos ||
         head.find("<head") != std::string::npos || head.find("<body") != std::string::npos;
}

}  // namespace

MediaType ParseContentType(std::string_view header) {
  MediaType out;
  const size_t semi = header.find(';');
  out.type = LowerTrimmed(header.substr(0, semi));
  std::string_view rest =
      semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
  while (!rest.empty()) {
    const size_t next = rest.find(';');
    const std::string_view param = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    const size_t eq = param.find('=');
    // Only the charset parameter is kept; parameters without '=' and all other names are skipped,
    // and with several charset parameters the last one wins.
    if (eq == std::string_view::npos || LowerTrimmed(param.substr(0, eq)) != "charset") {
      continue;
    }
    std::string value = LowerTrimmed(param.substr(eq + 1));
    // A quoted value such as charset="UTF-8" becomes utf-8; a quote at only one end is kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    out.charset = value;
  }
  return out;
}

std::string SniffImageType(std::span<const uint8_t> bytes) {
  for (const Magic& m : kMagics) {
    if (StartsWith(bytes, m.bytes, m.at) && (m.at == 0 || StartsWith(bytes, "RIFF"))) {
      return m.type;
    }
  }
  return std::string();
}

// Sniffed image bytes override the header; the body is checked for HTML only when the header type
// is empty or application/octet-stream, otherwise the header type is returned as given.
std::string EffectiveType(std::string_view headerType, std::span<const uint8_t> bytes) {
  std::string image = SniffImageType(bytes);
  if (!image.empty()) return image;
  if (headerType.empty() || headerType == "application/octet-stream") {
    return LooksLikeHtml(bytes) ? "text/html" : "application/octet-stream";
  }
  return std::string(headerType);
}

}  // namespace kelp::fetch
