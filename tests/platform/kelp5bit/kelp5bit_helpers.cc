/*
 * Builds deterministic inputs for the kelp5bit tests. Each generator seeds its own std::mt19937
 * from the seed argument, so the same arguments give the same bytes on a given standard library,
 * and no state is shared between calls. Bitmap sizes its rows with RowBytesFor, writes the 16-byte
 * big-endian header, then draws by style.
 */
#include "kelp5bit_helpers.h"

#include <random>
#include <string>

namespace kelp5bit_test {
namespace {

constexpr const char* kWords[] = {
    "the",    "of",   "and",     "to",     "a",      "in",   "is",    "it",
    "you",    "that", "he",      "was",    "for",    "on",   "are",   "with",
    "as",     "his",  "they",    "be",     "at",     "one",  "have",  "this",
    "from",   "or",   "had",     "by",     "word",   "but",  "what",  "some",
    "we",     "can",  "out",     "other",  "were",   "all",  "there", "when",
    "up",     "use",  "your",    "how",    "said",   "an",   "each",  "she",
    "which",  "do",   "their",   "time",   "if",     "will", "way",   "about",
    "many",   "then", "them",    "write",  "would",  "like", "so",    "these",
    "her",    "long", "make",    "thing",  "see",    "him",  "two",   "has",
    "look",   "more", "day",     "could",  "go",     "come", "did",   "number",
    "sound",  "no",   "most",    "people", "my",     "over", "know",  "water",
    "than",   "call", "first",   "who",    "may",    "down", "side",  "been",
    "now",    "find", "page",    "device", "screen", "link", "news",  "weather",
    "search", "Home", "Contact", "Kelp",   "March",  "2001",
};

}  // namespace

// Each byte is the low eight bits of one mt19937 output.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

Bytes MarkupPage(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  // Zipf-like choice: low indices much more often.
  const auto word = [&]() -> std::string {
    const size_t count = std::size(kWords);
    const double u = std::uniform_real_distribution<double>(0, 1)(rng);
    return kWords[static_cast<size_t>(u * u * u * static_cast<double>(count))];
  };
  Bytes out;
  const auto text = [&](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
  };
  text("Weather and news");
  out.push_back(0x00);
  // Records are appended until the page is within two bytes of n. A pick of 0 is a paragraph
  // break, 1 a link, 2 bold and 3 a line break; 4 to 19, sixteen picks in twenty, give a sentence.
  while (out.size() + 2 < n) {
    const int pick = static_cast<int>(rng() % 20);
    if (pick == 0) {
      out.push_back(0x0C);  // paragraph break
    } else if (pick == 1) {
      // A link record to an internal page: flags, then a 16-bit index.
      const uint16_t index = static_cast<uint16_t>(rng() % 12);
      out.insert(out.end(),
                 {0x01, 17, 0x01, 0x04, static_cast<uint8_t>(index >> 8),
                  static_cast<uint8_t>(index)});
      text(word() + " " + word());
      out.push_back(0x00);
    } else if (pick == 2) {
      out.insert(out.end(), {0x01, 5});  // bold
      text(word());
      out.push_back(0x00);
    } else if (pick == 3) {
      out.push_back(0x0D);  // line break
    } else {
      std::string sentence = word();
      sentence[0] = static_cast<char>(std::toupper(sentence[0]));
      const int words = 3 + static_cast<int>(rng() % 12);
      for (int w = 0; w < words; ++w) sentence += " " + word();
      text(sentence + (rng() % 4 == 0 ? ", " : ". "));
    }
  }
  // The last record may overrun, so the page is cut to n-2 bytes, possibly mid-record, and the end
  // record fills the final two. For n of 2 or less the final resize keeps only the first n bytes
  // of that record, e.g. just 0x01 for n = 1.
  out.resize(n > 2 ? n - 2 : 0);
  out.insert(out.end(), {0x01, 0x71});
  out.resize(n);
  return out;
}

Bytes Runs(size_t n, uint32_t seed, size_t maxRun) {
  std::mt19937 rng(seed);
  Bytes out;
  out.reserve(n);
  while (out.size() < n) {
    // A quarter of the runs use any byte value and the rest use 0, 1 or 2. Each run is 1 to maxRun
    // long, and the last run is clipped at n.
    const uint8_t value =
        static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3);
    const size_t run = 1 + rng() % maxRun;
    for (size_t k = 0; k < run && out.size() < n; ++k) out.push_back(value);
  }
  return out;
}

uint16_t RowBytesFor(uint16_t width, uint8_t bitsPerPixel) {
  // Rows are rounded up to whole bytes, then down to an even count. Width 17 at 1 bit gives 32/8 =
  // 4; width 40 at 2 bits gives 95/8 = 11, then 10.
  return static_cast<uint16_t>(((bitsPerPixel * width + 15) / 8) & ~1u);
}

Bytes Bitmap(uint16_t width, uint16_t height, uint8_t bitsPerPixel, int style,
             uint32_t seed) {
  std::mt19937 rng(seed);
  const uint16_t rowBytes = RowBytesFor(width, bitsPerPixel);
  // Width, height and row bytes go big-endian at offsets 0, 2 and 4, the fixed values 0x0102 and
  // 0x20 at 6 and 9, and bits per pixel at 8; bytes 10 to 15 stay zero.
  Bytes out(16 + size_t{rowBytes} * height, 0);
  const auto put16 = [&](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
  };
  put16(0, width);
  put16(2, height);
  put16(4, rowBytes);
  put16(6, 0x0102);
  out[8] = bitsPerPixel;
  out[9] = 0x20;
  const int maxValue = (1 << bitsPerPixel) - 1;
  // Pixels fill each byte from its high bits. At 2 bits, x = 5 starts at bit 10, so it lands in
  // byte 1 with shift 8-2-2 = 4. A pixel stays in one byte only when bitsPerPixel divides 8.
  const auto setPixel = [&](int x, int y, int v) {
    const size_t bit = static_cast<size_t>(x) * bitsPerPixel;
    const int shift = 8 - static_cast<int>(bit % 8) - bitsPerPixel;
    uint8_t& b = out[16 + static_cast<size_t>(y) * rowBytes + bit / 8];
    b = static_cast<uint8_t>((b & ~(maxValue << shift)) | (v << shift));
  };
  if (style == 1) {
    // The noise also fills the even-count padding at each row's end.
    for (size_t k = 16; k < out.size(); ++k)
      out[k] = static_cast<uint8_t>(rng());
  } else if (style == 2 && width > 0 && height > 0) {
    // The guard keeps the modulo divisors nonzero. Each rectangle fits inside the bitmap and takes
    // a value from 1 to maxValue, never the zero background.
    for (int shape = 0; shape < 6; ++shape) {
      const int x0 = static_cast<int>(rng() % width);
      const int y0 = static_cast<int>(rng() % height);
      const int w = 1 + static_cast<int>(rng() % (width - x0));
      const int h = 1 + static_cast<int>(rng() % (height - y0));
      const int v = 1 + static_cast<int>(rng() % maxValue);
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) setPixel(x, y, v);
      }
    }
    for (int x = 0; x < width; ++x) setPixel(x, height / 2, maxValue);
  } else if (style == 3) {
    // Ordered dithering of a diagonal gradient.
    constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double level = (static_cast<double>(x) / (width + 1) +
                              static_cast<double>(y) / (height + 1)) /
                             2 * maxValue;
        const int base = static_cast<int>(level);
        const double frac = level - base;
        // A pixel rounds up when frac × 16 exceeds its Bayer threshold plus 0.5. For level 1.3,
        // 4.8 beats thresholds 0 to 4, so five of every sixteen cells become 2 and the rest 1.
        const int v = frac * 16 > kBayer[y % 4][x % 4] + 0.5 ? base + 1 : base;
        setPixel(x, y, v > maxValue ? maxValue : v);
      }
    }
  }
  // Styles other than 1, 2 and 3 leave the rows blank.
  return out;
}

}  // namespace kelp5bit_test
