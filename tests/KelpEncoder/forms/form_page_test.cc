// Forms end to end: pages encoded through KelpEncodeResource, then the
// registry read back as a host does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms_test_helpers.h"
#include "frame/KelpEncoder.h"

namespace {

// The internal-app error widened through long, so its sign carries into the unsigned long that the
// queries return on failure.
constexpr unsigned long kQueryFailed =
    static_cast<unsigned long>(static_cast<long>(kelpErrInternalApp));

struct FieldText {
  std::string type, name, value;
  bool operator==(const FieldText&) const = default;
};

// Lets gtest print a mismatched field vector as readable strings.
std::ostream& operator<<(std::ostream& os, const FieldText& f) {
  return os << "{" << f.type << ", " << f.name << ", " << f.value << "}";
}

class FormPageTest : public ::testing::Test {
 protected:
  // Encodes one HTML page under the given name, with type text/html and an empty encoding. The
  // inputs are copied into strings because KelpEncodeResource takes mutable pointers. The page's
  // form registry is built while it is encoded and can be queried right after.
  short Encode(const std::string& name, const std::string& html) {
    char* next = nullptr;
    std::string n = name, type = "text/html", encoding, body = html;
    return e.KelpEncodeResource(n.data(), nullptr, type.data(),
                                encoding.data(), 0, body.data(), body.size(),
                                &next);
  }
  // The data block of the pages encoded, stored uncompressed.
  static Bytes Block(KelpEncoder& encoder) {
    unsigned char* data = nullptr;
    unsigned long length = 0;
    unsigned long uncompressed = 0;
    // The data block comes back as a pointer and a length. A null block yields an empty Bytes, so
    // comparisons against it still run.
    EXPECT_EQ(encoder.KelpTerminateEncoding(&data, &length, &uncompressed,
                                            nullptr),
              0);
    return data != nullptr ? Bytes(data, data + length) : Bytes{};
  }
  Bytes Page() { return Block(e); }
  // Reads field indexes 0, 1, ... until a query fails, which happens just past the last field of
  // the form.
  std::vector<FieldText> Fields(unsigned long form) {
    std::vector<FieldText> fields;
    for (unsigned long i = 0;; ++i) {
      char* type = nullptr;
      char* name = nullptr;
      char* value = nullptr;
      if (e.KelpGetFormFieldInfo(form, i, &type, &name, &value) != 0) break;
      fields.push_back({type, name, value});
    }
    return fields;
  }
  // True when needle occurs as a contiguous run anywhere in haystack.
  static bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(),
                       needle.end()) != haystack.end();
  }

  KelpEncoder e{nullptr, 0, nullptr, 0};
};

// One form holding each kind of control the encoder registers, with a relative action and a
// lowercase method.
constexpr const char* kOrderPage = R"(<html><head><title>Order</title></head>
<body>
<form action="/cgi/order" method=post>
Name: <input name=who value="Ann">
<input type=password name=pw>
<input type=radio name=size value=s checked> small
<input type=radio name=size value=m> medium
<input type=radio name=colour value=red> red
<input type=checkbox name=gift> gift
<select name=pick><option> One  <option value=2 selected>Two</select>
<textarea name=note rows=3 cols=10>  Hello</textarea>
<input type=hidden name=h value="%zipcode">
<input type=datepicker name=d value="3/1/00">
<input type=timepicker name=t value="9:30 PM">
<input type=submit value=Send>
</form>
</body></html>
)";

TEST_F(FormPageTest, RegistryOfAFormPage) {
  ASSERT_EQ(Encode("http://shop/d/order.htm", kOrderPage), 0);

  char* action = nullptr;
  char* encType = nullptr;
  char* method = nullptr;
  ASSERT_EQ(e.KelpGetFormInfo(0, &action, &encType, &method), 0u);
  EXPECT_STREQ(action, "http://shop/cgi/order");
  EXPECT_STREQ(encType, "");
  EXPECT_STREQ(method, "POST");
  EXPECT_EQ(e.KelpGetFormInfo(1, &action, &encType, &method), kQueryFailed);

  // Each SELECT option is a field of its own, holding either its value or its trimmed text. The
  // checkbox without a value is registered as on, and the textarea with an empty value although it
  // contains text. The submit button has an empty name.
  const std::vector<FieldText> expected = {
      {"TEXT", "who", "Ann"},
      {"PASSWORD", "pw", ""},
      {"RADIO", "size", "s"},
      {"RADIO", "size", "m"},
      {"RADIO", "colour", "red"},
      {"CHECKBOX", "gift", "on"},
      {"SELECT", "pick", "One"},
      {"SELECT", "pick", "2"},
      {"TEXTAREA", "note", ""},
      {"HIDDEN", "h", "%zipcode"},
      {"DATEPICKER", "d", "-1260253696"},
      {"TIMEPICKER", "t", "77400"},
      {"SUBMIT", "", "Send"},
  };
  EXPECT_EQ(Fields(0), expected);
}

TEST_F(FormPageTest, RecordsOfAFormPage) {
  ASSERT_EQ(Encode("http://shop/d/order.htm", kOrderPage), 0);
  const Bytes page = Page();
  const Bytes records[] = {
      {0x01, 33, 0, 0, 0x00},                            // FORM 0, local
      Cat({{0x01, 34, 0, 12, 0, 80, 0x02}, Z("Ann")}),   // text with value
      {0x01, 35, 0, 12, 0, 80, 0x00},                    // password
      {0x01, 36, 0, 0, 0x04},                            // size=s, checked
      {0x01, 36, 0, 0, 0x00},                            // size=m
      {0x01, 36, 0, 1, 0x00},                            // colour: group 1
      {0x01, 37, 0x00},                                  // check box
      {0x01, 42, 0, 0, 0},                               // SELECT, size 1
      Cat({{0x01, 43}, Bytes{'O', 'n', 'e'}}),           // option text
      Cat({{0x01, 44, 3}, Z("2"), Bytes{'T', 'w', 'o'}}),
      Cat({{0x01, 41, 0, 3, 0, 10, 0}, Bytes{'H', 'e', 'l', 'l', 'o'}}),
      Cat({{0x01, 40, 0x02}, Z("%zipcode")}),
      {0x01, 45, 0x00, 0xB4, 0xE2, 0x0E, 0x00},          // 2000-03-01
      {0x01, 46, 0x00, 0x00, 0x01, 0x2E, 0x58},          // 21:30
      Cat({{0x01, 38, 0x02}, Z("Send")}),
  };
  for (const Bytes& record : records) {
    EXPECT_TRUE(Contains(page, record))
        << "missing record with code " << int(record[1]);
  }
  // Every record follows the one before.
  auto at = page.begin();
  for (const Bytes& record : records) {
    at = std::search(at, page.end(), record.begin(), record.end());
    ASSERT_NE(at, page.end()) << "record with code " << int(record[1])
                              << " out of order";
  }
}

TEST_F(FormPageTest, SmallFormPageByteForByte) {
  ASSERT_EQ(Encode("http://s/a.htm",
                   "<form action=mailto:me method=post><input name=q>"
                   "<input type=submit></form>"),
            0);
  // The whole block is compared. The mailto action makes the form remote, so its record carries
  // the enctype and action strings, and the input and submit records follow before the form
  // closes.
  EXPECT_EQ(Page(), Cat({{0x00},                                  // no title
                         {0x01, 33, 0, 0, 0x05, 1}, Z(""), Z("mailto:me"),
                         {0x01, 34, 0, 12, 0, 80, 0x01}, Z("q"),
                         {0x01, 38, 0x00},
                         {0x00},                                  // end of FORM
                         {0x01, 113}}));
}

// With every link remote, the records also carry names and values. The radio button without a
// value gets on.
TEST_F(FormPageTest, RemoteFormsCarryNames) {
  KelpEncoder remote(nullptr, 0, nullptr, 1);  // all links remote
  char* next = nullptr;
  std::string name = "http://s/a.htm", type = "text/html", encoding;
  std::string body =
      "<form action=\"https://s/x\"><input type=radio name=r>"
      "<select name=s multiple><option value=v>V</select>"
      "<textarea name=t></textarea></form>";
  ASSERT_EQ(remote.KelpEncodeResource(name.data(), nullptr, type.data(),
                                      encoding.data(), 0, body.data(),
                                      body.size(), &next),
            0);
  const Bytes page = Block(remote);
  const Bytes records[] = {
      Cat({{0x01, 33, 0, 0, 0x03, 0}, Z(""), Z("https://s/x")}),
      Cat({{0x01, 36, 0, 0, 0x03}, Z("r"), Z("on")}),
      Cat({{0x01, 42, 3, 0, 0}, Z("s")}),
      Cat({{0x01, 44, 2}, Z("v")}),
      Cat({{0x01, 41, 0, 2, 0, 20, 1}, Z("t")}),
  };
  for (const Bytes& record : records) {
    EXPECT_TRUE(Contains(page, record)) << "code " << int(record[1]);
  }
}

// With the TernDadorizuzPlatform meta set to TRUE, the text after a radio button or checkbox is
// written as that button's label instead of as plain page text.
TEST_F(FormPageTest, TernPlatformButtonsLabelTheirText) {
  ASSERT_EQ(Encode("http://s/a.htm",
                   "<head><meta name=TernDadorizuzPlatform content=TRUE>"
                   "</head><form action=/x><input type=radio name=r> Red "
                   "<input type=checkbox name=c checked>Gift</form>"),
            0);
  // Each button's record is followed by its label and the label's end.
  EXPECT_EQ(Page(), Cat({{0x00},
                         {0x01, 33, 0, 0, 0x00},
                         {0x01, 36, 0, 0, 0x08}, Bytes{'R', 'e', 'd'}, {0x00},
                         {0x01, 37, 0x0C}, Bytes{'G', 'i', 'f', 't'}, {0x00},
                         {0x00},
                         {0x01, 113}}));
}

// The registry keeps the option text trimmed but with its character reference undecoded, while the
// record in the page holds the decoded text.
TEST_F(FormPageTest, OptionTextIsRegisteredRaw) {
  ASSERT_EQ(Encode("http://s/a.htm",
                   "<form action=/x><select name=s><option>  A &amp; B  "
                   "<option>C</select></form>"),
            0);
  const std::vector<FieldText> expected = {
      {"SELECT", "s", "A &amp; B"},
      {"SELECT", "s", "C"},
  };
  EXPECT_EQ(Fields(0), expected);
  EXPECT_TRUE(Contains(Page(), Cat({{0x01, 43}, Bytes{'A', ' ', '&', ' ', 'B'},
                                    {0x00}})));
}

// Encoding a second page discards the first page's registry, so even index 0 fails afterwards.
TEST_F(FormPageTest, NextPageStartsWithoutForms) {
  ASSERT_EQ(Encode("http://s/a.htm",
                   "<form action=/x><input name=q></form>"),
            0);
  ASSERT_EQ(e.KelpGetFormInfo(0, nullptr, nullptr, nullptr), 0u);
  ASSERT_EQ(Encode("http://s/b.htm", "<p>No forms here</p>"), 0);
  EXPECT_EQ(e.KelpGetFormInfo(0, nullptr, nullptr, nullptr), kQueryFailed);
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0, nullptr, nullptr, nullptr),
            kQueryFailed);
}

// Controls before and after the form are skipped, and the FORM without an action is not registered
// either, so no registry is created at all.
TEST_F(FormPageTest, ControlsOutsideAFormAreNotRegistered) {
  ASSERT_EQ(Encode("http://s/a.htm",
                   "<input name=q><form><input name=r></form>"
                   "<textarea name=t>x</textarea>"),
            0);
  EXPECT_EQ(e.formList, nullptr);
  EXPECT_EQ(e.KelpGetFormInfo(0, nullptr, nullptr, nullptr), kQueryFailed);
}

// In local file mode, a FORM without an action makes the whole page fail with kelpErrBadHtmlTag.
TEST_F(FormPageTest, FormWithoutActionFailsInLocalFileMode) {
  e.localFileMode = 1;
  EXPECT_EQ(Encode("/tmp/a.htm", "<form method=post></form>"),
            kelpErrBadHtmlTag);
}

}  // namespace
