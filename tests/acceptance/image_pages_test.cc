// IMG in whole pages, byte for byte: pages not declared for the device,
// images embedded after the page is suspended, images of local pages that
// become bitmap resources, and images left out altogether.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "acceptance_helpers.h"
#include "klb/StreamReader.h"

namespace kelp::acceptance {
namespace {

// The META that declares a page for the device; without it no image is ever asked for.
constexpr const char* kDeclared =
    "<head><meta name=TernDadorizuzPlatform content=TRUE></head>";

// Reads a binary test image from the images folder under KELP_TEST_DATA_DIR; a file that cannot be
// opened fails the test and yields an empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KELP_TEST_DATA_DIR) + "/images/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Encodes a declared page whose images are all answered with `image`
// (empty: length 0); returns the page and the names asked for.
Bytes EmbeddedPage(const std::string& body, const std::string& image,
                   std::vector<std::string>* asked = nullptr) {
  Session s;
  short result = s.Encode("http://server/d/a.htm", kDeclared + body);
  // Each result of 1 means the page stopped for another image, which is answered with the same
  // bytes as image/gif; the cap of 20 rounds ends a page that keeps asking, and the EXPECT below
  // then fails.
  for (int guard = 0; result == 1 && guard < 20; ++guard) {
    result = s.Encode(s.next(), image, "image/gif");
  }
  EXPECT_EQ(result, 0) << body;
  if (asked != nullptr) *asked = s.asked();
  // On failure an empty Bytes is returned, so the caller's comparison fails instead of a half-done
  // page being finished.
  return result == 0 ? s.FinishPage() : Bytes{};
}

// Result 0 at once: an undeclared page queues no image, and each IMG gives a record with its ALT
// text or with none.
TEST(ImagePages, PageNotDeclaredForTheDeviceGetsAltTextOnly) {
  Session s;
  ASSERT_EQ(s.Encode("http://server/d/a.htm",
                     "<img src=a.gif alt=Logo><img src=b.gif>"),
            0);  // nothing to embed
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x34, 0x40}, Z("Logo"), {0x01, 0x34, 0x00}})));
}

TEST(ImagePages, EmbeddedImageRecordsForEmptyImages) {
  // An image answered with zero bytes is written without the bitmap bit
  // and the page goes on.
  struct Case {
    const char* attrs;
    Bytes record;
  };
  // Each case pairs IMG attributes with the exact record expected; border=257 writes the same as
  // border=0, and align=center writes the same as no ALIGN, while MIDDLE adds a byte.
  const Case cases[] = {
      {"", {0x01, 0x34, 0x00}},
      {" border=0", {0x01, 0x34, 0x00}},
      {" border=1", {0x01, 0x34, 0x04, 0x00}},
      {" border=257", {0x01, 0x34, 0x00}},
      {" hspace=3 vspace=256", {0x01, 0x34, 0x18, 0x02, 0xFF}},
      {" align=center", {0x01, 0x34, 0x00}},
      {" align=MIDDLE", {0x01, 0x34, 0x02, 0x04}},
      {" width=50% alt=Half", Cat({{0x01, 0x34, 0x40}, Z("Half")})},
      {" alt=\"A &amp; B\" align=left border=2",
       Cat({{0x01, 0x34, 0x46, 0x00, 0x01}, Z("A & B")})},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const Bytes page = EmbeddedPage(
        std::string("x<img src=\"pics/i.gif\"") + c.attrs + ">y", "", &asked);
    EXPECT_EQ(page, Page(Cat({T("x"), c.record, T("y")}))) << c.attrs;
    EXPECT_EQ(asked, std::vector<std::string>{"http://server/d/pics/i.gif"});
  }
}

// Widths of 200 and 154 both leave nothing queued on the default screen, so each image keeps only
// its ALT record.
TEST(ImagePages, TooWideForTheScreenGetsAltTextOnly) {
  Session s;
  ASSERT_EQ(s.Encode("http://server/d/a.htm",
                     std::string(kDeclared) +
                         "<img src=a.gif width=200 alt=Wide>"
                         "<img src=b.gif width=154>"),
            0);
  EXPECT_EQ(s.FinishPage(),
            Page(Cat({{0x01, 0x34, 0x40}, Z("Wide"), {0x01, 0x34, 0x00}})));
}

TEST(ImagePages, EmbeddedBitmapFollowsItsRecord) {
  // The same 10 by 4 GIF answers both images on the page.
  const std::string gif = Fixture("two_colour.gif");  // 10 x 4
  const Bytes page = EmbeddedPage(
      "a<img src=x.gif alt=X width=50%>b<img src=y.gif width=5 height=2>c",
      gif);
  // The page is decoded again so that each bitmap is checked by its parsed size rather than by raw
  // bytes.
  kelp::klb::Page decoded;
  std::string error;
  ASSERT_TRUE(kelp::klb::DecodePage(page, &decoded, &error)) << error;
  std::vector<const kelp::klb::Item*> images;
  for (const kelp::klb::Item& item : decoded.items) {
    // Code 52 is the 0x34 image record seen in the byte comparisons.
    if (item.kind == kelp::klb::ItemKind::kTag && item.code == 52) {
      images.push_back(&item);
    }
  }
  ASSERT_EQ(images.size(), 2u);
  // A width in percent is ignored: the image keeps its own size.
  EXPECT_TRUE(images[0]->hasBitmap);
  EXPECT_EQ(images[0]->bitmap.width, 10);
  EXPECT_EQ(images[0]->bitmap.height, 4);
  // The flags byte sits two bytes past the record's start, after the 0x01 and the code.
  EXPECT_EQ(page[images[0]->offset + 2], 0x41);  // ALT and bitmap
  EXPECT_TRUE(images[1]->hasBitmap);
  // The second IMG asks for 5 by 2, and its bitmap comes out at that size rather than the GIF's
  // own 10 by 4.
  EXPECT_EQ(images[1]->bitmap.width, 5);
  EXPECT_EQ(images[1]->bitmap.height, 2);
  EXPECT_EQ(page[images[1]->offset + 2], 0x01);
  EXPECT_EQ(decoded.items.front().text, "a");
}

// A corrupt GIF and a too wide one both leave only the ALT record, and the page still ends with 0.
TEST(ImagePages, UnusableImagesAreDroppedWithoutError) {
  for (const char* name : {"corrupt.gif", "wide.gif"}) {
    EXPECT_EQ(EmbeddedPage("<img src=x.gif alt=X>z", Fixture(name)),
              Page(Cat({{0x01, 0x34, 0x40}, Z("X"), T("z")})))
        << name;
  }
}

TEST(ImagePages, IgnoredImagesWriteNothingAtAll) {
  const std::string html =
      std::string(kDeclared) + "a<img src=x.gif alt=X border=1>b";
  // With ignoreImages set, the IMG writes neither ALT nor border, and in local file mode no
  // question is asked.
  Session normal({.ignoreImages = 1});
  ASSERT_EQ(normal.Encode("http://server/d/a.htm", html), 0);
  EXPECT_EQ(normal.FinishPage(), Page(T("ab")));
  Session local({.localFileMode = true, .ignoreImages = 1});
  ASSERT_EQ(local.Encode("C:/web/a.htm", html), 0);
  EXPECT_TRUE(local.host.CallsOf(kelpCBCmdFileExists).empty());
  EXPECT_EQ(local.FinishPage(), Page(T("ab")));
}

TEST(ImagePages, LocalImagesBecomeBitmapResources) {
  Session s({.localFileMode = true});
  s.host.everyFileExists = true;
  // Both IMG tags name the same file, once with a backslash and once with a slash, at the same
  // size.
  const std::map<std::string, std::string> files = {
      {"a.htm", std::string(kDeclared) +
                    "<img src=\"img\\p.gif\" width=5 height=2 alt=P align=top>"
                    "<img src=img/p.gif width=5 height=2>"},
      {"img/p.gif", Fixture("two_colour.gif")},
  };
  ASSERT_EQ(s.EncodeSite(files, "C:/web/a.htm"), 0);
  // One question only: both spellings resolve to the same lower-case path, and the second IMG
  // reuses the first resource.
  EXPECT_EQ(s.asked(), std::vector<std::string>{"c:/web/img/p.gif"});
  const std::vector<Resource> resources = s.Finish();
  ASSERT_EQ(resources.size(), 2u);
  // The same image at the same size is one resource.
  EXPECT_EQ(resources[0].bytes,
            Page(Cat({{0x01, 0x34, 0xC2}, W(1), {0x03}, Z("P"),  //
                      {0x01, 0x34, 0x80}, W(1)})));
  EXPECT_EQ(resources[1].baseName, "p.gif");
  EXPECT_EQ(resources[1].storedKind, kKelpStoredBitmap);
  kelp::klb::Bitmap bitmap;
  std::string error;
  // The bitmap resource parses on its own, at the 5 by 2 the tags asked for.
  ASSERT_TRUE(kelp::klb::ParseWholeBitmap(resources[1].bytes, &bitmap, &error))
      << error;
  EXPECT_EQ(bitmap.width, 5);
  EXPECT_EQ(bitmap.height, 2);
}

TEST(ImagePages, LocalImageFailures) {
  const std::string html = std::string(kDeclared) + "<img src=p.gif>";
  Session missing({.localFileMode = true});
  // The host knows no files here, so the image lookup fails the page with kelpErrImageNotFound.
  EXPECT_EQ(missing.Encode("C:/web/a.htm", html), kelpErrImageNotFound);
  EXPECT_NE(missing.ErrorText().find("Error in Image tag: File not found."),
            std::string::npos)
      << missing.ErrorText();
  // The same image at another size clashes with its own base name.
  Session twice({.localFileMode = true});
  twice.host.everyFileExists = true;
  // The second IMG names the same file at width 3, which needs another bitmap under the base name
  // p.gif that the first already holds.
  EXPECT_EQ(twice.Encode("C:/web/a.htm",
                         html + "<img src=p.gif width=3>"),
            kelpErrDuplicateBaseName);
}

}  // namespace
}  // namespace kelp::acceptance
