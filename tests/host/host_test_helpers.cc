/*
 * Gives the host tests scratch folders, file reading and writing, small generated grey images in
 * GIF, JFIF, bare JPEG and PNG form, and a way to run the built kelp binary with its output
 * captured. Every image builder starts from Pattern, so decoders can be checked byte for byte
 * against it. TempDir and the image builders abort the test process on failure instead of
 * returning an error. RunKelp keeps the child's stdout and stderr in files in its own TempDir, and
 * reads them only after the child has exited.
 */
#include "host_test_helpers.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelp::test {

TempDir::TempDir() {
  // mkdtemp replaces the trailing six X characters in place, which is why a writable string buffer
  // is passed.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelp-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  // Real path, so that tests can compare with what the resolver reports.
  path_ = std::filesystem::canonical(tmpl).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const {
  return path_ + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Missing parent folders are created first, so a test can write a nested path such as
  // site/sub/x.html in one call. Write errors are not reported.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()),
          static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat is used instead of stat, so a dangling symbolic link still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

GreyImage Pattern(uint32_t width, uint32_t height) {
  GreyImage g;
  g.width = width;
  g.height = height;
  g.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Pixels alternate in 4 by 4 blocks. A block where x/4 + y/4 is odd is 0; the others fade
      // from 255 as x grows. For width 13 at y=0: x=12 gives sum 3, odd, so 0. x=8 gives sum 2 and
      // 255 - 8*255/14 = 255 - 145 = 110.
      g.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(((x / 4 + y / 4) % 2) != 0 ? 0 : 255 - (x * 255 / (width + 1)));
    }
  }
  return g;
}

std::vector<uint8_t> GifOf(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  std::string error;
  if (!EncodeGreyGif(Pattern(width, height), &out, &error)) std::abort();
  return out;
}

std::vector<uint8_t> JfifOf(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  std::string error;
  if (!EncodeGreyJfif(Pattern(width, height), 90, &out, &error)) std::abort();
  return out;
}

std::vector<uint8_t> BareJpegOf(uint32_t width, uint32_t height) {
  std::vector<uint8_t> jpeg = JfifOf(width, height);
  // FF D8, then APP0: FF E0, a 16-bit length that counts itself.
  if (jpeg.size() < 6 || jpeg[2] != 0xFF || jpeg[3] != 0xE0) std::abort();
  const size_t length = (size_t{jpeg[4]} << 8) | jpeg[5];
  // Removes the two marker bytes plus length bytes, where length already counts its own two bytes.
  // A length of 16 removes 18 bytes from offset 2, leaving FF D8 directly followed by the next
  // segment.
  jpeg.erase(jpeg.begin() + 2, jpeg.begin() + 2 + 2 + static_cast<long>(length));
  return jpeg;
}

std::vector<uint8_t> PngOf(uint32_t width, uint32_t height) {
  const GreyImage g = Pattern(width, height);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed. The second writes into a
  // buffer of that size, and the resize trims to what was written. A row stride of 0 packs each
  // row at width bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, g.pixels.data(), 0, nullptr)) {
    std::abort();
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, g.pixels.data(), 0, nullptr)) {
    std::abort();
  }
  out.resize(size);
  return out;
}

RunResult RunKelp(const std::vector<std::string>& args) {
  TempDir io;
  const std::string outPath = io / "out";
  const std::string errPath = io / "err";
  RunResult r;
  const pid_t pid = fork();
  // The child redirects stdout and stderr to the two files before exec.
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    std::string program = KELP_BINARY;
    argv.push_back(program.data());
    // args is copied because execv takes non-const char pointers; the copies live until execv
    // replaces the process.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // If execv fails, _exit(127) ends the child without running its copy of the destructors, so
    // the parent alone removes io.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after waitpid, so the files hold the child's complete output.
  const std::vector<uint8_t> out = ReadBytes(outPath);
  const std::vector<uint8_t> err = ReadBytes(errPath);
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

}  // namespace kelp::test
