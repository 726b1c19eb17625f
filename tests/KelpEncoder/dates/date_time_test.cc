#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"

namespace {

constexpr unsigned long kDay = 86400;

// Midnight of a date, counted independently of the code under test: days
// from 1904-01-01, with every fourth year a leap year.
unsigned long Midnight(int year, int month, int day) {
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned long days = 0;
  for (int y = 1904; y < year; ++y) days += (y % 4 == 0) ? 366 : 365;
  for (int m = 1; m < month; ++m) {
    days += kMonthDays[m - 1] + ((m == 2 && year % 4 == 0) ? 1 : 0);
  }
  days += day - 1;
  return static_cast<unsigned long>(static_cast<uint32_t>(days * kDay));
}

class DateTimeTest : public ::testing::Test {
 protected:
  unsigned long Date(const std::string& text) {
    std::string copy = text;
    return e.MakeDateFromStr(copy.data());
  }
  unsigned long Time(const std::string& text) {
    std::string copy = text;
    return e.MakeTimeFromStr(copy.data());
  }
  KelpEncoder e{nullptr, 0, nullptr, 0};
};

TEST_F(DateTimeTest, DayToDeviceTime) {
  struct Case {
    unsigned long year, month, day, expected;
  };
  const Case cases[] = {
      {1904, 1, 1, 0},
      {1904, 3, 1, 5184000},      // 60 days: 1904 is a leap year
      {1905, 1, 1, 31622400},     // 366 days
      {2000, 3, 1, 3034713600},   // 2000 counts as a leap year
      {1905, 3, 1, Midnight(1905, 3, 1)},
      {1999, 12, 25, Midnight(1999, 12, 25)},
      {2040, 2, 6, Midnight(2040, 2, 6)},
      {1904, 2, 31, Midnight(1904, 3, 2)},  // the day is not checked
  };
  for (const Case& c : cases) {
    unsigned long out = 12345;
    EXPECT_EQ(e.MakeSkiffTimeFromDay(c.year, c.month, c.day, &out), 0);
    EXPECT_EQ(out, c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(DateTimeTest, DayToDeviceTimeRejectsEarlyYearsAndBadMonths) {
  const unsigned long bad[][3] = {{1903, 1, 1}, {0, 1, 1}, {2000, 13, 1},
                                  {2000, 0, 1}};
  for (const auto& b : bad) {
    unsigned long out = 777;
    EXPECT_EQ(e.MakeSkiffTimeFromDay(b[0], b[1], b[2], &out), -1);
    EXPECT_EQ(out, 777u);
  }
  EXPECT_EQ(e.MakeSkiffTimeFromDay(2000, 1, 1, nullptr), -1);
}

// The count of seconds ends at 2040-02-07 06:28:16: a midnight past it, or
// before the epoch, is refused like a year before 1904 (-1, nothing stored),
// never wrapped into another date.
TEST_F(DateTimeTest, DayToDeviceTimeKeepsToTheCount) {
  const struct {
    unsigned long year, month, day;
    long result;
    unsigned long stored;
  } cases[] = {
      {2040, 2, 6, 0, 4294944000UL},  // the last midnight that fits
      {2040, 2, 7, -1, 777},
      {2041, 1, 1, -1, 777},
      {2100, 1, 1, -1, 777},
      {4294967295UL, 1, 1, -1, 777},
      {2040, 1, 37, 0, 4294944000UL},  // the day is not checked
      {2040, 1, 38, -1, 777},
      {2000, 1, 4294967295UL, -1, 777},
      {1904, 1, 49711, 0, 4294944000UL},  // day 49711 of 1904 is 2040-02-06
      {1904, 1, 49712, -1, 777},
      {1999, 3, 0, 0, Midnight(1999, 2, 28)},  // day 0: the day before
      {1904, 1, 0, -1, 777},                   // the day before the epoch
  };
  for (const auto& c : cases) {
    unsigned long out = 777;
    EXPECT_EQ(e.MakeSkiffTimeFromDay(c.year, c.month, c.day, &out), c.result)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(out, c.stored) << c.year << "-" << c.month << "-" << c.day;
  }
  // Dates in text past the count give 0, as those before 1904 do.
  const std::pair<const char*, unsigned long> texts[] = {
      {"2/6/2040", 4294944000UL}, {"2/7/2040", 0},       {"1/1/2041", 0},
      {"Jan 1, 2041", 0},         {"1/99999999/2000", 0},
  };
  for (const auto& [text, expected] : texts) {
    EXPECT_EQ(Date(text), expected) << text;
  }
}

TEST_F(DateTimeTest, TextTable) {
  struct Case {
    const char* text;
    bool isTime;
    unsigned long expected;
  };
  const Case cases[] = {
      {"3/1/00", false, Midnight(2000, 3, 1)},
      {"3/1/99", false, Midnight(1999, 3, 1)},
      {"3/1/1999", false, Midnight(1999, 3, 1)},
      {"December 25, 1999", false, Midnight(1999, 12, 25)},
      {"25 December 1999", false, 0},
      {"9:30", true, 34200},
      {"9:30 PM", true, 77400},
      {"12:15 am", true, 900},
      {"12 PM", true, 43200},
      {"7", true, 25200},
      {"24:00", true, 0},
      {"9:75", true, 32400},
      {"9.30.15", true, 34215},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.isTime ? Time(c.text) : Date(c.text), c.expected) << c.text;
  }
}

TEST_F(DateTimeTest, NumericDates) {
  const std::pair<const char*, unsigned long> cases[] = {
      {"12/31/19", Midnight(2019, 12, 31)},   // below 20: 2000s
      {"1/1/20", Midnight(1920, 1, 1)},       // 20 to 99: 1900s
      {"1/1/100", 0},                         // year 100 is before 1904
      {"date: 7/4/2001", Midnight(2001, 7, 4)},  // leading non-digits skipped
      {"07/04/2001 noon", Midnight(2001, 7, 4)},
      {"2/29/2000", Midnight(2000, 2, 29)},
      {"3/1/", Midnight(2000, 3, 1)},         // no year reads as 0
      {"3/1", 0},                             // one slash only
      {"/", 0},
      {"13/1/2000", 0},
      {"0/1/2000", 0},
      {"1/1/1903", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Date(text), expected) << text;
  }
}

TEST_F(DateTimeTest, NumericDateCutsTheCallersTextAtItsSlashes) {
  char text[] = "3/1/99";
  EXPECT_EQ(e.MakeDateFromStr(text), Midnight(1999, 3, 1));
  EXPECT_EQ(std::string(text, sizeof text - 1), std::string("3\0" "1\0" "99", 6));
}

TEST_F(DateTimeTest, WordDates) {
  const std::pair<const char*, unsigned long> cases[] = {
      {"March 3, 1999", Midnight(1999, 3, 3)},
      {"MAR 3,99", Midnight(1999, 3, 3)},
      {"sept 9 , 2001", Midnight(2001, 9, 9)},
      {"Jan. 2, 05", Midnight(2005, 1, 2)},
      {"Sunday, May 7, 2000", Midnight(2000, 5, 7)},
      // Month names are tried in calendar order, wherever they occur.
      {"Mayday march 5, 2000", Midnight(2000, 3, 5)},
      {"May 1, 2000 (mar)", 0},  // "mar" wins and has no day after it
      {"May 1 2000", 0},           // no comma after the day
      {"Smarch 5, 2000", Midnight(2000, 3, 5)},
      {"Nothing here, 2000", 0},
      {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Date(text), expected) << text;
  }
}

TEST_F(DateTimeTest, LongWordDatesAreReadWhole) {
  // Texts of any length are searched without a bounded copy.
  const std::string padding(300, ' ');
  EXPECT_EQ(Date(padding + "December 25, 1999"), Midnight(1999, 12, 25));
  EXPECT_EQ(Date("December" + padding + "25," + padding + "1999"),
            Midnight(1999, 12, 25));
  EXPECT_EQ(Date(std::string(5000, 'x')), 0u);
}

TEST_F(DateTimeTest, Times) {
  const std::pair<const char*, unsigned long> cases[] = {
      {"  9:30", 34200},
      {"0", 0},
      {"23:59:59", 86399},
      {"9 : 30 : 15", 34215},
      {"9::30", 34200},         // a run of separators counts once
      {"9:30:", 34200},
      {"9:30:75", 34200},       // bad seconds: what was reached
      {"9:30 15", 34200},       // no separator before the seconds
      {"9:x", 32400},
      {"9:xx PM", 32400},       // a bad minute ends the parse at once
      {"9 PM", 75600},
      {"9pm", 75600},
      {"12 am", 0},
      {"12:30 AM", 1800},
      {"11:59 p.m.", 86340},
      {"0:15 am", 900},
      {"12:05 pa", 300},        // no afternoon shift at 12, so the a counts
      {"9 A", 32400},
      {"-1", 0},
      {"+9", 32400},
      {"-0:30", 1800},
      {"x9", 0},
      {"", 0},
      {"99999999999999999999", 0},
      {"9:-5", 32400},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Time(text), expected) << text;
  }
}

TEST_F(DateTimeTest, NullTextsGiveZero) {
  EXPECT_EQ(e.MakeDateFromStr(nullptr), 0u);
  EXPECT_EQ(e.MakeTimeFromStr(nullptr), 0u);
}

}  // namespace
