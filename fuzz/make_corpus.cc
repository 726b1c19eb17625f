// Writes the seed corpora of the fuzz programs (fuzz/corpus/<target>/) and
// the small images of the reliability tests (tests/data/reliability/).
// Everything is generated here: GIFs with giflib, JPEGs with libjpeg, pages
// by hand, compressed streams and KLB files with the project's own code.
//
// Usage: make_corpus <source root>     (fuzz/build.sh corpus runs it)
#include <cstdio>  // before jpeglib.h, which needs FILE

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "kelp5bit/Kelp5Bit.h"
#include "klb/KlbFile.h"

namespace fs = std::filesystem;
using Bytes = std::string;

namespace {

// Prints the reason and ends the process with status 1; because it is noreturn, functions such as
// JpegWithSize may end on a call to it with no return value.
[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "make_corpus: " << what << "\n";
  std::exit(1);
}

// Creates any missing directories first, so corpus folders need not exist beforehand. The stream
// state is checked only after the write, so a file that could not be opened also ends the program
// here.
void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

// Streams the whole buffer into a string, which keeps any zero bytes in binary files. A missing
// file ends the program.
Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// ---- Images -----------------------------------------------------------------

int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  // giflib passes its output here in pieces. UserData is the string given to EGifOpen, and
  // returning the full length reports that every byte was taken.
  static_cast<Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(data),
                                             static_cast<size_t>(length));
  return length;
}

// A GIF of w x h pixels with `colours` grey levels (a power of two, 2..256).
Bytes MakeGif(int w, int h, int colours, bool interlace) {
  // The GIF is built in memory through AppendToString and is never written to disk here.
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToString, &error);
  if (gif == nullptr) Fail("EGifOpen");
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colors(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    // Spreads the grey levels evenly from 0 to 255: with 4 colours, entry i is i*255/3, which
    // gives 0, 85, 170 and 255. A single colour would divide by zero.
    const auto v = static_cast<GifByteType>(i * 255 / (colours - 1));
    colors[static_cast<size_t>(i)] = {v, v, v};
  }
  ColorMapObject* map = GifMakeMapObject(colours, colors.data());
  if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) Fail("screen");
  if (EGifPutImageDesc(gif, 0, 0, w, h, interlace, nullptr) == GIF_ERROR) {
    Fail("image");
  }
  std::vector<GifPixelType> row(static_cast<size_t>(w));
  // Each pixel is (x/3 XOR y/2) folded into the palette. This makes blocks three pixels wide and
  // two high, so rows differ and the compressor gets some structure.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      row[static_cast<size_t>(x)] =
          static_cast<GifPixelType>(((x / 3) ^ (y / 2)) % colours);
    }
    if (EGifPutLine(gif, row.data(), w) == GIF_ERROR) Fail("line");
  }
  // The colour map is released only after the file is closed.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) Fail("close");
  GifFreeMapObject(map);
  return out;
}

// A JPEG (JFIF) of w x h pixels, grey or colour, baseline or progressive.
Bytes MakeJpeg(int w, int h, bool colour, bool progressive, int restart) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // libjpeg's standard error manager exits the process on a fatal error, so the calls below are
  // not checked one by one.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buffer itself and sets size when compression finishes. The bytes are
  // copied into out before the buffer is released with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = colour ? 3 : 1;
  cinfo.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
  // in_color_space must be set before jpeg_set_defaults, because the defaults are chosen from it.
  // Quality, restart interval and progression come after and override the defaults. A restart
  // value of 0 means no restart markers; 1 puts one after every MCU.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 50, TRUE);
  cinfo.restart_interval = static_cast<unsigned int>(restart);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // One row holds w samples per component: three per pixel in colour, one in grey.
  std::vector<JSAMPLE> row(static_cast<size_t>(w * cinfo.input_components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (size_t i = 0; i < row.size(); ++i) {
      // Each sample is (i*7 + y*13) & 0xFF. For example, sample 2 of row 1 is 27.
      row[i] = static_cast<JSAMPLE>((i * 7 + static_cast<size_t>(y) * 13) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// A GIF header declaring w x h pixels, with a tiny image block behind it.
Bytes HugeGifHeader(int w, int h) {
  // The file is built by hand so it can declare a size larger than any real image would have. The
  // words are little-endian, as GIF stores them, so 65535 becomes two 0xFF bytes.
  Bytes b = "GIF89a";
  auto word = [&b](int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  word(w);
  word(h);
  b += Bytes("\x80\x00\x00", 3);
  b += Bytes("\x00\x00\x00\xff\xff\xff", 6);
  b.push_back(',');
  word(0);
  word(0);
  // The image descriptor repeats w and h, so both the screen and the image declare the large size.
  word(w);
  word(h);
  b.push_back('\0');
  // The last six bytes are a tiny image block and the ';' trailer, so the data ends long before
  // the w x h pixels the header promises.
  b += Bytes("\x02\x02\x44\x01\x00;", 6);
  return b;
}

// The JPEG with its frame header's size fields (SOF0) set to w x h.
Bytes JpegWithSize(Bytes jpeg, int w, int h) {
  // Starts at 2 to skip the start-of-image marker and matches either C0 (baseline) or C2
  // (progressive) frame headers. After the marker come two length bytes and a precision byte, then
  // height and width big-endian at i+5 to i+8. The loop bound keeps i+8 inside the string.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        (static_cast<unsigned char>(jpeg[i + 1]) == 0xC0 ||
         static_cast<unsigned char>(jpeg[i + 1]) == 0xC2)) {
      jpeg[i + 5] = static_cast<char>(h >> 8);
      jpeg[i + 6] = static_cast<char>(h & 0xFF);
      jpeg[i + 7] = static_cast<char>(w >> 8);
      jpeg[i + 8] = static_cast<char>(w & 0xFF);
      return jpeg;
    }
  }
  Fail("no frame header");
}

// The JPEG cut right after its first start-of-scan header.
Bytes JpegCutAfterHeader(const Bytes& jpeg) {
  // The start-of-scan length counts its own two bytes but not the marker, so i + 2 + length is the
  // first byte of the coded data, which is dropped. For example, a marker at 100 with length 8
  // cuts the file at 110.
  for (size_t i = 2; i + 3 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
        static_cast<unsigned char>(jpeg[i + 1]) == 0xDA) {
      const size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                            static_cast<unsigned char>(jpeg[i + 3]);
      return jpeg.substr(0, i + 2 + length);
    }
  }
  Fail("no scan header");
}

// ---- kelp5bit streams ---------------------------------------------------------

Bytes PackPage(const Bytes& page) {
  const auto* src = reinterpret_cast<const unsigned char*>(page.data());
  // Capacity comes from the library's bound. Kelp5bitCompress lowers size to the bytes it used,
  // and only those bytes are kept. Failure at the full bound ends the program.
  unsigned long size = Kelp5BitMaxCompressBufsiz(page.size());
  std::vector<unsigned char> out(size);
  if (!Kelp5bitCompress(src, page.size(), out.data(), &size)) Fail("pack page");
  return Bytes(reinterpret_cast<const char*>(out.data()), size);
}

Bytes PackBitmap(const Bytes& bitmap) {
  const auto* src = reinterpret_cast<const unsigned char*>(bitmap.data());
  // Reads the row width from bytes 4-5 and the height from bytes 2-3, both big-endian, matching
  // where DeviceBitmap writes them. The input therefore needs at least six bytes.
  const unsigned short rowBytes =
      static_cast<unsigned short>((static_cast<unsigned char>(bitmap[4]) << 8) |
                                  static_cast<unsigned char>(bitmap[5]));
  const unsigned short height =
      static_cast<unsigned short>((static_cast<unsigned char>(bitmap[2]) << 8) |
                                  static_cast<unsigned char>(bitmap[3]));
  unsigned long size = Kelp5bitTernImgMaxCompressSize(rowBytes, height);
  std::vector<unsigned char> out(size);
  if (!Kelp5BitRawTernToCompressedBits(src, bitmap.size(), out.data(), &size)) {
    Fail("pack bitmap");
  }
  return Bytes(reinterpret_cast<const char*>(out.data()), size);
}

// A big-endian device bitmap of w x h pixels at 2 bits.
Bytes DeviceBitmap(int w, int h) {
  // Two bits per pixel, rounded up to whole 16-bit words. For w = 20 that is 40 bits, three words,
  // so rowBytes is 6; with h = 6 the bitmap is 16 + 36 = 52 bytes.
  const int rowBytes = ((w * 2 + 15) / 16) * 2;
  Bytes b(16 + static_cast<size_t>(rowBytes * h), '\0');
  // Only the low byte of each big-endian width, height and row-width field is written, so this
  // holds only for values up to 255.
  b[1] = static_cast<char>(w);
  b[3] = static_cast<char>(h);
  b[5] = static_cast<char>(rowBytes);
  b[8] = 2;
  b[9] = 1;
  // The body is filled with (i*37) & 0xFF so rows are not all alike.
  for (size_t i = 16; i < b.size(); ++i) b[i] = static_cast<char>((i * 37) & 0xFF);
  return b;
}

// ---- KLB files -----------------------------------------------------------------

Bytes Klb(const std::vector<std::pair<kelp::klb::KlbResource, Bytes>>& resources,
          bool withInfo) {
  kelp::klb::KlbFile file;
  file.name = "Seed site";
  for (const auto& [resource, bytes] : resources) {
    kelp::klb::KlbResource r = resource;
    // dataOffset is the data size so far, so resources are laid end to end in the order given.
    // storedSize is the length actually stored, packed or not, while uncompressedSize from Res
    // stays the unpacked length.
    r.dataOffset = static_cast<uint32_t>(file.data.size());
    r.storedSize = static_cast<uint32_t>(bytes.size());
    file.data.insert(file.data.end(), bytes.begin(), bytes.end());
    file.resources.push_back(r);
    // Every resource gets one page-info entry, even an empty one, so pages stays index-parallel
    // with resources.
    kelp::klb::KlbPageInfo info;
    if (withInfo) {
      info.links.push_back({"http://www.example.com/out.html", 0x1234});
      kelp::klb::KlbForm form{"http://www.example.com/cgi", "", "POST", {}};
      form.fields.push_back({"TEXT", "q", "query"});
      form.fields.push_back({"SUBMIT", "", ""});
      info.forms.push_back(form);
      info.notes.push_back({1, "Refresh\n30"});
    }
    file.pages.push_back(info);
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!kelp::klb::WriteKlb(file, &out, &error)) Fail("WriteKlb: " + error);
  return Bytes(out.begin(), out.end());
}

kelp::klb::KlbResource Res(const char* name, uint8_t kind, uint8_t compression,
                     uint32_t uncompressed) {
  // dataOffset and storedSize are left unset here; Klb fills them in.
  kelp::klb::KlbResource r;
  r.name = name;
  r.baseName = name;
  r.kind = kind;
  r.compression = compression;
  r.uncompressedSize = uncompressed;
  r.revision = "1";
  return r;
}

// A KLB file of a real site: `page` encoded as the start page, every image
// it asks for answered with `gif` or `jpeg` (by extension), further pages
// with a small page.
Bytes EncodedSiteKlb(const Bytes& page, const Bytes& gif, const Bytes& jpeg,
                     unsigned char compression) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string name = "http://www.example.com/site/index.html";
  std::string type = "text/html";
  Bytes bytes = page;
  // Each call encodes one resource. A positive result means next holds the name of the resource
  // wanted after it, zero ends the site, and a negative result is an error code. The 64-call cap
  // stops a site that keeps asking from looping forever.
  for (int call = 0; call < 64; ++call) {
    // The encoder takes non-const char pointers, so each call gets fresh copies of the name, type
    // and bytes.
    std::string n = name, t = type;
    Bytes b = bytes;
    char encoding[1] = {'\0'};
    char* next = nullptr;
    const short r = e.KelpEncodeResource(n.data(), nullptr, t.data(), encoding,
                                         compression, b.data(), b.size(), &next);
    if (r < 0) Fail("encoding the seed site: " + std::to_string(r));
    if (r == 0) break;
    name = next;
    // The extension of the requested name picks both the MIME type and the bytes sent back. Any
    // other name gets a small further page.
    const bool isGif = name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0;
    const bool isJpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    type = isGif ? "image/gif" : isJpeg ? "image/jpeg" : "text/html";
    bytes = isGif ? gif : isJpeg ? jpeg : Bytes("<title>more</title><p>A further page.");
  }
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  if (e.KelpTerminateEncoding(&data, &length, &uncompressed, &table) != 0) {
    Fail("terminating the seed site");
  }
  kelp::klb::KlbFile file;
  file.name = "Encoded site";
  file.data.assign(data, data + length);
  // Each table entry from the finished encoding becomes a KlbResource pointing into the returned
  // data block. Each also gets an empty page info, so WriteKlb sees parallel lists.
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& entry = table->entries[i];
    kelp::klb::KlbResource r;
    r.name = r.baseName = entry.baseName;
    r.kind = entry.storedKind;
    r.compression = entry.compressionType;
    r.uncompressedSize = entry.uncompressedSize;
    r.dataOffset = entry.dataOffset;
    r.storedSize = entry.storedSize;
    r.revision = entry.launcherRevision;
    file.resources.push_back(r);
    file.pages.emplace_back();
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!kelp::klb::WriteKlb(file, &out, &error)) Fail("WriteKlb: " + error);
  return Bytes(out.begin(), out.end());
}

// ---- HTML seeds ------------------------------------------------------------------

// The configuration bytes html_page_fuzz reads from the end of its input
// (read back to front): alloc-fail index (2 bytes), screen width, the
// exists mask, then the flag byte last.
Bytes HtmlConfig(uint8_t flags) {
  // The bytes are pushed in the reverse of the order they are read in, so the flag byte, pushed
  // last, is read first. The 153 is the screen width.
  Bytes b;
  b.push_back('\0');
  b.push_back('\0');
  b.push_back(static_cast<char>(153));
  b.push_back('\0');
  b.push_back(static_cast<char>(flags));
  return b;
}

// Each page exercises one group of tags. The last three stop inside a tag, an attribute value and
// a comment, so the parser meets the end of input mid-token.
const char* const kPages[] = {
    "<html><head><title>Hello</title></head><body><p>Hello, world.</p></body></html>",
    "<title>Links</title><a href=\"page2.html\">two</a> <a href=\"http://other.example.org/\">out</a>"
    " <a href=\"#frag\">frag</a> <a href=\"mailto:x@example.com\">mail</a> <base href=\"http://b.example.com/d/\">"
    "<a href=\"../up.html\">up</a>",
    "<meta name=TERNDADORIZUZPLATFORM content=TRUE><img src=\"a.gif\" alt=\"A\" width=40 height=30>"
    "<img src=b.jpg align=left border=2 hspace=3 vspace=4><img src=\"c.gif\" height=20>",
    "<form action=\"/cgi\" method=post><input name=a value=1><input type=password name=p>"
    "<input type=radio name=r value=x checked><input type=checkbox name=c><input type=hidden name=h value=v>"
    "<input type=datepicker name=d value=\"1/2/2000\"><input type=timepicker name=t value=\"11:59 pm\">"
    "<select name=s><option value=1 selected>one<option>two</select><textarea name=ta rows=2 cols=10>text</textarea>"
    "<input type=submit value=go><input type=reset></form>",
    "<table border=1><caption>c</caption><tr><th>h<td>d</table><ul><li>a<li>b</ul><ol type=a start=2><li>x</ol>"
    "<dl><dt>t<dd>d</dl><pre>  pre\n  text</pre><xmp><b></xmp><blockquote>q</blockquote>",
    "<frameset cols=\"50%,50%\"><frame src=a.html><noframes>none</noframes></frameset>",
    "<font size=+2 color=red>big red</font><h1 align=center>H</h1><center>c</center><hr width=50%>"
    "<b><i><u><s><tt><big><small><sub><sup>deep</sup></sub></small></big></tt></s></u></i></b>",
    "<script>if (a < b) { x = \"</p>\"; }</script><style>p{}</style><!-- comment -- -- x --><p>&amp;&lt;&#65;&#x263a;&nbsp;&eacute;&unknown;",
    "<meta http-equiv=refresh content=5><meta name=TERNDADORIZUZREDIRECT content=\"http://x/\">"
    "<meta name=localicon content=icon.gif><meta name=TernDadorizuzLauncherRevision content=\"3.0\">",
    "<p>unclosed <b>tags <i>everywhere <table><tr><td><ul><li><form action=x><select name=s><option>o",
    "<plaintext><b>text</b>",
    "<",
    "<a href=\"",
    "<!--",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_corpus <source root>");
  const fs::path root = argv[1];
  const fs::path corpus = root / "fuzz" / "corpus";
  const fs::path data = root / "tests" / "data" / "reliability";

  // Images.
  const Bytes smallGif = MakeGif(40, 30, 4, false);
  // smallGif and smallJpeg are reused in several places: as the reliability test images, as image
  // corpus entries, and as the answers to image requests in the page and site seeds.
  const Bytes smallJpeg = MakeJpeg(32, 24, true, false, 0);
  Write(data / "small.gif", smallGif);
  Write(data / "small.jpg", smallJpeg);
  const std::vector<std::pair<std::string, Bytes>> images = {
      {"gif-40x30-4", smallGif},
      {"gif-8x8-2", MakeGif(8, 8, 2, false)},
      {"gif-16x12-16-interlaced", MakeGif(16, 12, 16, true)},
      {"gif-153x2-256", MakeGif(153, 2, 256, false)},
      {"gif-200x10-too-wide", MakeGif(200, 10, 2, false)},
      {"gif-declares-65535", HugeGifHeader(65535, 65535)},
      {"jpeg-32x24-colour", smallJpeg},
      {"jpeg-16x16-grey", MakeJpeg(16, 16, false, false, 0)},
      {"jpeg-24x8-progressive", MakeJpeg(24, 8, true, true, 0)},
      {"jpeg-16x16-restart", MakeJpeg(16, 16, false, false, 1)},
      {"jpeg-declares-65535", JpegWithSize(MakeJpeg(8, 8, false, false, 0), 65535, 65535)},
      {"jpeg-cut-after-header", JpegCutAfterHeader(MakeJpeg(16, 16, false, false, 0))},
  };
  // image_fuzz reads (from the end) mode, screen width, width, height (2).
  const Bytes params[] = {Bytes("\x00\x00\x00\x00\x00", 5),
                          Bytes("\x00\x14\x00\x00\x01", 5),   // width 20
                          Bytes("\x10\x00\x14\x00\x06", 5),   // height 16, wrap
                          Bytes("\x07\x00\x30\x40\x1b", 5)};  // both, screen 64
  // Each of the 12 images is written once per parameter set, 48 files in all. The parameter bytes
  // are appended at the end, where image_fuzz reads first.
  for (const auto& [name, bytes] : images) {
    for (size_t i = 0; i < std::size(params); ++i) {
      Write(corpus / "image_fuzz" / (name + "-" + std::to_string(i)),
            bytes + params[i]);
    }
  }

  // kelp5bit and its reference decoder read the same inputs: mode byte,
  // slack byte, payload.
  const Bytes page = Bytes("Title\0Some text \x01\x02\x05" "bold\0\x0c" "more\x01\x71", 31);
  // The page literal above contains zero bytes, so its length, 31, is given explicitly. It is
  // split after \x05 because the following 'b' would otherwise continue the hex escape. The 20 x 6
  // bitmap is 52 bytes.
  const Bytes bitmap = DeviceBitmap(20, 6);
  // Both fuzzers take mode % 4 from the first byte: 0 is a page round trip, 1 a bitmap round trip,
  // 3 a bitmap stream. kelp5bit_fuzz sends 2 to the same stream checks as 3, while the reference
  // fuzzer treats 2 as a page stream. The second byte becomes the slack or hint.
  for (const char* target : {"kelp5bit_fuzz", "kelp5bit_reference_fuzz"}) {
    Write(corpus / target / "page", Bytes("\x00\x00", 2) + page);
    Write(corpus / target / "page-slack", Bytes("\x00\x09", 2) + page);
    Write(corpus / target / "bitmap", Bytes("\x01\x00", 2) + bitmap);
    Write(corpus / target / "packed-page", Bytes("\x02\x40", 2) + PackPage(page));
    Write(corpus / target / "packed-text",
          Bytes("\x02\x10", 2) + PackPage(Bytes(300, 'a') + "abcabcabcabc"));
    Write(corpus / target / "packed-bitmap",
          Bytes("\x03\x40", 2) + PackBitmap(bitmap));
    // Setting byte 3 to 8 and byte 5 to 4 declares height 8 and row width 4, so the 32 zero body
    // bytes fill the bitmap exactly.
    Write(corpus / target / "packed-flat-bitmap",
          Bytes("\x03\x40", 2) + PackBitmap(Bytes(16, '\0').replace(3, 1, "\x08").replace(5, 1, "\x04") + Bytes(32, '\0')));
  }

  // KLB files.
  const Bytes packedPage = PackPage(page);
  const Bytes packedBitmap = PackBitmap(bitmap);
  // Unpacked entries store the raw bytes with compression 0. Packed entries store the PackPage or
  // PackBitmap output with compression 1 but keep the unpacked size, so the reader must unpack
  // them to match.
  Write(corpus / "klb_reader_fuzz" / "one-page",
        Klb({{Res("index.html", 4, 0, page.size()), page}}, false));
  Write(corpus / "klb_reader_fuzz" / "page-and-bitmap",
        Klb({{Res("index.html", 4, 0, page.size()), page},
             {Res("a.gif", 5, 0, bitmap.size()), bitmap}},
            true));
  Write(corpus / "klb_reader_fuzz" / "packed",
        Klb({{Res("index.html", 4, 1, page.size()), packedPage},
             {Res("a.gif", 5, 1, bitmap.size()), packedBitmap}},
            true));
  // An empty list gives a file with no resources and no pages.
  Write(corpus / "klb_reader_fuzz" / "empty", Klb({}, false));
  // every_tag.html must already be in the data directory; otherwise Read ends the program.
  const Bytes everyTag = Read(data / "every_tag.html");
  // The same site is encoded twice, with compression 0 and with compression 1.
  Write(corpus / "klb_reader_fuzz" / "every-tag-site",
        EncodedSiteKlb(everyTag, smallGif, smallJpeg, 0));
  Write(corpus / "klb_reader_fuzz" / "every-tag-site-packed",
        EncodedSiteKlb(everyTag, smallGif, smallJpeg, 1));

  // HTML pages, each in a few configurations: URL mode, local file mode,
  // compressed, images ignored.
  std::vector<Bytes> pages(std::begin(kPages), std::end(kPages));
  // Fifteen pages times six configurations gives 90 files.
  pages.push_back(everyTag);
  const std::string marker = "\n--next-resource--\n";
  const uint8_t configs[] = {0x00, 0x08, 0x10, 0x18, 0x01, 0x02};
  for (size_t p = 0; p < pages.size(); ++p) {
    // The page is followed by answers, each after the marker and led by one byte.
    Bytes body = pages[p];
    // Answers for the first requests: a GIF, a JPEG, a page.
    body += marker + '\x01' + smallGif + marker + '\x02' + smallJpeg + marker +
            '\x03' + "<p>second page</p>" + marker + '\x00' + smallGif;
    for (uint8_t config : configs) {
      Write(corpus / "html_page_fuzz" /
                ("page" + std::to_string(p) + "-" + std::to_string(config)),
            body + HtmlConfig(config));
    }
  }

  // Whole sites for site_chain_fuzz: index.html, then files whose first
  // byte picks the name (0 a.html, 2 sub/c.html, 4 t.txt, 5 i.gif, 6 j.jpg,
  // 9 x.json), then the flags and content width bytes.
  const std::string fileMarker = "\n--next-file--\n";
  // The external link carries escape and bell control bytes, so any printed URL meets control
  // characters.
  const Bytes site =
      std::string("<title>Chain</title><h1>Start</h1><p>To <a href=\"a.html\">a</a>, ") +
      "<a href=\"sub/c.html#x\">c</a>, <a href=\"t.txt\">notes</a>, " +
      "<a href=\"http://example.org/\x1b]0;t\x07\">away</a>." +
      "<img src=\"i.gif\" alt=\"gif\"><img src=\"j.jpg\" width=20 height=15>" +
      fileMarker + '\x00' + "<form action=\"/f\" method=post><input name=q>" +
      "<input type=checkbox name=c checked><select name=s><option>1</select></form>" +
      fileMarker + '\x02' + "<p><a name=x>here</a> <a href=\"../index.html\">back</a>" +
      fileMarker + '\x04' + "plain\ntext\n" + fileMarker + '\x05' + smallGif +
      fileMarker + '\x06' + smallJpeg + fileMarker + '\x09' + "{}";
  const std::pair<const char*, Bytes> chainConfigs[] = {
      {"local", Bytes("\x00\x99", 2)},       // local files, width 153
      {"url", Bytes("\x01\x99", 2)},         // URL mode
      {"raw-narrow", Bytes("\x3a\x40", 2)},  // no compression, no fit, all remote, -v, width 64
  };
  // The smallest chain: a page whose only link goes to x.json, the file whose first byte is 9.
  Write(corpus / "site_chain_fuzz" / "site-json-link",
        "<a href=\"x.json\">data</a>" + fileMarker + '\x09' + "{}" + Bytes("\x00\x99", 2));
  for (const auto& [name, config] : chainConfigs) {
    Write(corpus / "site_chain_fuzz" / (std::string("site-") + name), site + config);
  }
  // The every-tag page alone, with the local-files, width-153 configuration.
  Write(corpus / "site_chain_fuzz" / "every-tag", everyTag + Bytes("\x00\x99", 2));
  return 0;
}
