// The host callback as a host meets it while pages are encoded: the
// arguments of each command, what a refusal does, and what a missing
// callback does for each command and each sender.
#include <gtest/gtest.h>

#include <string>

#include "acceptance_helpers.h"

namespace kelp::acceptance {
namespace {

// The head META that marks a page as declared for the device; here it is put in front of a page
// outside local file mode so that the only host call is its platform-state notification.
constexpr const char* kDeclared =
    "<head><meta name=TernDadorizuzPlatform content=TRUE></head>";

// One page carries every kind of call, so a single encode shows the order of all seven calls and
// the arguments of each: the head METAs notify first, then the icon, link and image are each asked
// about.
TEST(HostCallback, ArgumentsOfEveryCommand) {
  Session s({.localFileMode = true});
  // The host knows exactly the three paths the encoder will ask for, spelled in lower case with
  // forward slashes, although the page name below uses capitals and backslashes.
  s.host.files = {"c:/web/icon.gif", "c:/web/b.htm", "c:/web/pic.gif"};
  const std::string html =
      "<head><meta http-equiv=refresh content=5>"
      "<meta http-equiv=Expires>"
      "<meta name=TernDadorizuzPlatform content=TRUE>"
      "<meta name=TernDadorizuzRedirect content=\"http://x/y.htm\">"
      "<meta name=LocalIcon content=icon.gif></head>"
      "<a href=b.htm>b</a><img src=pic.gif>";
  // A result of 1 means the page is done but resources are still queued; next() names the first of
  // them.
  ASSERT_EQ(s.Encode("C:\\Web\\a.htm", html), 1);
  // The first resource still to encode is the icon, registered before the
  // linked page and the image.
  EXPECT_EQ(s.next(), "c:/web/icon.gif");

  const std::vector<HostCall>& calls = s.host.calls;
  // Four notifications and three file questions: one question each for the icon, the linked page
  // and the image.
  ASSERT_EQ(calls.size(), 7u);
  // Whatever the command, each call carries the page's normalised name and the same host pointer
  // the session handed over.
  for (const HostCall& call : calls) {
    EXPECT_EQ(call.resource, "c:/web/a.htm");
    EXPECT_EQ(call.userData, &s.host);
  }
  EXPECT_EQ(calls[0].command, kelpCBCmdHttpEquiv);
  EXPECT_EQ(calls[0].text, "refresh\n5");
  EXPECT_EQ(calls[1].command, kelpCBCmdHttpEquiv);
  // A META with no CONTENT still sends its name and the newline, followed by an empty value.
  EXPECT_EQ(calls[1].text, "Expires\n");
  EXPECT_EQ(calls[2].command, kelpCBCmdPlatformState);
  // CONTENT=TRUE arrives as byte 1; the next test shows lower-case "false" arriving as 0.
  EXPECT_EQ(calls[2].byte, 1);
  EXPECT_EQ(calls[3].command, kelpCBCmdRedirect);
  EXPECT_EQ(calls[3].text, "http://x/y.htm");
  // The four notifications pass null for the second and third arguments; the file questions use
  // them for the flag and the size.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(calls[i].p2Null) << i;
    EXPECT_TRUE(calls[i].p3Null) << i;
  }
  const char* asked[] = {"c:/web/icon.gif", "c:/web/b.htm", "c:/web/pic.gif"};
  for (size_t i = 0; i < 3; ++i) {
    const HostCall& call = calls[4 + i];
    EXPECT_EQ(call.command, kelpCBCmdFileExists);
    EXPECT_EQ(call.text, asked[i]);
    // Every file question reaches the host with flag 0 and size 4 on entry.
    EXPECT_EQ(call.flagOnEntry, 0u);
    EXPECT_EQ(call.sizeOnEntry, 4u);
  }
  // The state the encoder keeps afterwards matches the byte it sent.
  EXPECT_EQ(s.encoder().KelpGetTernDadorizuzPlatformState(), 1);
}

TEST(HostCallback, PlatformStateFalse) {
  Session s;
  ASSERT_EQ(s.Encode("http://s/a.htm",
                     "<head><meta name=terndadorizuzplatform content=false>"
                     "</head>a"),
            0);
  // This page has no other META, link or image, so the platform notification is the only call.
  ASSERT_EQ(s.host.calls.size(), 1u);
  EXPECT_EQ(s.host.calls[0].command, kelpCBCmdPlatformState);
  EXPECT_EQ(s.host.calls[0].byte, 0);
  EXPECT_EQ(s.encoder().KelpGetTernDadorizuzPlatformState(), 0);
}

// Outside local file mode, the icon, the link and the image are never looked up through the host:
// the image is queued by its URL and the link is not queued at all.
TEST(HostCallback, OutsideLocalFileModeNoFileIsAskedFor) {
  Session s;
  const std::string html = std::string(kDeclared) +
                           "<meta name=LocalIcon content=icon.gif>"
                           "<a href=b.htm>b</a><img src=pic.gif>c";
  ASSERT_EQ(s.Encode("http://s/a.htm", html), 1);  // the image to embed
  EXPECT_EQ(s.next(), "http://s/pic.gif");
  // Answering the image with empty data finishes the page, and the call list still holds only the
  // notification from kDeclared.
  ASSERT_EQ(s.Encode(s.next(), ""), 0);
  ASSERT_EQ(s.host.calls.size(), 1u);
  EXPECT_EQ(s.host.calls[0].command, kelpCBCmdPlatformState);
}

// The first three cases refuse the notification their META sends; the last three, in local file
// mode, refuse a file question. failCommand is compared with the command's integer value at the
// end.
TEST(HostCallback, NonZeroAnswerFailsThePageWithInternalApplicationError) {
  struct Case {
    const char* html;
    bool local;
    int failCommand;
  };
  const Case cases[] = {
      {"<head><meta http-equiv=refresh content=5></head>a", false, 1},
      {"<head><meta name=TernDadorizuzPlatform content=true></head>a", false,
       2},
      {"<head><meta name=TernDadorizuzRedirect content=x.htm></head>a", false,
       3},
      {"<head><meta name=LocalIcon content=icon.gif></head>a", true, 0},
      {"a<a href=b.htm>b</a>", true, 0},
      {"<head><meta name=TernDadorizuzPlatform content=true></head>"
       "a<img src=pic.gif>",
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Session s({.localFileMode = c.local});
    // Every file exists, so only the refusal can fail the page.
    s.host.everyFileExists = true;
    s.host.failCommand = c.failCommand;
    EXPECT_EQ(s.Encode(c.local ? "C:/web/a.htm" : "http://s/a.htm", c.html),
              kelpErrInternalApp);
    EXPECT_NE(s.ErrorText().find("Internal application error."),
              std::string::npos)
        << s.ErrorText();
    // After a failure nothing is left queued.
    EXPECT_EQ(s.next(), "");
    // The refused call was the last one made.
    ASSERT_FALSE(s.host.calls.empty());
    // Since the refused call is also the last one recorded, the encoder made no further call after
    // the refusal.
    EXPECT_EQ(static_cast<int>(s.host.calls.back().command), c.failCommand);
  }
}

// With no callback, each file question in local file mode fails the page with the same error as a
// refusal, whether it comes from an icon, a link or an image.
TEST(HostCallback, MissingCallbackFailsEveryFileQuestion) {
  const char* pages[] = {
      "<head><meta name=LocalIcon content=icon.gif></head>a",
      "a<a href=b.htm>b</a>",
      "<head><meta name=TernDadorizuzPlatform content=true></head>"
      "a<img src=pic.gif>",
  };
  for (const char* html : pages) {
    Session s({.callback = false, .localFileMode = true});
    EXPECT_EQ(s.Encode("C:/web/a.htm", html), kelpErrInternalApp) << html;
  }
}

// Notifications need no answer: without a callback they are skipped, and the page still encodes
// with result 0 in both modes.
TEST(HostCallback, MissingCallbackSkipsTheNotificationsSilently) {
  const std::string html =
      "<head><meta http-equiv=refresh content=5>"
      "<meta name=TernDadorizuzPlatform content=TRUE>"
      "<meta name=TernDadorizuzRedirect content=x.htm>"
      "<meta name=HistoryListText content=H></head>a";
  for (bool local : {false, true}) {
    SCOPED_TRACE(local);
    Session s({.callback = false, .localFileMode = local});
    ASSERT_EQ(s.Encode(local ? "C:/web/a.htm" : "http://s/a.htm", html), 0);
    // The META is otherwise handled as usual.
    EXPECT_EQ(s.encoder().KelpGetTernDadorizuzPlatformState(), 1);
    // HistoryListText still writes its record and text before the body; refresh and redirect leave
    // nothing in the page bytes.
    EXPECT_EQ(s.FinishPage(), Page(Cat({{0x01, 24}, Z("H"), T("a")})));
  }
}

TEST(HostCallback, MissingCallbackIsNoProblemWhereNoFileIsAskedFor) {
  // Outside local file mode, and for device schemes, self links and pages
  // not declared for the device, nothing needs the host.
  Session normal({.callback = false});
  ASSERT_EQ(normal.Encode("http://s/a.htm",
                          "<head><meta name=LocalIcon content=i.gif></head>"
                          "<a href=b.htm>b</a>"),
            0);
  // In local file mode, a device scheme, a fragment-only self link and an image on an undeclared
  // page need no lookup, so the page ends with 0 even without a callback.
  Session local({.callback = false, .localFileMode = true});
  ASSERT_EQ(local.Encode("C:/web/a.htm",
                         "<a href=mailto:x>m</a><a href=#top>t</a>"
                         "<img src=pic.gif alt=P>"),
            0);
  EXPECT_EQ(local.FinishPage(),
            Page(Cat({{0x01, 0x11, 0x01, 0x20}, Z("mailto:x"), T("m"), {0x00},
                      {0x01, 0x11, 0x00, 0x48}, Z("top"), T("t"), {0x00},
                      {0x01, 0x34, 0x40}, Z("P")})));
}

TEST(HostCallback, AResumedPageCallsBackWithItsOwnNameAndPointer) {
  // The call that delivers an embedded image carries another name and host
  // pointer; the page's later callbacks still get the page's own.
  RecordingHost pageHost;
  RecordingHost imageHost;
  // The encoder is built directly with the recording callback, so each KelpEncodeResource call can
  // pass its own host pointer.
  KelpEncoder e(RecordingCallback, 0, nullptr, 0);
  std::string name = "http://s/a.htm";
  std::string type = "text/html";
  std::string encoding;
  std::string html =
      "<head><meta name=TernDadorizuzPlatform content=TRUE>"
      "<img src=pic.gif><meta http-equiv=refresh content=1></head>b";
  char* next = nullptr;
  // The IMG comes before the refresh META, so the page stops with 1 before that META is handled.
  ASSERT_EQ(e.KelpEncodeResource(name.data(), &pageHost, type.data(),
                                 encoding.data(), 0, html.data(), html.size(),
                                 &next),
            1);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "http://s/pic.gif");
  std::string imageName = next;
  std::string imageType = "image/gif";
  // The image is answered with null data, length 0 and imageHost as the pointer; resuming the page
  // then reaches the refresh META.
  ASSERT_EQ(e.KelpEncodeResource(imageName.data(), &imageHost,
                                 imageType.data(), encoding.data(), 0, nullptr,
                                 0, &next),
            0);
  // imageHost gets nothing, while the refresh made during the image's call still goes to pageHost
  // under the page's own name.
  EXPECT_TRUE(imageHost.calls.empty());
  ASSERT_EQ(pageHost.calls.size(), 2u);
  EXPECT_EQ(pageHost.calls[1].command, kelpCBCmdHttpEquiv);
  EXPECT_EQ(pageHost.calls[1].resource, "http://s/a.htm");
  EXPECT_EQ(pageHost.calls[1].userData, &pageHost);
}

}  // namespace
}  // namespace kelp::acceptance
