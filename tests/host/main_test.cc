// The program's entry: commands, help, version and usage errors.
#include <gtest/gtest.h>

#include "host_test_helpers.h"

namespace kelp::test {
namespace {

// --version must print a line starting with "kelp ". Each command's --help and the top-level
// --help must exit 0 with their usage text on stdout.
TEST(Main, HelpAndVersion) {
  RunResult r = RunKelp({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("kelp ", 0), 0u) << r.out;
  for (const char* command : {"build", "dump"}) {
    r = RunKelp({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(std::string("usage: kelp ") + command), std::string::npos);
  }
  r = RunKelp({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("commands:"), std::string::npos);
}

// Each bad command line must exit with status 2 and print both its specific message and the
// matching usage text on stderr. The usage names the command once one was recognised.
TEST(Main, UsageErrorsSayWhatIsWrongAndShowTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
    const char* usage;
  };
  // The name case passes 40 characters, more than the 31 quoted in the expected message.
  const Case cases[] = {
      {{}, "kelp: no command given", "usage: kelp COMMAND"},
      {{"bake"}, "kelp: unknown command \"bake\"", "usage: kelp COMMAND"},
      {{"build", "a.html"}, "kelp build: no output file", "usage: kelp build"},
      {{"build", "-o", "x.klb"}, "kelp build: no start file", "usage: kelp build"},
      {{"build", "a.html", "-o"}, "-o needs a value", "usage: kelp build"},
      {{"build", "a.html", "b.html", "-o", "x"}, "more than one start file",
       "usage: kelp build"},
      {{"build", "a.html", "-o", "x", "--frobnicate"}, "unknown option --frobnicate",
       "usage: kelp build"},
      {{"build", "--url", "http://h/", "-o", "x"}, "--url needs --root",
       "usage: kelp build"},
      {{"build", "a.html", "-o", "x", "--screen", "wide"}, "--screen wants WIDTHxHEIGHT",
       "usage: kelp build"},
      {{"build", "a.html", "-o", "x", "--name", std::string(40, 'n')},
       "at most 31 characters", "usage: kelp build"},
      {{"dump"}, "kelp dump: no KLB file given", "usage: kelp dump"},
      {{"dump", "a.klb", "--bitmap", "x"}, "--bitmap needs -o", "usage: kelp dump"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunKelp(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.usage), std::string::npos) << r.err;
  }
}

// A start file that does not exist is a run-time error, not a usage error: status 1, and stderr
// holds exactly one line naming the full path.
TEST(Main, MissingStartFileIsAnError) {
  TempDir dir;
  const RunResult r = RunKelp({"build", dir / "nope.html", "-o", dir / "x.klb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelp: error: cannot find start file " + (dir / "nope.html") + "\n");
}

}  // namespace
}  // namespace kelp::test
