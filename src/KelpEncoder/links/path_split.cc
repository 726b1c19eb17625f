// Bounded file-name splitting of URLs and local paths.
#include "links/PathSplit.h"

#include <cstring>

namespace {

// Null gives an empty view. A leading two-character drive is dropped first, then everything up to
// the last "/" or "\\", so "C:dir\\a.txt" and "C:a.txt" both give "a.txt".
std::string_view LastComponent(const char* path) {
  if (path == nullptr) return {};
  std::string_view all(path);
  // A drive ("C:") is never part of the file name, even without a slash.
  if (all.size() >= 2 && all[1] == ':') all.remove_prefix(2);
  for (size_t i = all.size(); i > 0; --i) {
    if (all[i - 1] == '/' || all[i - 1] == '\\') return all.substr(i);
  }
  return all;
}

std::string_view Limit(std::string_view name) {
  return name.substr(0, kPathNameMax);
}

unsigned char LowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

std::string_view PathFileName(const char* path) {
  return Limit(LastComponent(path));
}

// Cuts at the last dot before limiting, so "a.tar.gz" gives "a.tar" and ".profile" gives the empty
// name.
std::string_view PathBaseName(const char* path) {
  std::string_view name = LastComponent(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return Limit(name);
}

// A null or empty buffer gets nothing and 0 is returned. Otherwise the result is always
// NUL-terminated and cut to destSize - 1 characters: with destSize 4, "report.txt" becomes "rep"
// and 3 is returned.
size_t CopyPathFileName(const char* path, char* dest, size_t destSize) {
  if (dest == nullptr || destSize == 0) return 0;
  std::string_view name = PathFileName(path);
  if (name.size() > destSize - 1) name = name.substr(0, destSize - 1);
  if (!name.empty()) std::memcpy(dest, name.data(), name.size());
  dest[name.size()] = '\0';
  return name.size();
}

// Only ASCII letters are folded, so other bytes must match exactly.
bool SameBaseName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(static_cast<unsigned char>(a[i])) !=
        LowerAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}
