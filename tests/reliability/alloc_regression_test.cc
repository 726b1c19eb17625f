// Small pages swept through every allocation, one per fault found by the
// whole-site sweep (alloc_failure_test.cc), so that each fault has a test of
// its own that names it. A run with the n-th allocation failing must stop
// with kelpErrMemory or finish; any other error code misreports the
// failure.
#include <gtest/gtest.h>

#include <string>

#include "frame/KelpMemory.h"
#include "reliability/reliability_helpers.h"

namespace {

using kelp::reliability::Outcome;
using kelp::reliability::RunSite;
using kelp::reliability::Site;

Site Page(const std::string& html, bool localFiles) {
  Site site;
  site.localFileMode = localFiles;
  site.startName = localFiles ? "/site/index.html" : "http://www.example.com/index.html";
  site.start = {"text/html", html};
  site.maxCalls = 1;
  return site;
}

// Returns the allocation numbers whose failure gave a result other than
// kelpErrMemory or success, with the code.
std::string Sweep(const Site& site) {
  KelpSetAllocFailAt(0);
  RunSite(site);
  const size_t allocations = KelpSetAllocFailAt(0);
  std::string wrong;
  for (size_t n = 1; n <= allocations; ++n) {
    KelpSetAllocFailAt(n);
    const Outcome out = RunSite(site);
    KelpSetAllocFailAt(0);
    for (const std::string& fault : out.faults) wrong += " [" + fault + "]";
    if (out.code < 0 && out.code != kelpErrMemory) {
      wrong += " allocation " + std::to_string(n) + " gave " + std::to_string(out.code);
    }
  }
  return wrong;
}

// The internal link registry's record arrays are allocated when the list
// is created; a failure there was reported as -4 ("Serious internal
// encoder error.") and left a list without records that made every later
// registration fail with -4 as well.
TEST(AllocRegressionTest, InternalRegistryCreation) {
  EXPECT_EQ(Sweep(Page("<title>t</title><p>text", false)), "");
  EXPECT_EQ(Sweep(Page("<p>text", true)), "");
}

// An attribute whose name or value cannot be copied read as absent; in
// local file mode an A whose HREF was lost that way failed its validity
// check and the page stopped with -23 ("Bad HTML tag.") instead of
// kelpErrMemory.
TEST(AllocRegressionTest, AttributeCopyInLocalFileMode) {
  EXPECT_EQ(Sweep(Page("<a href=\"b.html\">b</a><a name=n>n</a>", true)), "");
}

// The same for the external link registry, created by a page's first
// outside link.
TEST(AllocRegressionTest, ExternalRegistryCreation) {
  EXPECT_EQ(Sweep(Page("<a href=\"http://elsewhere.example.org/\">x</a>", false)), "");
}

// The form translators: a FORM whose translator could not be made fell
// back to the ignored translator and the fields after it failed with -4 for
// want of a form; an attribute value of a FORM or a field that cannot be
// copied reads as absent, so the validity check drops the tag (-23 in local
// file mode) or the FORM loses its ACTION (-11, or -4 for the fields).
TEST(AllocRegressionTest, FormTranslators) {
  EXPECT_EQ(Sweep(Page("<form action=\"/cgi\" method=post><input name=a value=1>"
                       "<select name=s><option>o</select><textarea name=t>x</textarea>"
                       "<input type=submit></form>",
                       false)),
            "");
  EXPECT_EQ(Sweep(Page("<form action=\"/cgi\" method=post><input name=a value=1>"
                       "<select name=s><option value=v>o</select>"
                       "<textarea name=t>x</textarea></form>",
                       true)),
            "");
}

}  // namespace

namespace {

// The base URL taken from a local page's file name: when its copy cannot
// be allocated the failure is not reported and the previous base stays, so
// the page's relative links resolve against the wrong folder; the site then
// fails later with an unrelated error (-15, a duplicate base name, when the
// second page is registered under two names).
TEST(AllocRegressionTest, BaseFromLocalFileName) {
  Site site = Page("<a href=\"b.html\">b</a>", true);
  site.maxCalls = 8;
  site.files["/site/b.html"] = {"text/html", "<a href=\"index.html\">back</a>"};
  EXPECT_EQ(Sweep(site), "");
}

}  // namespace

namespace {

// Like Sweep, but a run that finishes must give exactly the clean run's
// data block: for these pages no degraded result is defined, so a finished
// run that differs has lost content silently.
std::string StrictSweep(const Site& site) {
  KelpSetAllocFailAt(0);
  const Outcome clean = RunSite(site);
  const size_t allocations = KelpSetAllocFailAt(0);
  std::string wrong;
  for (size_t n = 1; n <= allocations; ++n) {
    KelpSetAllocFailAt(n);
    const Outcome out = RunSite(site);
    KelpSetAllocFailAt(0);
    if (out.code < 0 && out.code != kelpErrMemory) {
      wrong += " allocation " + std::to_string(n) + " gave " + std::to_string(out.code);
    } else if (out.code >= 0 && out.terminateCode == 0 && out.data != clean.data) {
      wrong += " allocation " + std::to_string(n) + " lost content";
    }
  }
  return wrong;
}

// Attribute values that the library copies on its own (ALIGN of blocks and
// headings, the BASE directory, an OPTION's VALUE when its translator is
// chosen): a failed copy read as an absent attribute, so the page was filed
// without the alignment, with links resolved against the wrong base, or
// with the option registered as one without a value.
TEST(AllocRegressionTest, AttributesReadOutsideTheTranslators) {
  EXPECT_EQ(StrictSweep(Page("<p align=center>x</p><h1 align=right>y</h1>"
                             "<div align=center>z</div>",
                             false)),
            "");
  EXPECT_EQ(StrictSweep(Page("<base href=\"http://a.example/b\">"
                             "<a href=\"c.html\">c</a>",
                             false)),
            "");
  EXPECT_EQ(StrictSweep(Page("<form action=x><select name=s>"
                             "<option value=v>o<option selected>p</select></form>",
                             false)),
            "");
}

}  // namespace
