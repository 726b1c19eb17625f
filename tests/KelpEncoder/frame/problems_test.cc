// The forgiving option end to end, as a host builds a local site: each
// problem that fails the strict build is tolerated and reported once with
// kelpCBCmdProblem; pages and tables are otherwise those of a strict build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "KelpEncoder/page_encoding.h"
#include "platform/gifconv/BitmapReader.h"

namespace {

using kelp::bitmap_test::ReadFixture;
using kelp::test::B;

// Prefix for pages that use images; its meta element and title are taken as the test gives them.
const std::string kDeclared =
    "<meta name=\"TernDadorizuzPlatform\" content=\"TRUE\"><title>T</title>";

// Casting to unsigned char keeps tolower defined for bytes above 0x7F, and file names are looked
// up in lower case.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Loads an image fixture as a resource body.
std::string Gif(const char* name) {
  const kelp::bitmap_test::Bytes b = ReadFixture(name);
  return std::string(b.begin(), b.end());
}

// One kelpCBCmdProblem report. The defaulted == lets whole vectors be compared, and operator<<
// prints them on failure.
struct Problem {
  std::string resource;
  KelpProblemEnum kind;
  uint32_t line;
  std::string target;
  std::string detail;
  bool operator==(const Problem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Problem& p) {
  return out << "{" << p.resource << ", " << p.kind << ", " << p.line << ", " << p.target << ", "
             << p.detail << "}";
}

// A site in a folder: files by lower-case name, with their content types.
struct Host {
  std::map<std::string, std::pair<std::string, std::string>> files;
  std::vector<Problem> problems;
};

// userData is the &host that Supply passes. FileExists looks up p1 in lower case and writes 0 or 1
// through p2. A Problem report copies the KelpProblemType in p1 together with the resource name,
// and p2 and p3 must be null.
unsigned long SiteHost(char* resource, void* userData, KelpCBCmdEnum command, void* p1,
                       void* p2, unsigned long* p3) {
  auto* host = static_cast<Host*>(userData);
  if (command == kelpCBCmdFileExists) {
    *static_cast<unsigned long*>(p2) =
        host->files.count(Lower(static_cast<char*>(p1))) != 0 ? 1 : 0;
  } else if (command == kelpCBCmdProblem) {
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(p3, nullptr);
    const auto* p = static_cast<const KelpProblemType*>(p1);
    host->problems.push_back({resource, p->kind, p->line, p->target, p->detail});
  }
  return 0;
}

class ProblemsTest : public ::testing::Test {
 protected:
  Host host;
  std::unique_ptr<KelpEncoder> e;
  char* next = nullptr;

  // Each build gets a fresh encoder. The problems are cleared because host outlives the encoders.
  void Make(bool forgiving) {
    e = std::make_unique<KelpEncoder>(SiteHost, 0, nullptr, 0);
    e->localFileMode = 1;
    e->forgivingMode = forgiving ? 1 : 0;
    host.problems.clear();
  }

  // The content type comes from the host's table, and .at throws if the encoder asks for a file
  // the site lacks. The name and bytes are copied so their data() buffers are writable.
  short Supply(const std::string& name, std::string bytes) {
    const std::string type = host.files.at(Lower(name)).first;
    std::string n = name;
    return e->KelpEncodeResource(n.data(), &host, const_cast<char*>(type.c_str()), nullptr, 0,
                                 bytes.data(), bytes.size(), &next);
  }
  short Supply(const std::string& name) { return Supply(name, host.files.at(Lower(name)).second); }

  // Encodes the site from c:/web/index.html; the first failure ends it.
  short Build() {
    short r = Supply("c:/web/index.html");
    while (r == 1) r = Supply(next);
    return r;
  }

  KelpTableHdrType* Table(unsigned char** data) {
    unsigned long length = 0, uncompressed = 0;
    KelpTableHdrType* table = nullptr;
    EXPECT_EQ(e->KelpTerminateEncoding(data, &length, &uncompressed, &table), 0);
    return table;
  }
};

// One page per case: what the strict build says, and in the forgiving one
// the record written instead and the problem reported.
TEST_F(ProblemsTest, PageProblemsAreToleratedAndReported) {
  struct Case {
    std::string body;
    short strict;
    std::string record;  // in the forgiving page
    std::vector<Problem> problems;
    std::string bitmap = "";  // the image resource's size, when one is filed
  };
  const std::string page = "c:/web/index.html";
  const std::string gif = "c:/web/a.gif";
  // Each case gives the strict code, a record that must appear in the forgiving page, and the
  // expected problems. Scaling keeps the image's shape: the 10 x 4 a.gif at height 100 becomes
  // 250x100 and is fitted to 153 wide with height 61 (61.2 truncated). The 200 x 10 w.gif becomes
  // 153x7 (7.65 truncated).
  const Case cases[] = {
      {"<a id=x>t</a>", kelpErrBadHtmlTag, B("\0t\x01\x71"),
       {{page, kelpProblemTagDropped, 1, "A", ""}}},
      {"a\n<a href=\"\">b</a>", kelpErrBadHtmlTag, B("\0a b\x01\x71"),
       {{page, kelpProblemTagDropped, 2, "A", ""}}},
      {"<a href=missing.pdf>x</a>", kelpErrAnchorTag,
       B("\x01\x11\x00\x20" "c:/web/missing.pdf\0x"),
       {{page, kelpProblemLinkAsText, 1, "c:/web/missing.pdf", ""}}},
      {"<a href=\"../out.htm#p\">x</a>", kelpErrAnchorTag,
       B("\x01\x11\x00\x28" "c:/out.htm#p\0x"),
       {{page, kelpProblemLinkAsText, 1, "c:/out.htm", ""}}},
      {"<a href=\"javascript:void(0)\">x</a>", kelpErrAnchorTag,
       B("\x01\x11\x00\x20javascript:void(0)\0x"),
       {{page, kelpProblemLinkAsText, 1, "javascript:void(0)", ""}}},
      {"<a href=\"http://x.org/\">x</a>", 0, B("\x01\x11\x00\x20http://x.org/\0x"),
       {}},
      {kDeclared + "<img src=no.gif alt=N>", kelpErrImageNotFound, B("\x01\x34\x40N\0"),
       {{page, kelpProblemImageMissing, 1, "c:/web/no.gif", ""}}},
      {kDeclared + "<img src=no.gif width=306 alt=N>", 0, B("\x01\x34\x40N\0"),
       {{page, kelpProblemImageMissing, 1, "c:/web/no.gif", ""}}},
      {kDeclared + "<img src=a.gif width=153 height=50>", 0, B("\x01\x34\x80\x00\x01"),
       {}, "153x50"},
      {kDeclared + "<img src=a.gif width=306 height=100>", 0,
       B("\x01\x34\x80\x00\x01"),
       {{page, kelpProblemImageScaled, 1, gif, "306x100 to 153x50"}}, "153x50"},
      {kDeclared + "\n<img src=a.gif width=306>", 0, B("\x01\x34\x80\x00\x01"),
       {{page, kelpProblemImageScaled, 2, gif, "306x? to 153x?"}}, "153x61"},
      {kDeclared + "<img src=a.gif width=153 height=65535 alt=T>", kelpErrResourceTooBig,
       B("\x01\x34\x40T\0"),
       {{page, kelpProblemImageTooLarge, 1, gif, "153x65535 to 153x65535"}}},
      {kDeclared + "<img src=a.gif height=100>", 0, B("\x01\x34\x80\x00\x01"),
       {{gif, kelpProblemImageScaled, 0, gif, "250x100 to 153x61"}}, "153x61"},
      {kDeclared + "<img src=a.gif height=2000>", 0,
       B("\x01\x34\x80\x00\x01"),
       {{gif, kelpProblemImageScaled, 0, gif, "5000x2000 to 153x61"}}, "153x61"},
      {kDeclared + "<img src=w.gif>", kelpErrImageTooLarge, B("\x01\x34\x80\x00\x01"),
       {{"c:/web/w.gif", kelpProblemImageScaled, 0, "c:/web/w.gif", "200x10 to 153x7"}},
       "153x7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The site is rebuilt for each case, so only index.html changes.
    host.files = {{"c:/web/index.html", {"text/html", c.body}},
                  {"c:/web/a.gif", {"image/gif", Gif("two_colour.gif")}},  // 10 x 4
                  {"c:/web/w.gif", {"image/gif", Gif("wide.gif")}}};       // 200 x 10
    Make(false);
    EXPECT_EQ(Build(), c.strict);
    // The strict build fails or passes without reporting any problem.
    EXPECT_TRUE(host.problems.empty());

    Make(true);
    // In forgiving mode every case builds, and the error text is printed if one does not.
    ASSERT_EQ(Build(), 0) << e->KelpGetErrorStr(0);
    EXPECT_EQ(host.problems, c.problems);
    unsigned char* data = nullptr;
    KelpTableHdrType* table = Table(&data);
    ASSERT_NE(table, nullptr);
    const std::string block(reinterpret_cast<char*>(data), table->dataLength);
    // The record is searched for only within the page's own stored bytes.
    const std::string stored = block.substr(0, table->entries[0].storedSize);
    EXPECT_NE(stored.find(c.record), std::string::npos);
    // A second entry exists only when the image was actually filed.
    ASSERT_EQ(table->entryCount, c.bitmap.empty() ? 1u : 2u);
    if (c.bitmap.empty()) continue;
    const auto* bitmap = reinterpret_cast<const unsigned char*>(data) + table->entries[1].dataOffset;
    const kelp::bitmap_test::Header h = kelp::bitmap_test::BigEndianHeader(bitmap);
    // The filed bitmap's header gives the size it was scaled to.
    EXPECT_EQ(std::to_string(h.width) + "x" + std::to_string(h.height), c.bitmap);
  }
}

// Resources whose base names clash are all filed; the table names each
// after the first of its kind distinctly, and the host hears of each.
TEST_F(ProblemsTest, ClashingBaseNamesGetDistinctTableNames) {
  const std::string gif = Gif("two_colour.gif");
  host.files = {
      {"c:/web/index.html",
       {"text/html", kDeclared +
                         "<a href=FAQ.html>1</a><a href=sub/faq.html>2</a><a href=faq~3.html>3</a>"
                         "<a href=faq.txt>4</a><img src=big.gif><img src=big.jpg>"
                         "<img src=a.gif width=10><img src=a.gif width=20>"}},
      {"c:/web/faq.html", {"text/html", "upper"}},
      {"c:/web/sub/faq.html", {"text/html", "lower"}},
      {"c:/web/faq~3.html", {"text/html", "three"}},
      {"c:/web/faq.txt", {"text/plain", "text"}},
      {"c:/web/big.gif", {"image/gif", gif}},
      {"c:/web/big.jpg", {"image/gif", gif}},
      {"c:/web/a.gif", {"image/gif", gif}},
  };
  Make(false);
  // Strictly, the first clash of base names ends the build.
  EXPECT_EQ(Build(), kelpErrDuplicateBaseName);

  Make(true);
  ASSERT_EQ(Build(), 0) << e->KelpGetErrorStr(0);
  EXPECT_TRUE(host.problems.empty());  // told when the table is made
  unsigned char* data = nullptr;
  KelpTableHdrType* table = Table(&data);
  ASSERT_NE(table, nullptr);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < table->entryCount; ++i) names.push_back(table->entries[i].baseName);
  // Clashes are found by stem, ignoring case and extension. FAQ.html keeps its name and
  // sub/faq.html becomes faq~2. The file already named faq~3.html keeps that name, so faq.txt
  // takes faq~4. The two sizes of a.gif are two records.
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", "FAQ.html", "faq~2.html", "faq~3.html",
                                             "faq~4.txt", "big.gif", "big~2.jpg", "a.gif",
                                             "a~2.gif"}));
  // Only the renamed resources are reported; faq~3.html, which kept its own name, is not.
  EXPECT_EQ(host.problems,
            (std::vector<Problem>{
                {"c:/web/sub/faq.html", kelpProblemNameRenamed, 0, "c:/web/sub/faq.html",
                 "faq~2.html"},
                {"c:/web/faq.txt", kelpProblemNameRenamed, 0, "c:/web/faq.txt", "faq~4.txt"},
                {"c:/web/big.jpg", kelpProblemNameRenamed, 0, "c:/web/big.jpg", "big~2.jpg"},
                {"c:/web/a.gif", kelpProblemNameRenamed, 0, "c:/web/a.gif", "a~2.gif"},
            }));
  // Each record holds its own resource: the two sizes of a.gif.
  const auto width = [&](int i) {
    return kelp::bitmap_test::BigEndianHeader(data + table->entries[i].dataOffset).width;
  };
  // Records 7 and 8 hold a.gif at widths 10 and 20.
  EXPECT_EQ(width(7), 10);
  EXPECT_EQ(width(8), 20);
  const std::string block(reinterpret_cast<char*>(data), table->dataLength);
  // Entry 2 holds sub/faq.html's page, "lower", not the top folder's.
  EXPECT_EQ(block.substr(table->entries[2].dataOffset, table->entries[2].storedSize),
            B("\0lower\x01\x71"));
}

// A page too big for its record fails when it is filed, naming it, and can
// be supplied again; strictly it is found only when the table is made.
TEST_F(ProblemsTest, PageTooBigForItsRecordFailsWhenFiled) {
  // The body alone fills the limit, so the title byte and end record push the page past it.
  const std::string big = std::string(kKelpMaxResourceSize, 'x');
  host.files = {{"c:/web/index.html", {"text/html", big}}};
  Make(false);
  // Strictly, filing succeeds and the size is refused only at termination.
  EXPECT_EQ(Build(), 0);
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  EXPECT_EQ(e->KelpTerminateEncoding(&data, &length, &uncompressed, &table),
            kelpErrResourceTooBig);

  Make(true);
  EXPECT_EQ(Build(), kelpErrResourceTooBig);
  EXPECT_STREQ(e->KelpGetErrorStr(0),
               "File: c:/web/index.html Line # 1\nResource is too big to fit in KLB file.");
  // Near miss: the largest page that fits (its title byte and end record
  // around the text).
  EXPECT_EQ(Supply("c:/web/index.html", std::string(kKelpMaxResourceSize - 3, 'x')), 0);
  // Three bytes less fits exactly: the stored size equals kKelpMaxResourceSize.
  table = Table(&data);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->entryCount, 1u);
  EXPECT_EQ(table->entries[0].storedSize, kKelpMaxResourceSize);
  EXPECT_TRUE(host.problems.empty());
}

}  // namespace
