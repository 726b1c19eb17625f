// Images (embedded, from bitmap resources, ALT text) and horizontal rules.
#include <gtest/gtest.h>

#include "klb/KlbFile.h"
#include "render/PageLayout.h"
#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::InkBounds;
using testing::MakeBitmap;
using testing::PageBuilder;
using testing::Render;

constexpr int kLine = kFontHeight + kLineGap;

TEST(Images, EmbeddedBitmapsInTheirGreys) {
  const Canvas c = Render(PageBuilder()
                              .Tag(52, {0x01}).Bytes(MakeBitmap({"0123", "3210"}))
                              .Tag(52, {0x01}).Bytes(MakeBitmap({"0101", "1010"}, 1))
                              .Build());
  EXPECT_EQ(Art(c, 0, 0, 8, 2), ".-+#.#.#\n#+-.#.#.\n");
  EXPECT_EQ(c.height(), 2 + kLineGap + 2);
}

TEST(Images, BorderAndSpace) {
  // BORDER=1 HSPACE=2 VSPACE=1.
  const Canvas c = Render(PageBuilder()
                              .Tag(52, {0x1D, 0, 1, 0}).Bytes(MakeBitmap({"33", "33"}))
                              .Build());
  EXPECT_EQ(Art(c, 0, 0, 10, 6),
            "..........\n"
            "..####....\n"
            "..####....\n"
            "..####....\n"
            "..####....\n"
            "..........\n");
}

TEST(Images, AlignmentToTheText) {
  const std::vector<uint8_t> tall = MakeBitmap(std::vector<std::string>(20, "3"));
  // Bottom (the default): the image stands on the baseline.
  const Canvas bottom = Render(PageBuilder().Text("l").Tag(52, {0x01}).Bytes(tall).Build());
  EXPECT_EQ(InkBounds(bottom).top, 0);
  EXPECT_EQ(bottom.At(0, 19), kBlack);  // the l ends on the same baseline
  // Middle: centred on the lower-case letters.
  const Canvas middle = Render(PageBuilder().Text("l").Tag(52, {0x03, 4}).Bytes(tall).Build());
  EXPECT_EQ(middle.height(), 20 + kLineGap + 2);
  // Top: hangs from the top of the line.
  const Canvas top = Render(PageBuilder().Text("l").Tag(52, {0x03, 3}).Bytes(tall).Build());
  EXPECT_EQ(top.At(2, 0), kBlack);
  EXPECT_EQ(top.At(0, 8), kBlack);  // the l keeps its normal baseline
  // Left and right: on rows of their own, at the side.
  const Canvas right = Render(PageBuilder().Text("l").Tag(52, {0x03, 2}).Bytes(tall).Text("l").Build(), 30);
  EXPECT_EQ(right.At(29, kLine), kBlack);
  EXPECT_EQ(right.At(0, kLine + 20 + 2), kBlack);
}

TEST(Images, AltTextWhenThereIsNoBitmap) {
  const Canvas c = Render(PageBuilder().Tag(52, {0x40}).Str("Hi").Build());
  const auto box = InkBounds(c);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(c.At(0, 0), kLightGrey);
  EXPECT_EQ(c.At(2, 4), kBlack);  // H
  // Too long for a frame: the text wraps in brackets.
  const Canvas wrapped = Render(PageBuilder().Tag(52, {0x40}).Str("a long alternative text").Build(), 40);
  EXPECT_GT(wrapped.height(), 2 * kLine);
  EXPECT_EQ(wrapped.At(0, 2), kBlack);  // '['
  // No ALT text either: a small empty frame.
  const Canvas empty = Render(PageBuilder().Tag(52, {0x00}).Build());
  EXPECT_EQ(Art(empty, 0, 0, 11, 11),
            "-----------\n"
            "-.........-\n"
            "-.-.....-.-\n"
            "-..-...-..-\n"
            "-...-.-...-\n"
            "-....-....-\n"
            "-...-.-...-\n"
            "-..-...-..-\n"
            "-.-.....-.-\n"
            "-.........-\n"
            "-----------\n");
}

// A KLB holding `page` and the given bitmap (or wrapped image) resources.
klb::KlbFile FileWith(const std::vector<uint8_t>& page,
                      const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& others) {
  klb::KlbFile f;
  auto add = [&f](const std::string& name, uint8_t kind, const std::vector<uint8_t>& bytes) {
    klb::KlbResource r;
    r.name = r.baseName = name;
    r.kind = kind;
    r.uncompressedSize = r.storedSize = static_cast<uint32_t>(bytes.size());
    r.dataOffset = static_cast<uint32_t>(f.data.size());
    f.data.insert(f.data.end(), bytes.begin(), bytes.end());
    f.resources.push_back(r);
    f.pages.emplace_back();
  };
  add("page.html", klb::kKindPage, page);
  int n = 1;
  for (const auto& [kind, bytes] : others) add("image" + std::to_string(n++), kind, bytes);
  return f;
}

TEST(Images, BitmapResourcesAreLookedUpInTheFile) {
  const std::vector<uint8_t> bitmap = MakeBitmap({"33", "12"});
  std::vector<uint8_t> wrapped = {0x00, 0x01, 52, 0x01};
  const std::vector<uint8_t> other = MakeBitmap({"21"});
  wrapped.insert(wrapped.end(), other.begin(), other.end());
  wrapped.push_back(0x01);
  wrapped.push_back(113);
  const std::vector<uint8_t> page = PageBuilder()
                                        .Tag(52, {0x80, 0, 1})
                                        .Tag(52, {0x80, 0, 2})
                                        .Tag(52, {0x80, 0, 9})
                                        .Build();
  const klb::KlbFile f = FileWith(page, {{klb::kKindBitmap, bitmap}, {klb::kKindPage, wrapped}});
  RenderOptions options;
  options.width = 40;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderResource(f, 0, options, &c, &warnings, &error)) << error;
  // Both stand on the baseline of the line, which the 11-row frame of the
  // missing third image sets.
  EXPECT_EQ(Art(c, 0, 9, 4, 2), "##..\n-++-\n");
  // Resource 9 does not exist: a warning and the empty frame.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("resource 9"), std::string::npos);
  EXPECT_EQ(c.At(4, 0), kLightGrey);
}

TEST(Images, DamagedResourcesAreReported) {
  const std::vector<uint8_t> page = PageBuilder().Tag(52, {0x80, 0, 1}).Tag(52, {0x80, 0, 1}).Build();
  const klb::KlbFile f = FileWith(page, {{klb::kKindBitmap, {0, 9, 0, 9, 0, 1}}});
  RenderOptions options;
  Canvas c(1);
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderResource(f, 0, options, &c, &warnings, &error)) << error;
  ASSERT_EQ(warnings.size(), 1u);  // once per resource, not per use
  EXPECT_NE(warnings[0].find("image1"), std::string::npos);
}

TEST(Rules, ShapesWidthsAndAlignment) {
  // HR alone: one dark grey line across.
  const Canvas plain = Render(PageBuilder().Tag(9, {0}).Build(), 20);
  EXPECT_EQ(Art(plain, 0, 0, 20, 1), "++++++++++++++++++++\n");
  // NOSHADE SIZE=3 WIDTH=50%, centred.
  const Canvas solid = Render(PageBuilder().Tag(9, {0x1B, 0, 3, 50}).Build(), 20);
  EXPECT_EQ(Art(solid, 0, 0, 20, 3),
            ".....##########.....\n.....##########.....\n.....##########.....\n");
  // SIZE=3 WIDTH=6 ALIGN=right, shaded: engraved.
  const Canvas shaded = Render(PageBuilder().Tag(9, {0x05, 0, 3, 0, 6}).Build(), 20);
  EXPECT_EQ(Art(shaded, 0, 0, 20, 3),
            "..............++++++\n"
            "..............+....-\n"
            "..............------\n");
  // A pixel width wider than the line is cut to it; ALIGN=left.
  const Canvas wide = Render(PageBuilder().Tag(9, {0x01, 0, 1, 0x03, 0xE8}).Build(), 20);
  EXPECT_EQ(Art(wide, 0, 0, 20, 1), "++++++++++++++++++++\n");
  // Gaps above and below.
  const Canvas between = Render(PageBuilder().Text("l").Tag(9, {0}).Text("l").Build(), 20);
  EXPECT_EQ(between.At(0, kLine + 3), kDarkGrey);
  EXPECT_EQ(between.At(0, kLine + 3 + 1 + 3 + 2), kBlack);
}

}  // namespace
}  // namespace kelp::render
