// The problem log keeps each problem once and counts them by kind and
// reason.
#include "site/Problems.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/host_test_helpers.h"

namespace kelp {
namespace {

// open_memstream gives a FILE that writes into a malloc'd buffer. `text` and `size` are valid only
// after fclose, which is why the stream is closed before the string is built; the buffer is then
// freed here.
std::string Printed(const ProblemLog& log, bool list) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  list ? log.PrintList(f) : log.PrintSummary(f);
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

TEST(ProblemLog, KeepsEachOnceAndCountsByKindAndReason) {
  ProblemLog log;
  // An empty log prints an empty summary, with not even a header line.
  EXPECT_EQ(Printed(log, false), "");
  // The first two entries are identical, so only one of them is kept. The third differs from them
  // only in its line and is kept too, which is why 9 of the 10 remain.
  const Problem problems[] = {
      {ProblemKind::kLinkAsText, "a.html", 3, "gone.html", "no such file"},
      {ProblemKind::kLinkAsText, "a.html", 3, "gone.html", "no such file"},
      {ProblemKind::kLinkAsText, "a.html", 9, "gone.html", "no such file"},
      {ProblemKind::kLinkAsText, "b.html", 1, "javascript:x()", "javascript: link"},
      {ProblemKind::kTagDropped, "b.html", 2, "A", ""},
      {ProblemKind::kTagDropped, "b.html", 4, "INPUT", ""},
      {ProblemKind::kTagDropped, "c.html", 4, "A", ""},
      {ProblemKind::kImageScaled, "c.html", 5, "w.gif", "300x20 to 153x10"},
      {ProblemKind::kRenamed, "", 0, "x/index.html", "index~2.html in the table"},
      {ProblemKind::kPageSplit, "big.html", 0, "big.html", "into 3 parts"},
  };
  for (const Problem& p : problems) log.Add(p);
  EXPECT_EQ(log.all().size(), 9u);
  EXPECT_EQ(log.Warnings(), 8u);
  // Link problems are counted by their reason. Dropped tags have an empty reason, so they are
  // counted by their target, "A 2, INPUT 1". The summary lines add up to 9, against a header of 8
  // warnings.
  EXPECT_EQ(Printed(log, false),
            "8 warnings (-v or --report FILE lists each)\n"
            "  links written as text: 3 (no such file 2, javascript: link 1)\n"
            "  tags dropped: 3 (A 2, INPUT 1)\n"
            "  names renamed in the table: 1\n"
            "  pages split: 1\n"
            "  images scaled to fit: 1\n");
  const std::string list = Printed(log, true);
  // Takes the text up to and including the second newline, that is, the first two list lines.
  EXPECT_EQ(list.substr(0, list.find('\n', list.find('\n') + 1) + 1),
            "a.html:3: link written as text: gone.html (no such file)\n"
            "a.html:9: link written as text: gone.html (no such file)\n");
  EXPECT_NE(list.find("\nrenamed: x/index.html (index~2.html in the table)\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("\nbig.html: page split: big.html (into 3 parts)\n"),
            std::string::npos)
      << list;

  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(log.WriteReport(dir / "r.txt", &error)) << error;
  const std::vector<uint8_t> written = test::ReadBytes(dir / "r.txt");
  // The report file must hold exactly the text that PrintList gives.
  EXPECT_EQ(std::string(written.begin(), written.end()), list);
  EXPECT_FALSE(log.WriteReport(dir / "no/such/folder/r.txt", &error));
  EXPECT_NE(error.find("cannot write the report"), std::string::npos);
}

}  // namespace
}  // namespace kelp
