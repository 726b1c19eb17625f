// Every recognised tag name through the encoder: start and end tags, with
// and without typical attributes, alone and in several surroundings, in
// normal and in local file mode with a host that has every file. Every
// page that comes out must decode with the stream reader exactly to its
// end-of-page record; the only failures allowed are the ones the tag's own
// rules call for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "acceptance_helpers.h"
#include "klb/Bitmap.h"
#include "klb/StreamReader.h"

namespace kelp::acceptance {
namespace {

struct TagSample {
  const char* name;
  std::vector<const char*> attrs;  // typical attribute texts
};

// The 97 names in the order of their values, each with typical attributes.
const std::vector<TagSample>& Samples() {
  static const std::vector<TagSample> samples = {
      {"A", {"href=\"b.htm#f\" title=T", "name=n", "href=mailto:x button"}},
      {"ADDRESS", {"class=x"}},
      {"APPLET", {"code=x.class width=10"}},
      {"AREA", {"href=x.htm shape=rect coords=\"0,0,1,1\""}},
      {"B", {"id=x"}},
      {"BASE", {"href=\"http://server/other/\"", "href=sub"}},
      {"BASEFONT", {"size=5 color=red", "size=-9"}},
      {"BGSOUND", {"src=s.wav"}},
      {"BIG", {"class=x"}},
      {"BLINK", {"class=x"}},
      {"BLOCKQUOTE", {"cite=x"}},
      {"BODY", {"bgcolor=white text=navy link=red vlink=green alink=blue"}},
      {"BR", {"clear=all", "clear=left"}},
      {"CAPTION", {"align=bottom"}},
      {"CENTER", {"class=x"}},
      {"CITE", {"class=x"}},
      {"CODE", {"class=x"}},
      {"COL", {"span=2"}},
      {"COLGROUP", {"span=2"}},
      {"COMMENT", {"x"}},
      {"DD", {"class=x"}},
      {"DFN", {"class=x"}},
      {"DIR", {"type=square"}},
      {"DIV", {"align=right", "align=center"}},
      {"DL", {"compact"}},
      {"DT", {"class=x"}},
      {"EM", {"class=x"}},
      {"EMBED", {"src=x.swf"}},
      {"FONT", {"size=+2 color=#102030", "size=1"}},
      {"FORM", {"action=/cgi method=post enctype=text/plain",
                "action=mailto:a"}},
      {"FRAME", {"src=f.htm"}},
      {"FRAMESET", {"rows=\"50%,50%\""}},
      {"H1", {"align=center"}},
      {"H2", {"align=right"}},
      {"H3", {"align=left"}},
      {"H4", {"align=center"}},
      {"H5", {"align=right"}},
      {"H6", {"align=left"}},
      {"HEAD", {"profile=x"}},
      {"HR", {"size=3 width=50% noshade align=left", "width=1000"}},
      {"HTML", {"lang=en"}},
      {"I", {"class=x"}},
      {"IFRAME", {"src=x.htm"}},
      {"ILAYER", {"src=x.htm"}},
      {"IMG", {"src=pic.gif alt=P width=20 height=10 align=middle border=1 "
               "hspace=2 vspace=3",
               "src=\"file:///p.gif\" alt=F", "alt=NoSource"}},
      {"INPUT", {"type=text name=q value=v size=5 maxlength=9",
                 "type=password name=p", "type=radio name=r value=1 checked",
                 "type=checkbox name=c", "type=submit value=Go",
                 "type=reset value=Clear", "type=hidden name=h value=%zipcode",
                 "type=datepicker name=d value=3/1/00",
                 "type=timepicker name=t value=\"9:30 PM\""}},
      {"ISINDEX", {"prompt=x"}},
      {"KBD", {"class=x"}},
      {"LAYER", {"src=x.htm"}},
      {"LI", {"type=A value=3", "type=circle"}},
      {"LINK", {"rel=stylesheet href=s.css"}},
      {"LISTING", {"class=x"}},
      {"MAP", {"name=m"}},
      {"MARQUEE", {"loop=2"}},
      {"MENU", {"type=circle"}},
      {"META", {"name=HistoryListText content=H",
                "http-equiv=refresh content=5",
                "name=TernDadorizuzPlatform content=true",
                "name=TernDadorizuzRedirect content=x.htm",
                "name=TernLauncherRevision content=2",
                "name=LocalIcon content=icon.gif"}},
      {"MULTICOL", {"cols=2"}},
      {"NOBR", {"class=x"}},
      {"NOEMBED", {"class=x"}},
      {"NOFRAMES", {"class=x"}},
      {"NOSCRIPT", {"class=x"}},
      {"OBJECT", {"data=x"}},
      {"OL", {"type=i start=3"}},
      {"OPTION", {"value=v selected", "selected"}},
      {"P", {"align=center", "align=left"}},
      {"PARAM", {"name=a value=b"}},
      {"PLAINTEXT", {"class=x"}},
      {"PRE", {"width=40"}},
      {"S", {"class=x"}},
      {"SAMP", {"class=x"}},
      {"SCRIPT", {"type=text/javascript"}},
      {"SELECT", {"name=s size=2 multiple"}},
      {"SERVER", {"class=x"}},
      {"SMALL", {"class=x"}},
      {"SMALLSCREENIGNORE", {"class=x"}},
      {"SPACER", {"type=block width=10"}},
      {"SPAN", {"class=x"}},
      {"STRIKE", {"class=x"}},
      {"STRONG", {"class=x"}},
      {"STYLE", {"type=text/css"}},
      {"SUB", {"class=x"}},
      {"SUP", {"class=x"}},
      {"TABLE", {"border=1 width=120 cellpadding=2 cellspacing=1 align=center"}},
      {"TBODY", {"class=x"}},
      {"TD", {"colspan=2 rowspan=2 nowrap align=right valign=top width=30 "
              "height=20"}},
      {"TEXTAREA", {"name=t rows=3 cols=10"}},
      {"TFOOT", {"class=x"}},
      {"TH", {"colspan=2 align=center"}},
      {"THEAD", {"class=x"}},
      {"TITLE", {"lang=en"}},
      {"TR", {"align=left valign=bottom"}},
      {"TT", {"class=x"}},
      {"U", {"class=x"}},
      {"UL", {"type=circle"}},
      {"VAR", {"class=x"}},
      {"WBR", {"class=x"}},
      {"XMP", {"class=x"}},
  };
  return samples;
}

// Surroundings of the tag; %T is replaced by the tag's markup. The page is
// declared for the device where the platform META is present, so that
// images are embedded or filed.
const char* const kContexts[] = {
    "<html><head><title>T</title>"
    "<meta name=TernDadorizuzPlatform content=TRUE></head>"
    "<body>before %T after</body></html>",
    "<head><meta name=TernDadorizuzPlatform content=TRUE></head>"
    "<form action=/f><table><tr><td><ul><li>x %T y</ul></td></tr></table>"
    "</form>z",
    "<head>%T</head>after",
    "%T",
    "<form action=/f><select name=s><option>a %T b</select>"
    "<textarea name=t>c %T d</textarea></form>",
    "<dl><dt>t %T<dd>d %T</dl><pre>p %T q</pre>",
    "<head><title>F</title></head>%T<noframes>n</noframes>",
};

std::string Replace(std::string text, const std::string& markup) {
  for (size_t at = text.find("%T"); at != std::string::npos;
       at = text.find("%T", at + markup.size())) {
    text.replace(at, 2, markup);
  }
  return text;
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KELP_TEST_DATA_DIR) + "/images/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsImageName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0;
}

// Encodes the page and everything it asks for: images get a small GIF,
// any other name a small page. Returns the first nonzero final result.
short EncodeWithEverything(Session& s, const std::string& name,
                           const std::string& html) {
  static const std::string gif = Fixture("two_colour.gif");
  short result = s.Encode(name, html);
  for (int guard = 0; result == 1 && guard < 50; ++guard) {
    const std::string asked = s.next();
    if (IsImageName(asked)) {
      result = s.Encode(asked, gif, "image/gif");
    } else {
      result = s.Encode(asked, "<p>linked <b>page</b>", "text/html");
    }
  }
  return result;
}

// Failures that the tag's own rules call for.
bool Expected(const std::string& tag, bool local, bool withAttrs,
              short result) {
  // A closed FRAMESET always fails the page.
  if (tag == "FRAMESET" && result == kelpErrFramesWithoutNoframes) return true;
  // In local file mode a tag that misses the attribute it needs is an
  // error.
  if (local && !withAttrs && result == kelpErrBadHtmlTag) {
    for (const char* needy : {"A", "FORM", "INPUT", "SELECT", "TEXTAREA"}) {
      if (tag == needy) return true;
    }
  }
  return false;
}

TEST(EveryTag, NamesAreTheNinetySevenRecognisedTags) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Samples().size(), static_cast<size_t>(kHtmlTagCount));
  for (size_t i = 0; i < Samples().size(); ++i) {
    std::string name = Samples()[i].name;
    char* cursor = name.data();
    EXPECT_EQ(e.FindHtmlTagEnum(cursor), static_cast<_HTMLTag>(i)) << name;
  }
}

TEST(EveryTag, EveryPageDecodesToItsEnd) {
  size_t pages = 0;
  size_t failures = 0;
  std::map<std::string, int> expectedFailures;  // by tag
  for (const TagSample& sample : Samples()) {
    const std::string tag = sample.name;
    // The markups: start tag with and without attributes, each with and
    // without the end tag, and the end tag alone.
    struct Markup {
      std::string text;
      bool withAttrs;
    };
    std::vector<Markup> markups = {
        {"<" + tag + ">in</" + tag + ">", false},
        {"<" + tag + ">in", false},
        {"</" + tag + ">", true},
    };
    for (const char* attrs : sample.attrs) {
      markups.push_back({"<" + tag + " " + attrs + ">in</" + tag + ">", true});
      markups.push_back({"<" + tag + " " + attrs + ">in", true});
    }
    for (const Markup& markup : markups) {
      for (const char* context : kContexts) {
        const std::string html = Replace(context, markup.text);
        for (bool local : {false, true}) {
          SCOPED_TRACE((local ? "local: " : "normal: ") + html);
          Session s({.localFileMode = local});
          s.host.everyFileExists = true;
          const short result = EncodeWithEverything(
              s, local ? "C:/web/page.htm" : "http://server/d/page.htm", html);
          if (result != 0) {
            if (Expected(tag, local, markup.withAttrs, result)) {
              ++expectedFailures[tag];
            } else {
              ADD_FAILURE() << "result " << result << ": " << s.ErrorText();
              ++failures;
            }
            continue;
          }
          for (const Resource& r : s.Finish()) {
            std::string error;
            if (r.storedKind == kKelpStoredBitmap) {
              kelp::klb::Bitmap bitmap;
              EXPECT_TRUE(kelp::klb::ParseWholeBitmap(r.bytes, &bitmap, &error))
                  << r.baseName << ": " << error;
            } else {
              ++pages;
              if (!kelp::klb::DecodesToEnd(r.bytes, &error)) {
                ADD_FAILURE() << r.baseName << ": " << error;
                ++failures;
              }
            }
          }
          if (failures > 20) GTEST_FAIL() << "too many failures";
        }
      }
    }
  }
  // Every tag, markup, context and mode made at least one page, and the
  // failures the rules call for did happen.
  EXPECT_GT(pages, 97u * 3 * 6);
  for (const char* tag : {"FRAMESET", "A", "FORM", "INPUT", "SELECT",
                          "TEXTAREA"}) {
    EXPECT_GT(expectedFailures[tag], 0) << tag;
  }
  EXPECT_EQ(expectedFailures.size(), 6u);
}

}  // namespace
}  // namespace kelp::acceptance
