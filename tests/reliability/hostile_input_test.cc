// Hostile inputs with fixed data: deep nesting, registries filled to their
// limit, huge attribute values and text runs, images that declare enormous
// sizes or stop after their header, and a KLB file whose table points past
// its end. Each must end in a result or a clear error code, with every
// resource that was filed intact; none may crash, hang or corrupt memory
// (the sanitizer build runs the same tests).
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"
#include "gifconv/GifConv.h"
#include "jpegconv/JpegConv.h"
#include "kelp5bit/Kelp5Bit.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"
#include "reliability/reliability_helpers.h"

namespace {

using kelp::reliability::DataFile;
using kelp::reliability::Outcome;
using kelp::reliability::RunSite;
using kelp::reliability::Site;

// The sanitizer build is several times slower: the largest inputs shrink
// there, keeping their shape.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif
constexpr size_t kTextRunBytes = kSlowBuild ? 5u << 20 : 50u << 20;
constexpr size_t kAttributeBytes = 1u << 20;

Site HtmlSite(std::string page, bool localFiles = false) {
  Site site;
  site.localFileMode = localFiles;
  site.startName = localFiles ? "/site/index.html"
                              : "http://www.example.com/site/index.html";
  site.start = {"text/html", std::move(page)};
  site.maxCalls = 1;  // the start page only
  return site;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A run that ended with the page filed (result 0 or 1) or with `allowed`.
void ExpectFiledOr(const Outcome& out, std::initializer_list<short> allowed) {
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  if (out.code >= 0) return;
  bool ok = false;
  for (short code : allowed) ok = ok || out.code == code;
  EXPECT_TRUE(ok) << "result " << out.code << ": " << out.errorText;
}

// ---- Nesting ---------------------------------------------------------------

TEST(HostileInputTest, HundredThousandNestedElements) {
  constexpr size_t kDepth = 100000;
  // Elements that stay open on the state stack (which holds 256 states)
  // fail with kelpErrMemory once it is full; elements whose start closes
  // the previous one (P, LI, TD) never pile up and must encode.
  struct Case {
    const char* open;
    const char* close;
    bool stacks;
  };
  const Case cases[] = {
      {"<b>", "</b>", true},
      {"<div>", "</div>", true},
      {"<blockquote>", "</blockquote>", true},
      {"<font size=+1 color=red>", "</font>", true},
      {"<ul><li>", "</ul>", true},
      {"<table><tr><td>", "</table>", true},
      {"<a href=\"x.html\">", "</a>", true},
      {"<p>", "</p>", false},
      {"<li>", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    const std::string page = Repeat(c.open, kDepth) + "deep text" +
                             Repeat(c.close, kDepth);
    const Outcome out = RunSite(HtmlSite(page));
    ExpectFiledOr(out, {kelpErrMemory});
    if (!c.stacks) {
      EXPECT_GE(out.code, 0) << out.errorText;
    }
  }
}

// ---- Registries full ---------------------------------------------------------

// count links (A) or images (IMG) to distinct files, each answered as
// existing by the host.
std::string ManyTargets(size_t links, size_t images) {
  std::string page =
      "<meta name=TERNDADORIZUZPLATFORM content=TRUE><title>many</title>";
  page.reserve(page.size() + (links + images) * 32);
  for (size_t i = 0; i < links; ++i) {
    page += "<a href=\"p" + std::to_string(i) + ".html\">l</a>\n";
  }
  for (size_t i = 0; i < images; ++i) {
    page += "<img src=\"i" + std::to_string(i) + ".gif\">\n";
  }
  return page;
}

TEST(HostileInputTest, InternalRegistryHoldsAtMost24907Records) {
  // The page itself is record 0, so 24,906 targets fill the registry to
  // its 24,907 records and the page still encodes; one more target is the
  // 24,908th registration, which must fail cleanly with kelpErrMemory.
  {
    const Outcome out = RunSite(HtmlSite(ManyTargets(12000, 12906), true));
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(out.code, 1) << out.errorText;  // asks for p0.html next
  }
  {
    const Outcome out = RunSite(HtmlSite(ManyTargets(12000, 12907), true));
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(out.code, kelpErrMemory) << out.errorText;
  }
  {
    const Outcome out = RunSite(HtmlSite(ManyTargets(24907, 0), true));
    EXPECT_EQ(out.code, kelpErrMemory) << out.errorText;
  }
}

TEST(HostileInputTest, ExternalRegistryHoldsAtMost24907Links) {
  std::string page;
  for (size_t i = 0; i < 24908; ++i) {
    page += "<a href=\"http://elsewhere.example.org/x" + std::to_string(i) +
            "\">x</a>";
  }
  // Outside local file mode, links to other servers are external.
  const Outcome out = RunSite(HtmlSite(page));
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(out.code, kelpErrMemory) << out.errorText;
}

// ---- Huge values ---------------------------------------------------------------

TEST(HostileInputTest, MegabyteAttributeValues) {
  const std::string big(kAttributeBytes, 'v');
  const std::string bigWithSpaces = Repeat("word ", kAttributeBytes / 5);
  const std::string pages[] = {
      "<title>" + big + "</title>",
      "<a href=\"" + big + "\">link</a>",
      "<a href=\"http://x.example/" + big + "\">outside</a>",
      "<a name=\"" + big + "\">anchor</a>",
      "<img src=\"" + big + ".gif\" alt=\"" + big + "\">",
      "<meta name=TERNDADORIZUZPLATFORM content=TRUE><img src=\"a.gif\" alt=\"" +
          big + "\" width=\"" + big + "\">",
      "<font color=\"" + big + "\" size=\"" + big + "\">f</font>",
      "<meta http-equiv=\"" + big + "\" content=\"" + big + "\">",
      "<meta name=TernDadorizuzLauncherRevision content=\"" + big + "\">",
      "<base href=\"http://" + big + "/\"><a href=\"a.html\">a</a>",
      "<form action=\"" + big + "\" method=post><input name=\"" + big +
          "\" value=\"" + bigWithSpaces + "\"><select name=\"" + big +
          "\"><option value=\"" + big + "\">" + big + "</select><textarea name=t>" +
          bigWithSpaces + "</textarea></form>",
      "<input type=datepicker name=d value=\"" + big + "\">"
      "<input type=timepicker name=t value=\"" + bigWithSpaces + "\">",
      "<p " + big + "=1 x=\"" + big + "\">unquoted: <p align=" + big + ">",
      "<" + big + ">text</" + big + ">",
      "<!-- " + big + " -->after",
      "<a href=\"" + big,  // cut inside the value
  };
  for (bool localFiles : {false, true}) {
    for (const std::string& page : pages) {
      SCOPED_TRACE(page.substr(0, 40) + (localFiles ? " (local files)" : ""));
      const Outcome out = RunSite(HtmlSite(page, localFiles));
      // An over-long resource name in an error text, an anchor to a file
      // the host cannot have: all clean errors.
      ExpectFiledOr(out, {kelpErrAnchorTag, kelpErrImageNotFound,
                          kelpErrFormNoAction, kelpErrUnexpectedEnd,
                          kelpErrDuplicateBaseName});
    }
  }
}

TEST(HostileInputTest, HugeTextRun) {
  std::string text = Repeat("All work and no play. ", kTextRunBytes / 22);
  {
    const Outcome out = RunSite(HtmlSite("<p>" + text));
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    EXPECT_GE(out.code, 0) << out.errorText;
    // Far above what one record can hold.
    EXPECT_EQ(out.terminateCode, kelpErrResourceTooBig);
  }
  {
    Site site = HtmlSite(text);
    site.start.type = "text/plain";
    site.compression = 1;
    const Outcome out = RunSite(site);
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    EXPECT_GE(out.code, 0) << out.errorText;
  }
  {
    // One run without any space or tag: a single word.
    const Outcome out = RunSite(HtmlSite(std::string(kTextRunBytes, 'x')));
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
    EXPECT_GE(out.code, 0) << out.errorText;
  }
}

// ---- Images ----------------------------------------------------------------------

std::string GifDeclaring(int w, int h) {
  std::string b = "GIF89a";
  auto word = [&b](int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  word(w);
  word(h);
  b += std::string("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
  b.push_back(',');
  word(0);
  word(0);
  word(w);
  word(h);
  b.push_back('\0');
  b += std::string("\x02\x02\x44\x01\x00;", 6);
  return b;
}

// small.jpg with the frame header's size set to w x h.
std::string JpegDeclaring(int w, int h) {
  std::string jpeg = DataFile("small.jpg");
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
      jpeg[i + 5] = static_cast<char>(h >> 8);
      jpeg[i + 6] = static_cast<char>(h & 0xFF);
      jpeg[i + 7] = static_cast<char>(w >> 8);
      jpeg[i + 8] = static_cast<char>(w & 0xFF);
      break;
    }
  }
  return jpeg;
}

// small.jpg cut right after its start-of-scan header: no pixel data.
std::string JpegCutAfterHeader() {
  const std::string jpeg = DataFile("small.jpg");
  for (size_t i = 2; i + 3 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        static_cast<unsigned char>(jpeg[i + 1]) == 0xDA) {
      const size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                            static_cast<unsigned char>(jpeg[i + 3]);
      return jpeg.substr(0, i + 2 + length);
    }
  }
  ADD_FAILURE() << "small.jpg has no scan header";
  return jpeg;
}

TEST(HostileInputTest, ImagesDeclaringHugeSizesFailBeforeAllocating) {
  const std::string gif = GifDeclaring(65535, 65535);
  // (libjpeg itself refuses sides above 65500 as a broken file.)
  const std::string jpeg = JpegDeclaring(65500, 65500);
  ASSERT_NE(jpeg, DataFile("small.jpg"));
  const auto* g = reinterpret_cast<const unsigned char*>(gif.data());
  const auto* j = reinterpret_cast<const unsigned char*>(jpeg.data());
  unsigned long size = 0;
  EXPECT_EQ(GifGetSizePbm(g, gif.size(), &size, 2), 0);
  EXPECT_NE(JpgGetSizePbm(j, jpeg.size(), &size, 2), 0);

  KelpEncoder e(nullptr, 0, nullptr, 0);
  for (const std::string* image : {&gif, &jpeg}) {
    for (unsigned char wrap : {0, 1}) {
      for (unsigned short width : {0, 100}) {
        std::string bytes = *image;
        unsigned long outSize = 0;
        unsigned short error = 0;
        KelpSetAllocFailAt(0);
        char* out = e.EncodeImage(bytes.data(), bytes.size(), width, 0,
                                  &outSize, &error, wrap);
        // The encoder asked for no memory of its own: the size was refused
        // before any bitmap was allocated.
        EXPECT_EQ(KelpSetAllocFailAt(0), 0u);
        EXPECT_EQ(out, nullptr);
        // Too large, not broken: too wide when shown at its own width as a
        // page of its own, else too big for a record.
        EXPECT_EQ(static_cast<short>(error),
                  wrap && width == 0 ? kelpErrImageTooLarge : kelpErrResourceTooBig);
        KelpFree(out);
      }
    }
  }

  // The same through the pipeline, as resources of their own and embedded.
  for (const char* type : {"image/gif", "image/jpeg"}) {
    Site site;
    site.startName = "http://www.example.com/huge";
    site.start = {type, type[6] == 'g' ? gif : jpeg};
    const Outcome out = RunSite(site);
    EXPECT_EQ(out.code, kelpErrImageTooLarge) << out.errorText;
  }
  Site page = HtmlSite(
      "<meta name=TERNDADORIZUZPLATFORM content=TRUE>"
      "<img src=\"a.gif\" alt=a><img src=\"b.jpg\" alt=b><p>after");
  page.files["a.gif"] = {"image/gif", gif};
  page.files["b.jpg"] = {"image/jpeg", jpeg};
  page.maxCalls = 8;
  const Outcome out = RunSite(page);
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  // Images that cannot be converted are dropped; the page is filed.
  EXPECT_EQ(out.code, 0) << out.errorText;
  EXPECT_EQ(out.terminateCode, 0);
}

// Requested sizes at the ends of their range: the scaled bitmap stays
// bounded (a height alone may not derive a width above the screen's, and no
// bitmap too big for a record is made).
TEST(HostileInputTest, ImageScalingExtremes) {
  const std::string gif = DataFile("small.gif");  // 40 x 30
  struct Case {
    unsigned short width, height;
  };
  const Case cases[] = {{0, 65535}, {153, 65535}, {1, 65535}, {153, 1},
                        {1, 1},     {0, 1},       {152, 0},   {153, 0}};
  KelpEncoder e(nullptr, 0, nullptr, 0);
  for (const Case& c : cases) {
    for (unsigned char wrap : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      std::string bytes = gif;
      unsigned long size = 0;
      unsigned short error = 0;
      char* out = e.EncodeImage(bytes.data(), bytes.size(), c.width, c.height,
                                &size, &error, wrap);
      if (out == nullptr) {
        EXPECT_TRUE(static_cast<short>(error) == kelpErrImageTooLarge ||
                    static_cast<short>(error) == kelpErrResourceTooBig ||
                    static_cast<short>(error) == kelpErrImageProcessing)
            << static_cast<short>(error);
        continue;
      }
      // Header and rows, and nothing more (six bytes of page around it).
      const auto* b = reinterpret_cast<const unsigned char*>(out) + (wrap ? 4 : 0);
      const unsigned w = (b[0] << 8) | b[1], h = (b[2] << 8) | b[3],
                     rowBytes = (b[4] << 8) | b[5];
      EXPECT_LE(w, 153u);
      EXPECT_EQ(size, 16u + h * rowBytes + (wrap ? 6u : 0u));
      KelpFree(out);
    }
  }
  // Through a page: the tall images, whose bitmaps could not fit a record,
  // are dropped before they are made; the page is filed.
  Site site = HtmlSite(
      "<meta name=TERNDADORIZUZPLATFORM content=TRUE>"
      "<img src=\"a.gif\" width=153 height=65535><img src=\"b.gif\" height=65535>");
  site.files["a.gif"] = {"image/gif", gif};
  site.files["b.gif"] = {"image/gif", gif};
  site.maxCalls = 8;
  const Outcome out = RunSite(site);
  for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(out.code, 0) << out.errorText;
  EXPECT_EQ(out.terminateCode, 0);
}

TEST(HostileInputTest, JpegCutAfterItsHeaderFails) {
  const std::string cut = JpegCutAfterHeader();
  KelpEncoder e(nullptr, 0, nullptr, 0);
  for (unsigned char wrap : {0, 1}) {
    std::string bytes = cut;
    unsigned long outSize = 0;
    unsigned short error = 0;
    char* out = e.EncodeImage(bytes.data(), bytes.size(), 0, 0, &outSize,
                              &error, wrap);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(static_cast<short>(error), kelpErrImageProcessing);
    KelpFree(out);
  }
  // Every shorter cut of the file fails the same way.
  const std::string whole = DataFile("small.jpg");
  for (size_t length = 1; length < whole.size(); ++length) {
    std::string bytes = whole.substr(0, length);
    unsigned long outSize = 0;
    unsigned short error = 0;
    char* out = e.EncodeImage(bytes.data(), bytes.size(), 0, 0, &outSize,
                              &error, 0);
    if (out != nullptr) {
      // libjpeg pads a stream cut inside its pixel data; a bitmap of the
      // full size is acceptable then, never a short one.
      EXPECT_GE(outSize, 16u);
      KelpFree(out);
    } else {
      EXPECT_EQ(static_cast<short>(error), kelpErrImageProcessing) << length;
    }
  }
}

// ---- KLB files ---------------------------------------------------------------------

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
         (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Sets the file size field and the CRC so that only the change is wrong.
void Reseal(std::vector<uint8_t>& b) {
  PutU32(b, 12, static_cast<uint32_t>(b.size()));
  PutU32(b, b.size() - 4,
         kelp::klb::KlbCrc32(std::span<const uint8_t>(b).first(b.size() - 4)));
}

TEST(HostileInputTest, KlbTablePointingPastItsEnd) {
  kelp::klb::KlbFile file;
  file.name = "hostile";
  const std::string page("t\0text\x01\x71", 8);
  file.data.assign(page.begin(), page.end());
  kelp::klb::KlbResource r;
  r.name = r.baseName = "index.html";
  r.uncompressedSize = r.storedSize = static_cast<uint32_t>(page.size());
  r.revision = "1";
  file.resources.push_back(r);
  file.pages.resize(1);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(kelp::klb::WriteKlb(file, &bytes, &error)) << error;
  kelp::klb::KlbFile read;
  ASSERT_TRUE(kelp::klb::ReadKlb(bytes, &read, &error)) << error;

  const uint32_t table = GetU32(bytes, 32);
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
    // The table may be read (the sizes fit the file) as long as the
    // resource's bytes are then refused.
    bool refusedOnLoad;
  };
  const Patch patches[] = {
      {"data offset past the block", table + 8, 9, false},
      {"data offset far past the file", table + 8, 0xFFFFFFF0u, false},
      {"stored size past the block", table + 12, 9, false},
      {"stored size wrapping around", table + 12, 0xFFFFFFFFu, false},
      {"uncompressed size huge", table + 4, 0xFFFFFFFFu, true},
      {"table offset past the file", 32, 0xFFFFFF00u, false},
      {"table size past the file", 36, 0x7FFFFFFFu, false},
      {"page section past the file", 40, static_cast<uint32_t>(bytes.size()), false},
      {"data section past the file", 52, 0xFFFFFFFFu, false},
      {"resource count huge", 28, 0xFFFFFFFFu, false},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    std::vector<uint8_t> damaged = bytes;
    PutU32(damaged, p.at, p.value);
    Reseal(damaged);
    kelp::klb::KlbFile out;
    std::string why;
    if (!kelp::klb::ReadKlb(damaged, &out, &why)) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_TRUE(p.refusedOnLoad) << "damaged file accepted";
    std::vector<uint8_t> resource;
    EXPECT_FALSE(kelp::klb::ResourceBytes(out, 0, &resource, &why));
    EXPECT_FALSE(why.empty());
  }
  // Cut anywhere, the file is refused.
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
    kelp::klb::KlbFile out;
    std::string why;
    EXPECT_FALSE(kelp::klb::ReadKlb(cut, &out, &why)) << length;
  }
}

}  // namespace

namespace {

// Pages cut anywhere inside markup: each must encode or fail with a code
// that has a message, never with -1 (which is an internal "nothing found"
// value, not an error the host can be told).
TEST(HostileInputTest, PagesCutInsideMarkup) {
  const char* const pages[] = {
      "<", "</", "</b", "</b ", "<b", "<b ", "<a href", "<a href=", "<a href=\"x",
      "<!", "<!-", "<!--", "<!-- x --", "<!DOCTYPE", "&", "&#", "&#x", "&am",
      "<p>text</", "<title>t</", "<table><tr><td></", "<select><option>o</",
      "<textarea>t</", "<script>x</", "<xmp>x</", "</>", "<>", "< >", "<//>",
  };
  // The same with a NUL byte where the source stops.
  std::vector<std::string> all(std::begin(pages), std::end(pages));
  for (const char* page : pages) all.push_back(std::string(page) + '\0' + "<p>after");
  for (bool localFiles : {false, true}) {
    for (const std::string& page : all) {
      SCOPED_TRACE(page + (localFiles ? " (local files)" : ""));
      const Outcome out = RunSite(HtmlSite(page, localFiles));
      for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
      EXPECT_TRUE(out.code >= 0 || (out.code < kelpErrGeneric &&
                                    out.code >= kelpErrUnsupportedVersion))
          << "result " << out.code;
    }
  }
}

}  // namespace

namespace {

// A KLB file of 1 KB whose bit-packed page unpacks to 16 MB of elements
// nested four million deep (a million, 4 MB, in the sanitizer build): the reader loads and decodes it (a damaged
// file could be worse: the decompressed size is capped), without deep
// recursion or quadratic work.
TEST(HostileInputTest, KlbPageNestedMillionsDeep) {
  constexpr size_t kDepth = kSlowBuild ? 1000000 : 4000000;
  std::string page("T\0", 2);
  page.reserve(kDepth * 4 + 8);
  for (size_t i = 0; i < kDepth; ++i) page += std::string("\x01\x02\x05", 3);
  page += 'x';
  page += std::string(kDepth, '\0');
  page += std::string("\x01\x71", 2);
  const auto* src = reinterpret_cast<const unsigned char*>(page.data());
  unsigned long packedSize = Kelp5BitMaxCompressBufsiz(page.size());
  std::vector<uint8_t> packed(packedSize);
  ASSERT_TRUE(Kelp5bitCompress(src, page.size(), packed.data(), &packedSize));
  packed.resize(packedSize);
  ASSERT_LT(packedSize, 4096u);

  kelp::klb::KlbFile file;
  file.name = "deep";
  file.data = packed;
  kelp::klb::KlbResource r;
  r.name = r.baseName = "index.html";
  r.compression = 1;
  r.uncompressedSize = static_cast<uint32_t>(page.size());
  r.storedSize = static_cast<uint32_t>(packedSize);
  r.revision = "1";
  file.resources.push_back(r);
  file.pages.resize(1);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(kelp::klb::WriteKlb(file, &bytes, &error)) << error;

  kelp::klb::KlbFile read;
  ASSERT_TRUE(kelp::klb::ReadKlb(bytes, &read, &error)) << error;
  std::vector<uint8_t> unpacked;
  ASSERT_TRUE(kelp::klb::ResourceBytes(read, 0, &unpacked, &error)) << error;
  ASSERT_EQ(unpacked.size(), page.size());
  kelp::klb::Page decoded;
  ASSERT_TRUE(kelp::klb::DecodePage(unpacked, &decoded, &error)) << error;
  EXPECT_GT(decoded.items.size(), kDepth);
  EXPECT_EQ(decoded.items.back().kind, kelp::klb::ItemKind::kEndOfPage);
}

}  // namespace
