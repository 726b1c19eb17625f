// Pages with embedded images, end to end through the public operations: the
// page is suspended for each image, the host supplies the bytes, the page
// resumes and is filed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "platform/gifconv/BitmapReader.h"

namespace {

using kelp::bitmap_test::Bytes;
using kelp::bitmap_test::ReadFixture;

// Head that makes a page suspend for its images: with it the page call returns 1 and asks for each
// image in turn, while the page at 147 without it returns 0 and asks for nothing.
constexpr const char* kDeclared =
    "<html><head><meta name=\"TernDadorizuzPlatform\" content=\"TRUE\">"
    "<title>T</title></head><body>";

// The string's bytes plus a terminating zero, e.g. "T" gives {'T', 0}; the title and alt texts
// appear in the filed page in this form.
Bytes Z(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Joins the parts in the given order, so an expected byte run can mix literal bytes,
// zero-terminated texts and bitmaps.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The bitmap a page embeds for these bytes at this requested size.
Bytes Bitmap(Bytes image, unsigned short w = 0, unsigned short h = 0) {
  // A fresh encoder with wrap 0 makes the expected bitmap, so the page tests compare inlined
  // images with exactly what EncodeImage yields for the same bytes and requested size. On failure
  // the test is marked failed and empty bytes are returned.
  KelpEncoder e(nullptr, 0, nullptr, 0);
  unsigned long size = 0;
  unsigned short error = 0;
  char* b = e.EncodeImage(reinterpret_cast<char*>(image.data()), image.size(),
                          w, h, &size, &error, 0);
  EXPECT_NE(b, nullptr);
  if (b == nullptr) return {};
  Bytes out(b, b + size);
  KelpFree(b);
  return out;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(),
                     needle.end()) != haystack.end();
}

class EmbeddedPageTest : public ::testing::Test {
 protected:
  // One encoder per test. pageHost and imageHost give page and image calls different host
  // pointers, and next receives the name the encoder asks for next, or null when nothing is
  // awaited.
  KelpEncoder e{nullptr, 0, nullptr, 0};
  int pageHost = 1;
  int imageHost = 2;
  char* next = nullptr;

  short Page(const std::string& html) {
    std::string text = html;
    return e.KelpEncodeResource(const_cast<char*>("http://server/d/p.htm"),
                                &pageHost, const_cast<char*>("text/html"),
                                const_cast<char*>(""), 0, text.data(),
                                text.size(), &next);
  }

  // Answers the request the way a host does: the named resource's bytes,
  // with its own name and host pointer (which the resumed page ignores).
  short Supply(Bytes bytes, const char* type = "image/gif") {
    // next is copied first because the same call overwrites it with the following request; a null
    // next gives an empty name.
    std::string name = next != nullptr ? next : "";
    return e.KelpEncodeResource(
        name.data(), &imageHost, const_cast<char*>(type),
        const_cast<char*>(""), 0, reinterpret_cast<char*>(bytes.data()),
        bytes.size(), &next);
  }

  // The data block after termination: the one page filed.
  Bytes Filed() {
    unsigned char* data = nullptr;
    unsigned long length = 0;
    unsigned long uncompressed = 0;
    KelpTableHdrType* table = nullptr;
    // Termination must succeed with a table of exactly one stored page, so images supplied through
    // Supply are inlined in the page rather than filed as entries of their own.
    EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, &table),
              0);
    if (table == nullptr) return {};
    EXPECT_EQ(table->entryCount, 1u);
    EXPECT_EQ(table->entries[0].storedKind, kKelpStoredPage);
    EXPECT_STREQ(table->entries[0].baseName, "p.htm");
    return Bytes(data, data + length);
  }
};

TEST_F(EmbeddedPageTest, TwoImagesSuspendThePageTwice) {
  const Bytes gif = ReadFixture("two_colour.gif");
  const Bytes jpg = ReadFixture("grey.jpg");
  ASSERT_EQ(Page(std::string(kDeclared) +
                 "A<img src=\"a.gif\" alt=\"x\">B<img src=\"pics/b.jpg\" "
                 "width=8 align=middle>C</body></html>"),
            1);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "http://server/d/a.gif");
  EXPECT_EQ(e.awaitingEmbeddedImage(), 1);

  // After the GIF the page resumes and suspends again at the second image, so the call still
  // returns 1.
  ASSERT_EQ(Supply(gif), 1);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "http://server/d/pics/b.jpg");

  // The JPEG answers the last image: 0 means the page is finished, nothing is requested and no tag
  // is left pending.
  EXPECT_EQ(Supply(jpg, "image/jpeg"), 0);
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(e.awaitingEmbeddedImage(), 0);
  EXPECT_EQ(e.pendingImageTag(), nullptr);

  const Bytes page = Filed();
  ASSERT_GE(page.size(), 2u);
  // The filed page begins with the zero-terminated title and ends with the same two bytes that
  // close a wrapped image.
  EXPECT_EQ(Bytes(page.begin(), page.begin() + 2), Z("T"));
  EXPECT_EQ(Bytes(page.end() - 2, page.end()), (Bytes{0x01, 0x71}));
  // Each bitmap sits directly after its tag bytes and any alt text; b.jpg's width=8 becomes the
  // requested width, so its bitmap equals Bitmap(jpg, 8), and the tag without alt text has no
  // zero-terminated string after it.
  const Bytes expected =
      Cat({{'A', 0x01, 0x34, 0x41}, Z("x"), Bitmap(gif),
           {'B', 0x01, 0x34, 0x03, 0x04}, Bitmap(jpg, 8), {'C'}});
  EXPECT_TRUE(Contains(page, expected));
  EXPECT_EQ(e.KelpGetCurrentUncompressedDataLength(), page.size());
}

// An empty answer and a corrupt GIF still return 1 and move on to the next image, and a truncated
// JPEG ends the page with 0; no failed image is an error, each leaves only its tag bytes and any
// alt text.
TEST_F(EmbeddedPageTest, EmptyOrUnreadableImagesAreDropped) {
  ASSERT_EQ(Page(std::string(kDeclared) +
                 "A<img src=\"a.gif\">B<img src=\"b.gif\" alt=\"y\">C"
                 "<img src=\"c.jpg\">D</body></html>"),
            1);
  EXPECT_STREQ(next, "http://server/d/a.gif");
  ASSERT_EQ(Supply({}), 1);  // empty answer
  EXPECT_STREQ(next, "http://server/d/b.gif");
  ASSERT_EQ(Supply(ReadFixture("corrupt.gif")), 1);
  EXPECT_STREQ(next, "http://server/d/c.jpg");
  EXPECT_EQ(Supply(ReadFixture("truncated.jpg"), "image/jpeg"), 0);
  EXPECT_EQ(next, nullptr);

  const Bytes page = Filed();
  EXPECT_TRUE(Contains(page, Cat({{'A', 0x01, 0x34, 0x00, 'B'},
                                  {0x01, 0x34, 0x40},
                                  Z("y"),
                                  {'C', 0x01, 0x34, 0x00, 'D'}})));
}

TEST_F(EmbeddedPageTest, UndeclaredPageNeedsNoImage) {
  std::string html = "<html><body>A<img src=\"a.gif\" alt=\"x\">B</body>";
  // Without the declaring head the page is finished at once and filed with the alt text but no
  // bitmap.
  EXPECT_EQ(Page(html), 0);
  EXPECT_EQ(next, nullptr);
  EXPECT_TRUE(Contains(Filed(), Cat({{'A', 0x01, 0x34, 0x40}, Z("x"), {'B'}})));
}

// Whatever allocation fails while a page resumes from its first image and
// is suspended for its second, the next call starts a new resource: a new
// page is never taken for the image the failed page waited for.
TEST(EmbeddedPageFailureTest, AFailureLeavesNothingWaitingForTheNextCall) {
  Bytes gif = ReadFixture("two_colour.gif");
  const std::string twoImages =
      std::string(kDeclared) + "A<img src=\"a.gif\">B<img src=\"b.gif\">C";
  auto html = [](KelpEncoder& e, const char* name, std::string text, char** next) {
    return e.KelpEncodeResource(const_cast<char*>(name), nullptr,
                                const_cast<char*>("text/html"), nullptr, 0,
                                text.data(), text.size(), next);
  };
  int failures = 0;
  // Each round fails one more allocation of the call that supplies the first image.
  for (size_t failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    // A fresh encoder each round, so no round's failure can leave state for the next.
    KelpEncoder e(nullptr, 0, nullptr, 0);
    char* next = nullptr;
    ASSERT_EQ(html(e, "http://server/d/p.htm", twoImages, &next), 1);
    KelpSetAllocFailAt(failAt);
    const short supplied =
        e.KelpEncodeResource(next, nullptr, const_cast<char*>("image/gif"), nullptr, 0,
                             reinterpret_cast<char*>(gif.data()), gif.size(), &next);
    // Resetting the fail point returns the count of allocations made; below failAt, the failing
    // allocation was never reached, so every allocation of the call has been tried.
    if (KelpSetAllocFailAt(0) < failAt) break;  // no allocation left to fail
    if (supplied >= 0) continue;  // the failure was survived (an image dropped)
    ++failures;
    EXPECT_EQ(e.awaitingEmbeddedImage(), 0);
    EXPECT_EQ(e.pendingImageTag(), nullptr);
    // A new page without images is encoded and filed on its own; the
    // failed page is then asked for again.
    EXPECT_EQ(html(e, "http://server/d/q.htm", std::string(kDeclared) + "Q", &next), 1);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "http://server/d/p.htm");
  }
  // At least one round must have produced a negative result, or the loop tested nothing.
  EXPECT_GT(failures, 0);
}

// Host callback that answers every existence query with 1 through p2 and ignores all other
// commands.
unsigned long EveryFileExists(char*, void*, KelpCBCmdEnum command, void*,
                              void* p2, unsigned long*) {
  if (command == kelpCBCmdFileExists) *static_cast<unsigned long*>(p2) = 1;
  return 0;
}

// In local-file mode the image is not awaited by the page (awaitingEmbeddedImage stays 0) but
// requested as its own resource, named relative to c:/web/, and filed as a second, bitmap entry
// after the page.
TEST(LocalImagePageTest, ImagesOfLocalPagesBecomeBitmapResources) {
  KelpEncoder e(EveryFileExists, 0, nullptr, 0);
  e.localFileMode = 1;
  char* next = nullptr;
  std::string html = std::string(kDeclared) + "A<img src=\"a.gif\">B";
  ASSERT_EQ(e.KelpEncodeResource(const_cast<char*>("c:/web/p.htm"),
                                 nullptr, const_cast<char*>("text/html"),
                                 nullptr, 0, html.data(), html.size(), &next),
            1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(e.awaitingEmbeddedImage(), 0);
  std::string name = next;
  EXPECT_EQ(name, "c:/web/a.gif");
  Bytes gif = ReadFixture("two_colour.gif");
  EXPECT_EQ(e.KelpEncodeResource(name.data(), nullptr,
                                 const_cast<char*>("image/gif"), nullptr, 0,
                                 reinterpret_cast<char*>(gif.data()),
                                 gif.size(), &next),
            0);

  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, &table), 0);
  ASSERT_EQ(table->entryCount, 2u);
  EXPECT_EQ(table->entries[1].storedKind, kKelpStoredBitmap);
  EXPECT_STREQ(table->entries[1].baseName, "a.gif");
  // The page occupies the bytes before the bitmap entry's dataOffset, and the bitmap runs from
  // there to the end.
  const Bytes page(data, data + table->entries[1].dataOffset);
  EXPECT_TRUE(Contains(page, Bytes{'A', 0x01, 0x34, 0x80, 0x00, 0x01, 'B'}));
  const Bytes bitmap(data + table->entries[1].dataOffset, data + length);
  EXPECT_EQ(bitmap, Bitmap(gif));

  // Without a callback the image's existence cannot be asked.
  KelpEncoder lone(nullptr, 0, nullptr, 0);
  // Local-file mode with no callback cannot ask whether the image exists, so the page call fails
  // with kelpErrInternalApp.
  lone.localFileMode = 1;
  EXPECT_EQ(lone.KelpEncodeResource(const_cast<char*>("c:/web/p.htm"),
                                    nullptr, const_cast<char*>("text/html"),
                                    nullptr, 0, html.data(), html.size(),
                                    &next),
            kelpErrInternalApp);
}

}  // namespace
