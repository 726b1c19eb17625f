// The recognised HTML tag names. The value of each name is its index in a
// table sorted by upper-case name, so the enumeration doubles as the lookup
// table that FindHtmlTagEnum searches.
#pragma once

#include <cstdint>

enum _HTMLTag : int32_t {
  A, ADDRESS, APPLET, AREA, B, BASE, BASEFONT, BGSOUND, BIG, BLINK,
  BLOCKQUOTE, BODY, BR, CAPTION, CENTER, CITE, CODE, COL, COLGROUP, COMMENT,
  DD, DFN, DIR, DIV, DL, DT, EM, EMBED, FONT, FORM,
  FRAME, FRAMESET, H1, H2, H3, H4, H5, H6, HEAD, HR,
  HTML, I, IFRAME, ILAYER, IMG, INPUT, ISINDEX, KBD, LAYER, LI,
  LINK, LISTING, MAP, MARQUEE, MENU, META, MULTICOL, NOBR, NOEMBED, NOFRAMES,
  NOSCRIPT, OBJECT, OL, OPTION, P, PARAM, PLAINTEXT, PRE, S, SAMP,
  SCRIPT, SELECT, SERVER, SMALL, SMALLSCREENIGNORE, SPACER, SPAN, STRIKE, STRONG, STYLE,
  SUB, SUP, TABLE, TBODY, TD, TEXTAREA, TFOOT, TH, THEAD, TITLE,
  TR, TT, U, UL, VAR, WBR, XMP,
  kelpHtmlTagNone = 97,      // translators the encoder makes for itself; list terminator
  kelpHtmlTagUnknown = 9999  // a name that is not in the table
};

inline constexpr int kHtmlTagCount = 97;

// Finds the tag name at the start of `text`, after any whitespace (bytes
// 9..13 and 32), without regard to ASCII case. Requires a NUL-terminated
// text (not null); reads nothing past its NUL. Returns the name's _HTMLTag,
// or kelpHtmlTagUnknown when the name is empty or not recognised; either
// way `nameEnd` is set to the byte after the name (whitespace or the NUL),
// where the tag's attributes begin.
_HTMLTag KelpLookupHtmlTag(const char* text, const char*& nameEnd);

// The upper-case name of a recognised tag ("A", "INPUT"); "" for the
// values that name no tag (kelpHtmlTagNone, kelpHtmlTagUnknown).
const char* KelpHtmlTagName(_HTMLTag tag);
