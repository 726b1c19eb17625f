// Writes the small GIF and JPEG files of this folder with giflib's and
// libjpeg's own encoders. Not part of the build; run it by hand after a
// change and commit the files it writes:
//   g++ -std=c++20 -O1 make_fixtures.cc -lgif -ljpeg -o /tmp/make_fixtures
//   (cd tests/data/images && /tmp/make_fixtures)
//
// What each file holds (0 = first colour map entry):
//   one_colour.gif   5 x 3, every pixel black.
//   two_colour.gif   10 x 4, black where (x + y) % 3 == 0, else white.
//   transparent.gif  4 x 2, black and red, red transparent:
//                    rows "0101" and "1100".
//   interlaced.gif   3 x 11, interlaced, black where x == y % 3.
//   local_map.gif    4 x 1, global map all white, local map black/white,
//                    pixels "0101".
//   wide.gif         200 x 10, left half black, right half white.
//   corrupt.gif      two_colour.gif with a minimum code size of 12.
//   truncated.gif    interlaced.gif without its last 5 bytes (cut inside
//                    the pixel data).
//   grey.jpg         16 x 8 greyscale, left 8 columns black, right white.
//   colour.jpg       24 x 8 colour: an 8 x 8 block of white, black, red.
//   gradient.jpg     64 x 16 greyscale, white to black from left to right.
//   progressive.jpg  grey.jpg's picture, coded progressively.
//   cmyk.jpg         16 x 8 CMYK with an Adobe marker (inverted inks, as
//                    image editors write them): left 8 columns full black
//                    ink, right 8 no ink.
//   corrupt.jpg      grey.jpg with every Huffman count byte set to 0xFF.
//   truncated.jpg    the first two thirds of gradient.jpg.
#include <gif_lib.h>

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void Fail(const std::string& what) {
  std::fprintf(stderr, "make_fixtures: %s\n", what.c_str());
  std::exit(1);
}

void Save(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + name);
}

struct Gif {
  int width;
  int height;
  std::vector<GifColorType> global;  // empty: no global map
  std::vector<GifColorType> local;   // empty: no local map
  int transparent = -1;
  bool interlace = false;
  std::function<int(int, int)> pixel;
};

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

ColorMapObject* Map(const std::vector<GifColorType>& colours) {
  if (colours.empty()) return nullptr;
  return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

Bytes EncodeGif(const Gif& spec) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  if (gif == nullptr) Fail("EGifOpen");
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = Map(spec.global);
  ColorMapObject* local = Map(spec.local);
  if (EGifPutScreenDesc(gif, spec.width, spec.height, 8, 0, global) ==
      GIF_ERROR) {
    Fail("screen");
  }
  if (spec.transparent >= 0) {
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = spec.transparent;
    GifByteType block[4];
    const size_t length = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE,
                         static_cast<int>(length), block) == GIF_ERROR) {
      Fail("extension");
    }
  }
  if (EGifPutImageDesc(gif, 0, 0, spec.width, spec.height, spec.interlace,
                       local) == GIF_ERROR) {
    Fail("image");
  }
  // Rows go out in the order of the file: the interlace passes when set.
  std::vector<int> order;
  if (spec.interlace) {
    const int start[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = start[pass]; y < spec.height; y += step[pass]) {
        order.push_back(y);
      }
    }
  } else {
    for (int y = 0; y < spec.height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> row(spec.width);
  for (int y : order) {
    for (int x = 0; x < spec.width; ++x) {
      row[x] = static_cast<GifPixelType>(spec.pixel(x, y));
    }
    if (EGifPutLine(gif, row.data(), spec.width) == GIF_ERROR) Fail("line");
  }
  if (EGifCloseFile(gif, &error) == GIF_ERROR) Fail("close");
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

enum class Jpeg { grey, colour, progressive, cmyk };

Bytes EncodeJpeg(int width, int height, Jpeg kind,
                 const std::function<void(int, int, unsigned char*)>& pixel) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  switch (kind) {
    case Jpeg::grey:
    case Jpeg::progressive:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    case Jpeg::colour:
      cinfo.input_components = 3;
      cinfo.in_color_space = JCS_RGB;
      break;
    case Jpeg::cmyk:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
  }
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (kind == Jpeg::progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) *
                                 cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      pixel(x, y, row.data() + static_cast<size_t>(x) *
                                   cinfo.input_components);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return out;
}

constexpr GifColorType kBlack = {0, 0, 0};
constexpr GifColorType kWhite = {255, 255, 255};
constexpr GifColorType kRed = {255, 0, 0};

}  // namespace

int main() {
  Save("one_colour.gif",
       EncodeGif({5, 3, {kBlack, kBlack}, {}, -1, false,
                  [](int, int) { return 0; }}));
  const Bytes twoColour =
      EncodeGif({10, 4, {kWhite, kBlack}, {}, -1, false,
                 [](int x, int y) { return (x + y) % 3 == 0 ? 1 : 0; }});
  Save("two_colour.gif", twoColour);
  Save("transparent.gif",
       EncodeGif({4, 2, {kBlack, kRed}, {}, 1, false, [](int x, int y) {
                    static const char* rows[2] = {"0101", "1100"};
                    return rows[y][x] - '0';
                  }}));
  const Bytes interlaced =
      EncodeGif({3, 11, {kWhite, kBlack}, {}, -1, true,
                 [](int x, int y) { return x == y % 3 ? 1 : 0; }});
  Save("interlaced.gif", interlaced);
  Save("local_map.gif",
       EncodeGif({4, 1, {kWhite, kWhite}, {kBlack, kWhite}, -1, false,
                  [](int x, int) { return x % 2; }}));
  Save("wide.gif", EncodeGif({200, 10, {kWhite, kBlack}, {}, -1, false,
                              [](int x, int) { return x < 100 ? 1 : 0; }}));

  // The minimum code size byte follows the 10-byte image descriptor.
  Bytes corrupt = twoColour;
  const size_t descriptor = 13 + 6;  // header, screen, 2-entry global map
  if (corrupt[descriptor] != ',') Fail("descriptor not where expected");
  corrupt[descriptor + 10] = 12;
  Save("corrupt.gif", corrupt);
  Save("truncated.gif",
       Bytes(interlaced.begin(), interlaced.end() - 5));

  const Bytes grey =
      EncodeJpeg(16, 8, Jpeg::grey, [](int x, int, unsigned char* p) {
        p[0] = x < 8 ? 0 : 255;
      });
  Save("grey.jpg", grey);
  Save("progressive.jpg",
       EncodeJpeg(16, 8, Jpeg::progressive, [](int x, int, unsigned char* p) {
         p[0] = x < 8 ? 0 : 255;
       }));
  Save("cmyk.jpg", EncodeJpeg(16, 8, Jpeg::cmyk, [](int x, int,
                                                   unsigned char* p) {
         p[0] = p[1] = p[2] = 255;
         p[3] = x < 8 ? 0 : 255;
       }));
  Save("colour.jpg", EncodeJpeg(24, 8, Jpeg::colour, [](int x, int, unsigned char* p) {
         const unsigned char block[3][3] = {{255, 255, 255}, {0, 0, 0},
                                            {255, 0, 0}};
         for (int c = 0; c < 3; ++c) p[c] = block[x / 8][c];
       }));
  const Bytes gradient =
      EncodeJpeg(64, 16, Jpeg::grey, [](int x, int, unsigned char* p) {
        p[0] = static_cast<unsigned char>(255 - x * 255 / 63);
      });
  Save("gradient.jpg", gradient);

  // Every DHT segment: marker, length, class/id byte, then 16 counts.
  Bytes badHuffman = grey;
  int tables = 0;
  for (size_t i = 0; i + 4 + 16 < badHuffman.size(); ++i) {
    if (badHuffman[i] == 0xFF && badHuffman[i + 1] == 0xC4) {
      for (size_t k = 0; k < 16; ++k) badHuffman[i + 5 + k] = 0xFF;
      ++tables;
    }
  }
  if (tables == 0) Fail("no Huffman table found");
  Save("corrupt.jpg", badHuffman);
  Save("truncated.jpg",
       Bytes(gradient.begin(), gradient.begin() + gradient.size() * 2 / 3));
  return 0;
}
