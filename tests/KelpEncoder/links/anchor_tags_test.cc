/*
 * Tests the A tag as a link (CLinkTag) and as a named anchor (CAnchorTag), and the BASE tag
 * (CBaseTag). Make builds an encoder per test, with the page base, a zeroed source buffer whose
 * cursor sits 37 bytes in, and a RecordingHost callback that logs every call. Link, Anchor and
 * Base run PackData on attribute text, and the tests compare output byte by byte. External reads
 * registered external URLs back by index. The allocation tests use KelpSetAllocFailAt to fail the
 * nth allocation and check that no partial record is written.
 */
#include "links/AnchorTags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"
#include "state/CKelpStateStack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records every callback and answers command 0 from a set of known files.
struct HostRecorder {
  struct Call {
    std::string resource;
    void* userData;
    KelpCBCmdEnum command;
    std::string target;
    // The value *p2 held when the call came in; the local-file test expects the encoder to pass 0.
    unsigned long flagOnEntry;
    // The value *p3 held on the call; the local-file test expects 4.
    unsigned long size;
  };
  std::vector<Call> calls;
  std::set<std::string> files;
  unsigned long result = 0;
};
HostRecorder* gHost = nullptr;

// Every call is recorded whatever its command, and p2 and p3 are read without a null check, so
// each call is expected to pass both. A null resource is logged as <null>.
unsigned long RecordingHost(char* resource, void* userData, KelpCBCmdEnum command, void* p1,
                            void* p2, unsigned long* p3) {
  auto* flag = static_cast<unsigned long*>(p2);
  gHost->calls.push_back({resource != nullptr ? resource : "<null>", userData, command,
                          static_cast<char*>(p1), *flag, *p3});
  // Sets the flag for any command whose p1 names a known file, not only file-exists.
  if (gHost->files.count(static_cast<char*>(p1)) != 0) *flag = 1;
  return gHost->result;
}

// Bytes of a text, its terminating zero included.
Bytes Z(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class AnchorTagsTest : public ::testing::Test {
 protected:
  HostRecorder host;
  int userData = 0;
  KelpEncoder* e = nullptr;

  void SetUp() override {
    gHost = &host;
    Make(0);
  }
  void TearDown() override {
    delete e;
    gHost = nullptr;
  }

  // A fresh encoder on page `page` (base set from it as the page passes do)
  // with an empty output buffer and the parse cursor 37 bytes into the page.
  void Make(unsigned char allLinksRemote, const char* page = "http://server/d/a.htm",
            bool localFileMode = false, bool withCallback = true) {
    delete e;
    // The last constructor argument is allLinksRemote; the second, 0, matches the ignoreImages
    // argument the image tests pass.
    e = new KelpEncoder(withCallback ? RecordingHost : nullptr, 0, nullptr, allLinksRemote);
    e->localFileMode = localFileMode ? 1 : 0;
    std::string name = page;
    if (localFileMode) {
      // In local mode this rewrites name in place, which LocalFileTheHostHasIsInternal shows by
      // finding C:\Web\a.htm stored as c:/web/a.htm.
      e->SetBaseUrlFromFilename(name.data());
    } else {
      e->SetBaseUrl(name.data());
    }
    e->currentResourceName = KelpStrDup(name.c_str());
    e->currentUserData = &userData;
    e->sourceBuffer = static_cast<char*>(KelpCalloc(64, 1));
    e->sourceLength = 64;
    // Where the cursor sits changes the last two bytes of an external link record, as
    // ExternalIndicesCountUpWithoutDuplicateCheck shows by moving it 9 bytes.
    e->parseCursor = e->sourceBuffer + 37;
    e->stateStack->InitStateStack(kelpStateBody);
    e->output.buffer = static_cast<uint8_t*>(KelpMalloc(16));
    e->output.capacity = 16;
    e->output.length = 0;
  }

  Bytes Output() const { return {e->outputBuffer(), e->outputBuffer() + e->outputLength()}; }

  // Link() on a fresh encoder whose failAt-th allocation fails; the output
  // has room for the whole record, so only the link's own allocations can
  // fail. *made is the number of allocations the call made.
  short LinkFailingAt(const std::string& attrs, size_t failAt, size_t* made) {
    Make(0);
    // The buffer is swapped for 4096 bytes before the failure point is set, so these allocations
    // are not counted.
    KelpFree(e->outputBuffer());
    e->output.buffer = static_cast<uint8_t*>(KelpMalloc(4096));
    e->output.capacity = 4096;
    KelpSetAllocFailAt(failAt);
    const short result = Link(attrs);
    *made = KelpSetAllocFailAt(0);
    return result;
  }

  short Link(const std::string& attrs) {
    CLinkTag tag(A, kelpTagLink, e);
    std::string text = attrs;
    char* cursor = text.data();
    return tag.PackData(cursor);
  }
  short Anchor(const std::string& attrs) {
    CAnchorTag tag(A, kelpTagAnchor, e);
    std::string text = attrs;
    char* cursor = text.data();
    return tag.PackData(cursor);
  }
  short Base(const std::string& attrs) {
    CBaseTag tag(BASE, kelpTagBase, e);
    std::string text = attrs;
    char* cursor = text.data();
    return tag.PackData(cursor);
  }
  std::string External(short index) {
    unsigned long hash = 0;
    char* url = e->KelpGetUrlName(index, &hash);
    return url != nullptr ? url : "<none>";
  }
};

TEST_F(AnchorTagsTest, FragmentOnlyIsASelfLink) {
  Make(0, "C:/web/a.htm");
  // A fragment-only HREF is a self link: the record carries the fragment text and registers
  // nothing in either list.
  EXPECT_EQ(Link(" HREF=\"#top\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x48}, Z("top")}));
  EXPECT_EQ(e->externalList, nullptr);  // nothing registered
  EXPECT_EQ(e->internalList, nullptr);
}

TEST_F(AnchorTagsTest, ExternalLinkWithFragmentAndTitle) {
  EXPECT_EQ(Link(" HREF=\"b.htm#s2\" TITLE=\"Next\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x0A, 0x00, 0x00, 0x43, 0x91}, Z("Next")}));
  EXPECT_EQ(External(0), "http://server/d/b.htm#s2");
}

TEST_F(AnchorTagsTest, AllLinksRemoteWritesTheTargetAsText) {
  Make(1);
  // With allLinksRemote, the resolved URL is written as text instead of registered, so the
  // external list stays empty.
  EXPECT_EQ(Link(" HREF=\"b.htm#s2\" TITLE=\"Next\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x2A}, Z("http://server/d/b.htm#s2"), Z("Next")}));
  EXPECT_EQ(e->externalList, nullptr);

  Make(1);
  EXPECT_EQ(Link(" HREF=\"b.htm#\""), 1);  // an empty fragment still counts
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x28}, Z("http://server/d/b.htm#")}));

  Make(1);
  // A file URL with a drive resolves to the bare drive path, which is no
  // longer a "file:" target.
  EXPECT_EQ(Link(" HREF=\"FILE:///c:/x.htm\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x20}, Z("c:/x.htm")}));
}

TEST_F(AnchorTagsTest, DeviceSchemesAreTextInEveryMode) {
  struct Mode {
    unsigned char remote;
    bool local;
  };
  for (Mode mode : {Mode{0, false}, Mode{1, false}, Mode{0, true}}) {
    // The trace number shows the mode: 0 for the first, 10 for remote, 1 for local.
    SCOPED_TRACE(int(mode.remote) * 10 + int(mode.local));
    Make(mode.remote, mode.local ? "C:\\Web\\a.htm" : "http://server/d/a.htm", mode.local);
    EXPECT_EQ(Link(" HREF=\"mailto:someone\""), 1);
    EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x01, 0x20}, Z("mailto:someone")}));
  }
  // Device schemes never reach the host, even in local mode.
  EXPECT_TRUE(host.calls.empty());
  for (const char* target : {"tern:x", "TERNCALL:y", "file:///d/z.htm"}) {
    Make(0);
    EXPECT_EQ(Link(std::string(" HREF=") + target), 1);
    EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x01, 0x20}, Z(target)})) << target;
  }
}

TEST_F(AnchorTagsTest, LocalFileTheHostHasIsInternal) {
  Make(0, "C:\\Web\\a.htm", true);
  ASSERT_EQ(std::string(e->currentResourceName), "c:/web/a.htm");
  host.files = {"c:/web/b.htm"};
  std::string page = e->currentResourceName;
  // The page takes entry 0, so the linked file gets entry 1, as the record's index bytes show.
  ASSERT_EQ(e->AddToInternalList(page.data(), 0, 0, 0, 0), 0);  // the page itself

  EXPECT_EQ(Link(" HREF=b.htm"), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x11, 0x01, 0x04, 0x00, 0x01}));
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].resource, "c:/web/a.htm");
  EXPECT_EQ(host.calls[0].userData, &userData);
  EXPECT_EQ(host.calls[0].command, kelpCBCmdFileExists);
  // The host is asked with the page's resource and user data, and with the resolved, lower-cased
  // target.
  EXPECT_EQ(host.calls[0].target, "c:/web/b.htm");
  EXPECT_EQ(host.calls[0].flagOnEntry, 0u);
  EXPECT_EQ(host.calls[0].size, 4u);
  // Entry 0 is still unencoded, and b.htm is queued as entry 1 for a later pass.
  EXPECT_EQ(e->internalList->FirstUnencoded(), 0);
  EXPECT_STREQ(e->internalList->GetEntry(1)->url, "c:/web/b.htm");  // queued

  e->output.length = 0;
  EXPECT_EQ(Link(" href=\"b.htm#sec\""), 1);  // same record, with a fragment
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x01, 0x0C, 0x00, 0x01}, Z("sec")}));
  // The fragment link reuses b.htm's entry, so the count stays at 2.
  EXPECT_EQ(e->internalList->count, 2);
}

TEST_F(AnchorTagsTest, LocalFileTheHostLacks) {
  Make(0, "C:\\Web\\a.htm", true);
  // A local file the host lacks fails with kelpErrAnchorTag and writes nothing. http and https
  // targets are written as text, but ftp fails.
  EXPECT_EQ(Link(" HREF=missing.htm TITLE=t"), kelpErrAnchorTag);
  EXPECT_EQ(Output(), Bytes{});
  EXPECT_EQ(host.calls.at(0).target, "c:/web/missing.htm");

  EXPECT_EQ(Link(" HREF=http://server/x"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x20}, Z("http://server/x")}));

  e->output.length = 0;
  EXPECT_EQ(Link(" HREF=https://server/x"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x30}, Z("https://server/x")}));

  e->output.length = 0;
  EXPECT_EQ(Link(" HREF=ftp://server/x"), kelpErrAnchorTag);
  EXPECT_EQ(Output(), Bytes{});
  EXPECT_EQ(e->internalList, nullptr);
}

TEST_F(AnchorTagsTest, HostFailures) {
  Make(0, "C:\\Web\\a.htm", true, /*withCallback=*/false);
  // Without a callback, or when the host returns nonzero, the tag fails with kelpErrInternalApp
  // before anything is written or registered.
  EXPECT_EQ(Link(" HREF=b.htm"), kelpErrInternalApp);
  EXPECT_EQ(Output(), Bytes{});

  Make(0, "C:\\Web\\a.htm", true);
  host.files = {"c:/web/b.htm"};
  host.result = 1;
  EXPECT_EQ(Link(" HREF=b.htm"), kelpErrInternalApp);
  EXPECT_EQ(Output(), Bytes{});
  EXPECT_EQ(e->internalList, nullptr);
}

TEST_F(AnchorTagsTest, RegistrationErrorsEndTheTag) {
  Make(0, "C:\\Web\\a.htm", true);
  std::string page = e->currentResourceName;
  ASSERT_EQ(e->AddToInternalList(page.data(), 0, 0, 0, 0), 0);
  host.files = {"c:/other/a.htm"};
  // ../other/a.htm resolves to c:/other/a.htm, whose base name a.htm clashes with the registered
  // page.
  EXPECT_EQ(Link(" HREF=../other/a.htm"), kelpErrDuplicateBaseName);
  EXPECT_EQ(Output(), Bytes{});
}

TEST_F(AnchorTagsTest, SelfLinksInAnyCaseOrSlashes) {
  Make(0, "C:/web/a.htm");
  // The self-link check ignores case and slash direction: C:\WEB\A.HTM is c:/web/a.htm.
  EXPECT_EQ(Link(" HREF=\"C:\\WEB\\A.HTM\""), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x11, 0x00, 0x40}));

  Make(0, "https://secure/p.htm");
  // A relative link to the page itself on an https page is also a self link, and nothing is
  // registered.
  EXPECT_EQ(Link(" HREF=p.htm#x"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x58}, Z("x")}));
  EXPECT_EQ(e->externalList, nullptr);
}

TEST_F(AnchorTagsTest, HttpsFlag) {
  EXPECT_EQ(Link(" HREF=\"https://secure/x\""), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x11, 0x00, 0x10, 0x00, 0x00, 0xD4, 0x72}));
}

TEST_F(AnchorTagsTest, AttributeFlags) {
  // BUTTON, FAKEREMOTE and TERNBINARY are valueless flags that change only the record's flag
  // bytes.
  EXPECT_EQ(Link(" HREF=x.htm BUTTON FAKEREMOTE TERNBINARY"), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x11, 0x02, 0x81, 0x00, 0x00, 0x41, 0x53}));

  e->output.length = 0;
  // The second record has index 1 because b.htm was already registered once; a bare TITLE is
  // skipped and the last valued TITLE wins.
  EXPECT_EQ(Link(" title=One HREF=x.htm TITLE TITLE=\"Two\""), 1);  // the last value wins
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x02, 0x00, 0x01, 0x41, 0x53}, Z("Two")}));
}

TEST_F(AnchorTagsTest, OnlyTheFirstHrefCounts) {
  // Only the first HREF is used, later ones are ignored even with a value, and one external entry
  // results.
  EXPECT_EQ(Link(" HREF=b.htm HREF=\"x.htm#f\" HREF"), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x11, 0x00, 0x00, 0x00, 0x00, 0xA8, 0x99}));
  EXPECT_EQ(e->externalList->count, 1);
  EXPECT_EQ(External(0), "http://server/d/b.htm");

  char valueless[] = " HREF HREF=b.htm";
  char valued[] = " NAME=n HREF=b.htm HREF";
  CLinkTag tag(A, kelpTagLink, e);
  // CheckValidity looks only at the first HREF: valueless fails even though a valued one follows,
  // while a later bare HREF does not spoil a valued first one.
  EXPECT_EQ(tag.CheckValidity(valueless), 0);
  EXPECT_EQ(tag.CheckValidity(valued), 1);
  e->output.length = 0;
  // PackData returns 0 and writes nothing when the first HREF has no value.
  EXPECT_EQ(Link(" HREF HREF=b.htm"), 0);
  EXPECT_EQ(Output(), Bytes{});
}

TEST_F(AnchorTagsTest, ExternalIndicesCountUpWithoutDuplicateCheck) {
  EXPECT_EQ(Link(" HREF=b.htm"), 1);
  e->parseCursor += 9;
  EXPECT_EQ(Link(" HREF=b.htm"), 1);
  const Bytes out = Output();
  // Two 8-byte records: bytes 4 and 5 hold indices 0 and 1 for the same URL, and the cursor moved
  // 9 bytes changes the last two bytes.
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(Bytes(out.begin() + 4, out.begin() + 6), (Bytes{0x00, 0x00}));
  EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 14), (Bytes{0x00, 0x01}));
  EXPECT_NE(Bytes(out.begin() + 6, out.begin() + 8), Bytes(out.begin() + 14, out.begin() + 16));
}

TEST_F(AnchorTagsTest, ValidityAndStates) {
  CLinkTag link(A, kelpTagLink, e);
  CAnchorTag anchor(A, kelpTagAnchor, e);
  char hrefValue[] = " href=\"x\"";
  char hrefEmpty[] = " HREF";
  char name[] = " Name=s2";
  char nameEmpty[] = " NAME";
  char nameQuotedEmpty[] = " NAME=\"\" NAME=x";
  EXPECT_EQ(link.CheckValidity(hrefValue), 1);
  EXPECT_EQ(link.CheckValidity(hrefEmpty), 0);
  EXPECT_EQ(anchor.CheckValidity(name), 1);
  EXPECT_EQ(anchor.CheckValidity(nameEmpty), 0);
  // An empty quoted NAME followed by NAME=x still passes, and CheckValidity leaves the text
  // unchanged.
  EXPECT_EQ(anchor.CheckValidity(nameQuotedEmpty), 1);
  EXPECT_STREQ(name, " Name=s2");  // not consumed
  EXPECT_EQ(link.GetFirstKelpState(hrefValue), kelpStateLink);
  EXPECT_EQ(anchor.GetFirstKelpState(name), kelpStateAnchorName);
  CBaseTag base(BASE, kelpTagBase, e);
  EXPECT_EQ(base.GetFirstKelpState(hrefValue), kelpStateEmptyElement);
  EXPECT_EQ(base.CheckValidity(hrefValue), 1);
}

TEST_F(AnchorTagsTest, NamedAnchors) {
  EXPECT_EQ(Anchor(" NAME=\"s2\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x00}, Z("s2")}));
  e->output.length = 0;
  EXPECT_EQ(Anchor(" NAME=\"x\" NAME=\"y\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x00}, Z("y")}));
  e->output.length = 0;
  // A later NAME with no value keeps the last valued one; a lone valueless NAME returns 0 and
  // writes nothing.
  EXPECT_EQ(Anchor(" NAME=x NAME"), 1);  // a NAME without value keeps the last
  EXPECT_EQ(Output(), Cat({{0x01, 0x00}, Z("x")}));
  e->output.length = 0;
  EXPECT_EQ(Anchor(" NAME"), 0);
  EXPECT_EQ(Output(), Bytes{});
}

TEST_F(AnchorTagsTest, BaseNamesADirectory) {
  // BASE writes nothing but resets server and path, and later relative links resolve against the
  // new base.
  EXPECT_EQ(Base(" HREF=\"http://server/other\""), 1);
  EXPECT_EQ(Output(), Bytes{});
  EXPECT_STREQ(e->baseServer(), "http://server");
  EXPECT_STREQ(e->basePath(), "/other/");
  EXPECT_EQ(Link(" HREF=a.htm"), 1);
  EXPECT_EQ(External(0), "http://server/other/a.htm");

  EXPECT_EQ(Base(" HREF=page.htm"), 1);
  // The whole value is taken as a directory, so page.htm becomes a path segment with a trailing
  // slash.
  EXPECT_STREQ(e->basePath(), "/other/page.htm/");
  // ../x/ resolves against the current base, /other/page.htm/, giving /other/x/.
  EXPECT_EQ(Base(" HREF=\"../x/\""), 1);
  EXPECT_STREQ(e->basePath(), "/other/x/");
  EXPECT_EQ(Base(" HREF TARGET=_top"), 1);  // no value: unchanged
  EXPECT_STREQ(e->basePath(), "/other/x/");
}

TEST_F(AnchorTagsTest, AllocationFailuresWriteNothing) {
  const char* attrs = " HREF=\"b.htm#s2\" TITLE=\"Next\"";
  const Bytes complete = Cat({{0x01, 0x11, 0x00, 0x0A, 0x00, 0x00, 0x43, 0x91}, Z("Next")});
  // failAt climbs until a run makes fewer allocations than failAt, which is the first run where
  // nothing failed.
  for (size_t failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    size_t made = 0;
    const short result = LinkFailingAt(attrs, failAt, &made);
    if (made < failAt) {  // no allocation failed: the whole record
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Output(), complete);
      break;
    }
    // A failure inside the attribute scanner loses that attribute (a
    // valueless HREF writes nothing, a lost TITLE is just not written); a
    // list left without its record array reports kelpErrInternalEncoder;
    // every other failure is kelpErrMemory. Nothing is written on error.
    if (result == 1) continue;
    // 0 is accepted for a lost HREF; any non-success must leave the output empty.
    EXPECT_TRUE(result == kelpErrMemory || result == kelpErrInternalEncoder || result == 0)
        << result;
    EXPECT_EQ(Output(), Bytes{});
  }
}

TEST_F(AnchorTagsTest, LongTextsBeyondTheStackBuffers) {
  // Targets, titles, names and bases longer than the translators' stack
  // buffers take the heap path with the same results.
  const std::string dir(700, 'd');
  const std::string title(900, 't');
  EXPECT_EQ(Link(" HREF=\"" + dir + "/b.htm#" + dir + "\" TITLE=\"" + title + "\""), 1);
  EXPECT_EQ(External(0), "http://server/d/" + dir + "/b.htm#" + dir);
  const Bytes out = Output();
  // Eight record bytes, then the 900-character title and its zero.
  ASSERT_EQ(out.size(), 8 + title.size() + 1);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x01, 0x11, 0x00, 0x0A}));
  EXPECT_EQ(Bytes(out.begin() + 8, out.end()), Z(title));

  Make(1);
  EXPECT_EQ(Link(" HREF=\"" + dir + "#x\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x28}, Z("http://server/d/" + dir + "#x")}));

  Make(0);
  EXPECT_EQ(Anchor(" NAME=\"" + title + "\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x00}, Z(title)}));

  EXPECT_EQ(Base(" HREF=\"http://server/" + dir + "\""), 1);
  EXPECT_EQ(std::string(e->basePath()), "/" + dir + "/");

  // A long page name serves fragment-only links the same way.
  Make(0, ("http://server/" + dir + ".htm").c_str());
  EXPECT_EQ(Link(" HREF=#top"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x48}, Z("top")}));
}

TEST_F(AnchorTagsTest, LongTextAllocationFailuresWriteNothing) {
  const std::string dir(700, 'd');
  const std::string attrs = " HREF=\"" + dir + "#f\" TITLE=\"" + dir + "\"";
  for (size_t failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    size_t made = 0;
    const short result = LinkFailingAt(attrs, failAt, &made);
    if (made < failAt) {
      EXPECT_EQ(result, 1);
      break;
    }
    // With long texts, every allocation failure ends in kelpErrMemory and writes nothing.
    EXPECT_EQ(result, kelpErrMemory);
    EXPECT_EQ(Output(), Bytes{});
  }
  Make(0);
  KelpSetAllocFailAt(1);  // the anchor name's copy
  EXPECT_EQ(Anchor(" NAME=\"" + dir + "\""), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(Output(), Bytes{});
  Make(0);
  KelpSetAllocFailAt(1);
  EXPECT_EQ(Base(" HREF=\"http://server/" + dir + "\""), kelpErrMemory);
  KelpSetAllocFailAt(0);
  // A failed BASE sets allocationFailed and keeps the previous path /d/ intact.
  EXPECT_EQ(e->allocationFailed, 1);
  EXPECT_STREQ(e->basePath(), "/d/");  // the old base stays whole
}

TEST_F(AnchorTagsTest, PackingAfterTheValidityCheck) {
  // As the dispatcher does: validity, then packing, on the same text.
  char text[] = " TITLE=t HREF=\"b.htm#s2\" BUTTON";
  CLinkTag tag(A, kelpTagLink, e);
  ASSERT_EQ(tag.CheckValidity(text), 1);
  char* cursor = text;
  EXPECT_EQ(tag.PackData(cursor), 1);
  // PackData after CheckValidity also leaves the caller's cursor at the start of the text.
  EXPECT_EQ(cursor, text);
  const Bytes checked = Output();

  EXPECT_EQ(checked, Cat({{0x01, 0x11, 0x00, 0x0B, 0x00, 0x00, 0x43, 0x91}, Z("t")}));
  e->output.length = 0;
  // A fresh tag registers b.htm#s2 a second time, and with no duplicate check it gets index 1
  // instead of 0.
  EXPECT_EQ(Link(" TITLE=t HREF=\"b.htm#s2\" BUTTON"), 1);  // no validity check first
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x0B, 0x00, 0x01, 0x43, 0x91}, Z("t")}));

  // Packing another text than the one checked reads that text.
  char other[] = " HREF=mailto:x";
  e->output.length = 0;
  CLinkTag second(A, kelpTagLink, e);
  char valueless[] = " HREF";
  ASSERT_EQ(second.CheckValidity(valueless), 0);
  cursor = other;
  // The tag packs the text it is given: other has a valid HREF, although the text checked before
  // did not.
  EXPECT_EQ(second.PackData(cursor), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x01, 0x20}, Z("mailto:x")}));
}

}  // namespace

// A link to the page itself spelled in the other case is a self link, for
// every letter: on zoo.html, ZOO.html#top is this page.
TEST_F(AnchorTagsTest, SelfLinksInTheOtherCaseForEveryLetter) {
  for (char upper = 'A'; upper <= 'Z'; ++upper) {
    const char lower = static_cast<char>(upper - 'A' + 'a');
    // The page name starts with the lower-case letter, and the link spells the whole name in upper
    // case.
    const std::string page = std::string("http://server/d/") + lower + "oo.html";
    Make(0, page.c_str());
    EXPECT_EQ(Link(std::string(" HREF=") + upper + "OO.HTML#top"), 1);
    EXPECT_EQ(Output(), Cat({{0x01, 0x11, 0x00, 0x48}, Z("top")}))
        << upper << "OO.HTML#top on " << page << " is not a self link";
  }
}
