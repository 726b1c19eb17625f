#include <gtest/gtest.h>

#include <string>

#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "forms_test_helpers.h"

namespace {

struct FormInfo {
  std::string action, encType, method;
  bool operator==(const FormInfo&) const = default;
};

class FormTagTest : public ::testing::Test {
 protected:
  // Each call packs a new tag into the same fixture encoder, so successive calls register forms 0,
  // 1, ... in one registry.
  short Pack(const std::string& attrs) {
    CFormTag tag(FORM, kelpTagForm, &e);
    return PackWith(tag, attrs);
  }
  // Returns an empty FormInfo when the action comes back null, so no std::string is built from a
  // null pointer.
  FormInfo Info(unsigned long index) {
    char* action = nullptr;
    char* encType = nullptr;
    char* method = nullptr;
    EXPECT_EQ(e.KelpGetFormInfo(index, &action, &encType, &method), 0u);
    if (action == nullptr) return {};
    return {action, encType, method};
  }

  FormsEncoder fx;
  KelpEncoder& e = fx.encoder;
};

// A local form's record holds only its index and flags, while the registry keeps the resolved
// action, the enctype and the upper-cased method. Packing the tag also makes this form the current
// one.
TEST_F(FormTagTest, LocalFormWritesIndexAndFlagsOnly) {
  EXPECT_EQ(Pack(R"( action="/cgi/x" method=post enctype="text/plain")"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 33, 0, 0, 0}));
  EXPECT_EQ(Info(0), (FormInfo{"http://server/cgi/x", "text/plain", "POST"}));
  EXPECT_EQ(e.currentFormIndex, 0);
  EXPECT_EQ(e.formIsRemote, 0);
}

TEST_F(FormTagTest, SecondFormGetsTheNextIndex) {
  EXPECT_EQ(Pack(" action=a.cgi"), 1);
  fx.ClearOutput();
  // The second FORM gets index 1, both in its record and in currentFormIndex. Form 0 had no
  // method, so it is registered with an empty one.
  EXPECT_EQ(Pack(" action=b.cgi method=GET"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 33, 0, 1, 0}));
  EXPECT_EQ(e.currentFormIndex, 1);
  EXPECT_EQ(Info(0), (FormInfo{"http://server/d/a.cgi", "", ""}));
  EXPECT_EQ(Info(1), (FormInfo{"http://server/d/b.cgi", "", "GET"}));
}

TEST_F(FormTagTest, FlagsByAction) {
  struct Case {
    const char* attrs;
    uint8_t flags;
  };
  // An https action, in either case, gives a flag byte different from an http one.
  const Case cases[] = {
      {" action=https://s/x", 0x02},
      {" action=HTTPS://s/x", 0x02},
      {" action=httpsfoo", 0x00},  // relative: made absolute first
      {" action=http://s/x", 0x00},
  };
  for (const Case& c : cases) {
    FormsEncoder local;
    CFormTag tag(FORM, kelpTagForm, &local.encoder);
    EXPECT_EQ(PackWith(tag, c.attrs), 1) << c.attrs;
    EXPECT_EQ(local.Output(), (Bytes{0x01, 33, 0, 0, c.flags})) << c.attrs;
  }
}

TEST_F(FormTagTest, DeviceSchemeMakesTheFormRemote) {
  EXPECT_EQ(Pack(R"( action=mailto:a method=post enctype="text/plain")"), 1);
  EXPECT_EQ(fx.Output(),
            Cat({{0x01, 33, 0, 0, 0x05, 1}, Z("text/plain"), Z("mailto:a")}));
  EXPECT_EQ(e.formIsRemote, 1);

  // Each of these schemes, matched without case, produces the remote record even without an
  // enctype, with the action kept exactly as written.
  const char* schemes[] = {"file:///x.htm", "MAILTO:b", "tern:x", "TernCall:5"};
  for (const char* scheme : schemes) {
    FormsEncoder local;
    CFormTag tag(FORM, kelpTagForm, &local.encoder);
    EXPECT_EQ(PackWith(tag, std::string(" action=") + scheme), 1) << scheme;
    EXPECT_EQ(local.Output(), Cat({{0x01, 33, 0, 0, 0x05, 0}, Z(""), Z(scheme)}))
        << scheme;
  }
}

TEST_F(FormTagTest, LookalikeSchemesAreNotDeviceSchemes) {
  // mailtx is not one of the schemes, so the action is treated as relative and the form stays
  // local.
  EXPECT_EQ(Pack(" action=mailtx:a"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 33, 0, 0, 0}));
  EXPECT_EQ(Info(0).action, "http://server/d/mailtx:a");
  EXPECT_EQ(e.formIsRemote, 0);
}

TEST_F(FormTagTest, AllLinksRemoteWritesMethodEncodingAndAction) {
  e.allLinksRemote = 1;
  // With allLinksRemote, every form gets the remote record. put is not kept as a method, so the
  // registry's method is empty.
  EXPECT_EQ(Pack(" method=put action=/x"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 33, 0, 0, 0x01, 0}, Z(""),
                              Z("http://server/x")}));
  EXPECT_EQ(Info(0), (FormInfo{"http://server/x", "", ""}));
  EXPECT_EQ(e.formIsRemote, 1);
}

TEST_F(FormTagTest, LocalFileModeMakesTheFormRemote) {
  e.localFileMode = 1;
  EXPECT_EQ(Pack(" action=http://s/q method=POST enctype=multipart/form-data"),
            1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 33, 0, 0, 0x01, 1},
                              Z("multipart/form-data"), Z("http://s/q")}));
}

TEST_F(FormTagTest, RemoteFlagIsDecidedAgainForEachForm) {
  EXPECT_EQ(Pack(" action=mailto:a"), 1);
  EXPECT_EQ(e.formIsRemote, 1);
  fx.ClearOutput();
  EXPECT_EQ(Pack(" action=http://s/"), 1);
  EXPECT_EQ(e.formIsRemote, 0);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 33, 0, 1, 0}));
}

TEST_F(FormTagTest, LaterAttributesReplaceEarlierOnes) {
  e.allLinksRemote = 1;
  // Among repeated attributes, the last usable value wins: action /b and enctype y. method ends as
  // GET because neither bogus nor the bare method replaces it.
  EXPECT_EQ(Pack(" action=/a enctype=x method=post action=/b enctype=y"
                 " method=get method=bogus method"),
            1);
  EXPECT_EQ(fx.Output(),
            Cat({{0x01, 33, 0, 0, 0x01, 0}, Z("y"), Z("http://server/b")}));
  EXPECT_EQ(Info(0), (FormInfo{"http://server/b", "y", "GET"}));
}

TEST_F(FormTagTest, ReferencesAreDecodedOnlyInTheRecord) {
  e.allLinksRemote = 1;
  // Character references are decoded in the written record only; the registry keeps the attribute
  // text as it appeared.
  EXPECT_EQ(Pack(R"( action="http://s/a?x=1&amp;y=2" enctype="a&lt;b")"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 33, 0, 0, 0x01, 0}, Z("a<b"),
                              Z("http://s/a?x=1&y=2")}));
  EXPECT_EQ(Info(0), (FormInfo{"http://s/a?x=1&amp;y=2", "a&lt;b", ""}));
}

TEST_F(FormTagTest, WithoutActionNothingIsWrittenOrRegistered) {
  const char* attrs[] = {"", " method=post", " action", " action="};
  // An absent or empty action makes the tag invalid: nothing is written and no registry is
  // created. In local file mode, packing instead reports kelpErrFormNoAction and still writes
  // nothing.
  for (const char* a : attrs) {
    FormsEncoder local;
    CFormTag tag(FORM, kelpTagForm, &local.encoder);
    EXPECT_EQ(ValidWith(tag, a), 0) << a;
    EXPECT_EQ(PackWith(tag, a), 0) << a;
    EXPECT_EQ(local.encoder.outputLength(), 0u) << a;
    EXPECT_EQ(local.encoder.formList, nullptr) << a;

    local.encoder.localFileMode = 1;
    EXPECT_EQ(PackWith(tag, a), kelpErrFormNoAction) << a;
    EXPECT_EQ(local.encoder.outputLength(), 0u) << a;
  }
}

TEST_F(FormTagTest, ValidOnlyWithAValuedAction) {
  CFormTag tag(FORM, kelpTagForm, &e);
  // Attribute names are matched without case, and actions is not taken for action.
  EXPECT_EQ(ValidWith(tag, " ACTION=x"), 1);
  EXPECT_EQ(ValidWith(tag, " method=get Action=\"y\""), 1);
  EXPECT_EQ(ValidWith(tag, " actions=x"), 0);
}

TEST_F(FormTagTest, AllocationFailuresReportMemoryAndWriteNothing) {
  // Count the allocations of one successful FORM, then fail each in turn.
  size_t needed = 0;
  {
    FormsEncoder local;
    CFormTag tag(FORM, kelpTagForm, &local.encoder);
    std::string attrs = " action=/x enctype=a method=post";
    char* cursor = attrs.data();
    KelpSetAllocFailAt(0);
    ASSERT_EQ(tag.PackData(cursor), 1);
    needed = KelpSetAllocFailAt(0);
  }
  // Each allocation of a successful pack is failed in turn. Whatever the result, a tag that did
  // not return 1 must leave the output empty.
  for (size_t n = 1; n <= needed; ++n) {
    FormsEncoder local;
    CFormTag tag(FORM, kelpTagForm, &local.encoder);
    std::string attrs = " action=/x enctype=a method=post";
    char* cursor = attrs.data();
    KelpSetAllocFailAt(n);
    const short result = tag.PackData(cursor);
    KelpSetAllocFailAt(0);
    // A failed attribute copy reads as a missing attribute; everything
    // else is reported.
    EXPECT_TRUE(result == kelpErrMemory || result == 0 || result == 1) << n;
    if (result != 1) {
      EXPECT_EQ(local.encoder.outputLength(), 0u) << n;
    }
  }
}

}  // namespace
