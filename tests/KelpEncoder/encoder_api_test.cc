// kelp::Encoder, the host's view of the encoder: a whole host loop gives the
// same bytes through it as through the library's own class, and an encoder
// that could not be made (or was moved from) fails every encoding call.
#include "KelpEncoder/Encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/KelpEncoder.h"

namespace {

// A site entry holds the content type handed to the encoder and the raw bytes of the resource.
struct Resource {
  std::string type;
  std::string bytes;
};

// A fixture that cannot be opened yields an empty string, since the stream iterator then reads
// nothing.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(KELP_TEST_DATA_DIR) + "/images/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small site, by base name.
std::map<std::string, Resource> Site() {
  // The map is built afresh on each call, so the GIF fixture is read again whenever FromSite or
  // RunHost asks for it.
  return {
      {"index.html",
       {"text/html",
        "<meta name=\"TernDadorizuzPlatform\" content=\"TRUE\">"
        "<title>Home</title><p>Hi <a href=\"b.html\">b</a> "
        "<img src=\"logo.gif\"> <a href=\"notes.txt\">notes</a>"}},
      {"b.html", {"text/html", "<form action=\"/go\" method=\"get\">"
                               "<input name=\"q\" value=\"v\"></form>"
                               "<a href=\"http://far/x\">far</a>"}},
      {"notes.txt", {"text/plain", "line one\r\nline two\r\n"}},
      {"logo.gif", {"image/gif", ReadFixture("two_colour.gif")}},
  };
}

// With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name comes back;
// "/site/b.html" gives "b.html".
std::string BaseName(const std::string& name) {
  return name.substr(name.find_last_of('/') + 1);
}

// Only the file-exists command is answered: it stores 1 when the base name is one of the site's
// and 0 otherwise, and every command returns 0.
unsigned long FromSite(char*, void*, KelpCBCmdEnum command, void* p1, void* p2,
                       unsigned long*) {
  if (command == kelpCBCmdFileExists) {
    *static_cast<unsigned long*>(p2) =
        Site().count(BaseName(static_cast<const char*>(p1))) != 0 ? 1 : 0;
  }
  return 0;
}

struct Outcome {
  short code = 0;
  std::string data;
  std::vector<std::string> baseNames;
  unsigned long resources = 0;
  unsigned long encodedLength = 0;
  std::vector<std::string> links;
};

// The host loop: the start page, then every resource named, images that a
// page waits for included, then termination with the table.
template <class E>
Outcome RunHost(E& e, bool localFiles, const std::string& start) {
  Outcome out;
  const std::map<std::string, Resource> site = Site();
  std::string name = start;
  // Twenty steps bound the loop in case the encoder keeps naming resources; site.at throws on a
  // name the site lacks.
  for (int step = 0; step < 20; ++step) {
    Resource r = site.at(BaseName(name));
    char none[] = "";
    char* next = nullptr;
    // A negative result ends the run with that code, 0 ends the resource loop, and any other value
    // means next names the resource to send.
    out.code = e.KelpEncodeResource(name.data(), nullptr, r.type.data(), none, 1,
                                    r.bytes.data(), r.bytes.size(), &next);
    if (out.code < 0) return out;
    short i = 0;
    // Links are read from index 0 until the first null, so i ends as the page's link count.
    for (; char* link = e.KelpGetUrlName(i, nullptr); ++i) {
      out.links.push_back(link);
    }
    // This check is compiled only for kelp::Encoder and compares its link count with the names
    // just read.
    if constexpr (std::is_same_v<E, kelp::Encoder>) {
      EXPECT_EQ(e.KelpGetExternalLinkCount(), static_cast<unsigned long>(i)) << name;
    }
    if (out.code == 0) break;
    // Outside local file mode a page asks only for the images it embeds.
    EXPECT_EQ(e.KelpAwaitsEmbeddedImage(), !localFiles) << next;
    name = next;
  }
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  // The table is read only after a non-negative result, and its entries give the base names in the
  // order the encoder recorded them.
  out.code = e.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (out.code < 0) return out;
  out.data.assign(reinterpret_cast<char*>(data), length);
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    out.baseNames.push_back(table->entries[i].baseName);
  }
  out.resources = e.KelpGetResourceCount();
  out.encodedLength = e.KelpGetEncodedLength();
  return out;
}

TEST(EncoderApiTest, SameBytesAsTheLibraryEncoder) {
  struct Case {
    bool localFiles;
    const char* start;
    std::vector<std::string> baseNames;
  };
  // In local file mode the pages, the image and the text file all enter the table; from a server
  // address the table holds index.html alone.
  const Case cases[] = {
      {true, "/site/index.html", {"index.html", "b.html", "logo.gif", "notes.txt"}},
      {false, "http://server/index.html", {"index.html"}},
  };
  for (const Case& c : cases) {
    kelp::Encoder host(FromSite, 0, nullptr, 0);
    host.KelpSetLocalFileMode(c.localFiles ? 1 : 0);
    KelpEncoder library(FromSite, 0, nullptr, 0);
    library.localFileMode = c.localFiles ? 1 : 0;
    // Both runs share the callback and the site, so any difference in bytes, table or links comes
    // from the wrapper.
    const Outcome a = RunHost(host, c.localFiles, c.start);
    const Outcome b = RunHost(library, c.localFiles, c.start);
    ASSERT_EQ(a.code, 0) << c.start;
    EXPECT_EQ(a.baseNames, c.baseNames);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.baseNames, b.baseNames);
    EXPECT_EQ(a.links, b.links);
    EXPECT_EQ(a.resources, c.baseNames.size());
    EXPECT_EQ(a.encodedLength, a.data.size());
  }
}

// After a failure the encoder tells the line in both counts, the resources
// registered and the external links of the page.
TEST(EncoderApiTest, WhatAFailureLeavesToRead) {
  kelp::Encoder e(FromSite, 0, nullptr, 0);
  e.KelpSetLocalFileMode(1);
  std::string name = "/site/index.html";
  std::string type = "text/html";
  std::string page = "<a href=\"b.html\">b</a>" +
                     std::string(70000, '\n') + "<a href=\"missing.html\">m</a>";
  char none[] = "";
  char* next = nullptr;
  ASSERT_EQ(e.KelpEncodeResource(name.data(), nullptr, type.data(), none, 0,
                                 page.data(), page.size(), &next),
            kelpErrAnchorTag);
  // The line number keeps only 16 bits: 70001 mod 65536 is 4465, while the source line keeps the
  // full count.
  EXPECT_EQ(e.KelpGetLineNumber(), 70001u % 65536u);
  EXPECT_EQ(e.KelpGetSourceLine(), 70001u);
  EXPECT_STREQ(e.KelpGetResourceName(0), "/site/index.html");
  EXPECT_STREQ(e.KelpGetResourceName(1), "/site/b.html");
  // b.html was registered before the failure, with the page's directory put in front of it, so the
  // count stops at 2.
  EXPECT_EQ(e.KelpGetResourceName(2), nullptr);
  EXPECT_EQ(e.KelpGetResourceCount(), 2u);
  EXPECT_EQ(kelp::Encoder::KelpGetListLimit(), 24907u);
}

// These checks are shared by an encoder whose construction failed and by one that was moved from.
void ExpectFailsLikeAnEncoderThatCouldNotBeMade(kelp::Encoder& e) {
  char name[] = "a.txt", type[] = "text/plain", none[] = "", text[] = "x";
  char* next = name;
  // The failure also clears next, which was set beforehand to a non-null pointer to show this.
  EXPECT_EQ(e.KelpEncodeResource(name, nullptr, type, none, 0, text, 1, &next), kelpErrMemory);
  EXPECT_EQ(next, nullptr);
  unsigned long length = 7, uncompressed = 7;
  // Null data and table pointers are accepted here, and uncompressed is reset to 0.
  EXPECT_EQ(e.KelpTerminateEncoding(nullptr, &length, &uncompressed, nullptr), kelpErrMemory);
  EXPECT_EQ(uncompressed, 0u);
  // Error strings are answered without any encoder state, and an unknown code such as 1 gives
  // null.
  EXPECT_STREQ(e.KelpGetErrorStr(0), "Memory allocation error.");
  EXPECT_STREQ(e.KelpGetErrorStr(kelpErrUnsupportedContentType), "Unsupported content type.");
  EXPECT_EQ(e.KelpGetErrorStr(1), nullptr);
  EXPECT_EQ(e.KelpGetUrlName(0, nullptr), nullptr);
  EXPECT_NE(e.KelpGetFormInfo(0, nullptr, nullptr, nullptr), 0u);
  EXPECT_NE(e.KelpGetFormFieldInfo(0, 0, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(e.KelpGetResourceCount(), 0u);
  EXPECT_EQ(e.KelpGetResourceName(0), nullptr);
  EXPECT_EQ(e.KelpGetExternalLinkCount(), 0u);
  EXPECT_EQ(e.KelpGetLineNumber(), 0u);
  EXPECT_EQ(e.KelpGetSourceLine(), 0u);
  EXPECT_FALSE(e.KelpAwaitsEmbeddedImage());
  // Version and screen queries still give their defaults: version 32769, which setting accepts
  // with 0, and a content width of 153.
  EXPECT_EQ(e.KelpGetEncoderVersion(), 32769);
  unsigned short v = 0;
  EXPECT_EQ(e.KelpSetEncoderVersion(32769, &v), 0);
  EXPECT_EQ(v, 32769);
  KelpScreenType screen{};
  e.KelpGetScreen(&screen);
  EXPECT_EQ(screen.contentWidth, 153);
}

TEST(EncoderApiTest, AllocationFailureWhileMakingIt) {
  // Failing the first allocation hits construction, and the failure point goes back to 0 before
  // the checks run.
  KelpSetAllocFailAt(1);
  kelp::Encoder e(nullptr, 0, nullptr, 0);
  KelpSetAllocFailAt(0);
  ExpectFailsLikeAnEncoderThatCouldNotBeMade(e);
}

TEST(EncoderApiTest, MoveHandsTheEncoderOver) {
  kelp::Encoder first(nullptr, 0, nullptr, 0);
  first.KelpSetLocalFileMode(1);
  // Moving leaves first empty, so it fails the same way as a construction that ran out of memory.
  kelp::Encoder second(std::move(first));
  ExpectFailsLikeAnEncoderThatCouldNotBeMade(first);
  kelp::Encoder third(nullptr, 0, nullptr, 0);
  // Move assignment replaces third's own encoder, and second is then left empty in turn.
  third = std::move(second);
  ExpectFailsLikeAnEncoderThatCouldNotBeMade(second);
  // The settings travel with it: local file mode lower-cases the name.
  char name[] = "/S/A.TXT", type[] = "text/plain", none[] = "", text[] = "x";
  char* next = nullptr;
  // The upper-case name comes out as "a.txt" in the table, so the local file mode set on first
  // survived both moves.
  ASSERT_EQ(third.KelpEncodeResource(name, nullptr, type, none, 0, text, 1, &next), 0);
  KelpTableHdrType* table = nullptr;
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  ASSERT_EQ(third.KelpTerminateEncoding(&data, &length, &uncompressed, &table), 0);
  EXPECT_STREQ(table->entries[0].baseName, "a.txt");
}

}  // namespace
