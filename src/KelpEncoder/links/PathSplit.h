// Bounded splitting of a URL or file name into its file-name parts, in the
// way a drive/directory/name/extension path splitter sees them:
//
//   drive      the first two characters when the second is ':' ("C:")
//   directory  after the drive, up to and including the last '/' or '\'
//   file name  the rest (the last component), split at its last '.' into
//              the base name and the extension (the '.' starts the
//              extension)
//
// "http://server/d/Index.html" -> file name "Index.html", base name "Index".
// "C:page.htm" -> "page.htm", "page". ".htaccess" -> base name "" (all of it
// is extension). "a.tar.gz" -> base name "a.tar".
//
// The functions return views into the caller's string and never copy into
// fixed buffers, so a URL of any length is safe. Names are limited to
// kPathNameMax (255) characters like the platform splitter's components:
// longer ones are cut to their first 255 characters, so two names that agree
// on those 255 characters count as the same name. A null path is the empty
// string.
#pragma once

#include <cstddef>
#include <string_view>

// Longest base name or file name, in characters (without a terminator).
inline constexpr size_t kPathNameMax = 255;

// The file name with its extension: the last component of `path`, cut to
// kPathNameMax characters. Returns a view into `path` (empty for null).
std::string_view PathFileName(const char* path);

// The base name: the file name without its extension, cut to kPathNameMax
// characters. Returns a view into `path` (empty for null).
std::string_view PathBaseName(const char* path);

// Copies PathFileName(path) into dest as a NUL-terminated string, cut to
// destSize - 1 characters when it is longer. Requires dest to hold destSize
// bytes; destSize 0 writes nothing. Returns the characters copied (without
// the terminator).
size_t CopyPathFileName(const char* path, char* dest, size_t destSize);

// True when the two base names are equal without regard to ASCII case.
bool SameBaseName(std::string_view a, std::string_view b);
