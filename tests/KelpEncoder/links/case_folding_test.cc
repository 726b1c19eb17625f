// Every comparison that ignores case, fed the whole alphabet: each capital
// equals its small letter at the start, inside and past the first eight
// bytes of a text, and the neighbours of the letters that differ from them
// only in the case bit (@ `, [ {, \ |, ] }, ^ ~, _ DEL) and Latin-1 letters
// stay different.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/FormAttrs.h"
#include "frame/KelpEncoder.h"
#include "frame/HashIndex.h"
#include "links/PathSplit.h"
#include "links/UrlResolve.h"
#include "html/TagAttrList.h"
#include "tags/TagAttrs.h"

namespace {

using Compare = std::function<bool(const std::string&, const std::string&)>;

// Texts holding c: alone after one byte, and at each of positions 0..15 of
// a 17-byte text (so in both halves of the 8-byte steps and the tail).
std::vector<std::string> Placements(char c) {
  std::vector<std::string> texts = {std::string("p") + c};
  for (size_t at = 0; at < 16; ++at) {
    std::string t = "p0123456789abcde";
    t[at] = c;
    texts.push_back(t + "q");
  }
  return texts;
}

bool AttrNameIs(const std::string& a, const std::string& b) {
  std::string attrs = " " + a + "=1";
  return FormHasAttrWithValue(attrs.data(), b.c_str());
}

bool AttrValueIs(const std::string& a, const std::string& b, bool prefix) {
  std::string attrs = " X=\"" + a + "\"";
  const KelpTagAttrs list(attrs.data());
  if (list.stored() == 0) return false;
  const KelpTagAttr& attr = list.at(0);
  return prefix ? attr.ValueStartsWith(b) : attr.ValueIs(b);
}

// The internal link registry finds a page registered under one spelling
// when it is added again under the other.
bool SameRegistryEntry(const std::string& a, const std::string& b) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string first = "http://server/" + a;
  std::string second = "http://server/" + b;
  const short i = e.AddToInternalList(first.data(), 0, 0, 0, 0);
  const short j = e.AddToInternalList(second.data(), 0, 0, 0, 0);
  return i >= 0 && i == j;
}

struct Comparison {
  const char* name;
  Compare same;
};

std::vector<Comparison> Comparisons() {
  return {
      {"CompareUrl",
       [](const std::string& a, const std::string& b) {
         KelpEncoder e(nullptr, 0, nullptr, 0);
         std::string x = a, y = b;
         return e.CompareUrl(x.data(), y.data()) != 0;
       }},
      {"UrlStartsWithNoCase",
       [](const std::string& a, const std::string& b) {
         return kelp::ascii::StartsWithNoCase(a, b);
       }},
      {"HashIndex::HashNoCase",
       [](const std::string& a, const std::string& b) {
         return HashIndex::HashNoCase(a) == HashIndex::HashNoCase(b);
       }},
      {"internal link registry", SameRegistryEntry},
      {"SameBaseName",
       [](const std::string& a, const std::string& b) {
         return SameBaseName(a, b);
       }},
      {"FormFindNoCase",
       [](const std::string& a, const std::string& b) {
         return FormFindNoCase(a.c_str(), b.c_str()) == a.c_str();
       }},
      {"TagEqualsNoCase",
       [](const std::string& a, const std::string& b) {
         return kelp::ascii::EqualsNoCase(a.c_str(), b.c_str());
       }},
      {"TagStartsWithNoCase",
       [](const std::string& a, const std::string& b) {
         return kelp::ascii::StartsWithNoCase(a.c_str(), b.c_str());
       }},
      {"attribute name", AttrNameIs},
      {"attribute value keyword",
       [](const std::string& a, const std::string& b) {
         return AttrValueIs(a, b, false);
       }},
      {"attribute value prefix",
       [](const std::string& a, const std::string& b) {
         return AttrValueIs(a, b, true);
       }},
  };
}

TEST(CaseFolding, EveryLetterEqualsItsOtherCaseInEveryComparison) {
  for (const Comparison& compare : Comparisons()) {
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
      const char lower = static_cast<char>(upper - 'A' + 'a');
      const std::vector<std::string> uppers = Placements(upper);
      const std::vector<std::string> lowers = Placements(lower);
      for (size_t k = 0; k < uppers.size(); ++k) {
        EXPECT_TRUE(compare.same(uppers[k], lowers[k]))
            << compare.name << " tells " << upper << " from " << lower
            << " in \"" << uppers[k] << "\"";
        EXPECT_TRUE(compare.same(lowers[k], uppers[k]))
            << compare.name << " tells " << lower << " from " << upper
            << " in \"" << lowers[k] << "\"";
      }
    }
  }
}

TEST(CaseFolding, NeighboursOfTheLettersStayDifferent) {
  const std::pair<char, char> nearMisses[] = {
      {'@', '`'}, {'[', '{'},   {'\\', '|'},       {']', '}'},
      {'^', '~'}, {'_', '\x7f'}, {'\xc1', '\xe1'}, {'\xda', '\xfa'},
  };
  for (const Comparison& compare : Comparisons()) {
    for (const auto& [a, b] : nearMisses) {
      const std::vector<std::string> as = Placements(a);
      const std::vector<std::string> bs = Placements(b);
      for (size_t k = 0; k < as.size(); ++k) {
        EXPECT_FALSE(compare.same(as[k], bs[k]))
            << compare.name << " takes byte " << int{static_cast<unsigned char>(a)}
            << " for byte " << int{static_cast<unsigned char>(b)} << " in \""
            << as[k] << "\"";
      }
    }
  }
}

// Month names are keywords too: every spelling of each gives one date.
TEST(CaseFolding, MonthNamesInAnyCase) {
  const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                          "jul", "aug", "sep", "oct", "nov", "dec"};
  KelpEncoder e(nullptr, 0, nullptr, 0);
  for (const char* month : months) {
    std::string lower = std::string(month) + " 3, 2001";
    std::string upper = lower;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    std::string mixed = lower;
    mixed[1] = static_cast<char>(std::toupper(mixed[1]));
    const unsigned long date = e.MakeDateFromStr(lower.data());
    EXPECT_NE(date, 0u) << lower;
    EXPECT_EQ(e.MakeDateFromStr(upper.data()), date) << upper;
    EXPECT_EQ(e.MakeDateFromStr(mixed.data()), date) << mixed;
  }
}

}  // namespace
