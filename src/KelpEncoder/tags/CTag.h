// CTag: the translator of one HTML start tag. The factory HtmlToCTag picks
// the translator; the dispatcher asks it for its first state and validity,
// then has it write its record with PackData; then it is destroyed. A plain
// CTag is the translator of the codes without data (B, I, DL, ...).
//
// Subclasses are declared in FormatTags.h (size, colour, alignment records),
// FontTags.h, BodyTags.h, BlockTags.h, ListTableTags.h and HeadTags.h here,
// and in links/, forms/ and images/. Translators read `attrs` (the tag text
// after its name) through AttrsOf: the list of attributes the tokenizer
// step scanned once for that text, or, given any other text, a list
// scanned from it there and then. The caller's pointer is never moved. A
// translator owns nothing it is given.
#pragma once

#include <cstddef>
#include <optional>

#include "frame/KelpMemory.h"
#include "html/HtmlTags.h"
#include "html/TagAttrList.h"
#include "state/KelpStates.h"
#include "tags/FontTypes.h"
#include "tags/KelpTag.h"

class KelpEncoder;
class CKelpStateStack;

// The attribute list a translator queries for a text: `scanned` when it
// was scanned from that very text, else one scanned from `attrs` now and
// kept by this object. An attribute the list gives lives no longer than
// this object: keep the object in a variable while one is held.
class CTagAttrs {
 public:
  CTagAttrs(char* attrs, const KelpTagAttrs* scanned) {
    if (scanned != nullptr && scanned->text() == attrs) {
      list_ = scanned;
    } else {
      list_ = &own_.emplace(attrs);
    }
  }
  CTagAttrs(const CTagAttrs&) = delete;
  CTagAttrs& operator=(const CTagAttrs&) = delete;
  const KelpTagAttrs& operator*() const { return *list_; }
  const KelpTagAttrs* operator->() const { return list_; }
  // Iterable itself, so that `for (... : AttrsOf(attrs))` keeps this
  // object (and a list it scanned) alive through the loop.
  KelpTagAttrs::Iterator begin() const { return list_->begin(); }
  KelpTagAttrs::End end() const { return {}; }

 private:
  std::optional<KelpTagAttrs> own_;
  const KelpTagAttrs* list_;
};

class CTag : public KelpHeapObject {
 public:
  CTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : kelpTag(kelpTag), encoder(encoder), htmlTag(htmlTag) {}
  virtual ~CTag() = default;

  // Writes 0x01 and the low byte of kelpTag.
  virtual void PackTag();
  // Writes the record. Negative: error code that stops the page; 0 or
  // positive: success. Base: PackTag, returns 1.
  virtual short PackData(char*& attrs);
  // False rejects the tag. Base: true.
  virtual unsigned char CheckValidity(char* attrs);
  // The state the tag asks for. Base: the tag table's first state.
  virtual KelpStateEnum GetFirstKelpState(char* attrs);

  // Returns a new translator for a start tag (caller deletes it). When the
  // chosen translator cannot be allocated, a CIgnoredTag for the tag is
  // returned instead; null only when even that fails. Tags without a
  // translator of their own, and values outside the tag table, get a
  // CIgnoredTag. stateStack may be null (then no table and no pre-scan).
  static CTag* HtmlToCTag(_HTMLTag tag, KelpEncoder* encoder,
                          const CKelpStateStack* stateStack,
                          KelpAlignEnum currentAlign, signed char baseFontSize,
                          signed char fontDiff, char* attrs);
  // HtmlToCTag building the translator in `place` (placeSize bytes, aligned
  // for any object) when it fits there, else on the heap. The caller
  // releases the result with ReleaseTag(tag, place), never with delete.
  // The translator keeps a pointer to `attrs` (scannedAttrs) and answers
  // from it while it is used with that text: the list must outlive the
  // translator's use.
  static CTag* HtmlToCTagIn(void* place, size_t placeSize, _HTMLTag tag,
                            KelpEncoder* encoder,
                            const CKelpStateStack* stateStack,
                            KelpAlignEnum currentAlign,
                            signed char baseFontSize, signed char fontDiff,
                            const KelpTagAttrs& attrs);
  // Destroys a translator that HtmlToCTagIn made with this place.
  static void ReleaseTag(CTag* tag, const void* place);

  // The first ALIGN attribute's value, LEFT, CENTER or RIGHT compared whole
  // without regard to case, as an alignment; `def` for any other value, no
  // value, or no ALIGN attribute.
  static KelpAlignEnum ParseTagForAlign(char* attrs, KelpAlignEnum def);
  // The alignment ParseTagForAlign finds, or kNoAlignAttr when it would
  // answer `def`.
  static int8_t ReadAlignAttr(char* attrs);
  static int8_t ReadAlignAttr(const KelpTagAttrs& attrs);
  static constexpr int8_t kNoAlignAttr = -1;
  // What ReadAlignAttr gave, or `def` for kNoAlignAttr.
  static KelpAlignEnum AlignFrom(int8_t given, KelpAlignEnum def) {
    return given != kNoAlignAttr ? static_cast<KelpAlignEnum>(given) : def;
  }
  // The alignment the element opens: the ALIGN its attributes gave (read
  // once, by the factory, for P and DIV), else `current`.
  KelpAlignEnum AlignOr(KelpAlignEnum current) const { return AlignFrom(alignAttr, current); }
  // True when `value` names a colour, which is then stored in *color with
  // reserved 0; false leaves *color unchanged. "#" values: three groups of
  // two characters read as hex (a group that is not hex reads as 0); in a
  // value shorter than "#" and six characters the missing characters are
  // absent digits ("#F8" is 248, 0, 0). Otherwise the sixteen HTML colour
  // names, each as a prefix of the value, case ignored ("Reddish" is red).
  // Null: false.
  unsigned char ParseColorAttribute(char*& value, ColorType* color);
  // Writes red, green, blue; returns 1.
  short PackColor(ColorType color);
  // Exactly KelpEncoder::StrToInt32: leading white space, then decimal (hex
  // 0) or hexadecimal digits, no sign; no digits give 0; saturates at the
  // 32-bit maximum.
  static long StrToInt32(char* text, unsigned char hex);

  // The attributes of `attrs` for this translator's queries (see CTagAttrs).
  CTagAttrs AttrsOf(char* attrs) const { return CTagAttrs(attrs, scannedAttrs); }

  KelpTag kelpTag;
  KelpEncoder* encoder;  // not owned
  _HTMLTag htmlTag;
  // What ReadAlignAttr gave for the tag's attributes when the factory read
  // them (P and DIV); kNoAlignAttr otherwise.
  int8_t alignAttr = kNoAlignAttr;
  // The list the factory was given for the tag's text (not owned); null
  // for a translator made without one.
  const KelpTagAttrs* scannedAttrs = nullptr;
};
