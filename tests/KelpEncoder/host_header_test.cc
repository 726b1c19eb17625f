// A host's translation unit: the system's directory and file headers, the
// host's own names that happen to match HTML tag names (as macros, as an
// enumeration and as variables), and the encoder's public headers. It
// compiles only while the public headers keep the library's own names
// (tags, states, translators, fonts) to themselves.
#include <dirent.h>
#include <sys/stat.h>

#define A 1
#define P 2

#include "KelpEncoder/Encoder.h"
#include "KelpEncoder/Site.h"
#include "klb/KlbFile.h"

enum HostSection { HEAD, BODY, TABLE, FORM, DIR_LISTING };
static const int B = A + P;
static const int S = 4;
static const char* U = "u";

// Counts the entries of a folder the host way, with DIR and stat.
static int CountEntries(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(dir)) {
    struct stat st;
    const std::string path = std::string(folder) + "/" + entry->d_name;
    if (stat(path.c_str(), &st) == 0) ++count;
  }
  closedir(dir);
  return count;
}

#undef A
#undef P

#include <gtest/gtest.h>

namespace {

TEST(HostHeaderTest, BuildsBesideSystemAndHostNames) {
  EXPECT_GE(CountEntries("."), 2);  // "." and ".." at least
  EXPECT_EQ(B + S + DIR_LISTING, 11);
  EXPECT_STREQ(U, "u");
  kelp::Encoder encoder(nullptr, 0, nullptr, 0);
  char name[] = "http://host/p.html", type[] = "text/html", none[] = "";
  char page[] = "<p>one<p>two";
  char* next = nullptr;
  ASSERT_EQ(encoder.KelpEncodeResource(name, nullptr, type, none, 0, page,
                                       sizeof page - 1, &next),
            kelpErrNone);
  kelp::klb::KlbFile file;
  EXPECT_EQ(file.encoderVersion, encoder.KelpGetEncoderVersion());
}

}  // namespace
