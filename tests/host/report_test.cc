// Sizes for people and the summary table.
#include "host/Report.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kelp {
namespace {

// Below 1024 a size is shown in whole bytes. Above that it takes one decimal in binary units: 1536
// / 1024 = 1.5 KiB, and 3 << 20 is exactly 3.0 MiB.
TEST(Report, HumanSizes) {
  EXPECT_EQ(HumanSize(0), "0 B");
  EXPECT_EQ(HumanSize(1023), "1023 B");
  EXPECT_EQ(HumanSize(1536), "1.5 KiB");
  EXPECT_EQ(HumanSize(3u << 20), "3.0 MiB");
}

// 500 bytes stored of 2000 raw prints as 25%. Kind 5 is shown as a bitmap, and the totals line
// counts pages, bitmaps and embedded images.
TEST(Report, SummaryListsResourcesAndTotals) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::vector<ResourceReport> rows(2);
  rows[0].name = "index.html";
  rows[0].source = "html";
  rows[0].kind = 4;
  rows[0].rawSize = 2000;
  rows[0].stored = 500;
  rows[0].embeddedImages = 1;
  rows[1].name = "images/logo.gif";
  rows[1].source = "gif";
  rows[1].kind = 5;
  rows[1].rawSize = 1000;
  rows[1].stored = 250;
  // The elapsed time of 0.5 s prints with two decimals.
  PrintSummary(f, "out.klb", "out", rows, 900, 0.5);
  std::rewind(f);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f) != nullptr) text += buf;
  std::fclose(f);
  EXPECT_NE(text.find("index.html"), std::string::npos) << text;
  EXPECT_NE(text.find("bitmap"), std::string::npos);
  EXPECT_NE(text.find("25%"), std::string::npos);
  EXPECT_NE(text.find("2 resources (1 pages, 1 bitmaps, 1 images embedded)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("in 0.50 s"), std::string::npos);
}

TEST(Report, NoProgressLineOffATerminal) {
  std::FILE* f = std::tmpfile();
  Progress p(f);
  p.Update(1, 2, 3, 4);
  p.Clear();
  // Progress writes nothing to a stream that is not a terminal, even after Update and Clear, so
  // the file stays empty.
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

}  // namespace
}  // namespace kelp
