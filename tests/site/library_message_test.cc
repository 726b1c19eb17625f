// The library's messages completed by the host: the true line past 65,535
// lines, and the registry limit behind a memory error.
#include "site/LibraryMessage.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "links/LinkLists.h"

namespace kelp {
namespace {

TEST(LibraryMessage, LineNumbersDoNotWrap) {
  struct Case {
    size_t linesBefore;  // line feeds before the parse position
    const char* expected;
  };
  const Case cases[] = {
      {0, "Line # 1:"},
      {65534, "Line # 65535:"},
      {65535, "Line # 65536:"},
      {69999, "Line # 70000:"},
      {200000, "Line # 200001:"},
  };
  for (const Case& c : cases) {
    KelpEncoder enc(nullptr, 0, nullptr, 0);
    std::string source(c.linesBefore, '\n');
    source += "<bad>";
    enc.sourceBuffer = source.data();
    enc.sourceLength = static_cast<uint32_t>(source.size() + 1);
    enc.parseCursor = source.data() + source.size();
    enc.lineNumber = static_cast<uint16_t>(c.linesBefore + 1);
    const std::string library =
        "File: a.html Line # " + std::to_string(enc.lineNumber) + ": Bad HTML tag.";
    const std::string text = CompleteLibraryMessage(enc, -23, library);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_NE(text.find("Bad HTML tag."), std::string::npos) << text;
    enc.sourceBuffer = nullptr;  // not the encoder's to free
    enc.parseCursor = nullptr;
  }
}

TEST(LibraryMessage, MemoryErrorAtARegistryLimitSaysWhichLimit) {
  KelpEncoder enc(nullptr, 0, nullptr, 0);
  enc.internalList = new (std::nothrow) CInternalLinkList();
  enc.externalList = new (std::nothrow) CExternalLinkList();
  const std::string library = "File: a.html Line # 3: Memory allocation error.";
  EXPECT_EQ(CompleteLibraryMessage(enc, -3, library), library);
  enc.externalList->count = kLinkListMaxRecords;
  EXPECT_NE(CompleteLibraryMessage(enc, -3, library).find("at most 24907 links"),
            std::string::npos);
  enc.internalList->count = kLinkListMaxRecords - 1;
  EXPECT_EQ(CompleteLibraryMessage(enc, -3, library).find("resources"), std::string::npos);
  enc.internalList->count = kLinkListMaxRecords;
  EXPECT_NE(CompleteLibraryMessage(enc, -3, library).find("a KLB holds at most 24907 resources"),
            std::string::npos);
  EXPECT_EQ(CompleteLibraryMessage(enc, -23, library), library);
  enc.internalList->count = 0;
  enc.externalList->count = 0;
}

}  // namespace
}  // namespace kelp
