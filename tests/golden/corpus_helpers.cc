/*
 * Generates HTML pages and whole sites from a seeded splitmix64 stream and encodes them through
 * KelpEncoder, for the golden test and the benchmark. A Writer owns one Rng and appends markup to
 * its public `out` string. MakePage drives it with Head, one Heading and then Block calls picked
 * by Shape until the size target is reached, and MakeSite chains such pages with "Next page"
 * links. EncodeSite serves files from an in-memory SiteHost under "/site/" and loops on
 * KelpEncodeResource, following each next name it returns. It then terminates the encoder and cuts
 * the data block into per-resource bytes using the sorted table offsets. Every choice is drawn
 * from the Rng in a fixed call order, so adding, removing or reordering a draw in any Writer
 * method changes every generated page and the pinned digests.
 */
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "frame/KelpEncoder.h"

namespace kelp::corpus {
namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // The state advances by a fixed step and is mixed with xor-shifts and multiplies. uint64_t
  // arithmetic wraps modulo 2^64 by the language's rules, so the sequence is the same on every
  // platform.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (n > 0).
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  // True one time in n.
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  // The whole generator state. The step is added before mixing, so a zero seed still yields a
  // varied stream.
  uint64_t state_;
};

// Drawn by index through Word(), so inserting or reordering an entry changes every page. The last
// row holds bytes above 0x7F, giving pages 8-bit text.
constexpr const char* kWords[] = {
    "the",       "of",       "and",      "to",       "a",        "in",
    "is",        "it",       "you",      "that",     "was",      "for",
    "on",        "are",      "with",     "as",       "they",     "be",
    "at",        "one",      "have",     "this",     "from",     "or",
    "had",       "by",       "not",      "but",      "what",     "some",
    "we",        "can",      "out",      "other",    "were",     "all",
    "there",     "when",     "up",       "use",      "your",     "how",
    "said",      "an",       "each",     "which",    "do",       "their",
    "time",      "if",       "will",     "way",      "about",    "many",
    "then",      "them",     "would",    "like",     "so",       "these",
    "long",      "make",     "thing",    "see",      "two",      "has",
    "look",      "more",     "day",      "could",    "go",       "come",
    "number",    "no",       "most",     "people",   "my",       "over",
    "know",      "water",    "than",     "call",     "first",    "who",
    "weather",   "forecast", "rain",     "city",     "council",  "market",
    "prices",    "report",   "season",   "players",  "match",    "travel",
    "station",   "morning",  "evening",  "weekend",  "service",  "schedule",
    "library",   "museum",   "opening",  "hours",    "tickets",  "events",
    "update",    "company",  "results",  "quarter",  "growth",   "shares",
    "device",    "handheld", "screen",   "download", "software", "version",
    "email",     "address",  "contact",  "support",  "questions", "answers",
    "caf\xE9",   "na\xEFve", "Z\xFCrich", "se\xF1or", "\xA3" "5",  "50\xB0",
};

// Character references as pages use them, some the encoder stores as one
// byte, some (out of its range) it drops.
constexpr const char* kReferences[] = {
    "&amp;", "&nbsp;", "&copy;", "&lt;",    "&gt;",   "&quot;", "&eacute;",
    "&#169;", "&#8212;", "&#233;", "&middot;", "&reg;", "&amp",   "&raquo;",
};

// Sentence writes element 0 before a group of one to three words and element 1 after it, so each
// pair must open and close the same element.
constexpr const char* kInline[][2] = {
    {"<b>", "</b>"},         {"<i>", "</i>"},   {"<em>", "</em>"},
    {"<strong>", "</strong>"}, {"<tt>", "</tt>"}, {"<u>", "</u>"},
    {"<code>", "</code>"},   {"<small>", "</small>"},
    {"<big>", "</big>"},     {"<sup>", "</sup>"}, {"<span class=\"x\">", "</span>"},
    {"<font color=\"#cc0000\">", "</font>"},
    {"<font size=\"+1\">", "</font>"},
    {"<font face=\"Arial\" size=2>", "</font>"},
};

// Builds one page into `out`, wrapping text by a running column count. All randomness comes from
// rng_, so one seed gives one page.
class Writer {
 public:
  // A siteSize of 0 is clamped to 1, so PageLink's Below(siteSize_) never takes a modulus by zero.
  Writer(uint64_t seed, size_t siteSize, size_t self)
      : rng_(seed), siteSize_(siteSize == 0 ? 1 : siteSize), self_(self) {}

  std::string out;
  Rng& rng() { return rng_; }

  // The smaller of two uniform indices makes index i come up with probability (2n-2i-1)/n². With
  // the 132 words that is 263/17424 for "the" and 1/17424 for the last entry.
  const char* Word() {
    // Skewed towards the front of the list, as word frequencies are.
    const size_t n = std::size(kWords);
    const size_t a = rng_.Below(n);
    const size_t b = rng_.Below(n);
    return kWords[a < b ? a : b];
  }

  // Source text wraps at about 72 columns, as editors write it.
  void Text(const std::string& s) {
    // A space past column 72 becomes a newline instead of being written, so wrapped lines carry no
    // trailing space. Words are never split, so a long word can push a line past 72.
    for (char c : s) {
      if (c == ' ' && column_ > 72) {
        out += '\n';
        column_ = 0;
        continue;
      }
      out += c;
      ++column_;
    }
  }
  // Markup is never wrapped. The column restarts after the last newline in s, so Raw("</p>\n")
  // sets it to 0, while Raw("<p>") adds 3.
  void Raw(const std::string& s) {
    out += s;
    const size_t nl = s.rfind('\n');
    column_ = nl == std::string::npos ? column_ + s.size() : s.size() - nl - 1;
  }

  // Capitalising subtracts 32 only for ASCII a to z, so a first word that starts with a byte above
  // 0x7F is left as it is.
  std::string Words(size_t n, bool capital) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) s += ' ';
      s += Word();
    }
    if (capital && !s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
    return s;
  }

  // Writes 5 to 18 items. The reference draw only happens when the inline draw fails, so a
  // reference appears with chance (11/12)(1/30) per item.
  void Sentence() {
    const size_t n = 5 + rng_.Below(14);
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) Text(" ");
      if (rng_.OneIn(12)) {
        const auto& tag = kInline[rng_.Below(std::size(kInline))];
        Raw(tag[0]);
        Text(Words(1 + rng_.Below(3), false));
        Raw(tag[1]);
      } else if (rng_.OneIn(30)) {
        Raw(kReferences[rng_.Below(std::size(kReferences))]);
      } else {
        std::string w = Word();
        // Only a plain first word is capitalised; an inline group or a reference in the first
        // position stays as drawn.
        if (i == 0 && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
        Text(w);
      }
      if (rng_.OneIn(10)) Text(",");
    }
    // Years fall in 1990 to 2029.
    if (rng_.OneIn(8)) Text(" " + std::to_string(1990 + rng_.Below(40)));
    // The trailing space lets Text wrap between sentences.
    Text(". ");
  }

  // An align of 0 gives a centred paragraph and 1 an upper-case tag; the other eight values give a
  // plain <p>. Half the time the end tag is omitted, leaving the next block's tag to close it.
  void Paragraph() {
    const int align = static_cast<int>(rng_.Below(10));
    Raw(align == 0 ? "<p align=\"center\">" : align == 1 ? "<P ALIGN=right>" : "<p>");
    const size_t n = 2 + rng_.Below(5);
    for (size_t i = 0; i < n; ++i) Sentence();
    Raw(rng_.OneIn(2) ? "</p>\n" : "\n");
  }

  void Heading() {
    // The same level character is used for the end tag, so the start and end tags always match,
    // from h1 to h4.
    const char level = static_cast<char>('1' + rng_.Below(4));
    Raw(std::string("<h") + level + (rng_.OneIn(4) ? " align=center>" : ">"));
    Text(Words(2 + rng_.Below(4), true));
    Raw(std::string("</h") + level + ">\n");
  }

  // A draw equal to self_ steps to the next index modulo the site size: with siteSize 20 and self
  // 19, a draw of 19 becomes 0. With a site of one page, index 0 is the only target and the self
  // link stays.
  std::string PageLink() {
    size_t target = rng_.Below(siteSize_);
    if (target == self_ && siteSize_ > 1) target = (target + 1) % siteSize_;
    return PageName(target);
  }

  void Link() {
    // Cases 4 to 8 link into the site: 1/9 upper-case with "#top", 4/9 plain. The rest go to
    // external, mailto or in-page targets.
    switch (rng_.Below(9)) {
      case 0:
        Raw("<a href=\"http://www.example.com/" + std::string(Word()) + "/" +
            Word() + ".html\">");
        break;
      case 1:
        Raw("<a href=\"https://news.example.org/story?id=" +
            std::to_string(rng_.Below(100000)) + "&amp;ref=home\" title=\"" +
            Words(2, true) + "\">");
        break;
      case 2:
        Raw("<a href=\"mailto:" + std::string(Word()) + "@example.net\">");
        break;
      case 3:
        // Fragments #s0 to #s7 match the names NamedAnchor cycles through.
        Raw("<a href=\"#s" + std::to_string(rng_.Below(8)) + "\">");
        break;
      case 4:
        Raw("<A HREF=\"" + PageLink() + "#top\">");
        break;
      default:
        Raw("<a href=\"" + PageLink() + "\">");
        break;
    }
    Text(Words(1 + rng_.Below(4), true));
    Raw("</a>");
  }

  void LinkList() {
    Raw(rng_.OneIn(2) ? "<ul>\n" : "<ul type=square>\n");
    const size_t n = 4 + rng_.Below(12);
    for (size_t i = 0; i < n; ++i) {
      Raw("<li>");
      Link();
      if (rng_.OneIn(3)) {
        Text(" - ");
        Text(Words(3 + rng_.Below(6), false));
      }
      Raw(rng_.OneIn(2) ? "</li>\n" : "\n");
    }
    Raw("</ul>\n");
  }

  void LinkParagraph() {
    Raw("<p>");
    const size_t n = 3 + rng_.Below(6);
    for (size_t i = 0; i < n; ++i) {
      Text(Words(2 + rng_.Below(8), i == 0));
      Text(" ");
      Link();
      Text(rng_.OneIn(2) ? ", " : " | ");
    }
    Raw("</p>\n");
  }

  void NamedAnchor() {
    // anchor_ counts per Writer, so names repeat after eight anchors on a page.
    Raw("<a name=\"s" + std::to_string(anchor_++ % 8) + "\"></a>");
  }

  void List() {
    // Kind 2 writes a definition list, kind 0 a bulleted list and kind 1 a numbered list starting
    // at 3. One item in six gets a nested two-item list.
    const int kind = static_cast<int>(rng_.Below(3));
    if (kind == 2) {
      Raw("<dl>\n");
      const size_t n = 2 + rng_.Below(5);
      for (size_t i = 0; i < n; ++i) {
        Raw("<dt>");
        Text(Words(1 + rng_.Below(3), true));
        Raw("\n<dd>");
        Sentence();
        Raw("\n");
      }
      Raw("</dl>\n");
      return;
    }
    Raw(kind == 0 ? "<ul>\n" : "<ol start=\"3\">\n");
    const size_t n = 3 + rng_.Below(8);
    for (size_t i = 0; i < n; ++i) {
      Raw("<li>");
      Sentence();
      if (rng_.OneIn(6)) {
        Raw("\n<ul><li>");
        Text(Words(3, true));
        Raw("<li>");
        Text(Words(4, true));
        Raw("</ul>");
      }
      Raw(rng_.OneIn(2) ? "</li>\n" : "\n");
    }
    Raw(kind == 0 ? "</ul>\n" : "</ol>\n");
  }

  // A header row of `columns` th cells comes first, then 3 to 14 rows. Each cell and row end tag
  // is replaced by a newline one time in three, relying on the next tag to close it.
  void Table() {
    const size_t columns = 2 + rng_.Below(5);
    const size_t rows = 3 + rng_.Below(12);
    Raw(rng_.OneIn(2) ? "<table border=\"1\" cellpadding=\"2\" width=\"100%\">\n"
                      : "<TABLE cellspacing=0 bgcolor=\"#eeeeee\">\n");
    if (rng_.OneIn(2)) {
      Raw("<caption>");
      Text(Words(3, true));
      Raw("</caption>\n");
    }
    Raw("<tr>");
    for (size_t c = 0; c < columns; ++c) {
      Raw("<th>");
      Text(Words(1 + rng_.Below(2), true));
      Raw("</th>");
    }
    Raw("</tr>\n");
    for (size_t r = 0; r < rows; ++r) {
      Raw(rng_.OneIn(4) ? "<tr valign=top>" : "<tr>");
      for (size_t c = 0; c < columns; ++c) {
        switch (rng_.Below(6)) {
          case 0:
            Raw("<td align=\"right\">");
            Text(std::to_string(rng_.Below(100000)) + "." +
                 std::to_string(rng_.Below(100)));
            break;
          case 1:
            Raw("<td>");
            Link();
            break;
          case 2:
            Raw("<td><b>");
            Text(Words(1, true));
            Raw("</b>");
            break;
          case 3:
            Raw("<td nowrap>");
            Text(std::to_string(1 + rng_.Below(28)) + "/" +
                 std::to_string(1 + rng_.Below(12)));
            break;
          default:
            Raw("<td>");
            Text(Words(1 + rng_.Below(5), false));
            break;
        }
        Raw(rng_.OneIn(3) ? "\n" : "</td>");
      }
      Raw(rng_.OneIn(3) ? "\n" : "</tr>\n");
    }
    Raw("</table>\n");
  }

  // The action and method attributes alternate between quoted lower-case and unquoted upper-case
  // forms. Case 3 writes two radio buttons sharing the name r, whatever the loop index.
  void Form() {
    Raw(rng_.OneIn(2) ? "<form action=\"/cgi-bin/post.cgi\" method=\"post\">\n"
                      : "<FORM METHOD=GET ACTION=\"http://search.example.com/find\">\n");
    const size_t n = 3 + rng_.Below(8);
    for (size_t i = 0; i < n; ++i) {
      const std::string name = std::string(Word()) + std::to_string(i);
      Text(Words(1 + rng_.Below(3), true) + ": ");
      switch (rng_.Below(8)) {
        case 0:
          Raw("<input type=\"text\" name=\"" + name + "\" size=\"20\" maxlength=\"40\">");
          break;
        case 1:
          Raw("<input type=password name=" + name + ">");
          break;
        case 2:
          Raw("<input type=\"checkbox\" name=\"" + name + "\" value=\"yes\" checked>");
          break;
        case 3:
          Raw("<input type=radio name=r value=a checked> A <input type=radio name=r value=b> B");
          break;
        case 4:
          Raw("<input type=\"hidden\" name=\"" + name + "\" value=\"" +
              std::to_string(rng_.Below(1000000)) + "\">");
          break;
        case 5: {
          Raw("<select name=\"" + name + "\">\n");
          const size_t options = 2 + rng_.Below(8);
          for (size_t o = 0; o < options; ++o) {
            if (rng_.OneIn(2)) {
              Raw("<option value=\"" + std::to_string(o) + "\"" +
                  (o == 1 ? " selected" : "") + ">");
            } else {
              Raw("<option>");
            }
            Text(Words(1 + rng_.Below(2), true));
            Raw("\n");
          }
          Raw("</select>");
          break;
        }
        case 6:
          Raw("<textarea name=\"" + name + "\" rows=4 cols=30>");
          Text(Words(3 + rng_.Below(6), true));
          Raw("</textarea>");
          break;
        default:
          Raw("<input name=\"" + name + "\" value=\"" + Words(1, false) + "\">");
          break;
      }
      Raw(rng_.OneIn(2) ? "<br>\n" : "\n<p>");
    }
    Raw("<input type=\"submit\" value=\"Send\"> <input type=reset>\n</form>\n");
  }

  // Lines go through Raw, so tabs, CRLF line ends and escaped angle brackets inside <pre> are
  // never rewrapped.
  void Preformatted() {
    Raw("<pre>\n");
    const size_t n = 2 + rng_.Below(6);
    for (size_t i = 0; i < n; ++i) {
      Raw("  " + std::string(Word()) + "\t" + std::to_string(rng_.Below(1000)) +
          "  " + Word() + " &lt;" + Word() + "&gt;\r\n");
    }
    Raw("</pre>\n");
  }

  void Decoration() {
    switch (rng_.Below(8)) {
      case 0:
        Raw("<hr>\n");
        break;
      case 1:
        Raw("<hr width=\"50%\" size=2 noshade>\n");
        break;
      case 2:
        Raw("<!-- " + Words(4, false) + " -->\n");
        break;
      case 3:
        Raw("<br>\n");
        break;
      case 4:
        // The script body contains '>' and quoted text, so the encoder has to skip script content
        // that holds tag-like characters.
        Raw("<script type=\"text/javascript\">\nvar n = " +
            std::to_string(rng_.Below(100)) +
            "; if (n > 3) { document.write(\"x\"); }\n</script>\n");
        break;
      case 5:
        Raw("<center>");
        Text(Words(3, true));
        Raw("</center>\n");
        break;
      case 6:
        Raw("<blockquote>");
        Sentence();
        Raw("</blockquote>\n");
        break;
      default:
        Raw("<div align=\"right\">");
        Text(Words(4, true));
        Raw("</div>\n");
        break;
    }
  }

  // The title goes through Text and may wrap. The head also carries a Content-Type meta and a
  // style block before the body starts.
  void Head(const std::string& title) {
    Raw("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
        "<html>\n<head>\n<title>");
    Text(title);
    Raw("</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=iso-8859-1\">\n"
        "<style type=\"text/css\">\nbody { font-family: sans-serif; }\n"
        "</style>\n</head>\n<body bgcolor=\"#ffffff\" text=\"#000000\">\n");
  }

  // pick is 0 to 9, so each threshold is a tenth. For kText: 6/10 paragraphs, 1/10 each heading,
  // list or decoration, and the last tenth split between pre and an anchor. kMixed falls through
  // to the second switch.
  void Block(Shape shape) {
    const size_t pick = rng_.Below(10);
    switch (shape) {
      case Shape::kText:
        if (pick < 6) return Paragraph();
        if (pick < 7) return Heading();
        if (pick < 8) return List();
        if (pick < 9) return Decoration();
        return rng_.OneIn(2) ? Preformatted() : NamedAnchor();
      case Shape::kLinks:
        if (pick < 4) return LinkList();
        if (pick < 7) return LinkParagraph();
        if (pick < 8) return Heading();
        if (pick < 9) return NamedAnchor();
        return Paragraph();
      case Shape::kTables:
        if (pick < 6) return Table();
        if (pick < 8) return Paragraph();
        return Heading();
      case Shape::kForms:
        if (pick < 5) return Form();
        if (pick < 8) return Paragraph();
        return Heading();
      case Shape::kMixed:
        break;
    }
    switch (pick) {
      case 0: return Table();
      case 1: return LinkList();
      case 2: return LinkParagraph();
      case 3: return List();
      case 4: return Heading();
      case 5: return Decoration();
      // A form in a mixed page comes one time in 30 overall; picks 7 to 9 and two thirds of pick 6
      // are paragraphs.
      case 6: return rng_.OneIn(3) ? Form() : Paragraph();
      default: return Paragraph();
    }
  }

 private:
  Rng rng_;
  size_t siteSize_;
  size_t self_;
  size_t column_ = 0;
  size_t anchor_ = 0;
};

}  // namespace

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kText: return "text";
    case Shape::kLinks: return "links";
    case Shape::kTables: return "tables";
    case Shape::kForms: return "forms";
    case Shape::kMixed: return "mixed";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::string PageName(size_t index) {
  char name[32];
  // %05zu pads to five digits: 42 gives "page00042.html". Larger indices give longer names, at
  // most 29 characters, which still fit in 32 bytes.
  std::snprintf(name, sizeof name, "page%05zu.html", index);
  return name;
}

std::string MakePage(Shape shape, uint64_t seed, size_t bytes, size_t siteSize,
                     size_t self) {
  // Mixing the shape into the seed gives each shape its own stream for one page seed. Seed 0 gives
  // 1 for kText and 2 for kLinks.
  Writer w(seed * 0x100000001B3ull + static_cast<uint64_t>(shape) + 1, siteSize,
           self);
  // The extra 4096 bytes cover the last block, which may run past the target.
  w.out.reserve(bytes + 4096);
  w.Head(w.Words(2 + w.rng().Below(4), true));
  w.Heading();
  while (w.out.size() + 20 < bytes) w.Block(shape);
  // The loop stops once out is within 20 bytes of the target, so only the block that crosses the
  // target overshoots. This closing adds 16 more bytes.
  w.Raw("</body>\n</html>\n");
  return w.out;
}

std::map<std::string, std::string> MakeSite(size_t n, uint64_t seed,
                                            size_t bytes) {
  std::map<std::string, std::string> site;
  for (size_t i = 0; i < n; ++i) {
    // Shapes cycle from an offset of seed, and page seeds are 7919 apart. With seed 3 and n 3, the
    // pages are forms, mixed and text.
    const Shape shape = kAllShapes[(seed + i) % std::size(kAllShapes)];
    std::string page = MakePage(shape, seed + i * 7919, bytes, n, i);
    if (i + 1 < n) {
      // MakePage always ends with "</body>\n</html>\n", so rfind finds that closing tag, and the
      // link lands just before it. Every page but the last thus links to the next.
      const size_t at = page.rfind("</body>");
      page.insert(at, "<p><a href=\"" + PageName(i + 1) + "\">Next page</a></p>\n");
    }
    // PageName differs for each index, so no emplace is refused.
    site.emplace(PageName(i), std::move(page));
  }
  return site;
}

uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  // An empty span returns this starting value unchanged.
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

// ---- Encoding ----------------------------------------------------------------

const char* ContentTypeFor(const std::string& name) {
  // Only the text after the last dot counts, lower-cased in ASCII: "Logo.GIF" gives "image/gif".
  // In "a.b/file" the extension is "b/file", which gives null.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return nullptr;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "txt") return "text/plain";
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  return nullptr;
}

namespace {

// sizeof minus 1 is the prefix length without the terminator, 6 characters.
constexpr const char kSiteRoot[] = "/site/";

std::string Lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}

// The files by lower-cased name relative to the root: the library
// lower-cases local names, the files keep their own case.
struct SiteHost {
  // Holds pointers into the caller's map, so a SiteHost must not outlive that map. Names differing
  // only in case collapse to one key, and emplace keeps the first in map order.
  std::unordered_map<std::string, const std::string*> files;

  explicit SiteHost(const std::map<std::string, std::string>& all) {
    files.reserve(all.size());
    for (const auto& [name, bytes] : all) files.emplace(Lower(name), &bytes);
  }

  // The bytes of a name below the root, or null.
  const std::string* Find(const std::string& name) const {
    // The root prefix is compared case-sensitively; only the part after it is lower-cased.
    if (name.compare(0, sizeof kSiteRoot - 1, kSiteRoot) != 0) return nullptr;
    auto it = files.find(Lower(name.substr(sizeof kSiteRoot - 1)));
    return it == files.end() ? nullptr : it->second;
  }
};

// Answers only kelpCBCmdFileExists and returns 0 for every other command. It returns 1 when the
// host or either pointer is missing. Otherwise it writes 1 through p2 only for a served file with
// a known content type, so other files look absent.
unsigned long SiteCallback(char*, void* userData, KelpCBCmdEnum command,
                           void* p1, void* p2, unsigned long*) {
  const auto* host = static_cast<const SiteHost*>(userData);
  if (command != kelpCBCmdFileExists) return 0;
  if (host == nullptr || p1 == nullptr || p2 == nullptr) return 1;
  const std::string target = static_cast<const char*>(p1);
  *static_cast<unsigned long*>(p2) =
      host->Find(target) != nullptr && ContentTypeFor(target) != nullptr
          ? 1
          : 0;
  return 0;
}

}  // namespace

EncodedSite EncodeSite(const std::map<std::string, std::string>& files,
                       const std::string& start, unsigned char compression,
                       bool collect) {
  EncodedSite site;
  const SiteHost host(files);
  KelpEncoder e(SiteCallback, 0, nullptr, 0);
  // Set before the first KelpEncodeResource call.
  e.localFileMode = 1;

  std::string name = kSiteRoot + start;
  // An unknown type is passed as an empty string.
  std::string contentType = ContentTypeFor(start) ? ContentTypeFor(start) : "";
  const std::string* bytes = host.Find(name);
  // An embedded image is asked for by name like any resource; its content
  // type is not used, so the name's own type is always given.
  for (;;) {
    // A name the host cannot serve ends the run with kelpErrInternalApp before the call counter
    // moves, so calls counts only real encoder calls.
    if (bytes == nullptr) {
      site.result = kelpErrInternalApp;
      site.failedName = name;
      return site;
    }
    // The library takes non-const char pointers, so copies are handed over. Whatever happens to
    // those buffers, name and contentType stay as they were for failedName and the next pass.
    std::string nameCopy = name;
    std::string type = contentType;
    char encoding[] = "";
    char* next = nullptr;
    ++site.calls;
    const short r = e.KelpEncodeResource(
        nameCopy.data(), const_cast<SiteHost*>(&host), type.data(), encoding, compression,
        const_cast<char*>(bytes->data()), bytes->size(), &next);
    if (r < 0) {
      site.result = r;
      site.failedName = name;
      return site;
    }
    // A result of 1 with a next name continues the loop. Either 0 or a null next ends it and goes
    // to termination.
    if (r == 0 || next == nullptr) break;
    name = next;
    const char* t = ContentTypeFor(name);
    contentType = t != nullptr ? t : "";
    bytes = host.Find(name);
  }

  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  // Termination runs even when collect is false, so the encoder still builds its table.
  site.result = e.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (site.result < 0 || table == nullptr || !collect) return site;
  // The table's stored size is 16 bits: the next resource's offset (or the
  // end of the block) gives the real extent.
  std::vector<uint32_t> offsets;
  // Every entry's offset plus the block length, sorted, give each resource the next larger
  // boundary as its end.
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    offsets.push_back(table->entries[i].dataOffset);
  }
  offsets.push_back(static_cast<uint32_t>(length));
  std::sort(offsets.begin(), offsets.end());
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& entry = table->entries[i];
    // Offsets 0, 40 and 100 with length 160 sort to 0, 40, 100, 160, so the entry at 40 ends at
    // 100. Entries sharing an offset get the same extent.
    const auto after =
        std::upper_bound(offsets.begin(), offsets.end(), entry.dataOffset);
    const uint32_t end =
        after == offsets.end() ? static_cast<uint32_t>(length) : *after;
    EncodedResource resource;
    resource.name = entry.baseName;
    resource.storedKind = entry.storedKind;
    // An extent outside the block leaves the bytes empty; the name and kind are still recorded.
    if (entry.dataOffset <= end && end <= length) {
      resource.bytes.assign(data + entry.dataOffset, data + end);
    }
    site.resources.push_back(std::move(resource));
  }
  return site;
}

}  // namespace kelp::corpus
