// A host's source behind the build loop: parts of split pages exist
// without asking it, a "stop" answer stops the build, and two names that
// differ only in case but lead to different resources are noted.
#include "site/SourceAdapter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "site/HostCallback.h"

namespace kelp {
namespace {

// Answers from a table, by target; counts the questions.
class TableSource : public SiteSource {
 public:
  std::map<std::string, SiteAnswer> answers;
  int asked = 0;
  bool Start(const std::string&, std::string*, std::string*) override { return true; }
  void Judge(const SiteQuestion& q, SiteAnswer* answer) override {
    ++asked;
    EXPECT_EQ(q.page, "index.html");
    *answer = answers.at(q.target);
  }
  bool Read(const std::string&, SuppliedResource*, std::string*) override { return false; }
};

TEST(SourceAdapter, AnswersThroughTheHostsSource) {
  TableSource table;
  table.answers["/site/a.html"] = {"", "", false, "a.html"};
  table.answers["/site/A.html"] = {"", "", false, "A.html"};
  table.answers["/site/gone.html"] = {"no such file", "gone.html: no such file", false, ""};
  table.answers["/site/Two.html"] = {"ambiguous", "two.html: several", true, ""};
  SourceAdapter adapter(&table);
  ProblemLog log;
  HostContext ctx;
  ctx.log = &log;
  ctx.currentPage = "index.html";
  ctx.virtualPages.insert("/site/big_part2.html");
  struct Case {
    const char* target;
    const char* why;
    const char* fatal;
  };
  const Case cases[] = {
      {"/site/a.html", "", ""},
      {"/site/gone.html", "no such file", ""},
      {"/site/BIG_part2.html", "", ""},
      {"/site/A.html", "", ""},
      {"/site/Two.html", "ambiguous", "two.html: several"},
  };
  for (const Case& c : cases) {
    std::string why, detail;
    ctx.fatal.clear();
    adapter.Judge(&ctx, c.target, &why, &detail);
    EXPECT_EQ(why, c.why) << c.target;
    EXPECT_EQ(ctx.fatal, c.fatal) << c.target;
  }
  EXPECT_EQ(table.asked, 4);  // not for the part of the split page
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_EQ(log.all()[0].kind, ProblemKind::kCaseClash);
  EXPECT_EQ(log.all()[0].target, "A.html");
  EXPECT_EQ(log.all()[0].why, "its links lead to a.html");
}

}  // namespace
}  // namespace kelp
