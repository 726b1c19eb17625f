// The tag factory: picks the translator for each HTML start tag.
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"
#include "images/ImageTag.h"
#include "links/AnchorTags.h"
#include "state/CKelpStateStack.h"
#include "tags/BlockTags.h"
#include "tags/BodyTags.h"
#include "tags/CTag.h"
#include "tags/FontTags.h"
#include "tags/FormatTags.h"
#include "tags/HeadTags.h"
#include "tags/ListTableTags.h"
#include "tags/TagAttrs.h"

namespace {

// The translator's inputs besides the tag.
struct FactoryInput {
  KelpEncoder* encoder;
  const CKelpStateStack* stateStack;
  KelpAlignEnum currentAlign;
  signed char baseFontSize;
  signed char fontDiff;
  char* attrs;
};

template <typename T, typename... Extra>
CTag* Make(_HTMLTag tag, KelpTag code, KelpEncoder* encoder, Extra... extra) {
  return new (std::nothrow) T(tag, code, encoder, extra...);
}

CTag* Plain(_HTMLTag tag, KelpTag code, KelpEncoder* encoder) {
  return Make<CTag>(tag, code, encoder);
}

CTag* Ignored(_HTMLTag tag, KelpEncoder* encoder) {
  return Make<CIgnoredTag>(tag, kelpTagIgnore, encoder);
}

// A: the first attribute named HREF, with or without value, makes a link.
bool HasAttribute(char* attrs, const char* name) {
  TagAttrWalker walk(attrs);
  while (walk.Next()) {
    if (walk.NameIs(name)) return true;
  }
  return false;
}

// BR: the first CLEAR decides; LEFT 0, RIGHT 2, anything else 1. Returns
// -1 when there is no CLEAR attribute.
long FindBreakClear(char* attrs) {
  TagAttrWalker walk(attrs);
  while (walk.Next()) {
    if (!walk.NameIs("CLEAR")) continue;
    if (TagEqualsNoCase(walk.value(), "LEFT")) return 0;
    if (TagEqualsNoCase(walk.value(), "RIGHT")) return 2;
    return 1;
  }
  return -1;
}

CTag* MakeOption(_HTMLTag tag, KelpEncoder* encoder, char* attrs) {
  bool selected = false;
  TagAttrWalker walk(attrs);
  while (walk.Next()) {
    if (walk.NameIs("VALUE") && walk.HasValue()) {
      return Make<COptionValueTag>(tag, kelpTagOptionValue, encoder,
                                   static_cast<unsigned char>(1));
    }
    if (walk.NameIs("SELECTED")) selected = true;
  }
  if (selected) {
    return Make<COptionValueTag>(tag, kelpTagOptionValue, encoder,
                                 static_cast<unsigned char>(0));
  }
  return Make<COptionTag>(tag, kelpTagOption, encoder);
}

// BIG: one size up in 8 bits; as an unsigned byte above 7 (a negative sum
// included) it becomes 7.
long BigSize(signed char baseFontSize, signed char fontDiff) {
  const auto size = static_cast<uint8_t>(baseFontSize + fontDiff + 1);
  return size > 7 ? 7 : size;
}

// SMALL: one size down in 8 bits; as a signed byte below 1 it becomes 1.
long SmallSize(signed char baseFontSize, signed char fontDiff) {
  const auto size = static_cast<int8_t>(baseFontSize + fontDiff - 1);
  return size < 1 ? 1 : size;
}

CTag* Choose(_HTMLTag tag, const FactoryInput& in) {
  KelpEncoder* const e = in.encoder;
  switch (tag) {
    case A:
      return HasAttribute(in.attrs, "HREF") ? Make<CLinkTag>(tag, kelpTagLink, e)
                                            : Make<CAnchorTag>(tag, kelpTagAnchor, e);
    case ADDRESS:
      return Plain(tag, kelpTagAddress, e);
    case B:
    case STRONG:
      return Plain(tag, kelpTagBold, e);
    case BASE:
      return Make<CBaseTag>(tag, kelpTagBase, e);
    case BASEFONT:
      return Make<CBaseFontTag>(tag, kelpTagBaseFont, e);
    case BIG:
      return Make<CFontSizeTag>(tag, kelpTagFontSize, e,
                                BigSize(in.baseFontSize, in.fontDiff));
    case BLOCKQUOTE:
      return Plain(tag, kelpTagBlockQuote, e);
    case BODY:
      return Make<CBodyTag>(tag, kelpTagBody, e);
    case BR: {
      const long clear = FindBreakClear(in.attrs);
      if (clear < 0) return Make<CBreakTag>(tag, kelpTagIgnore, e);
      return Make<CBreakClearTag>(tag, kelpTagLineBreakClear, e, clear);
    }
    case CAPTION:
      return Make<CCaptionTag>(tag, kelpTagCaption, e);
    case CENTER:
      if (in.currentAlign == kelpAlignCenter) return Ignored(tag, e);
      return Make<CAlignTag>(tag, kelpTagParagraph, e, kelpAlignCenter);
    case CITE:
    case DFN:
    case EM:
    case I:
    case VAR:
      return Plain(tag, kelpTagItalic, e);
    case CODE:
    case KBD:
    case SAMP:
    case TT:
    case LISTING:
    case PLAINTEXT:
    case PRE:
    case XMP:
      return Plain(tag, kelpTagFixedWidth, e);
    case DD:
      return Plain(tag, kelpTagDefinitionData, e);
    case DIR:
    case MENU:
    case UL:
      return Make<CUnorderedListTag>(tag, kelpTagUnorderedList, e);
    case DIV: {
      const KelpAlignEnum align =
          CTag::ParseTagForAlign(in.attrs, in.currentAlign);
      if (align == in.currentAlign) return Ignored(tag, e);
      return Make<CAlignTag>(tag, kelpTagParagraph, e, align);
    }
    case DL:
      return Plain(tag, kelpTagDefinitionList, e);
    case DT:
      return Plain(tag, kelpTagDefinitionTerm, e);
    case FONT:
      return Make<CFontTag>(tag, kelpTagFont, e,
                            static_cast<uint8_t>(in.baseFontSize));
    case FORM:
      return Make<CFormTag>(tag, kelpTagForm, e);
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
      return Make<CHeadingTag>(
          tag, static_cast<KelpTag>(kelpTagHeading1 + (tag - H1)), e);
    case HR:
      return Make<CHorizontalRuleTag>(tag, kelpTagHorizontalRule, e);
    case IMG:
      return Make<CImageTag>(tag, kelpTagImage, e);
    case INPUT:
      return HtmlToInputTag(tag, e, in.attrs);
    case LI:
      return Make<CListItemTag>(tag, kelpTagListItemChoice, e);
    case META:
      return Make<CMetaTag>(tag, kelpTagMeta, e);
    case OL:
      return Make<COrderedListTag>(tag, kelpTagOrderedList, e);
    case OPTION:
      return MakeOption(tag, e, in.attrs);
    case P: {
      const KelpAlignEnum align =
          CTag::ParseTagForAlign(in.attrs, in.currentAlign);
      if (align == in.currentAlign) {
        return Make<CParagraphTag>(tag, kelpTagParagraph, e);
      }
      return Make<CAlignTag>(tag, kelpTagParagraph, e, align);
    }
    case S:
    case STRIKE:
      return Plain(tag, kelpTagStrike, e);
    case SELECT:
      return Make<CSelectTag>(tag, kelpTagSelect, e);
    case SMALL:
      return Make<CFontSizeTag>(tag, kelpTagFontSize, e,
                                SmallSize(in.baseFontSize, in.fontDiff));
    case SUB:
      return Plain(tag, kelpTagSubscript, e);
    case SUP:
      return Plain(tag, kelpTagSuperscript, e);
    case TABLE:
      if (in.stateStack != nullptr && in.stateStack->GetInTable()) {
        return Ignored(tag, e);
      }
      return Make<CTableTag>(tag, kelpTagTable, e);
    case TD:
      return Make<CTableCellTag>(tag, kelpTagTableData, e);
    case TH:
      return Make<CTableCellTag>(tag, kelpTagTableHeader, e);
    case TEXTAREA:
      return Make<CTextAreaTag>(tag, kelpTagTextArea, e);
    case TITLE:
      if (in.stateStack != nullptr &&
          in.stateStack->GetTopState() == kelpStateTitleScan) {
        return Make<CTitleTag>(tag, kelpTagIgnore, e);
      }
      return Ignored(tag, e);
    case TR:
      return Make<CTableRowTag>(tag, kelpTagTableRow, e);
    case U:
      return Plain(tag, kelpTagUnderline, e);
    default:
      // Every other listed tag, and any value outside the table.
      return Ignored(tag, e);
  }
}

}  // namespace

CTag* CTag::HtmlToCTag(_HTMLTag tag, KelpEncoder* encoder,
                       const CKelpStateStack* stateStack,
                       KelpAlignEnum currentAlign, signed char baseFontSize,
                       signed char fontDiff, char* attrs) {
  const FactoryInput in{encoder, stateStack, currentAlign,
                        baseFontSize, fontDiff, attrs};
  CTag* chosen = Choose(tag, in);
  if (chosen != nullptr) return chosen;
  // Out of memory for the chosen translator: the tag is still given a
  // state through the ignored translator, if even that can be made.
  return Ignored(tag, encoder);
}
