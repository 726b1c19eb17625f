/*
 * Tests CImageTag's packing of IMG tags and the encoder's later embedding of a fetched image. Each
 * test builds a fresh KelpEncoder through Make. It feeds an attribute string to PackData through
 * Img and compares the output buffer byte by byte with the expected record. A global FileHost
 * answers the file-exists callback and notes each path asked. EmbedImageTest puts the encoder by
 * hand into the suspended state an image tag leaves behind, then calls PrvEmbedImage and checks
 * the written record, the bitmap and the restored parse state.
 */
#include "images/ImageTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"
#include "platform/gifconv/BitmapReader.h"
#include "state/CKelpStateStack.h"

namespace {

using kelp::bitmap_test::Bytes;
using kelp::bitmap_test::ReadFixture;

// Bytes of a text plus its terminating zero, the form texts take inside the expected records.
Bytes Z(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Joins byte runs in order, so an expected record can be written as header bytes followed by its
// texts.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Answers command 0 from a set of known files and counts the calls.
struct FileHost {
  // Paths the callback reports as existing; matching is by exact string, so case and slash
  // direction count.
  std::set<std::string> files;
  // Returned from every file-exists call; the failure test sets 5 and expects kelpErrInternalApp.
  unsigned long answer = 0;
  std::vector<std::string> asked;
  // The value *p3 held on the last file-exists call; the local-mode test expects 4.
  unsigned long flagSize = 0;
};
// Global because the callback is a plain function with no access to the fixture; SetUp sets it and
// TearDown clears it.
FileHost* gHost = nullptr;

// Other commands return 0 untouched. For a known file it writes 1 through p2, otherwise it leaves
// the flag as the encoder passed it.
unsigned long FileHostCallback(char*, void*, KelpCBCmdEnum command, void* p1,
                               void* p2, unsigned long* p3) {
  if (command != kelpCBCmdFileExists) return 0;
  gHost->asked.push_back(static_cast<char*>(p1));
  gHost->flagSize = *p3;
  if (gHost->files.count(static_cast<char*>(p1)) != 0) {
    *static_cast<unsigned long*>(p2) = 1;
  }
  return gHost->answer;
}

class ImageTagTest : public ::testing::Test {
 protected:
  FileHost host;
  KelpEncoder* e = nullptr;

  void SetUp() override {
    // Set before Make so that a callback made while the encoder is built already finds the host.
    gHost = &host;
    Make();
  }
  void TearDown() override {
    delete e;
    gHost = nullptr;
  }

  // A fresh encoder on `page`, declared for the device unless told
  // otherwise, with an empty output buffer and a body open.
  void Make(const char* page = "http://server/d/a.htm", bool declared = true,
            bool localFileMode = false, bool withCallback = true,
            unsigned char ignoreImages = 0) {
    // Deleting first lets a test call Make again mid-way to restart with other settings.
    delete e;
    e = new KelpEncoder(withCallback ? FileHostCallback : nullptr,
                        ignoreImages, nullptr, 0);
    e->localFileMode = localFileMode ? 1 : 0;
    // A writable copy, because the base-URL setters get its buffer and the copy below is taken
    // after them, so it sees any rewrite they made.
    std::string name = page;
    if (localFileMode) {
      e->SetBaseUrlFromFilename(name.data());
    } else {
      e->SetBaseUrl(name.data());
    }
    e->currentResourceName = KelpStrDup(name.c_str());
    // With declared false, PageNotDeclaredForTheDeviceGetsAltOnly expects only the ALT record.
    e->ternDadorizuzPlatform = declared ? 1 : 0;
    e->stateStack->InitStateStack(kelpStateBody);
    // Only 16 bytes at the start, so longer expected records, such as the 127-character ALT, also
    // need the encoder to grow its output.
    e->output.buffer = static_cast<uint8_t*>(KelpMalloc(16));
    e->output.capacity = 16;
    e->output.length = 0;
  }

  Bytes Output() const {
    return {e->outputBuffer(), e->outputBuffer() + e->outputLength()};
  }

  // Packs from a writable copy of the text, and fails the test if PackData moves the caller's
  // cursor.
  short Img(const std::string& attrs) {
    CImageTag tag(IMG, kelpTagImage, e);
    std::string text = attrs;
    char* cursor = text.data();
    char* const start = cursor;
    short result = tag.PackData(cursor);
    EXPECT_EQ(cursor, start) << "the attribute text must not be moved";
    return result;
  }

  // Casts back to CImageTag so the tests can read the fields the encoder keeps while it waits for
  // image bytes.
  CImageTag* Pending() const {
    return static_cast<CImageTag*>(e->pendingImageTag());
  }
};

TEST_F(ImageTagTest, PageNotDeclaredForTheDeviceGetsAltOnly) {
  Make("http://server/d/a.htm", false);
  EXPECT_EQ(Img(" SRC=\"a.gif\" ALT=\"Logo\""), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0x40}, Z("Logo")}));
  // Resetting the length reuses the same buffer for the next record.
  e->output.length = 0;
  EXPECT_EQ(Img(" SRC=\"a.gif\""), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x34, 0x00}));
  // Alt-only output leaves no image awaited and registers nothing.
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
  EXPECT_EQ(e->internalList, nullptr);
}

TEST_F(ImageTagTest, AltOnlyWhenTooWideOrWithoutSource) {
  EXPECT_EQ(Img(" SRC=a.gif WIDTH=200 ALT=Wide"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0x40}, Z("Wide")}));
  e->output.length = 0;
  EXPECT_EQ(Img(" ALT=\"No source\" WIDTH=10"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0x40}, Z("No source")}));
  e->output.length = 0;
  // A bare SRC has no value and counts as no source.
  EXPECT_EQ(Img(" SRC"), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x34, 0x00}));
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
}

TEST_F(ImageTagTest, IgnoreImagesWritesNothing) {
  // ignoreImages nonzero: PackData still returns 1 but writes nothing at all.
  Make("http://server/d/a.htm", true, false, true, 1);
  EXPECT_EQ(Img(" SRC=a.gif ALT=x"), 1);
  EXPECT_TRUE(Output().empty());
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
}

TEST_F(ImageTagTest, FileUrlRecordWithEveryItem) {
  // A file: URL is written inline after the flag bytes rather than being fetched and embedded
  // later.
  EXPECT_EQ(Img(" src=\"file:///pics/x.gif\" align=Middle border=1 hspace=3"
                " vspace=256 alt=Logo"),
            1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0x7E, 0x04, 0x00, 0x02, 0xFF},
                           Z("file:///pics/x.gif"),
                           Z("Logo")}));
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
}

// The cases show numeric values stored as value minus one (BORDER=1 gives 0x00, HSPACE=12 gives
// 0x0B, 256 gives 0xFF), while 0, 257 and non-numbers drop the item; CENTER, a bare ALIGN and
// percent sizes also drop it.
TEST_F(ImageTagTest, AttributeValues) {
  struct Case {
    const char* attrs;
    Bytes record;  // after 0x01 0x34, before the URL
  } const cases[] = {
      {" BORDER=0", {0x20}},
      {" BORDER=1", {0x24, 0x00}},
      {" BORDER=256", {0x24, 0xFF}},
      {" BORDER=257", {0x20}},
      {" HSPACE=\"12\"", {0x28, 0x0B}},
      {" VSPACE=x", {0x20}},
      {" ALIGN=LEFT", {0x22, 0x00}},
      {" ALIGN=right", {0x22, 0x02}},
      {" ALIGN=Top", {0x22, 0x03}},
      {" ALIGN=bottom", {0x22, 0x05}},
      {" ALIGN=CENTER", {0x20}},
      {" ALIGN", {0x20}},
      {" WIDTH=50% HEIGHT=10%", {0x20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    e->output.length = 0;
    EXPECT_EQ(Img(std::string(" SRC=file:///x.gif") + c.attrs), 1);
    EXPECT_EQ(Output(), Cat({{0x01, 0x34}, c.record, Z("file:///x.gif")}));
  }
}

TEST_F(ImageTagTest, AltTextIsCutAt127Characters) {
  const std::string alt(200, 'a');
  // 200 characters of ALT come out as 127 followed by the zero.
  EXPECT_EQ(Img(" SRC=file:///x.gif ALT=" + alt), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0x60},
                           Z("file:///x.gif"),
                           Z(std::string(127, 'a'))}));
}

TEST_F(ImageTagTest, OtherUrlIsEmbeddedLater) {
  EXPECT_EQ(Img(" SRC=\"pics/a.gif\" WIDTH=40 HEIGHT=30 ALIGN=left"
                " BORDER=2 HSPACE=3 VSPACE=4 ALT=Hi"),
            1);
  EXPECT_TRUE(Output().empty());
  EXPECT_EQ(e->awaitingEmbeddedImage(), 1);
  ASSERT_NE(e->embeddedImageName(), nullptr);
  EXPECT_STREQ(e->embeddedImageName(), "http://server/d/pics/a.gif");
  CImageTag* pending = Pending();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->htmlTag, IMG);
  EXPECT_EQ(pending->kelpTag, kelpTagImage);
  EXPECT_EQ(pending->hasEmbeddedBitmap, 1);
  // hasSrc is 0 because the embedded record carries no URL, only the bitmap.
  EXPECT_EQ(pending->hasSrc, 0);
  EXPECT_EQ(pending->hasAlign, 1);
  EXPECT_EQ(pending->align, 0u);
  EXPECT_EQ(pending->hasBorder, 1);
  // BORDER=2, HSPACE=3 and VSPACE=4 are kept as 1, 2 and 3, the same minus-one rule as above.
  EXPECT_EQ(pending->border, 1);
  EXPECT_EQ(pending->hasHSpace, 1);
  EXPECT_EQ(pending->hSpace, 2);
  EXPECT_EQ(pending->hasVSpace, 1);
  EXPECT_EQ(pending->vSpace, 3);
  EXPECT_EQ(pending->hasAlt, 1);
  EXPECT_STREQ(pending->altText, "Hi");
  EXPECT_EQ(pending->width, 40);
  EXPECT_EQ(pending->height, 30);
  EXPECT_EQ(e->internalList, nullptr);  // embedded images are no resources
}

TEST_F(ImageTagTest, LocalFileModeRegistersTheImage) {
  // Local mode resolves the backslash path img\b.gif to c:/web/img/b.gif, the exact string the
  // host must know.
  Make("C:/web/a.htm", true, true);
  host.files = {"c:/web/img/b.gif"};
  // The page is added first, so the image becomes entry 1 of the internal list.
  ASSERT_GE(e->AddToInternalList(const_cast<char*>("c:/web/a.htm"), 0, 0, 0, 0),
            0);
  EXPECT_EQ(Img(" SRC=\"img\\b.gif\" WIDTH=20 HEIGHT=10 ALT=B ALIGN=top"), 1);
  EXPECT_EQ(Output(), Cat({{0x01, 0x34, 0xC2, 0x00, 0x01, 0x03}, Z("B")}));
  EXPECT_EQ(host.asked, std::vector<std::string>{"c:/web/img/b.gif"});
  EXPECT_EQ(host.flagSize, 4u);
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
  InternalLinkType* record = e->internalList->GetEntry(1);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->url, "c:/web/img/b.gif");
  EXPECT_EQ(record->kind, 1);
  EXPECT_EQ(record->width, 20);
  EXPECT_EQ(record->height, 10);
  EXPECT_EQ(record->encoded, 0u);

  // The same image at the same size is the same resource; at another size
  // its base name clashes.
  e->output.length = 0;
  // The same image at the same size reuses entry 1 and writes only its short record; WIDTH=30 then
  // clashes on base name.
  EXPECT_EQ(Img(" SRC=img/b.gif WIDTH=20 HEIGHT=10"), 1);
  EXPECT_EQ(Output(), (Bytes{0x01, 0x34, 0x80, 0x00, 0x01}));
  EXPECT_EQ(Img(" SRC=img/b.gif WIDTH=30"), kelpErrDuplicateBaseName);
}

TEST_F(ImageTagTest, LocalFileModeFailures) {
  Make("C:/web/a.htm", true, true);
  // No host file: kelpErrImageNotFound. A nonzero host answer or no callback at all:
  // kelpErrInternalApp, with nothing written or registered.
  EXPECT_EQ(Img(" SRC=missing.gif"), kelpErrImageNotFound);
  host.files = {"C:/web/there.gif"};
  host.answer = 5;
  EXPECT_EQ(Img(" SRC=there.gif"), kelpErrInternalApp);
  Make("C:/web/a.htm", true, true, false);
  EXPECT_EQ(Img(" SRC=there.gif"), kelpErrInternalApp);
  EXPECT_TRUE(Output().empty());
  EXPECT_EQ(e->internalList, nullptr);
}

TEST_F(ImageTagTest, PackEmbeddedRecordByteForByte) {
  // Fields set by hand to check PackEmbeddedRecord alone; border 0 is written as given, with no
  // minus-one step here.
  CImageTag tag(IMG, kelpTagImage, e);
  tag.hasAlign = 1;
  tag.align = 4;
  tag.hasBorder = 1;
  tag.border = 0;
  tag.hasHSpace = 1;
  tag.hSpace = 2;
  tag.hasVSpace = 1;
  tag.vSpace = 5;
  tag.hasAlt = 1;
  std::strcpy(tag.altText, "Pic");
  tag.hasEmbeddedBitmap = 1;
  tag.hasSrc = 1;  // never written here
  EXPECT_EQ(tag.PackEmbeddedRecord(), 1);
  EXPECT_EQ(Output(),
            Cat({{0x01, 0x34, 0x5F, 0x04, 0x00, 0x02, 0x05}, Z("Pic")}));

  e->output.length = 0;
  CImageTag bare(IMG, kelpTagImage, e);
  bare.hasEmbeddedBitmap = 1;
  EXPECT_EQ(bare.PackEmbeddedRecord(), 1);
  // A tag with no items set packs to a three-byte record.
  EXPECT_EQ(Output(), (Bytes{0x01, 0x34, 0x01}));
}

// PrvEmbedImage on an encoder suspended by hand: the page has written
// "AB", the rest of its source is "C</p>" and it stopped at line 7.
class EmbedImageTest : public ImageTagTest {
 protected:
  // Only its address matters: it is the saved user data that resumption must restore.
  int savedHost = 0;

  void Suspend(const char* attrs) {
    // AB is written before the image tag so that the tests can check that the record and bitmap
    // follow it in order.
    e->StoreDataChar('A');
    e->StoreDataChar('B');
    ASSERT_EQ(Img(attrs), 1);
    ASSERT_EQ(e->awaitingEmbeddedImage(), 1);
    e->suspended.source = KelpStrDup("C</p>");
    // Six counts the five characters of C</p> plus its terminating zero.
    e->suspended.sourceLength = 6;
    e->suspended.lineNumber = 7;
    e->suspended.userData = &savedHost;
    e->currentUserData = nullptr;
    // The live source is cleared and the line set to 1 so that ExpectResumed proves the values
    // come from the suspended fields and not from leftovers.
    KelpFree(e->sourceBuffer);
    e->sourceBuffer = nullptr;
    e->lineNumber = 1;
  }

  // Takes the image by value so its bytes live for the whole call.
  short Embed(Bytes image) {
    return e->PrvEmbedImage(reinterpret_cast<char*>(image.data()),
                            image.size());
  }

  void ExpectResumed() {
    EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
    EXPECT_EQ(e->resumeAfterEmbeddedImage(), 1);
    EXPECT_EQ(e->pendingImageTag(), nullptr);
    EXPECT_EQ(e->savedSource(), nullptr);
    ASSERT_NE(e->sourceBuffer, nullptr);
    EXPECT_STREQ(e->sourceBuffer, "C</p>");
    EXPECT_EQ(e->parseCursor, e->sourceBuffer);
    EXPECT_EQ(e->sourceLength, 6u);
    EXPECT_EQ(e->lineNumber, 7);
    EXPECT_EQ(e->currentUserData, &savedHost);
    EXPECT_EQ(e->contentKind, 1);
  }

  // The bitmap EncodeImage makes for these bytes and this size.
  Bytes Bitmap(Bytes image, unsigned short w = 0, unsigned short h = 0) {
    unsigned long size = 0;
    unsigned short error = 0;
    // Encodes the same bytes through the same encoder to get the bitmap the embedded output must
    // match.
    char* b = e->EncodeImage(reinterpret_cast<char*>(image.data()),
                             image.size(), w, h, &size, &error, 0);
    EXPECT_NE(b, nullptr);
    if (b == nullptr) return {};
    Bytes out(b, b + size);
    KelpFree(b);
    return out;
  }
};

TEST_F(EmbedImageTest, BitmapFollowsItsRecord) {
  Suspend(" SRC=a.gif ALT=Hi ALIGN=right");
  const Bytes gif = ReadFixture("two_colour.gif");
  EXPECT_EQ(Embed(gif), 0);
  EXPECT_EQ(Output(),
            Cat({{'A', 'B', 0x01, 0x34, 0x43, 0x02}, Z("Hi"), Bitmap(gif)}));
  // The output ends in bitmap bytes, not text.
  EXPECT_EQ(e->lastByteIsText(), 0);
  ExpectResumed();
}

TEST_F(EmbedImageTest, RequestedSizeScalesTheBitmap) {
  Suspend(" SRC=a.gif WIDTH=5 HEIGHT=8");
  const Bytes gif = ReadFixture("two_colour.gif");
  EXPECT_EQ(Embed(gif), 0);
  const Bytes bitmap = Bitmap(gif, 5, 8);
  EXPECT_EQ(Output(), Cat({{'A', 'B', 0x01, 0x34, 0x01}, bitmap}));
  // The requested 5 by 8 size reaches EncodeImage, as the bitmap header's width shows.
  EXPECT_EQ(kelp::bitmap_test::BigEndianHeader(bitmap.data()).width, 5);
  ExpectResumed();
}

TEST_F(EmbedImageTest, UnusableImageIsDroppedAndThePageGoesOn) {
  const Bytes empty;
  const Bytes corrupt = ReadFixture("corrupt.gif");
  const Bytes wide = ReadFixture("wide.gif");  // 200 pixels, none asked
  // An empty, a corrupt and an over-wide image all fall back to the ALT-only record; PrvEmbedImage
  // still returns 0 and the page resumes.
  for (const Bytes* image : {&empty, &corrupt, &wide}) {
    Make();
    Suspend(" SRC=a.gif ALT=Hi");
    EXPECT_EQ(Embed(*image), 0);
    EXPECT_EQ(Output(), Cat({{'A', 'B', 0x01, 0x34, 0x40}, Z("Hi")}));
    ExpectResumed();
  }
}

TEST_F(EmbedImageTest, AllocationFailureAbandonsThePage) {
  const Bytes gif = ReadFixture("two_colour.gif");
  Suspend(" SRC=a.gif");
  // A first run with no failure set counts the allocations an embed makes, as read by the next
  // call.
  KelpSetAllocFailAt(0);
  ASSERT_EQ(Embed(gif), 0);
  const size_t allocations = KelpSetAllocFailAt(0);
  ASSERT_GT(allocations, 0u);
  // Failing each allocation in turn: either the image is dropped and parsing resumes, or
  // kelpErrMemory with every suspension field cleared.
  for (size_t n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(n);
    Make();
    Suspend(" SRC=a.gif");
    KelpSetAllocFailAt(n);
    const short result = Embed(gif);
    KelpSetAllocFailAt(0);
    if (result == 0) {
      // Only an EncodeImage allocation failed: the image is dropped.
      EXPECT_EQ(Output(), (Bytes{'A', 'B', 0x01, 0x34, 0x00}));
      ExpectResumed();
    } else {
      EXPECT_EQ(result, kelpErrMemory);
      EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
      EXPECT_EQ(e->pendingImageTag(), nullptr);
      EXPECT_EQ(e->savedSource(), nullptr);
    }
  }
}

TEST_F(EmbedImageTest, NothingPendingIsAnInternalError) {
  // Awaiting is set with no tag pending, so PrvEmbedImage reports kelpErrInternalEncoder and
  // clears the wait.
  e->suspended.awaiting = 1;
  EXPECT_EQ(Embed(ReadFixture("two_colour.gif")), kelpErrInternalEncoder);
  EXPECT_EQ(e->awaitingEmbeddedImage(), 0);
}

}  // namespace
