// Date and time parsing for the picker fields: device dates are seconds
// since 1904-01-01 00:00 (every fourth year from 1904 a leap year), times of
// day seconds since midnight.
#include <cstdint>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "html/NumberParse.h"

namespace {

constexpr unsigned long kEpochYear = 1904;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kDaysPerFourYears = 1461;
constexpr uint32_t kHalfDay = 43200;
// The last year whose midnights the 32-bit count can reach, and the days
// from the epoch to the last midnight it holds.
constexpr unsigned long kLastYear = 2040;
constexpr unsigned long kLastDayIndex = UINT32_MAX / kSecondsPerDay;

// Month names as they are searched for, January first.
constexpr const char* kMonthNames[] = {
    "jan",
    "feb",
    "mar",
    "apr",
    "may",
    "jun",
    "jul",
    "aug",
    "sep",
    "oct",
    "nov",
    "dec",
};

// Days before the first of each month in a common year.
constexpr uint32_t kDaysBeforeMonth[] = {
    0,
    31,
    59,
    90,
    120,
    151,
    181,
    212,
    243,
    273,
    304,
    334,
};

using kelp::ascii::IsDigit;
using kelp::ascii::IsSpace;
bool IsTimeSeparator(char c) { return c == ':' || c == '.'; }
char AsciiLower(char c) { return static_cast<char>(kelp::ascii::ToLower(static_cast<unsigned char>(c))); }

// Two-digit years: below 20 are in the 2000s, 20 to 99 in the 1900s.
unsigned long AdjustYear(long year) {
  if (year < 20) return static_cast<unsigned long>(year) + 2000;
  if (year < 100) return static_cast<unsigned long>(year) + 1900;
  return static_cast<unsigned long>(year);
}

// Reads an optionally signed decimal number at p, moving p past it. False
// (p unchanged) when no digit follows the sign. Large values saturate.
bool ReadSignedDecimal(const char*& p, long& out) {
  const char* q = p;
  const bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  const KelpNumberRead read = KelpReadDigits(std::string_view(q));
  if (read.length == 0) return false;
  out = negative ? -read.value : read.value;
  p = q + read.length;
  return true;
}

// Skips white space and time separators; true when a separator was among
// them.
bool SkipTimeGap(const char*& p) {
  bool sawSeparator = false;
  for (; IsSpace(*p) || IsTimeSeparator(*p); ++p) {
    if (IsTimeSeparator(*p)) sawSeparator = true;
  }
  return sawSeparator;
}

// Position of the first month name in text, whatever its case, trying the
// names in calendar order; month receives 1 to 12. Null when none occurs.
char* FindMonthName(char* text, unsigned long& month) {
  for (unsigned long m = 0; m < 12; ++m) {
    const char* name = kMonthNames[m];
    for (char* p = text; *p != '\0'; ++p) {
      if (AsciiLower(p[0]) == name[0] && AsciiLower(p[1]) == name[1] &&
          AsciiLower(p[2]) == name[2]) {
        month = m + 1;
        return p;
      }
    }
  }
  return nullptr;
}

// Returns a pointer to the first byte of text equal to c, or null.
char* FindChar(char* text, char c) {
  for (; *text != '\0'; ++text) {
    if (*text == c) return text;
  }
  return nullptr;
}

}  // namespace

long KelpEncoder::MakeSkiffTimeFromDay(unsigned long year, unsigned long month,
                                       unsigned long day, unsigned long* out) {
  // The device counts seconds in unsigned 32 bits, which end early in 2040.
  // A midnight it cannot hold, after that or before the epoch (day 0 of
  // January 1904), is refused like a year before 1904 instead of wrapping
  // into another date. Years and days far beyond it are not counted at all.
  if (year < kEpochYear || year > kLastYear || day > kLastDayIndex + 1) {
    return -1;
  }
  const auto years = static_cast<int64_t>(year - kEpochYear);
  const int64_t cycles = years / 4;
  const int64_t yearInCycle = years % 4;  // 0: a leap year
  int64_t days = cycles * kDaysPerFourYears;
  if (yearInCycle > 0) days += 365 * yearInCycle + 1;
  if (month < 1 || month > 12 || out == nullptr) return -1;
  days += kDaysBeforeMonth[month - 1] + static_cast<int64_t>(day) - 1;
  if (month >= 3 && yearInCycle == 0) days += 1;
  const int64_t seconds = days * kSecondsPerDay;
  if (seconds < 0 || seconds > UINT32_MAX) return -1;
  *out = static_cast<unsigned long>(seconds);
  return 0;
}

unsigned long KelpEncoder::MakeDateFromStr(char* text) {
  if (text == nullptr) return 0;
  unsigned long month = 0;
  long day = 0;
  long year = 0;
  if (FindChar(text, '/') != nullptr) {
    char* p = text;
    while (*p != '\0' && !IsDigit(*p)) ++p;
    char* slash = FindChar(p, '/');
    if (slash == nullptr) return 0;
    *slash = '\0';
    month = static_cast<unsigned long>(StrToInt32(p, 0));
    p = slash + 1;
    slash = FindChar(p, '/');
    if (slash == nullptr) return 0;
    *slash = '\0';
    day = StrToInt32(p, 0);
    year = StrToInt32(slash + 1, 0);
  } else {
    // Any length of text is searched in place, whatever its case.
    char* p = FindMonthName(text, month);
    if (p == nullptr) return 0;
    while (*p != '\0' && !IsSpace(*p)) ++p;
    while (IsSpace(*p)) ++p;
    day = StrToInt32(p, 0);
    char* comma = FindChar(p, ',');
    if (comma == nullptr) return 0;
    p = comma + 1;
    while (IsSpace(*p)) ++p;
    year = StrToInt32(p, 0);
  }
  unsigned long date = 0;
  if (MakeSkiffTimeFromDay(AdjustYear(year), month,
                           static_cast<unsigned long>(day), &date) != 0) {
    return 0;
  }
  return date;
}

unsigned long KelpEncoder::MakeTimeFromStr(char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  long hour = 0;
  if (!ReadSignedDecimal(p, hour) || hour < 0 || hour > 23) return 0;
  auto result = static_cast<uint32_t>(hour * 3600);

  bool sawSeparator = SkipTimeGap(p);
  if (*p == '\0') return result;
  if (sawSeparator) {
    long minutes = 0;
    if (!ReadSignedDecimal(p, minutes) || minutes < 0 || minutes > 59) {
      return result;
    }
    result = static_cast<uint32_t>((hour * 60 + minutes) * 60);
    sawSeparator = SkipTimeGap(p);
    if (*p == '\0') return result;
    if (sawSeparator) {
      long seconds = 0;
      if (!ReadSignedDecimal(p, seconds) || seconds < 0 || seconds > 59) {
        return result;
      }
      result += static_cast<uint32_t>(seconds);
    }
  }
  // An afternoon marker anywhere in the rest moves the morning hours on;
  // a morning marker moves 12 o'clock back to midnight.
  bool afternoon = false;
  bool morning = false;
  for (const char* q = p; *q != '\0'; ++q) {
    if (*q == 'P' || *q == 'p') afternoon = true;
    if (*q == 'A' || *q == 'a') morning = true;
  }
  if (afternoon && hour < 12) {
    result += kHalfDay;
  } else if (morning && hour == 12) {
    result -= kHalfDay;
  }
  return result;
}
