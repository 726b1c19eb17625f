// Character set detection and conversion to the device's bytes, and what
// the encoder's text writer then shows of the converted text.
#include "site/DeviceCharset.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"
#include "site/CharacterTables.h"
#include "state/CKelpStateStack.h"

namespace kelp {
namespace {

DeviceText Convert(std::string_view source, bool isHtml, std::string_view declared = "") {
  DeviceText out;
  std::string error;
  EXPECT_TRUE(ConvertToDeviceCharset(source, isHtml, declared, out, error)) << error;
  return out;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(DeviceCharset, DeviceBytesAreTheTextWritersCharacters) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_EQ(IsDeviceTextByte(b), encoder.IsValidChar(b) != 0) << c;
  }
}

TEST(DeviceCharset, FindsTheSourceCharset) {
  const std::string filler(kCharsetPrescanBytes, ' ');
  struct Case {
    std::string source;
    bool isHtml;
    std::string declared;
    CharsetSource source_;
    std::string charset;
  };
  const Case cases[] = {
      {"plain ascii", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"caf\xC3\xA9", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"caf\xE9", true, "", CharsetSource::kDefault, "windows-1252"},
      {"\xED\xA0\x80", false, "", CharsetSource::kDefault, "windows-1252"},  // a UTF-8 surrogate
      {"\xC0\xAF", false, "", CharsetSource::kDefault, "windows-1252"},      // overlong
      {"\xEF\xBB\xBFhi", true, "", CharsetSource::kBom, "UTF-8"},
      {std::string("\xFF\xFEh\0", 4), false, "", CharsetSource::kBom, "UTF-16LE"},
      {std::string("\xFE\xFF\0h", 4), false, "", CharsetSource::kBom, "UTF-16BE"},
      {"\xEF\xBB\xBFhi", true, "iso-8859-1", CharsetSource::kBom, "UTF-8"},
      {"caf\xC3\xA9", true, " ISO-8859-1 ", CharsetSource::kHttpHeader, "ISO-8859-1"},
      {"<meta charset=koi8-r>", true, "latin1", CharsetSource::kHttpHeader, "latin1"},
      // Names iconv does not know, or that would pass it options, are passed over.
      {"x", false, "no-such-charset", CharsetSource::kValidUtf8, "UTF-8"},
      {"x", false, "utf-8//IGNORE", CharsetSource::kValidUtf8, "UTF-8"},
      {"x", false, "WCHAR_T", CharsetSource::kValidUtf8, "UTF-8"},
      {"<meta charset=\"ISO-8859-1\">", true, "", CharsetSource::kMetaCharset, "ISO-8859-1"},
      {"<META CHARSET = 'koi8-r' />", true, "", CharsetSource::kMetaCharset, "koi8-r"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-15\">", true, "",
       CharsetSource::kMetaHttpEquiv, "iso-8859-15"},
      {"<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type>", true, "",
       CharsetSource::kMetaHttpEquiv, "koi8-r"},
      {"<meta charset=no-such><meta charset=koi8-r>", true, "", CharsetSource::kMetaCharset, "koi8-r"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>", true, "", CharsetSource::kXmlDeclaration,
       "ISO-8859-1"},
      {"<?xml version='1.0' encoding='koi8-r'?><meta charset=latin1>", true, "",
       CharsetSource::kMetaCharset, "latin1"},
      {"<meta charset=utf-16>caf\xC3\xA9", true, "", CharsetSource::kMetaCharset, "utf-16"},
      // Near misses: not a charset declaration, or not where one is read.
      {"<meta content=\"text/html; charset=koi8-r\">", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"<meta http-equiv=refresh content=\"0; charset=koi8-r\">", true, "", CharsetSource::kValidUtf8,
       "UTF-8"},
      {"<!-- <meta charset=koi8-r> -->", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"<p title=\"<meta charset=koi8-r>\">", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"<metadata charset=koi8-r>", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"<meta charset=koi8-r>", false, "", CharsetSource::kValidUtf8, "UTF-8"},
      {"<meta charset=utf-32>", true, "", CharsetSource::kValidUtf8, "UTF-8"},  // not ASCII-compatible
      {" <?xml version=\"1.0\" encoding=\"koi8-r\"?>", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {filler.substr(21) + "<meta charset=koi8-r>", true, "", CharsetSource::kMetaCharset, "koi8-r"},
      {filler.substr(20) + "<meta charset=koi8-r>", true, "", CharsetSource::kValidUtf8, "UTF-8"},
      {filler + "<meta charset=koi8-r>", true, "", CharsetSource::kValidUtf8, "UTF-8"},
  };
  for (const Case& c : cases) {
    const DeviceText out = Convert(c.source, c.isHtml, c.declared);
    EXPECT_EQ(out.source, c.source_) << c.source.substr(0, 80);
    EXPECT_EQ(out.charset, c.charset) << c.source.substr(0, 80);
  }
}

TEST(DeviceCharset, ConvertsCharactersToDeviceBytes) {
  struct Case {
    std::string source;
    bool isHtml;
    std::string declared;
    std::string bytes;
    size_t transliterated;
  };
  const Case cases[] = {
      {"Developer\u2019s", true, "", "Developer\x92s", 0},
      {"\u201Ca\u201D \u2018b\u2019 \u2013 \u2014 \u2026 \u2022 \u2122 \u0152\u0161", false, "",
       "\x93" "a\x94 \x91" "b\x92 \x96 \x97 \x85 \x95 \x99 \x8C\x9A", 0},
      {"caf\u00E9 \u00FC\u00DF \u00A0\u00FF", false, "", "caf\xE9 \xFC\xDF \xA0\xFF", 0},
      // Windows-1252 characters whose bytes the text writer drops.
      {"\u20AC5 \u017D\u017E", false, "", "EUR5 Zz", 3},
      // Outside Windows-1252: nearest forms, escaped in a page.
      {"a \u2192 b \u2264 c", false, "", "a -> b <= c", 2},
      {"a \u2192 b \u2264 c \u2033", true, "", "a -&gt; b &lt;= c &quot;", 3},
      {"\u0105\u0142\u0151 \u0218", false, "", "alo S", 4},
      {"\u041F\u0440\u0438\u0432\u0435\u0442", false, "", "Privet", 6},
      {"\u6F22\u5B57", false, "", "??", 2},
      {"\U0001F600", false, "", "?", 1},
      {"zero\u200Bwidth\uFEFF", false, "", "zerowidth", 0},
      // Control characters the device drops; NUL would end the page.
      {std::string("a\0b\x01" "c\x0C" "d\x0B" "e\x7F\tf\r\n", 14), true, "", "abc d e\tf\r\n", 0},
      // A C1 control stands for the Windows-1252 character of its byte.
      {"\xC2\x93q\xC2\x94 \xC2\x80 \xC2\x81", false, "", "\x93q\x94 EUR ", 1},
      // Not UTF-8: read as Windows-1252, unchanged but for bytes the device drops.
      {"caf\xE9 \x93q\x94 \x85 \x80 \x81|", false, "", "caf\xE9 \x93q\x94 \x85 EUR |", 1},
      {"<meta charset=iso-8859-1>caf\xE9 \x93q\x94", true, "", "<meta charset=iso-8859-1>caf\xE9 \x93q\x94", 0},
      // Declared UTF-8 that is not: no byte of a sequence gets through.
      {"a\xFF" "b\xE2\x80" "c", false, "utf-8", "a?b??c", 3},
      {"<meta charset=utf-8>\xE9t\xE9", true, "", "<meta charset=utf-8>?t?", 2},
      {"<meta charset=utf-16>caf\xC3\xA9", true, "", "<meta charset=utf-16>caf\xE9", 0},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", false, "", "caf\xE9", 0},
      {std::string("\xFF\xFEh\0\x19\x20\xAC\x20", 8), false, "", "h\x92" "EUR", 1},
      {std::string("\xFE\xFF\0h\x20\x14", 6), false, "", "h\x97", 0},
      {std::string("\xFF\xFEh\0i", 5), false, "", "h?", 1},
      {"\xF0\xD2\xC9\xD7\xC5\xD4", false, "koi8-r", "Privet", 6},
      {"\x82\xA0", false, "shift_jis", "?", 1},
  };
  for (const Case& c : cases) {
    const DeviceText out = Convert(c.source, c.isHtml, c.declared);
    EXPECT_EQ(out.bytes, c.bytes) << c.source;
    EXPECT_EQ(out.transliterated, c.transliterated) << c.source;
  }
}

TEST(DeviceCharset, ReplacesReferencesTheEncoderWouldShowWrongly) {
  struct Case {
    const char* source;
    const char* bytes;
  };
  const Case cases[] = {
      // Shown right by the encoder: kept.
      {"&lt;&amp;&gt;&quot;&#60;&#38;&#0060;&nbsp;&eacute;&copy&#9;&#150;", nullptr},
      {"&mdash &bogus; AT&T; &notit; &ampx;", nullptr},
      // Beyond Latin-1: the character's device byte or nearest form.
      {"&mdash;&#8212;&#x2014;&#X2014", "\x97\x97\x97\x97"},
      {"&lsquo;&rsquo;&ldquo;&rdquo;&hellip;&bull;&trade;&ndash;", "\x91\x92\x93\x94\x85\x95\x99\x96"},
      {"&euro;&#8364;&#128;&#x80;", "EUREUREUREUR"},
      {"&#142;&#158;&Scaron;", "Zz\x8A"},
      {"&#x25ba;&rarr;&le;", "&gt;-&gt;&lt;="},
      {"&notin;&ltimes;&parallel;", "??||"},
      {"&Alpha;&scaron;&amacr;", "A\x9A" "a"},
      // An ASCII character stays a reference, so that none creates markup.
      {"&#x3C;b&#x3e;&LT;&AMP;&apos;&#x41;&#00000065;", "&#60;b&#62;&#60;&#38;&#39;&#65;&#65;"},
      {"&#x26;lt;", "&#38;lt;"},
      // Not a character: '?'; a control character the device drops: nothing.
      {"&#0;&#xD800;&#1114112;&#x110000;&#129;&#x1;", "????"},
      // "&#" without digits is text, not a reference the encoder may eat.
      {"AT&#abc", "AT&#38;#abc"},
      {"<img alt=\"&ldquo;x&rdquo;\">", "<img alt=\"\x93x\x94\">"},
      // A replacement, or a character dropped, never completes a plain '&'
      // before it into a reference.
      {"&&#x101;mp; &\u0105mp; &&euro; &&#x2;lt; &\x01lt;", "&amp;amp; &amp;amp; &amp;EUR &amp;lt; &amp;lt;"},
      {"&#064\x01" "8 &#x40&#x1;8 &para\u200Bllel; &no\u200Bt; &noti\u200Bn;",
       "&#064;8 &#64;8 &para;llel; &amp;not; &not;in;"},
  };
  for (const Case& c : cases) {
    const DeviceText out = Convert(c.source, true);
    EXPECT_EQ(out.bytes, c.bytes != nullptr ? c.bytes : c.source) << c.source;
  }
  // Plain text has no references.
  EXPECT_EQ(Convert("&mdash;&#8212;", false).bytes, "&mdash;&#8212;");
}

// The encoder's text writer storing converted page text, as in a page body.
class ConvertedTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(encoder.stateStack, nullptr); }
  void TearDown() override {
    KelpFree(encoder.outputBuffer());
    encoder.output.buffer = nullptr;
  }

  std::string Stored(const std::string& text) {
    KelpFree(encoder.outputBuffer());
    const uint32_t capacity = static_cast<uint32_t>(text.size() + 16);
    encoder.output.buffer = static_cast<uint8_t*>(KelpMalloc(capacity));
    encoder.output.capacity = capacity;
    encoder.output.length = 0;
    encoder.textFlags.lastChar = 0;
    encoder.textFlags.lastByteIsText = 0;
    encoder.textFlags.dropLeadingSpace = 0;
    encoder.textFlags.atDocumentStart = 0;
    encoder.stateStack->InitStateStack(kelpStateBody);
    KelpFree(encoder.sourceBuffer);
    encoder.sourceBuffer = KelpStrNDup(text.data(), text.size());
    encoder.sourceLength = static_cast<uint32_t>(text.size() + 1);
    char* cursor = encoder.sourceBuffer;
    encoder.StoreStrToOpenTag(cursor);
    return std::string(reinterpret_cast<const char*>(encoder.outputBuffer()), encoder.outputLength());
  }

  KelpEncoder encoder{nullptr, 0, nullptr, 0};
};

TEST_F(ConvertedTextTest, TheEncoderShowsTheIntendedCharacters) {
  struct Case {
    const char* source;
    const char* shown;
  };
  const Case cases[] = {
      {"Developer\u2019s \u20AC5 &euro;5 &#128;", "Developer\x92s EUR5 EUR5 EUR"},
      {"1&#8211;2 &#x2014; &hellip; &#150;", "1\x96" "2 \x97 \x85 \x96"},
      {"x &#x3C;y&#x3E; &LT;b&GT; a \u2192 b &amp; &#38;", "x <y> <b> a -> b & &"},
      {"a&notin;b &not;c &notit;", "a?b \xAC" "c \xACit;"},
      {"AT&#abc", "AT&#abc"},
      {"\xE2\x80\x94\xC2\xA0|", "\x97\xA0|"},
      {"&#064\x01" "8 &para\u200Bllel; &no\u200Bt; &noti\u200Bn;", "@8 \xB6llel; &not; \xACin;"},
      // A reference at the page's end, as written or once what followed
      // it is dropped (a tab in a body is shown as a space).
      {"a&#x9", "a "},
      {"a&#9\u00FF&#129", "a \xFF"},
      {"a&#9\u00FF&#x1;&#129;", "a \xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stored(Convert(c.source, true).bytes), c.shown) << c.source;
  }
}

TEST_F(ConvertedTextTest, EveryNamedReferenceShowsItsCharacter) {
  for (const ReferenceName& row : kReferenceNames) {
    const std::string reference = "&" + std::string(row.name) + ";.";
    // The character as plain text gives its device form without escapes;
    // an ASCII character is compared with the encoder's own decimal
    // reference to it.
    const std::string expected =
        row.codePoint < 0x80
            ? Stored("&#" + std::to_string(static_cast<uint32_t>(row.codePoint)) + ";.")
            : Convert(Utf8Of(row.codePoint) + ".", false).bytes;
    EXPECT_EQ(Stored(Convert(reference, true).bytes), expected) << row.name;
  }
}

TEST(DeviceCharset, DeviceBytesBackToUtf8) {
  std::string out;
  std::string error;
  ASSERT_TRUE(DeviceBytesToUtf8("caf\xE9 \x93q\x94 \x81", out, error)) << error;
  EXPECT_EQ(out, "caf\u00E9 \u201Cq\u201D ?");
}

}  // namespace
}  // namespace kelp
