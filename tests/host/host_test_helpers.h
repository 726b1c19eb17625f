// Shared fixtures of the host tests: a temporary folder that removes
// itself, file writers, small generated images, and running the built
// `kelp` program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "site/ImageCodecs.h"

namespace kelp::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

// Writes bytes to path, creating its folders.
void WriteFile(const std::string& path, const std::string& text);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// A grey test pattern of the given size.
GreyImage Pattern(uint32_t width, uint32_t height);
std::vector<uint8_t> GifOf(uint32_t width, uint32_t height);
std::vector<uint8_t> JfifOf(uint32_t width, uint32_t height);
std::vector<uint8_t> PngOf(uint32_t width, uint32_t height);
// A JPEG without the JFIF marker (the APP0 segment removed).
std::vector<uint8_t> BareJpegOf(uint32_t width, uint32_t height);

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs the built kelp with these arguments (no shell involved in them).
RunResult RunKelp(const std::vector<std::string>& args);

}  // namespace kelp::test
