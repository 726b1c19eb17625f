// Forms in whole pages, byte for byte, and the registry the host reads
// after each page: FORM records, every kind of input field, selection
// lists, text areas, radio group numbers, and date and time pickers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "acceptance_helpers.h"

namespace kelp::acceptance {
namespace {

constexpr const char* kPage = "http://server/d/a.htm";

// The record of the page's first form with action /f: written with its
// method, encoding type and action when the form is remote (all links
// remote), as index and flags only otherwise.
Bytes FormRecord(bool remote) {
  // 0x01 33 opens a form record and the next two bytes are the form's index 0, big-endian. Flags
  // 0x01 mark a remote form, followed by a method byte 0 (no METHOD), an empty encoding type text
  // and the resolved action; a local form stops after a flags byte of 0x00.
  return remote ? Cat({{0x01, 33, 0, 0, 0x01, 0}, Z(""), Z("http://server/f")})
                : Bytes{0x01, 33, 0, 0, 0x00};
}

// Encodes <form action=/f>controls</form>; returns the page, and the
// form's fields through *fields.
Bytes FormPage(bool remote, const std::string& controls,
               std::vector<Field>* fields) {
  // Only allLinksRemote is set; the callback stays on and local file mode stays off.
  Session s({.allLinksRemote = static_cast<unsigned char>(remote ? 1 : 0)});
  const short result =
      s.Encode(kPage, "<form action=/f>" + controls + "</form>");
  EXPECT_EQ(result, 0) << controls << "\n" << s.ErrorText();
  // A failed page returns no bytes and leaves *fields untouched, so the caller's comparisons fail
  // as well instead of reading a half-built registry.
  if (result != 0) return {};
  // The registry is read before FinishPage terminates the encoding.
  const std::vector<Form> forms = Forms(s.encoder());
  EXPECT_EQ(forms.size(), 1u) << controls;
  // When the count is not exactly one, *fields keeps what the caller passed in.
  if (forms.size() == 1) *fields = forms[0].fields;
  return s.FinishPage();
}

struct ControlCase {
  bool remote;
  const char* controls;
  Bytes records;
  std::vector<Field> fields;
};

void ExpectControls(std::initializer_list<ControlCase> cases) {
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(std::string(c.remote ? "remote: " : "local: ") + c.controls);
    std::vector<Field> fields;
    const Bytes page = FormPage(c.remote, c.controls, &fields);
    // The expected page is the form record, the control's records and the 0x00 that closes the
    // form, all between Page's empty title and end-of-page record.
    EXPECT_EQ(page, Page(Cat({FormRecord(c.remote), c.records, {0x00}})));
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(FormPages, FormRecordsAndTheirRegistry) {
  struct Case {
    const char* html;
    unsigned char allLinksRemote;
    Bytes content;
    Form form;
  };
  // In these cases the flags byte is 0x00 for an http action, 0x02 for https and 0x05 for a mailto
  // action, which also gets its method byte (1 for POST) and texts without all links remote.
  // "mailtx:" is not taken as a scheme, so it resolves under /d/, and METHOD=put leaves the method
  // byte 0 and the registry's method empty.
  const Case cases[] = {
      {R"(<form action="/cgi/x" method=post enctype="text/plain"></form>)", 0,
       {0x01, 33, 0, 0, 0x00, 0x00},
       {"http://server/cgi/x", "text/plain", "POST", {}}},
      {R"(<form action="https://s/x" method=get></form>)", 0,
       {0x01, 33, 0, 0, 0x02, 0x00},
       {"https://s/x", "", "GET", {}}},
      {R"(<form action=mailto:a method=post enctype="text/plain"></form>)", 0,
       Cat({{0x01, 33, 0, 0, 0x05, 1}, Z("text/plain"), Z("mailto:a"), {0x00}}),
       {"mailto:a", "text/plain", "POST", {}}},
      {R"(<form action=mailtx:a></form>)", 0,
       {0x01, 33, 0, 0, 0x00, 0x00},
       {"http://server/d/mailtx:a", "", "", {}}},
      {R"(<form action=/cgi/x method=put></form>)", 1,
       Cat({{0x01, 33, 0, 0, 0x01, 0}, Z(""), Z("http://server/cgi/x"),
            {0x00}}),
       {"http://server/cgi/x", "", "", {}}},
      // References are decoded where the texts are written, not in the
      // registry.
      {R"(<form action="http://s/a?x=1&amp;y=2" enctype="a&lt;b"></form>)", 1,
       Cat({{0x01, 33, 0, 0, 0x01, 0}, Z("a<b"), Z("http://s/a?x=1&y=2"),
            {0x00}}),
       {"http://s/a?x=1&amp;y=2", "a&lt;b", "", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Session s({.allLinksRemote = c.allLinksRemote});
    ASSERT_EQ(s.Encode(kPage, c.html), 0);
    EXPECT_EQ(Forms(s.encoder()), std::vector<Form>{c.form});
    EXPECT_EQ(s.FinishPage(), Page(c.content));
  }
}

// The index bytes run 0, then 1; each text field record carries the size 0x000C (12) and the
// maximum length 0x0050 (80) that a bare INPUT gets.
TEST(FormPages, FormsAreNumberedInPageOrder) {
  Session s;
  ASSERT_EQ(s.Encode(kPage,
                     "<form action=a.cgi><input name=x></form>"
                     "<form action=b.cgi><input name=y></form>"),
            0);
  const std::vector<Form> expected = {
      {"http://server/d/a.cgi", "", "", {{"TEXT", "x", ""}}},
      {"http://server/d/b.cgi", "", "", {{"TEXT", "y", ""}}},
  };
  EXPECT_EQ(Forms(s.encoder()), expected);
  EXPECT_EQ(s.FinishPage(),
            Page({0x01, 33, 0, 0, 0, 0x01, 34, 0, 12, 0, 80, 0, 0x00,  //
                  0x01, 33, 0, 1, 0, 0x01, 34, 0, 12, 0, 80, 0, 0x00}));
}

// Form and field numbers are cut to 16 bits, so 65536 reaches form 0 and field 0; with one form
// and one field, number 1 gets kQueryFailed.
TEST(FormPages, QueriesUseTheLow16BitsAndStopAtTheEnd) {
  Session s;
  ASSERT_EQ(s.Encode(kPage, "<form action=/f><input name=q></form>"), 0);
  KelpEncoder& e = s.encoder();
  char* action = nullptr;
  char* type = nullptr;
  char* name = nullptr;
  char* value = nullptr;
  // A null out-pointer skips that item; only the action is asked for here.
  ASSERT_EQ(e.KelpGetFormInfo(65536, &action, nullptr, nullptr), 0u);
  EXPECT_STREQ(action, "http://server/f");
  EXPECT_EQ(e.KelpGetFormInfo(1, &action, nullptr, nullptr), kQueryFailed);
  ASSERT_EQ(e.KelpGetFormFieldInfo(65536, 65536, &type, &name, &value), 0u);
  EXPECT_STREQ(name, "q");
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 1, &type, &name, &value), kQueryFailed);
}

TEST(FormPages, RegistryIsGoneOnceTheNextPageStarts) {
  Session s;
  ASSERT_EQ(s.Encode(kPage, "<form action=/f><input name=q></form>"), 0);
  ASSERT_EQ(s.encoder().KelpGetFormInfo(0, nullptr, nullptr, nullptr), 0u);
  // The next page waits for an image before its own form: the first
  // page's registry is already gone.
  ASSERT_EQ(s.Encode("http://server/d/b.htm",
                     "<head><meta name=TernDadorizuzPlatform content=TRUE>"
                     "</head><img src=i.gif><form action=/g>"
                     "<input name=r></form>"),
            1);
  // The second page returned 1 because it waits for its image, yet the first page's form is
  // already gone from the registry.
  EXPECT_EQ(s.encoder().KelpGetFormInfo(0, nullptr, nullptr, nullptr),
            kQueryFailed);
  EXPECT_EQ(s.encoder().KelpGetFormFieldInfo(0, 0, nullptr, nullptr, nullptr),
            kQueryFailed);
  ASSERT_EQ(s.Encode(s.next(), "", "image/gif"), 0);
  EXPECT_EQ(Forms(s.encoder()),
            (std::vector<Form>{
                {"http://server/g", "", "", {{"TEXT", "r", ""}}}}));
  // A page without forms leaves nothing to query.
  ASSERT_EQ(s.Encode("http://server/d/c.htm", "text"), 0);
  // A finished page without forms also clears the registry.
  EXPECT_EQ(s.encoder().KelpGetFormInfo(0, nullptr, nullptr, nullptr),
            kQueryFailed);
}

// A text record is 34, the size and the maximum length as 16-bit numbers, then a flags byte: 0x01
// adds the name and 0x02 the value. A local form never writes the name. SIZE=70000 is kept modulo
// 65536 as 0x1170 (4464), a SIZE that is not a number gives 0, and TYPE=image is encoded as a text
// field.
TEST(FormPages, TextAndPasswordFields) {
  ExpectControls({
      {true, "<input name=q>",
       Cat({{0x01, 34, 0x00, 0x0C, 0x00, 0x50, 0x01}, Z("q")}),
       {{"TEXT", "q", ""}}},
      {false, "<input name=q>", {0x01, 34, 0x00, 0x0C, 0x00, 0x50, 0x00},
       {{"TEXT", "q", ""}}},
      {false, "<input type=text name=q value=abc size=5 maxlength=300>",
       Cat({{0x01, 34, 0x00, 0x05, 0x01, 0x2C, 0x02}, Z("abc")}),
       {{"TEXT", "q", "abc"}}},
      {false, "<input type=image name=x>",
       {0x01, 34, 0x00, 0x0C, 0x00, 0x50, 0x00},
       {{"TEXT", "x", ""}}},
      {false, "<input name=q size=70000>",
       {0x01, 34, 0x11, 0x70, 0x00, 0x50, 0x00},
       {{"TEXT", "q", ""}}},
      {false, "<input name=q size=x>", {0x01, 34, 0x00, 0x00, 0x00, 0x50, 0x00},
       {{"TEXT", "q", ""}}},
      {true, "<input type=password name=pw value=s>",
       Cat({{0x01, 35, 0x00, 0x0C, 0x00, 0x50, 0x03}, Z("pw"), Z("s")}),
       {{"PASSWORD", "pw", "s"}}},
      // A field without a name is dropped.
      {false, "<input value=v>", {}, {}},
  });
}

// A radio record is 36, the group number as two bytes and a flags byte. Remote records set 0x03
// and write the name and the default value "on"; CHECKED adds 0x04. A leading unknown TYPE still
// leaves the field a radio button.
TEST(FormPages, RadioButtonsAndCheckBoxes) {
  const std::string threeGroups =
      "<input type=radio name=a><input type=radio name=b>"
      "<input type=radio name=c>";
  // The record of one remote radio button, whose value is always "on" here because these inputs
  // have no VALUE.
  auto radio = [](uint16_t group, uint8_t flags, const char* name) {
    return Cat({{0x01, 36}, W(group), {flags}, Z(name), Z("on")});
  };
  ExpectControls({
      {false, "<input type=bogus type=radio name=r>",
       {0x01, 36, 0x00, 0x00, 0x00},
       {{"RADIO", "r", "on"}}},
      {true, (threeGroups + "<input type=radio name=r>").c_str(),
       Cat({radio(0, 3, "a"), radio(1, 3, "b"), radio(2, 3, "c"),
            radio(3, 3, "r")}),
       {{"RADIO", "a", "on"}, {"RADIO", "b", "on"}, {"RADIO", "c", "on"},
        {"RADIO", "r", "on"}}},
      {false, (threeGroups + "<input type=radio name=r checked>").c_str(),
       {0x01, 36, 0, 0, 0x00, 0x01, 36, 0, 1, 0x00, 0x01, 36, 0, 2, 0x00,
        0x01, 36, 0, 3, 0x04},
       {{"RADIO", "a", "on"}, {"RADIO", "b", "on"}, {"RADIO", "c", "on"},
        {"RADIO", "r", "on"}}},
      {true, "<input type=checkbox name=c value=1>",
       Cat({{0x01, 37, 0x03}, Z("c"), Z("1")}),
       {{"CHECKBOX", "c", "1"}}},
      {false, "<input type=checkbox name=c checked>", {0x01, 37, 0x04},
       {{"CHECKBOX", "c", "on"}}},
  });
}

// Colour and colour share group 0 and size gets group 1: the checkbox and the text field in
// between take no group number, and the registry keeps each name as written.
TEST(FormPages, RadioGroupsAreNumberedByNameWithoutCase) {
  ExpectControls({
      {false,
       "<input type=radio name=Colour value=1><input type=checkbox name=x>"
       "<input type=radio name=colour value=2><input type=text name=t>"
       "<input type=radio name=size value=3>",
       {0x01, 36, 0, 0, 0x00,                      //
        0x01, 37, 0x00,                            //
        0x01, 36, 0, 0, 0x00,                      //
        0x01, 34, 0x00, 0x0C, 0x00, 0x50, 0x00,   //
        0x01, 36, 0, 1, 0x00},
       {{"RADIO", "Colour", "1"},
        {"CHECKBOX", "x", "on"},
        {"RADIO", "colour", "2"},
        {"TEXT", "t", ""},
        {"RADIO", "size", "3"}}},
  });
}

// A submit record is 38 and a flags byte (0x01 name, 0x02 value). A local hidden field writes its
// value for the %zipcode and %DeviceID texts and leaves out a plain "abc", while a remote one
// writes both name and value.
TEST(FormPages, ButtonsAndHiddenFields) {
  ExpectControls({
      {false, "<input type=submit>", {0x01, 38, 0x00}, {{"SUBMIT", "", ""}}},
      {true, "<input type=submit name=go value=Go>",
       Cat({{0x01, 38, 0x03}, Z("go"), Z("Go")}),
       {{"SUBMIT", "go", "Go"}}},
      {false, "<input type=reset value=Clear>",
       Cat({{0x01, 39, 0x01}, Z("Clear")}),
       {{"RESET", "", "Clear"}}},
      {false, R"(<input type=hidden name=z value="zip=%zipcode">)",
       Cat({{0x01, 40, 0x02}, Z("zip=%zipcode")}),
       {{"HIDDEN", "z", "zip=%zipcode"}}},
      {false, R"(<input type=hidden name=z value="id %DeviceID">)",
       Cat({{0x01, 40, 0x02}, Z("id %DeviceID")}),
       {{"HIDDEN", "z", "id %DeviceID"}}},
      {false, R"(<input type=hidden name=z value="abc">)", {0x01, 40, 0x00},
       {{"HIDDEN", "z", "abc"}}},
      {true, R"(<input type=hidden name=z value="abc">)",
       Cat({{0x01, 40, 0x03}, Z("z"), Z("abc")}),
       {{"HIDDEN", "z", "abc"}}},
  });
}

// A text area record is 41, rows and cols as 16-bit numbers (2 and 20 without attributes), flags,
// the name when remote, then the text up to a 0x00; the leading space of " hi" is dropped. A
// selection list is 42, a flags byte (3 for a remote MULTIPLE list) and SIZE minus one: 3 gives
// 0x0002, 0 wraps to 0xFFFF and no SIZE gives 0. An option is 43 and its text, or 44 and flags (1
// selected, 2 value) when it has either, and the list closes with 0x00. The registry takes each
// option's value, or its text when it has none.
TEST(FormPages, SelectionListsAndTextAreas) {
  ExpectControls({
      {true, "<textarea name=msg rows=4 cols=30> hi</textarea>",
       Cat({{0x01, 41, 0, 4, 0, 30, 1}, Z("msg"), T("hi"), {0x00}}),
       {{"TEXTAREA", "msg", ""}}},
      {false, "<textarea name=msg rows=4 cols=30>hi</textarea>",
       Cat({{0x01, 41, 0, 4, 0, 30, 0}, T("hi"), {0x00}}),
       {{"TEXTAREA", "msg", ""}}},
      {false, "<textarea name=t></textarea>",
       {0x01, 41, 0, 2, 0, 20, 0, 0x00},
       {{"TEXTAREA", "t", ""}}},
      {true, "<select name=s multiple size=3><option value=v>V</select>",
       Cat({{0x01, 42, 3, 0, 2}, Z("s"), {0x01, 44, 2}, Z("v"), T("V"),
            {0x00, 0x00}}),
       {{"SELECT", "s", "v"}}},
      {false,
       "<select name=s><option>One<option selected>Two"
       "<option value=a selected>Three</select>",
       Cat({{0x01, 42, 0, 0, 0},                            //
            {0x01, 43}, T("One"), {0x00},                   //
            {0x01, 44, 1}, T("Two"), {0x00},                //
            {0x01, 44, 3}, Z("a"), T("Three"), {0x00},      //
            {0x00}}),
       {{"SELECT", "s", "One"}, {"SELECT", "s", "Two"}, {"SELECT", "s", "a"}}},
      {false, "<select name=z size=0><option>x</select>",
       Cat({{0x01, 42, 0, 0xFF, 0xFF}, {0x01, 43}, T("x"), {0x00, 0x00}}),
       {{"SELECT", "z", "x"}}},
      // The options of the second list register under its own name.
      {false,
       "<select name=one><option value=1>a</select>"
       "<select name=two><option value=2>b</select>",
       Cat({{0x01, 42, 0, 0, 0}, {0x01, 44, 2}, Z("1"), T("a"), {0x00, 0x00},
            {0x01, 42, 0, 0, 0}, {0x01, 44, 2}, Z("2"), T("b"), {0x00, 0x00}}),
       {{"SELECT", "one", "1"}, {"SELECT", "two", "2"}}},
  });
}

// Device time of a day's midnight, counted here day by day: seconds since
// 1904-01-01, every fourth year a leap year.
uint32_t Midnight(int year, int month, int day) {
  // Days of each month of a common year; February gets its extra day below.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint64_t days = 0;
  // Every year divisible by 4 counts as a leap year here, e.g. 1904, 1908 and 2000.
  for (int y = 1904; y < year; ++y) days += (y % 4 == 0) ? 366 : 365;
  for (int m = 1; m < month; ++m) {
    days += kDays[m - 1] + ((m == 2 && year % 4 == 0) ? 1 : 0);
  }
  days += day - 1;
  // The seconds fit in 32 bits only up to about 49,710 days after the start, early 2040.
  return static_cast<uint32_t>(days * 86400);
}

// The registry's text of a picker number: signed 32-bit decimal.
std::string NumberText(uint32_t n) {
  char text[32];
  // Going through int32_t makes values from 2^31 up negative: Midnight(2000, 3, 1) = 3034713600 is
  // written as -1260253696.
  std::snprintf(text, sizeof text, "%ld",
                static_cast<long>(static_cast<int32_t>(n)));
  return text;
}

TEST(FormPages, DateAndTimePickers) {
  struct Case {
    const char* type;
    const char* value;
    uint32_t number;
  };
  // A two-digit year 00 reads as 2000 and 99 as 1999, and a month name works only before the day,
  // since "25 December 1999" gives 0. Times: 9:30 PM is 21·3600 + 30·60 = 77400, 12:15 am is 900,
  // a bare 7 is 25200, 24:00 wraps to 0, minute 75 is dropped (9:75 gives 32400), and dots
  // separate seconds (9.30.15 gives 34215).
  const Case cases[] = {
      {"datepicker", "3/1/00", Midnight(2000, 3, 1)},
      {"datepicker", "3/1/99", Midnight(1999, 3, 1)},
      {"datepicker", "3/1/1999", Midnight(1999, 3, 1)},
      {"datepicker", "December 25, 1999", Midnight(1999, 12, 25)},
      {"datepicker", "25 December 1999", 0},
      {"timepicker", "9:30", 34200},
      {"timepicker", "9:30 PM", 77400},
      {"timepicker", "12:15 am", 900},
      {"timepicker", "12 PM", 43200},
      {"timepicker", "7", 25200},
      {"timepicker", "24:00", 0},
      {"timepicker", "9:75", 32400},
      {"timepicker", "9.30.15", 34215},
  };
  // Anchors the day count: 35,124 days times 86400 seconds.
  ASSERT_EQ(Midnight(2000, 3, 1), 3034713600u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Code 45 is a date picker and 46 a time picker; both carry a flags byte, then the number as a
    // big-endian 32-bit value.
    const uint8_t code = c.type[0] == 'd' ? 45 : 46;
    const std::string type = code == 45 ? "DATEPICKER" : "TIMEPICKER";
    const std::string control = std::string("<input type=") + c.type +
                                " name=p value=\"" + c.value + "\">";
    std::vector<Field> fields;
    // In a local form the flags byte is 0x00 and no name follows the number.
    EXPECT_EQ(FormPage(false, control, &fields),
              Page(Cat({FormRecord(false), {0x01, code, 0x00}, U32(c.number),
                        {0x00}})));
    // The registry holds the picker's number as signed decimal text, not the VALUE as written.
    EXPECT_EQ(fields, (std::vector<Field>{{type, "p", NumberText(c.number)}}));
    // A remote form also carries the name.
    EXPECT_EQ(FormPage(true, control, &fields),
              Page(Cat({FormRecord(true), {0x01, code, 0x01}, U32(c.number),
                        Z("p"), {0x00}})));
  }
  // Without a VALUE the number is 0 and the registry holds no value.
  ExpectControls({
      {false, "<input type=datepicker name=d>",
       {0x01, 45, 0x00, 0x00, 0x00, 0x00, 0x00},
       {{"DATEPICKER", "d", ""}}},
      {false, "<input type=timepicker name=t>",
       {0x01, 46, 0x00, 0x00, 0x00, 0x00, 0x00},
       {{"TIMEPICKER", "t", ""}}},
  });
}

}  // namespace
}  // namespace kelp::acceptance
