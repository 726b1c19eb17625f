// Atomic replacement and whole-file reading.
#include "site/OutputFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "host/host_test_helpers.h"

namespace kelp {
namespace {

TEST(OutputFile, ReplacesWholeAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = dir / "out.klb";
  test::WriteFile(path, "old");
  std::string error;
  const std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;
  EXPECT_EQ(test::ReadBytes(path), bytes);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST(OutputFile, FailureLeavesTheTargetAlone) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir / "missing/out.klb", {}, &error));
  EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
  // Renaming over a folder fails after the data was written: the
  // temporary file is removed and the folder stays.
  std::filesystem::create_directories(dir / "target/inner");
  EXPECT_FALSE(WriteFileAtomically(dir / "target", std::vector<uint8_t>{1}, &error));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target"));
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST(OutputFile, ReadWholeFileChecksKindAndSize) {
  test::TempDir dir;
  test::WriteFile(dir / "f", "12345");
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(dir / "f", 100, &out, &error)) << error;
  EXPECT_EQ(out.size(), 5u);
  EXPECT_FALSE(ReadWholeFile(dir / "f", 4, &out, &error));
  EXPECT_FALSE(ReadWholeFile(dir.path(), 100, &out, &error));
  EXPECT_FALSE(ReadWholeFile(dir / "none", 100, &out, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  ASSERT_TRUE(ReadWholeFile(dir / "f", 5, &out, &error)) << error;  // at the cap
}

// Files that are not regular are refused at once: a FIFO with no writer
// must not block the open, a device must not be read until memory runs out.
TEST(OutputFile, ReadWholeFileRefusesFifosAndDevicesWithoutBlocking) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir / "fifo", std::string("/dev/zero")}) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(ReadWholeFile(path, 1u << 20, &out, &error)) << path;
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kelp

namespace kelp {
namespace {

// A signal that ends the process while a temporary file exists removes the
// file; the process still ends by that signal.
TEST(OutputFile, SignalsRemoveTheTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    test::TempDir dir;
    const std::string path = dir / "out.klb.tmp-1";
    test::WriteFile(path, "partial");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemoveOnSignal cleanup(path);
      raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_FALSE(test::Exists(path)) << sig;
  }
  // Once the guard is gone the file stays.
  test::TempDir dir;
  const std::string kept = dir / "kept";
  test::WriteFile(kept, "x");
  { RemoveOnSignal cleanup(kept); }
  EXPECT_TRUE(test::Exists(kept));
}

TEST(OutputFile, SameFileFollowsLinksAndNeedsBothFiles) {
  test::TempDir dir;
  test::WriteFile(dir / "a", "a");
  test::WriteFile(dir / "b", "a");
  std::filesystem::create_symlink(dir / "a", dir / "link");
  EXPECT_TRUE(SameFile(dir / "a", dir / "link"));
  EXPECT_TRUE(SameFile(dir / "a", dir.path() + "/./a"));
  EXPECT_FALSE(SameFile(dir / "a", dir / "b"));
  EXPECT_FALSE(SameFile(dir / "a", dir / "none"));
}

}  // namespace
}  // namespace kelp
