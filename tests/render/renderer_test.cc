// Whole pages against golden images (tests/render/data/*.png, compared
// pixel by pixel), and the page-level parts: title bar, background,
// bitmap resources, errors. Set KELP_UPDATE_GOLDEN=1 to rewrite the golden
// images after a deliberate change, and look at them before committing.
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/PageLayout.h"
#include "render/PngFile.h"
#include "klb/hostile_klb.h"
#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::InkBounds;
using testing::MakeBitmap;
using testing::PageBuilder;

void ExpectGolden(const std::vector<uint8_t>& page, const std::string& name) {
  RenderOptions options;  // the device's 153 pixels, with the title bar
  // Canvas(1) is only a starting value; RenderPage sets the real size.
  Canvas canvas(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderPage(page, nullptr, options, &canvas, &warnings, &error)) << error;
  // Golden pages must render cleanly, so any warning fails the test even when the pixels match.
  EXPECT_TRUE(warnings.empty());
  const std::string path = std::string(KELP_RENDER_DATA_DIR) + "/" + name + ".png";
  // Only the variable's presence is checked, so KELP_UPDATE_GOLDEN=0 also rewrites the golden
  // images.
  if (std::getenv("KELP_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(WritePng(canvas, 1, path, &error)) << error;
    return;
  }
  Canvas golden(1);
  ASSERT_TRUE(ReadPng(path, &golden, &error))
      << error << " (KELP_UPDATE_GOLDEN=1 writes it)";
  // Sizes must match first. If they differ, the pixel loops never run and the reported position is
  // (-1, -1).
  bool same = golden.width() == canvas.width() && golden.height() == canvas.height();
  int x = 0, y = 0;
  // Both loops stop at the first difference, but each counter is incremented once more on the way
  // out. The mismatch is therefore at (x - 1, y - 1), as the message prints.
  for (y = 0; same && y < canvas.height(); ++y) {
    for (x = 0; same && x < canvas.width(); ++x) same = golden.At(x, y) == canvas.At(x, y);
  }
  if (!same) {
    const auto actual = std::filesystem::temp_directory_path() / (name + "-actual.png");
    // The rendering is saved next to the temp path shown in the message so it can be viewed beside
    // the golden.
    WritePng(canvas, 1, actual.string(), &error);
    ADD_FAILURE() << name << ": " << canvas.width() << "x" << canvas.height()
                  << " against the golden " << golden.width() << "x" << golden.height()
                  << ", first difference near (" << x - 1 << ", " << y - 1
                  << "); the rendering is in " << actual.string();
  }
}

// Builds a w x h bitmap whose value rises with x through all four levels and is one higher in the
// lower half, mod 4. With w = 16, x = 0..3 gives 0 and x = 4..7 gives 1 in the top half, and 1 and
// 2 at y >= h / 2.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += static_cast<char>('0' + (x * 4 / w + (y * 2 / h)) % 4);
    rows.push_back(row);
  }
  // Uses MakeBitmap's default of 2 bits per pixel, so values 0 to 3 all fit.
  return MakeBitmap(rows);
}

TEST(Golden, TextStyles) {
  PageBuilder b("Text styles");
  // One page covers many styles so that a single golden image checks them together. Any change to
  // this chain changes the expected image and needs the golden rewritten.
  b.Tag(10, {1, 1}).Text("Heading").End()
      .Para().Text("Plain, ").Tag(5).Text("bold").End().Text(", ")
      .Tag(6).Text("italic").End().Text(", ").Tag(7).Text("underlined").End().Text(", ")
      .Tag(19).Text("struck").End().Text(", ").Tag(20).Text("fixed").End()
      .Text(", E=mc").Tag(22).Text("2").End().Text(" and H").Tag(21).Text("2").End()
      .Text("O. Caf\xE9 na\xEFve \xAB" "fran\xE7" "ais\xBB.")
      .Para().Tag(2, {255, 0, 0}).Text("Red is dark grey, ").Tag(2, {128, 128, 128})
      .Text("grey is light grey. ").Tag(2, {0, 0, 0})
      .Tag(4, {5}).Text("Big").Tag(4, {3}).Text(" and normal.")
      .Para().Tag(8, {1}).Text("Centred text").Para().Tag(8, {2}).Text("Right text")
      .Para().Tag(8, {0}).Tag(11, {0}).Text("Second heading").End()
      .Text("A ").Tag(17, {0x01, 0x24, 0, 1}).Text("link to a page").End()
      .Text(" and a ").Tag(16).Text("quotation that goes on for a line or two.").End()
      .Tag(18).Text("An address").End();
  // Compared against the golden image named styles.
  ExpectGolden(b.Build(), "styles");
}

TEST(Golden, Lists) {
  PageBuilder b("Lists");
  b.Tag(27, {0}).Tag(30).Text("Disc")
      .Tag(27, {2}).Tag(30).Text("Circle").Tag(29, {1, 1}).Text("Square").End()
      .Tag(30).Text("Back")
      .Tag(26, {6, 0, 0}).Tag(30).Text("One").Tag(30).Text("Two").Tag(29, {2, 0, 8}).Text("Nine")
      .End().End()
      .Tag(26, {5, 0, 25}).Tag(30).Text("Letter Z").Tag(30).Text("Then AA").End()
      .Tag(28).Tag(31).Text("Term").Tag(32).Text("Its definition, long enough to wrap.")
      .Tag(31).Text("Another").Tag(32).Text("Defined").End();
  // Compared against the golden image named lists.
  ExpectGolden(b.Build(), "lists");
}

TEST(Golden, Table) {
  PageBuilder b("Table");
  b.Text("Before the table.");
  b.Tag(47, {0x15, 1, 1, 2});  // ALIGN=center BORDER=1 CELLPADDING=2
  b.Tag(49, {1}).Text("Tides").End();
  b.Tag(48, {0}).Tag(51, {0}).Text("Day").End().Tag(51, {0x01, 2}).Text("Time").End()
      .Tag(51, {0}).Text("m").End().End();
  b.Tag(48, {0}).Tag(50, {0}).Text("Mon").End().Tag(50, {0x01, 2}).Text("06:12").End()
      .Tag(50, {0}).Text("4.1").End().End();
  b.Tag(48, {1, 1, 2}).Tag(50, {0x04, 2}).Text("Spring tide").End()
      .Tag(50, {0}).Text("4.8").End().End();
  b.End().Text("After the table.");
  // The text before and after the table shows where the table starts and ends in the image.
  ExpectGolden(b.Build(), "table");
}

TEST(Golden, Form) {
  PageBuilder b("Form");
  // Str zero-terminates the strings carried in tag data, unlike Text.
  b.Tag(33, {0, 0, 0})
      .Text("Name:").Tag(34, {0, 12, 0, 40, 0x02}).Str("Kelp").Para()
      .Text("Secret:").Tag(35, {0, 8, 0, 80, 0x02}).Str("abc").Para()
      .Tag(36, {0, 0, 0x0C}).Text(" yes").End().Tag(36, {0, 1, 0x08}).Text(" no").End().Para()
      .Tag(37, {0x0C}).Text(" news").End().Para()
      .Text("Pick:").Tag(42, {0, 0, 0}).Tag(43).Text("one").End()
      .Tag(44, {0x03}).Str("2").Text("two").End().End().Para()
      .Tag(42, {2, 0, 2}).Tag(43).Text("red").End().Tag(44, {1}).Text("green").End()
      .Tag(44, {1}).Text("blue").End().Tag(43).Text("grey").End().End().Para()
      .Tag(41, {0, 2, 0, 20, 0}).Text("Hello there, this wraps inside.").End().Para()
      .Tag(45, {0, 0xB4, 0xE2, 0x0E, 0x00}).Tag(46, {0, 0, 0, 0xB8, 0x1C}).Para()
      .Tag(38, {0x02}).Str("Send").Tag(39, {0})
      .End();
  // Compared against the golden image named form.
  ExpectGolden(b.Build(), "form");
}

TEST(Golden, ImagesAndRules) {
  PageBuilder b("Images");
  // Bytes puts each bitmap straight after the image tag's own data bytes, so the pixels travel
  // inline in the page stream.
  b.Tag(8, {1}).Tag(52, {0x01}).Bytes(Gradient(64, 24)).Para().Tag(8, {0})
      .Text("Middle ").Tag(52, {0x03, 4}).Bytes(Gradient(16, 16)).Text(" aligned.")
      .Para().Tag(52, {0x05, 1}).Bytes(Gradient(12, 12)).Text(" bordered, ")
      .Tag(52, {0x40}).Str("no bitmap").Text(" and ").Tag(52, {0}).Text(" nothing.")
      .Tag(9, {0}).Tag(9, {0x13, 0, 4, 50}).Tag(9, {0x09, 0, 2, 0, 40})
      .Tag(9, {0x1D, 0, 1, 30});
  // Compared against the golden image named images.
  ExpectGolden(b.Build(), "images");
}

TEST(Renderer, TitleBar) {
  RenderOptions options;
  options.width = 60;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderPage(PageBuilder("A title far too long for the bar").Text("x").Build(),
                         nullptr, options, &c, &warnings, &error));
  // The bar's top-left corner is black.
  EXPECT_EQ(Art(c, 0, 0, 3, 2), "###\n###\n");
  EXPECT_EQ(c.At(57, 12), kBlack);
  // The title is cut and ends in "...".
  int end = 0;
  // Scanning row 10 from left to right keeps the last white column, which is the right edge of the
  // title's final dot.
  for (int x = 0; x < 60; ++x) {
    if (c.At(x, 10) == kWhite) end = x;
  }
  EXPECT_LE(end, 57);
  EXPECT_EQ(c.At(end, 10), kWhite);
  EXPECT_EQ(c.At(end - 1, 10), kWhite);  // bold full stop: two pixels
  EXPECT_EQ(c.At(end - 2, 10), kBlack);
  // The page starts below the bar.
  EXPECT_EQ(InkBounds(c).bottom, kTitleBarHeight + 3 + 8);
  // Without a title, or with the bar turned off, the page starts at the top.
  ASSERT_TRUE(RenderPage(PageBuilder().Text("l").Build(), nullptr, options, &c, &warnings, &error));
  // At (0, 2), the 'l' already has ink when the page starts at the top, so black there shows that
  // no bar was drawn.
  EXPECT_EQ(c.At(0, 2), kBlack);
  // The same canvas and options are reused. Only titleBar changes for the next render.
  options.titleBar = false;
  ASSERT_TRUE(RenderPage(PageBuilder("T").Text("l").Build(), nullptr, options, &c, &warnings, &error));
  EXPECT_EQ(c.At(0, 2), kBlack);
}

TEST(Renderer, BackgroundColour) {
  // The checks show the first tag's zero bytes give a black background, while the white text stays
  // visible at (0, 2).
  const Canvas c = testing::Render(PageBuilder().Tag(1, {0, 0, 0}).Tag(2, {255, 255, 255})
                                       .Text("l").Build());
  EXPECT_EQ(c.background(), kBlack);
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(0, 2), kWhite);
  // The bottom-right corner is still the background, so it fills the whole canvas.
  EXPECT_EQ(c.At(59, c.height() - 1), kBlack);
}

TEST(Renderer, PagesLongerThanACanvasAreCutWithAWarning) {
  PageBuilder b;
  // Each line takes kFontHeight + kLineGap rows, so this count overruns kMaxHeight by about ten
  // lines.
  for (int i = 0; i < Canvas::kMaxHeight / (kFontHeight + kLineGap) + 10; ++i) b.Text("l").Br();
  RenderOptions options;
  // Any width up to 160 keeps the full kMaxHeight rows, so this page is cut by its row count
  // alone.
  options.width = 16;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderPage(b.Build(), nullptr, options, &c, &warnings, &error)) << error;
  EXPECT_EQ(c.height(), Canvas::kMaxHeight);
  ASSERT_EQ(warnings.size(), 1u);
  // The warning quotes 65536, the row limit the canvas reached.
  EXPECT_NE(warnings[0].find("the image shows the first 65536"), std::string::npos);
}

// Small files that unpack to the largest bitmap shown by many records, or to
// millions of breaks: the work is bounded by the canvas and by the records
// shown, and the cut is reported.
TEST(Renderer, HostileFilesAreCutToTheCanvas) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int width;
    int height;
    const char* warning;
  };
  // The wide case gets kMaxPixels / 4096 rows, 2560 by the check below, and its warning quotes
  // that number.
  const Case cases[] = {
      {"bitmap flood", klb::hostile::BitmapFlood(100), 153, Canvas::kMaxHeight,
       "the image shows the first 65536"},
      {"bitmap flood, wide", klb::hostile::BitmapFlood(100), 4096,
       static_cast<int>(Canvas::kMaxPixels / 4096), "the image shows the first 2560"},
      {"break flood", klb::hostile::BreakFlood(klb::kKlbMaxUncompressedSize), 153, 2,
       "more than 262144 records"},
      {"one word of 4 MiB",
       klb::hostile::File({{"w.html", klb::kKindPage, klb::hostile::Page({'w'}, 4u << 20)}}),
       153, Canvas::kMaxHeight, "the image shows the first 65536"},
  };
  // Each file is read with ReadKlb and its resource 0 is rendered. Every case must succeed with
  // exactly one warning, so the work is cut rather than refused.
  for (const Case& c : cases) {
    klb::KlbFile file;
    std::string error;
    ASSERT_TRUE(klb::ReadKlb(c.file, &file, &error)) << c.what << ": " << error;
    RenderOptions options;
    options.width = c.width;
    Canvas canvas(1);
    std::vector<std::string> warnings;
    ASSERT_TRUE(RenderResource(file, 0, options, &canvas, &warnings, &error)) << error;
    EXPECT_EQ(canvas.width(), c.width) << c.what;
    EXPECT_EQ(canvas.height(), c.height) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
}

// A canvas wider than the device's screen gets fewer rows, so that its
// memory stays that of 65,536 rows of 160 pixels; up to 160 it keeps them all.
TEST(Renderer, CanvasRowsShrinkWithWidth) {
  EXPECT_EQ(Canvas(160).maxHeight(), Canvas::kMaxHeight);
  // Width 160 still gets kMaxHeight rows, so kMaxPixels is 160 * kMaxHeight. Any wider canvas gets
  // kMaxPixels / width rows; for 4096 that is 2560.
  EXPECT_EQ(Canvas(161).maxHeight(), Canvas::kMaxPixels / 161);
  EXPECT_EQ(Canvas(4096).maxHeight(), 2560);
}

TEST(Renderer, BitmapResourcesAreShownAlone) {
  klb::KlbFile f;
  // One row of three pixels with values 1, 2 and 3.
  const std::vector<uint8_t> bitmap = MakeBitmap({"123"});
  klb::KlbResource r;
  r.name = r.baseName = "dot.gif";
  r.kind = klb::kKindBitmap;
  // Both sizes are the bitmap's length, and f.data holds only the bitmap.
  r.uncompressedSize = r.storedSize = static_cast<uint32_t>(bitmap.size());
  f.resources.push_back(r);
  f.pages.emplace_back();
  f.data = bitmap;
  RenderOptions options;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderResource(f, 0, options, &c, &warnings, &error)) << error;
  EXPECT_EQ(c.width(), 153);
  // Values 1, 2 and 3 show as light grey, dark grey and black, and the next pixel is white.
  EXPECT_EQ(Art(c, 0, 0, 4, 1), "-+#.\n");
  // Index 1 is past the only resource.
  EXPECT_FALSE(RenderResource(f, 1, options, &c, &warnings, &error));
  EXPECT_NE(error.find("no resource 1"), std::string::npos);
}

TEST(Renderer, Errors) {
  RenderOptions options;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  const std::vector<uint8_t> page = PageBuilder().Text("x").Build();
  // Widths one step outside the allowed range on either side are refused.
  options.width = kMinRenderWidth - 1;
  EXPECT_FALSE(RenderPage(page, nullptr, options, &c, &warnings, &error));
  options.width = kMaxRenderWidth + 1;
  EXPECT_FALSE(RenderPage(page, nullptr, options, &c, &warnings, &error));
  EXPECT_NE(error.find("width"), std::string::npos);
  options.width = 153;
  // No end-of-page record; a record cut short; an unknown code.
  EXPECT_FALSE(RenderPage(std::vector<uint8_t>{0, 'x'}, nullptr, options, &c, &warnings, &error));
  EXPECT_FALSE(RenderPage(std::vector<uint8_t>{0, 1, 26, 3, 1, 113}, nullptr, options, &c,
                          &warnings, &error));
  EXPECT_FALSE(RenderPage(std::vector<uint8_t>{0, 1, 99, 1, 113}, nullptr, options, &c,
                          &warnings, &error));
  EXPECT_FALSE(error.empty());
  // The smallest page: an empty one.
  ASSERT_TRUE(RenderPage(std::vector<uint8_t>{0, 1, 113}, nullptr, options, &c, &warnings, &error));
  EXPECT_EQ(c.width(), 153);
  // No row differs from the background.
  EXPECT_EQ(testing::InkRows(c), 0);
}

}  // namespace
}  // namespace kelp::render

namespace kelp::render {
namespace {

// Mutations of the golden pages: whatever still decodes must render
// without fault (run under the sanitizers to make this count).
TEST(Renderer, AnyPageThatDecodesRenders) {
  std::vector<std::vector<uint8_t>> seeds;
  // The seeds use out-of-range data such as runs of 0xFF and nest lists in table cells, giving the
  // mutations odd cases to start from.
  seeds.push_back(PageBuilder("x")
                      .Tag(47, {0x7F, 1, 0, 200, 255, 255, 255, 255, 255})
                      .Tag(48, {1, 2, 2}).Tag(50, {0x7F, 2, 2, 255, 255, 0xFF, 0xFF, 0xFF, 0xFF})
                      .Text("cell").Tag(26, {7, 0xFF, 0xFF}).Tag(29, {3, 9, 0xFF, 0xFF}).Text("x")
                      .End().End().End().End()
                      .Tag(42, {3, 0xFF, 0xFF}).Tag(44, {3}).Str("v").Text("o").End().End()
                      .Tag(41, {0xFF, 0xFF, 0xFF, 0xFF, 0}).Text("t").End()
                      .Tag(9, {0x1F, 0xFF, 0xFF, 0xFF})
                      .Tag(52, {0x5F, 7, 255, 255, 255}).Str("alt").Bytes(MakeBitmap({"0123", "3210"}))
                      .Tag(34, {0xFF, 0xFF, 0xFF, 0xFF, 0x03}).Str("n").Str("v")
                      .Build());
  seeds.push_back(PageBuilder().Tag(28).Tag(31).Text("t").Tag(32).Text("d").End()
                      .Tag(27, {9}).Tag(30).Tag(16).Text("q").End().End().Build());
  // A fixed seed makes every run mutate the pages in the same way, so a failure reproduces. The
  // low 8 bits of this linear congruential step cycle quickly and are dropped.
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  RenderOptions options;
  int rendered = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> page = seeds[next() % seeds.size()];
    const int edits = 1 + static_cast<int>(next() % 4);
    // Edits stop once a page is 3 bytes or fewer. Because at stays below size - 2, the last two
    // bytes, the end-of-page record, are never overwritten or erased.
    for (int e = 0; e < edits && page.size() > 3; ++e) {
      const size_t at = next() % (page.size() - 2);
      switch (next() % 4) {
        case 0:
          page[at] = static_cast<uint8_t>(next());
          break;
        case 1:
          page.erase(page.begin() + static_cast<long>(at));
          break;
        case 2:
          // Inserted bytes are only 0, 1 or 2, which includes the builder's end (0x00) and
          // tag-start (0x01) bytes, so the page structure changes more often than its text.
          page.insert(page.begin() + static_cast<long>(at), static_cast<uint8_t>(next() % 3));
          break;
        default: {
          const size_t from = next() % (page.size() - 2);
          // n is capped so the copied run ends before the last two bytes.
          const size_t n = std::min<size_t>(next() % 12, page.size() - 2 - from);
          std::vector<uint8_t> copy(page.begin() + static_cast<long>(from),
                                    page.begin() + static_cast<long>(from + n));
          page.insert(page.begin() + static_cast<long>(at), copy.begin(), copy.end());
        }
      }
    }
    Canvas c(1);
    std::vector<std::string> warnings;
    std::string error;
    // Pages that fail to decode are allowed. Only pages that render have their size checked.
    if (RenderPage(page, nullptr, options, &c, &warnings, &error)) {
      ++rendered;
      EXPECT_EQ(c.width(), 153);
      EXPECT_GE(c.height(), 1);
    }
  }
  EXPECT_GT(rendered, 300);  // enough of them decode to make the test count
}

}  // namespace
}  // namespace kelp::render
