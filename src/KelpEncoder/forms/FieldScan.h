// In-place attribute reading for the form translators: one walk over a tag's
// attributes with the grammar of html/AttrScan.h, names recognised by a
// length-and-letter switch, values kept as spans into the tag text (nothing
// is copied or allocated). A span stays valid as long as the tag text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "html/AttrScan.h"

// The attribute names the form translators read.
enum class FormAttr : uint8_t {
  kOther,
  kAction,
  kChecked,
  kCols,
  kEncType,
  kMaxLength,
  kMethod,
  kMultiple,
  kName,
  kRows,
  kSelected,
  kSize,
  kType,
  kValue,
};

// True when text (length bytes) equals `upper`, a keyword of upper-case
// letters only, without regard to ASCII case. Clearing bit 0x20 folds a
// lower-case letter onto its capital and maps no other byte onto a letter.
inline bool FormKeywordIs(const char* text, size_t length, std::string_view upper) {
  if (length != upper.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xDF) !=
        static_cast<unsigned char>(upper[i])) {
      return false;
    }
  }
  return true;
}

// Which of the names above `name` (length bytes) is, compared without
// regard to case.
inline FormAttr ClassifyFormAttr(const char* name, size_t length) {
  if (length < 4 || length > 9) return FormAttr::kOther;
  const auto first = static_cast<unsigned char>(name[0] & 0xDF);
  switch (length) {
    case 4:
      switch (first) {
        case 'N':
          return FormKeywordIs(name, length, "NAME") ? FormAttr::kName : FormAttr::kOther;
        case 'T':
          return FormKeywordIs(name, length, "TYPE") ? FormAttr::kType : FormAttr::kOther;
        case 'S':
          return FormKeywordIs(name, length, "SIZE") ? FormAttr::kSize : FormAttr::kOther;
        case 'C':
          return FormKeywordIs(name, length, "COLS") ? FormAttr::kCols : FormAttr::kOther;
        case 'R':
          return FormKeywordIs(name, length, "ROWS") ? FormAttr::kRows : FormAttr::kOther;
        default:
          return FormAttr::kOther;
      }
    case 5:
      return FormKeywordIs(name, length, "VALUE") ? FormAttr::kValue : FormAttr::kOther;
    case 6:
      if (first == 'A') {
        return FormKeywordIs(name, length, "ACTION") ? FormAttr::kAction : FormAttr::kOther;
      }
      return FormKeywordIs(name, length, "METHOD") ? FormAttr::kMethod : FormAttr::kOther;
    case 7:
      if (first == 'C') {
        return FormKeywordIs(name, length, "CHECKED") ? FormAttr::kChecked : FormAttr::kOther;
      }
      return FormKeywordIs(name, length, "ENCTYPE") ? FormAttr::kEncType : FormAttr::kOther;
    case 8:
      if (first == 'M') {
        return FormKeywordIs(name, length, "MULTIPLE") ? FormAttr::kMultiple
                                                       : FormAttr::kOther;
      }
      return FormKeywordIs(name, length, "SELECTED") ? FormAttr::kSelected : FormAttr::kOther;
    case 9:
      return FormKeywordIs(name, length, "MAXLENGTH") ? FormAttr::kMaxLength
                                                      : FormAttr::kOther;
    default:
      return FormAttr::kOther;
  }
}

// One attribute of a walk: its recognised name and its value span (empty
// when it has none; an empty value counts as none).
struct FormAttrRead {
  FormAttr name = FormAttr::kOther;
  std::string_view value;
  bool HasValue() const { return !value.empty(); }
  // The value compared with an upper-case keyword, in place.
  bool ValueIs(std::string_view upper) const {
    return FormKeywordIs(value.data(), value.size(), upper);
  }
};

// Walks the attributes of a tag text (null: none) in order. Reads nothing
// past the text's NUL; never moves the caller's pointer.
class FormAttrWalk {
 public:
  explicit FormAttrWalk(char* attrs) : cursor_(attrs) {}
  // Reads the next attribute into `read`; false when there is none.
  bool Next(FormAttrRead& read) {
    KelpAttrSpan span;
    if (!KelpScanAttr(cursor_, span)) return false;
    read.name = ClassifyFormAttr(span.name, span.nameLength);
    read.value = span.valueLength > 0 ? std::string_view(span.value, span.valueLength)
                                      : std::string_view();
    return true;
  }

 private:
  char* cursor_;
};

// The NAME and VALUE a control translator collects: the last valued one of
// each wins. A span with a null data pointer is absent.
struct CFieldScan {
  // Keeps a valued NAME or VALUE; true when the attribute was one of them.
  bool KeepNameOrValue(const FormAttrRead& read) {
    if (!read.HasValue()) return false;
    if (read.name == FormAttr::kName) {
      name = read.value;
      return true;
    }
    if (read.name == FormAttr::kValue) {
      value = read.value;
      return true;
    }
    return false;
  }
  bool HasName() const { return name.data() != nullptr; }
  bool HasValue() const { return value.data() != nullptr; }

  std::string_view name;
  std::string_view value;
};
