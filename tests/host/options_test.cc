// Option parsing: values, defaults and the checks between options.
#include "host/Options.h"

#include <gtest/gtest.h>

namespace kelp {
namespace {

// One call sets every build option, using both the "--opt value" and "--opt=value" forms. A
// minimal call then reuses o, and its defaults must replace every earlier value, so parsing keeps
// nothing from a previous call.
TEST(Options, BuildTakesEveryOption) {
  BuildOptions o;
  std::string error;
  // --screen also takes an upper-case X. Its width goes to contentWidth and its height to
  // screenHeight.
  ASSERT_TRUE(ParseBuildOptions({"site/index.html", "-o", "out.klb", "--root=site",
                                 "--no-images", "--all-links-remote",
                                 "--no-compress", "--screen", "200X300",
                                 "--name", "Demo", "--no-fit", "-v", "--strict",
                                 "--fail-on-warnings", "--report", "r.txt",
                                 "--max-depth=2", "--exclude", "*.pdf",
                                 "--exclude=old/*"},
                                &o, &error))
      << error;
  EXPECT_TRUE(o.strict);
  EXPECT_TRUE(o.failOnWarnings);
  EXPECT_EQ(o.report, "r.txt");
  EXPECT_EQ(o.maxDepth, 2);
  // --exclude may repeat, and its values are kept in the order given.
  EXPECT_EQ(o.excludes, (std::vector<std::string>{"*.pdf", "old/*"}));
  EXPECT_EQ(o.start, "site/index.html");
  EXPECT_EQ(o.output, "out.klb");
  EXPECT_EQ(o.root, "site");
  EXPECT_TRUE(o.noImages);
  EXPECT_TRUE(o.allLinksRemote);
  EXPECT_FALSE(o.compress);
  EXPECT_FALSE(o.fit);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.contentWidth, 200);
  EXPECT_EQ(o.screenHeight, 300);
  EXPECT_EQ(o.name, "Demo");

  ASSERT_TRUE(ParseBuildOptions({"a.html", "--output=x.klb"}, &o, &error)) << error;
  EXPECT_FALSE(o.strict);
  EXPECT_FALSE(o.failOnWarnings);
  // These are the values stored when the options are absent; the default screen is 153 by 160.
  EXPECT_EQ(o.maxDepth, -1);
  EXPECT_TRUE(o.excludes.empty());
  EXPECT_TRUE(o.compress);
  EXPECT_TRUE(o.fit);
  EXPECT_EQ(o.contentWidth, 153);
  EXPECT_EQ(o.screenHeight, 160);
  // --url with --root describes a site on disk, so Fetching stays false even though the URL is
  // absolute.
  ASSERT_TRUE(ParseBuildOptions({"--url", "http://h/x.html", "--root", "r", "-o", "x"},
                                &o, &error));
  EXPECT_EQ(o.url, "http://h/x.html");
  EXPECT_FALSE(o.Fetching());
  // A start given as an absolute http or https URL turns on fetching, and the scheme's case does
  // not matter. The fetch-only options that follow are accepted only in this mode.
  ASSERT_TRUE(ParseBuildOptions({"HTTPS://h/x.html", "-o", "x", "--max-pages", "5",
                                 "--stay-under", "/docs/", "--include", "*.html",
                                 "--include=/img/*", "--no-robots", "--cache", "c",
                                 "--offline", "--timeout", "2.5", "--retries=0",
                                 "--ca-file", "ca.pem"},
                                &o, &error))
      << error;
  EXPECT_TRUE(o.Fetching());
  EXPECT_EQ(o.maxPages, 5);
  EXPECT_EQ(o.stayUnder, "/docs/");
  EXPECT_EQ(o.includes, (std::vector<std::string>{"*.html", "/img/*"}));
  EXPECT_FALSE(o.robots);
  EXPECT_EQ(o.cache, "c");
  EXPECT_TRUE(o.offline);
  // --timeout takes seconds with a fraction and stores milliseconds: 2.5 gives 2500.
  EXPECT_EQ(o.timeoutMs, 2500);
  EXPECT_EQ(o.retries, 0);
  EXPECT_EQ(o.caFile, "ca.pem");
  ASSERT_TRUE(ParseBuildOptions({"http://h/", "-o", "x"}, &o, &error)) << error;
  EXPECT_EQ(o.maxPages, -1);
  EXPECT_TRUE(o.robots);
  EXPECT_FALSE(o.offline);
  // 0 and -1 are what is stored when --timeout and --retries are absent.
  EXPECT_EQ(o.timeoutMs, 0);
  EXPECT_EQ(o.retries, -1);
  EXPECT_EQ(o.caFile, "");
  // The largest values taken.
  ASSERT_TRUE(ParseBuildOptions({"http://h/", "-o", "x", "--timeout", "3600", "--retries", "10"},
                                &o, &error))
      << error;
  // 3600 seconds, the top of the accepted range, becomes 3600000 ms; 10 is the most retries taken.
  EXPECT_EQ(o.timeoutMs, 3600000);
  EXPECT_EQ(o.retries, 10);
  // --help alone is accepted with no start or output file.
  ASSERT_TRUE(ParseBuildOptions({"--help"}, &o, &error));
  EXPECT_TRUE(o.help);
}

TEST(Options, BuildRefusesWithAReason) {
  // "http/x.html" has no "://", so it is a disk path and is refused with --cache. The --timeout
  // cases show the range is above 0 up to 3600, and that a sign or a second dot is not read as
  // seconds.
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {{"a.html"}, "no output file"},
      {{"-o", "x"}, "no start file"},
      {{"a.html", "-o", "x", "--url", "http://h/", "--root", "r"}, "not both"},
      {{"--url", "h/x.html", "--root", "r", "-o", "x"}, "absolute URL"},
      {{"a.html", "-o", "x", "--screen", "153x"}, "WIDTHxHEIGHT"},
      {{"a.html", "-o", "x", "--screen", "8x160"}, "16 to 4096"},
      {{"a.html", "-o", "x", "--max-depth", "-1"}, "--max-depth wants a number"},
      {{"a.html", "-o", "x", "--max-depth", "two"}, "--max-depth wants a number"},
      {{"a.html", "-o", "x", "--report"}, "--report needs a value"},
      {{"a.html", "-o", "x", "--exclude="}, "--exclude needs a value"},
      {{"a.html", "-o", "x", "--screen", "99999x160"}, "16 to 4096"},
      {{"a.html", "-o", "x", "--name", "tab\there"}, "printable"},
      {{"a.html", "-o", ""}, "-o needs a value"},
      {{"a.html", "-o", "x", "--root"}, "--root needs a value"},
      {{"http://h/", "-o", "x", "--max-pages", "x"}, "--max-pages wants a number"},
      {{"a.html", "-o", "x", "--offline"}, "--offline is for fetching"},
      {{"http/x.html", "-o", "x", "--cache", "c"}, "--cache is for fetching"},
      {{"http://h/", "-o", "x", "--root", "r"}, "--url and --root are for a site on disk"},
      {{"http://h/", "-o", "x", "--timeout", "0"}, "more than 0 and at most 3600"},
      {{"http://h/", "-o", "x", "--timeout", "3600.5"}, "more than 0 and at most 3600"},
      {{"http://h/", "-o", "x", "--timeout", "1.2.3"}, "--timeout wants seconds"},
      {{"http://h/", "-o", "x", "--timeout", "-1"}, "--timeout wants seconds"},
      {{"http://h/", "-o", "x", "--retries", "11"}, "--retries takes at most 10"},
      {{"http://h/", "-o", "x", "--retries", "x"}, "--retries wants a number"},
      {{"a.html", "-o", "x", "--ca-file", "ca.pem"}, "--ca-file is for fetching"},
      {{"a.html", "-o", "x", "--timeout", "5"}, "--timeout is for fetching"},
  };
  // Each case must fail and put its quoted reason into error.
  for (const auto& [args, message] : cases) {
    BuildOptions o;
    std::string error;
    EXPECT_FALSE(ParseBuildOptions(args, &o, &error)) << message;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// dump takes one KLB file; --bitmap and -o are checked together, and --page cannot be combined
// with them.
TEST(Options, Dump) {
  DumpOptions o;
  std::string error;
  ASSERT_TRUE(ParseDumpOptions({"f.klb", "--page", "a.html"}, &o, &error)) << error;
  EXPECT_EQ(o.file, "f.klb");
  EXPECT_EQ(o.page, "a.html");
  ASSERT_TRUE(ParseDumpOptions({"--bitmap=a.gif", "-o", "a.png", "f.klb"}, &o, &error));
  EXPECT_EQ(o.bitmap, "a.gif");
  EXPECT_EQ(o.output, "a.png");
  // -o without --bitmap fails, as do a second file and --page together with --bitmap.
  EXPECT_FALSE(ParseDumpOptions({"f.klb", "-o", "a.png"}, &o, &error));
  EXPECT_FALSE(ParseDumpOptions({"f.klb", "g.klb"}, &o, &error));
  EXPECT_FALSE(ParseDumpOptions({"f.klb", "--page", "a", "--bitmap", "b", "-o", "c"},
                                &o, &error));
}

}  // namespace
}  // namespace kelp
