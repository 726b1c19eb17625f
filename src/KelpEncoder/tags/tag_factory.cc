// The tag factory: picks the translator for each HTML start tag.
#include <cstddef>
#include <new>
#include <string_view>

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

// The translator's inputs besides the tag, and where to build it.
struct FactoryInput {
  KelpEncoder* encoder;
  const CKelpStateStack* stateStack;
  KelpAlignEnum currentAlign;
  signed char baseFontSize;
  signed char fontDiff;
  const KelpTagAttrs& attrs;
  void* place;  // storage for the translator, or null: the heap
  size_t placeSize;
};

// Builds a T in the caller's storage when it fits, else on the heap.
template <typename T, typename... Extra>
CTag* Make(const FactoryInput& in, _HTMLTag tag, KelpTag code,
           KelpEncoder* encoder, Extra... extra) {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  if (in.place != nullptr && sizeof(T) <= in.placeSize) {
    return ::new (in.place) T(tag, code, encoder, extra...);
  }
  return new (std::nothrow) T(tag, code, encoder, extra...);
}

CTag* Plain(const FactoryInput& in, _HTMLTag tag, KelpTag code,
            KelpEncoder* encoder) {
  return Make<CTag>(in, tag, code, encoder);
}

CTag* Ignored(const FactoryInput& in, _HTMLTag tag, KelpEncoder* encoder) {
  return Make<CIgnoredTag>(in, tag, kelpTagIgnore, encoder);
}

// BR: the first CLEAR decides; LEFT 0, RIGHT 2, anything else 1. Returns
// -1 when there is no CLEAR attribute.
long FindBreakClear(const KelpTagAttrs& attrs) {
  const KelpTagAttr* clear = attrs.First(KelpAttrName::kClear);
  if (clear == nullptr) return -1;
  if (clear->ValueIs("LEFT")) return 0;
  if (clear->ValueIs("RIGHT")) return 2;
  return 1;
}

// OPTION: a VALUE with a value makes the option carry it; otherwise a
// SELECTED anywhere makes it carry its text.
CTag* MakeOption(const FactoryInput& in, _HTMLTag tag, KelpEncoder* encoder) {
  if (in.attrs.HasValued(KelpAttrName::kValue)) {
    return Make<COptionValueTag>(in, tag, kelpTagOptionValue, encoder,
                                 static_cast<unsigned char>(1));
  }
  if (in.attrs.Has(KelpAttrName::kSelected)) {
    return Make<COptionValueTag>(in, tag, kelpTagOptionValue, encoder,
                                 static_cast<unsigned char>(0));
  }
  return Make<COptionTag>(in, tag, kelpTagOption, encoder);
}

// BIG: one size up in 8 bits, limited to 1..7 as an unsigned byte (a
// negative sum becomes 7).
long BigSize(signed char baseFontSize, signed char fontDiff) {
  return KelpLimitFontSize(static_cast<uint8_t>(baseFontSize + fontDiff + 1));
}

// SMALL: one size down in 8 bits, limited to 1..7 as a signed byte (a
// negative sum becomes 1).
long SmallSize(signed char baseFontSize, signed char fontDiff) {
  return KelpLimitFontSize(static_cast<int8_t>(baseFontSize + fontDiff - 1));
}

CTag* Choose(_HTMLTag tag, const FactoryInput& in) {
  KelpEncoder* const e = in.encoder;
  switch (tag) {
    case A:
      // The first attribute named HREF, with or without value, makes a link.
      return in.attrs.Has(KelpAttrName::kHref)
                 ? Make<CLinkTag>(in, tag, kelpTagLink, e)
                 : Make<CAnchorTag>(in, tag, kelpTagAnchor, e);
    case ADDRESS:
      return Plain(in, tag, kelpTagAddress, e);
    case B:
    case STRONG:
      return Plain(in, tag, kelpTagBold, e);
    case BASE:
      return Make<CBaseTag>(in, tag, kelpTagBase, e);
    case BASEFONT:
      return Make<CBaseFontTag>(in, tag, kelpTagBaseFont, e);
    case BIG:
      return Make<CFontSizeTag>(in, tag, kelpTagFontSize, e,
                                BigSize(in.baseFontSize, in.fontDiff));
    case BLOCKQUOTE:
      return Plain(in, tag, kelpTagBlockQuote, e);
    case BODY:
      return Make<CBodyTag>(in, tag, kelpTagBody, e);
    case BR: {
      const long clear = FindBreakClear(in.attrs);
      if (clear < 0) return Make<CBreakTag>(in, tag, kelpTagIgnore, e);
      return Make<CBreakClearTag>(in, tag, kelpTagLineBreakClear, e, clear);
    }
    case CAPTION:
      return Make<CCaptionTag>(in, tag, kelpTagCaption, e);
    case CENTER:
      if (in.currentAlign == kelpAlignCenter) return Ignored(in, tag, e);
      return Make<CAlignTag>(in, tag, kelpTagParagraph, e, kelpAlignCenter);
    case CITE:
    case DFN:
    case EM:
    case I:
    case VAR:
      return Plain(in, tag, kelpTagItalic, e);
    case CODE:
    case KBD:
    case SAMP:
    case TT:
    case LISTING:
    case PLAINTEXT:
    case PRE:
    case XMP:
      return Plain(in, tag, kelpTagFixedWidth, e);
    case DD:
      return Plain(in, tag, kelpTagDefinitionData, e);
    case DIR:
    case MENU:
    case UL:
      return Make<CUnorderedListTag>(in, tag, kelpTagUnorderedList, e);
    case DIV:
    case P: {
      // The ALIGN is read here once; the dispatcher opens the element's
      // alignment from what the translator keeps (AlignOr).
      const int8_t given = CTag::ReadAlignAttr(in.attrs);
      const KelpAlignEnum align = CTag::AlignFrom(given, in.currentAlign);
      CTag* made;
      if (align != in.currentAlign) {
        made = Make<CAlignTag>(in, tag, kelpTagParagraph, e, align);
      } else if (tag == P) {
        made = Make<CParagraphTag>(in, tag, kelpTagParagraph, e);
      } else {
        made = Ignored(in, tag, e);
      }
      if (made != nullptr) made->alignAttr = given;
      return made;
    }
    case DL:
      return Plain(in, tag, kelpTagDefinitionList, e);
    case DT:
      return Plain(in, tag, kelpTagDefinitionTerm, e);
    case FONT:
      return Make<CFontTag>(in, tag, kelpTagFont, e,
                            static_cast<uint8_t>(in.baseFontSize));
    case FORM:
      return Make<CFormTag>(in, tag, kelpTagForm, e);
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
      return Make<CHeadingTag>(
          in, tag, static_cast<KelpTag>(kelpTagHeading1 + (tag - H1)), e);
    case HR:
      return Make<CHorizontalRuleTag>(in, tag, kelpTagHorizontalRule, e);
    case IMG:
      return Make<CImageTag>(in, tag, kelpTagImage, e);
    case INPUT:
      return HtmlToInputTag(tag, e, in.attrs, in.place, in.placeSize);
    case LI:
      return Make<CListItemTag>(in, tag, kelpTagListItemChoice, e);
    case META:
      return Make<CMetaTag>(in, tag, kelpTagMeta, e);
    case OL:
      return Make<COrderedListTag>(in, tag, kelpTagOrderedList, e);
    case OPTION:
      return MakeOption(in, tag, e);
    case S:
    case STRIKE:
      return Plain(in, tag, kelpTagStrike, e);
    case SELECT:
      return Make<CSelectTag>(in, tag, kelpTagSelect, e);
    case SMALL:
      return Make<CFontSizeTag>(in, tag, kelpTagFontSize, e,
                                SmallSize(in.baseFontSize, in.fontDiff));
    case SUB:
      return Plain(in, tag, kelpTagSubscript, e);
    case SUP:
      return Plain(in, tag, kelpTagSuperscript, e);
    case TABLE:
      if (in.stateStack != nullptr && in.stateStack->GetInTable()) {
        return Ignored(in, tag, e);
      }
      return Make<CTableTag>(in, tag, kelpTagTable, e);
    case TD:
      return Make<CTableCellTag>(in, tag, kelpTagTableData, e);
    case TH:
      return Make<CTableCellTag>(in, tag, kelpTagTableHeader, e);
    case TEXTAREA:
      return Make<CTextAreaTag>(in, tag, kelpTagTextArea, e);
    case TITLE:
      if (in.stateStack != nullptr &&
          in.stateStack->GetTopState() == kelpStateTitleScan) {
        return Make<CTitleTag>(in, tag, kelpTagIgnore, e);
      }
      return Ignored(in, tag, e);
    case TR:
      return Make<CTableRowTag>(in, tag, kelpTagTableRow, e);
    case U:
      return Plain(in, tag, kelpTagUnderline, e);
    default:
      // Every other listed tag, and any value outside the table.
      return Ignored(in, tag, e);
  }
}

}  // namespace

CTag* CTag::HtmlToCTag(_HTMLTag tag, KelpEncoder* encoder,
                       const CKelpStateStack* stateStack,
                       KelpAlignEnum currentAlign, signed char baseFontSize,
                       signed char fontDiff, char* attrs) {
  const KelpTagAttrs list(attrs);
  CTag* made = HtmlToCTagIn(nullptr, 0, tag, encoder, stateStack, currentAlign,
                            baseFontSize, fontDiff, list);
  // The list ends here: the translator scans the text again when asked.
  if (made != nullptr) made->scannedAttrs = nullptr;
  return made;
}

CTag* CTag::HtmlToCTagIn(void* place, size_t placeSize, _HTMLTag tag,
                         KelpEncoder* encoder, const CKelpStateStack* stateStack,
                         KelpAlignEnum currentAlign, signed char baseFontSize,
                         signed char fontDiff, const KelpTagAttrs& attrs) {
  const FactoryInput in{encoder,  stateStack, currentAlign, baseFontSize,
                        fontDiff, attrs,      place,        placeSize};
  CTag* chosen = Choose(tag, in);
  if (chosen != nullptr) {
    chosen->scannedAttrs = &attrs;
    return chosen;
  }
  // Out of memory for the chosen translator: the tag is still given a
  // state through the ignored translator, if even that can be made, and the
  // page is marked so that it ends with a memory error after this step
  // rather than going on without what the translator would have done.
  if (encoder != nullptr) encoder->allocationFailed = 1;
  CTag* ignored = Ignored(in, tag, encoder);
  if (ignored != nullptr) ignored->scannedAttrs = &attrs;
  return ignored;
}

void CTag::ReleaseTag(CTag* tag, const void* place) {
  if (tag == nullptr) return;
  if (tag == place) {
    tag->~CTag();
  } else {
    delete tag;
  }
}
