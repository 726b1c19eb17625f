/*
 * Checks the META translator, which reads the NAME, CONTENT and HTTP-EQUIV values. Depending on
 * them it writes a history-text record, calls the host through the encoder's callback, sets a
 * field of the encoder, or does nothing. Tests install a recorder with UseRecorder to capture each
 * host call and to choose the host's answer; a nonzero answer makes the translator return
 * kelpErrInternalApp. The last tests fail each allocation in turn and check that META either
 * reports kelpErrMemory or only loses attributes, and that a failed copy of a value never reaches
 * the host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "links/LinkLists.h"
#include "tags/HeadTags.h"
#include "tags_helpers.h"

namespace {

using MetaTagTest = TagTest;

TEST_F(MetaTagTest, HistoryListText) {
  EXPECT_EQ(Run(META, " NAME=HISTORYLISTTEXT CONTENT=Home"),
            (Bytes{0x01, 24, 'H', 'o', 'm', 'e', 0}));
  EXPECT_EQ(lastResult, 1);
  ClearOutput();
  // NAME alone still writes the record, with an empty text.
  EXPECT_EQ(Run(META, " name=historylisttext"), (Bytes{0x01, 24, 0}));
  ClearOutput();
  // The last NAME and the last CONTENT count; bare attributes are skipped.
  EXPECT_EQ(Run(META, " name=x content=a name=HistoryListText content=\"b c\" "
                      "content"),
            (Bytes{0x01, 24, 'b', ' ', 'c', 0}));
}

TEST_F(MetaTagTest, HttpEquivGoesToTheHost) {
  UseRecorder();
  EXPECT_EQ(Run(META, " HTTP-EQUIV=refresh CONTENT=5"), Bytes{});
  EXPECT_EQ(lastResult, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].command, kelpCBCmdHttpEquiv);
  // The host's text is the HTTP-EQUIV value, a line feed, then the CONTENT value.
  EXPECT_EQ(recorder.calls[0].text, "refresh\n5");
  EXPECT_EQ(recorder.calls[0].resourceName, "page.html");

  // Without CONTENT the text ends with the line feed; NAME is not looked at.
  EXPECT_EQ(Run(META, " name=HISTORYLISTTEXT http-equiv=Expires"), Bytes{});
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].text, "Expires\n");

  // The recorder's answer is what the host returns, and a nonzero value here (7) turns into
  // kelpErrInternalApp.
  recorder.answer = 7;
  EXPECT_EQ(Run(META, " http-equiv=a content=b"), Bytes{});
  EXPECT_EQ(lastResult, kelpErrInternalApp);
}

TEST_F(MetaTagTest, HttpEquivWithoutCallbackDoesNothing) {
  // With no callback installed, HTTP-EQUIV is dropped yet still takes precedence over NAME, so no
  // history record is written.
  EXPECT_EQ(Run(META, " http-equiv=refresh content=5 name=HISTORYLISTTEXT"),
            Bytes{});
  EXPECT_EQ(lastResult, 1);
}

TEST_F(MetaTagTest, PlatformDeclaration) {
  UseRecorder();
  // NAME is compared without regard to case, and CONTENT=true sets the encoder flag and reports 1
  // to the host.
  Run(META, " NAME=ternDadorizuzPlatform CONTENT=true");
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(e.ternDadorizuzPlatform, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].command, kelpCBCmdPlatformState);
  EXPECT_EQ(recorder.calls[0].byte, 1);

  // Only true and false are acted on; yes, or a missing CONTENT, changes nothing and makes no
  // call.
  Run(META, " NAME=TERNDADORIZUZPLATFORM CONTENT=yes");
  EXPECT_EQ(e.ternDadorizuzPlatform, 1);
  EXPECT_EQ(recorder.calls.size(), 1u);
  Run(META, " NAME=TERNDADORIZUZPLATFORM");
  EXPECT_EQ(recorder.calls.size(), 1u);

  // Attribute order does not matter: False clears the flag and the host is told 0.
  Run(META, " content=False name=terndadorizuzplatform");
  EXPECT_EQ(e.ternDadorizuzPlatform, 0);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].byte, 0);

  // A host that refuses still leaves the new flag in place, because the flag is set before the
  // call.
  recorder.answer = 1;
  Run(META, " NAME=TERNDADORIZUZPLATFORM CONTENT=TRUE");
  EXPECT_EQ(lastResult, kelpErrInternalApp);
  EXPECT_EQ(e.ternDadorizuzPlatform, 1);  // set before the host is told
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(MetaTagTest, PlatformDeclarationWithoutCallbackStillSetsTheFlag) {
  Run(META, " NAME=TERNDADORIZUZPLATFORM CONTENT=TRUE");
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(e.ternDadorizuzPlatform, 1);
}

TEST_F(MetaTagTest, Redirect) {
  UseRecorder();
  // The CONTENT text goes to the host unchanged, and a redirect without CONTENT makes no call.
  Run(META, " NAME=TernDadorizuzRedirect CONTENT=http://x/y.html");
  EXPECT_EQ(lastResult, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].command, kelpCBCmdRedirect);
  EXPECT_EQ(recorder.calls[0].text, "http://x/y.html");

  Run(META, " NAME=TERNDADORIZUZREDIRECT");
  EXPECT_EQ(recorder.calls.size(), 1u);

  recorder.answer = 1;
  Run(META, " NAME=TERNDADORIZUZREDIRECT CONTENT=z");
  EXPECT_EQ(lastResult, kelpErrInternalApp);
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(MetaTagTest, LauncherRevisionKeepsAtMost127Characters) {
  const std::string longText(200, 'r');
  const std::string attrs = " NAME=TERNLAUNCHERREVISION CONTENT=" + longText;
  Run(META, attrs.c_str());
  EXPECT_EQ(lastResult, 1);
  // A 200-character revision is cut to its first 127 characters.
  EXPECT_EQ(std::string(e.launcherRevision), std::string(127, 'r'));

  Run(META, " NAME=TERNLAUNCHERREVISION CONTENT=2.1");
  EXPECT_STREQ(e.launcherRevision, "2.1");
  // A revision without CONTENT leaves the previous value untouched.
  Run(META, " NAME=TERNLAUNCHERREVISION");
  EXPECT_STREQ(e.launcherRevision, "2.1");
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(MetaTagTest, LocalIconOnlyInLocalFileMode) {
  UseRecorder();
  recorder.fileExists = 1;
  // Outside local-file mode, LOCALICON makes no host call and registers nothing.
  Run(META, " NAME=LOCALICON CONTENT=icon.gif");
  EXPECT_EQ(lastResult, 1);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(e.internalList, nullptr);
}

TEST_F(MetaTagTest, LocalIconConfirmedByTheHostIsRegistered) {
  UseRecorder();
  e.localFileMode = 1;
  recorder.fileExists = 1;
  Run(META, " name=LocalIcon content=icon.gif");
  EXPECT_EQ(lastResult, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  const HostCall& call = recorder.calls[0];
  // The host is asked whether the file exists, with its flag 0 and size 4 on entry. The text it
  // gets ends in the CONTENT value, and that same text becomes the url of the single entry, of
  // kind 0, in the encoder's internal list.
  EXPECT_EQ(call.command, kelpCBCmdFileExists);
  EXPECT_EQ(call.flagOnEntry, 0u);
  EXPECT_EQ(call.sizeOnEntry, 4u);
  ASSERT_GE(call.text.size(), 8u);
  EXPECT_EQ(call.text.substr(call.text.size() - 8), "icon.gif");
  ASSERT_NE(e.internalList, nullptr);
  ASSERT_EQ(e.internalList->count, 1);
  EXPECT_EQ(std::string(e.internalList->GetEntry(0)->url), call.text);
  EXPECT_EQ(e.internalList->GetEntry(0)->kind, 0);
  EXPECT_EQ(Out(), Bytes{});
}

TEST_F(MetaTagTest, LocalIconRefusedOrMissing) {
  e.localFileMode = 1;
  // In local-file mode with no callback the icon cannot be checked, so the result is an error.
  Run(META, " name=LOCALICON content=icon.gif");
  EXPECT_EQ(lastResult, kelpErrInternalApp);  // no callback

  UseRecorder();
  // A host that reports the file missing is still asked once, and nothing is registered.
  recorder.fileExists = 0;
  Run(META, " name=LOCALICON content=icon.gif");
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(recorder.calls.size(), 1u);
  EXPECT_TRUE(e.internalList == nullptr || e.internalList->count == 0);

  // A nonzero host answer is an error even when the file exists, and nothing is registered.
  recorder.answer = 3;
  recorder.fileExists = 1;
  Run(META, " name=LOCALICON content=icon.gif");
  EXPECT_EQ(lastResult, kelpErrInternalApp);
  EXPECT_TRUE(e.internalList == nullptr || e.internalList->count == 0);

  recorder.answer = 0;
  Run(META, " name=LOCALICON");  // no CONTENT: nothing
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(MetaTagTest, OtherMetasDoNothing) {
  UseRecorder();
  for (const char* attrs : {"", " name=description content=x", " content=x",
                            " name", " http-equiv", " charset=utf-8"}) {
    Run(META, attrs);
    EXPECT_EQ(lastResult, 1) << attrs;
  }
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(Out(), Bytes{});
  std::unique_ptr<CTag> meta(Make(META, ""));
  EXPECT_EQ(meta->GetFirstKelpState(nullptr), kelpStateEmptyElement);
}

TEST_F(MetaTagTest, OutOfMemoryIsReportedOrLosesOnlyAttributes) {
  UseRecorder();
  CMetaTag meta(META, kelpTagMeta, &e);
  const char* attrs = " http-equiv=refresh content=5";
  // A first run with failure off counts the allocations Pack makes, and the next
  // KelpSetAllocFailAt(0) returns that count.
  KelpSetAllocFailAt(0);
  EXPECT_EQ(Pack(meta, attrs), 1);
  const size_t needed = KelpSetAllocFailAt(0);
  // The two values (names are compared in place) and the text for the host.
  ASSERT_GE(needed, 3u);
  // Each allocation is failed in turn, with failure switched off right after the call so the
  // test's own allocations are unaffected.
  for (size_t n = 1; n <= needed; ++n) {
    KelpSetAllocFailAt(n);
    const short result = Pack(meta, attrs);
    KelpSetAllocFailAt(0);
    // The text for the host is the last allocation.
    if (n == needed) {
      EXPECT_EQ(result, kelpErrMemory);
    } else {
      EXPECT_TRUE(result == 1 || result == kelpErrMemory) << n;
    }
  }
}

// A value whose copy fails ends META with a memory error before the host
// hears of it: the host never gets a cut or missing value.
TEST_F(MetaTagTest, FailedCopyNeverReachesTheHost) {
  UseRecorder();
  for (const char* attrs : {" http-equiv=refresh content=5",
                            " name=TernDadorizuzRedirect content=http://x/y",
                            " name=TernDadorizuzPlatform content=true"}) {
    SCOPED_TRACE(attrs);
    CMetaTag meta(META, kelpTagMeta, &e);
    KelpSetAllocFailAt(0);
    Pack(meta, attrs);
    const size_t needed = KelpSetAllocFailAt(0);
    ASSERT_GE(needed, 2u);
    for (size_t n = 1; n <= needed; ++n) {
      recorder.calls.clear();
      // The flag is cleared before each run, so a set flag can only come from that run.
      e.ternDadorizuzPlatform = 0;
      KelpSetAllocFailAt(n);
      const short result = Pack(meta, attrs);
      KelpSetAllocFailAt(0);
      EXPECT_EQ(result, kelpErrMemory) << n;
      EXPECT_TRUE(recorder.calls.empty()) << n;
      EXPECT_EQ(e.ternDadorizuzPlatform, 0) << n;
    }
  }
}

}  // namespace
