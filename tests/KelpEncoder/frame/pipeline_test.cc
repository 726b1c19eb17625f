// End-to-end tests of the resource pipeline through the public operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "kelp5bit/Kelp5Bit.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Result {
  short code;
  std::string next;
};

// Copies each string so the encoder gets writable char pointers. The pointer next starts as the
// sentinel 1, so a null or untouched pointer both come back as an empty name.
Result Encode(KelpEncoder& e, const char* name, const char* type,
              const std::string& body, unsigned char compression = 0,
              const char* encoding = "") {
  char* next = reinterpret_cast<char*>(1);
  std::string n = name, t = type, enc = encoding, b = body;
  short code = e.KelpEncodeResource(n.data(), nullptr, t.data(), enc.data(),
                                    compression, b.data(), b.size(), &next);
  return {code, next != nullptr && next != reinterpret_cast<char*>(1) ? next : ""};
}

// Terminates with a table requested and returns the block's bytes. A failed termination shows up
// as a test failure.
Bytes Block(KelpEncoder& e) {
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, &table), 0);
  return Bytes(data, data + length);
}

TEST(PipelineTest, PlainTextPage) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  Result r = Encode(e, "http://server/d/a.txt", "text/plain", "a\nb");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(e.lineNumber, 2);
  // The 6 bytes are 3 text bytes plus the title byte and the two-byte end record.
  EXPECT_EQ(e.KelpGetCurrentUncompressedDataLength(), 6u);
  // Empty title, "a", the line feed as a space, "b", end of page.
  EXPECT_EQ(Block(e), (Bytes{0x00, 'a', ' ', 'b', 0x01, 0x71}));
}

TEST(PipelineTest, PlainTextKeepsWhitespaceAndDropsControlBytes) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // The length is given explicitly because the literal holds a NUL byte.
  const std::string body("x  \ty\r\nz\x01\x00\x1Fw", 12);
  // The upper-case content type is accepted, so type names are matched without case.
  ASSERT_EQ(Encode(e, "t.txt", "TEXT/PLAIN", body).code, 0);
  // Spaces and the tab are kept, CR LF becomes the single byte 0x0D, and 0x01, NUL and 0x1F are
  // dropped.
  EXPECT_EQ(Block(e), (Bytes{0, 'x', ' ', ' ', '\t', 'y', 0x0D, 'z', 'w', 1, 0x71}));
}

TEST(PipelineTest, EntryErrorsInOrder) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // A content encoding is refused before anything else.
  EXPECT_EQ(Encode(e, "a.txt", "text/xml", "", 0, "gzip").code, -9);
  // An empty body is refused with -13 before the unsupported type is noticed; a non-empty body
  // then gets -8.
  EXPECT_EQ(Encode(e, "a.txt", "text/xml", "").code, -13);
  EXPECT_EQ(Encode(e, "a.txt", "text/xml", "x").code, -8);
  EXPECT_EQ(e.lastError, -8);
  // Compression type 2 is refused with -22, and lastError records it.
  EXPECT_EQ(Encode(e, "a.txt", "text/plain", "x", 2).code, -22);
  EXPECT_EQ(e.lastError, -22);
  // Nothing was filed: the registered a.txt has no bytes, so no table is
  // handed out.
  unsigned char* data = nullptr;
  // The value 7 shows that the outputs are left untouched when termination fails.
  unsigned long length = 7, u;
  KelpTableHdrType* table = nullptr;
  EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &u, &table), kelpErrNoSourceData);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(length, 7u);
}

TEST(PipelineTest, ErrorTextNamesTheResourceThatFailed) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(e, "first.txt", "text/plain", "x").code, 0);
  EXPECT_EQ(Encode(e, "empty.txt", "text/plain", "").code, -13);
  EXPECT_STREQ(e.KelpGetErrorStr(0),
               "File: empty.txt Line # 1\nNo source data available for resource.");
  EXPECT_EQ(Encode(e, "page.xml", "text/xml", "x").code, -8);
  EXPECT_STREQ(e.KelpGetErrorStr(0),
               "File: page.xml Line # 1\nUnsupported content type.");
}

TEST(PipelineTest, FailedResourceIsAskedForAgain) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // The failed a.txt stays registered, so the next call returns 1 and asks for it by name.
  EXPECT_EQ(Encode(e, "a.txt", "text/plain", "x", 2).code, -22);
  Result r = Encode(e, "b.txt", "text/plain", "y");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.next, "a.txt");
  r = Encode(e, "a.txt", "text/plain", "x");
  // Once a.txt is supplied, nothing is pending and next is empty.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.next, "");
}

TEST(PipelineTest, LocalFileNamesWithBackslashesAreFiled) {
  // Names are normalised to lower case and forward slashes in local file
  // mode; filing finds the page's record under that name.
  KelpEncoder e(nullptr, 0, nullptr, 0);
  e.localFileMode = 1;
  // Arrays give writable buffers, which lets the check below see that the name is not rewritten in
  // place.
  char original[] = "C:\\Web\\Index.HTM";
  char type[] = "text/html", enc[] = "", body[] = "<p>hi";
  char* next = nullptr;
  ASSERT_EQ(e.KelpEncodeResource(original, nullptr, type, enc, 0, body,
                                 std::strlen(body), &next), 0);
  EXPECT_STREQ(original, "C:\\Web\\Index.HTM");  // the host's string is only read
  KelpTableHdrType* table = nullptr;
  unsigned char* data;
  unsigned long length, u;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &u, &table), 0);
  // The base name is the lower-cased last part of the path.
  EXPECT_STREQ(table->entries[0].baseName, "index.htm");
  EXPECT_EQ(table->entries[0].storedKind, 4);
}

TEST(PipelineTest, BadCompressionInLocalFileModeIsInternalError) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  e.localFileMode = 1;
  // In local file mode the bad compression gives -2, not -22.
  EXPECT_EQ(Encode(e, "c:/web/a.txt", "text/plain", "x", 2).code, -2);
}

TEST(PipelineTest, CompressedPageDecompressesToTheStream) {
  std::string text;
  // Forty-four characters repeated 200 times make 8800 bytes of text, which compress well.
  for (int i = 0; i < 200; ++i) text += "the quick brown fox jumps over the lazy dog ";
  KelpEncoder plain(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(plain, "a.txt", "text/plain", text, 0).code, 0);
  Bytes raw = Block(plain);

  KelpEncoder packed(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(packed, "a.txt", "text/plain", text, 1).code, 0);
  unsigned char* data;
  unsigned long length, u;
  KelpTableHdrType* table = nullptr;
  ASSERT_EQ(packed.KelpTerminateEncoding(&data, &length, &u, &table), 0);
  EXPECT_EQ(table->entries[0].compressionType, 1);
  // The table's uncompressed size equals the block an uncompressed encoding produces.
  EXPECT_EQ(table->entries[0].uncompressedSize, raw.size());
  EXPECT_LT(length, raw.size());
  Bytes out(raw.size());
  unsigned long outSize = out.size();
  // Kelp5bitDecompress returns nonzero on success and sets outSize to the bytes produced.
  ASSERT_NE(Kelp5bitDecompress(data, length, out.data(), &outSize), 0);
  out.resize(outSize);
  EXPECT_EQ(out, raw);
}

TEST(PipelineTest, TerminationTableSizesAndNames) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(e, "http://server/dir/page.txt", "text/plain", "abc").code, 0);
  ASSERT_EQ(Encode(e, "second", "text/plain", "hello").code, 0);
  unsigned char* data;
  unsigned long length = 0, u = 99;
  KelpTableHdrType* table = nullptr;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &u, &table), 0);
  // When a table is requested, the uncompressed length output is 0 and each entry carries its own
  // size.
  EXPECT_EQ(u, 0u);
  ASSERT_EQ(table->entryCount, 2u);
  EXPECT_EQ(table->dataLength, length);
  const KelpTableEntryType* entries = table->entries;
  EXPECT_STREQ(entries[0].baseName, "page.txt");
  EXPECT_STREQ(entries[1].baseName, "second");
  EXPECT_EQ(entries[0].storedKind, 4);
  EXPECT_EQ(entries[0].dataOffset, 0u);
  // Records are contiguous: the second starts where the first ends, and the last runs to the end
  // of the block.
  EXPECT_EQ(entries[0].storedSize, entries[1].dataOffset);
  EXPECT_EQ(entries[1].storedSize, length - entries[1].dataOffset);
  // The 6 bytes are "abc" plus the title byte and the two-byte end record.
  EXPECT_EQ(entries[0].uncompressedSize, 6u);
  EXPECT_STREQ(entries[1].launcherRevision, "1");

  // A second termination gives a fresh table; the first stays valid.
  KelpTableHdrType* again = nullptr;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &u, &again), 0);
  // Each termination allocates a new table, and the earlier one stays readable.
  EXPECT_NE(again, table);
  EXPECT_STREQ(table->entries[0].baseName, "page.txt");
}

TEST(PipelineTest, SingleResourceWithoutTable) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(e, "a.txt", "text/plain", "hi").code, 0);
  unsigned char* data = nullptr;
  unsigned long length = 0, u = 0;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &u, nullptr), 0);
  // The 5 bytes are the title byte, "hi" and the end record; with no table, u equals the block
  // length.
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(u, length);
  EXPECT_EQ(Bytes(data, data + length), (Bytes{0, 'h', 'i', 1, 0x71}));
}

TEST(PipelineTest, TerminationErrors) {
  KelpEncoder empty(nullptr, 0, nullptr, 0);
  unsigned char* data;
  unsigned long length, u = 7;
  KelpTableHdrType* table = nullptr;
  // With nothing encoded the result is -4, u is zeroed and lastError is set.
  EXPECT_EQ(empty.KelpTerminateEncoding(&data, &length, &u, &table), -4);
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(empty.lastError, -4);

  KelpEncoder two(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(two, "a.txt", "text/plain", "a").code, 0);
  ASSERT_EQ(Encode(two, "b.txt", "text/plain", "b").code, 0);
  // Without a table pointer only a single resource can be returned, so two resources give -4.
  EXPECT_EQ(two.KelpTerminateEncoding(&data, &length, &u, nullptr), -4);
}

// Answers every kelpCBCmdFileExists with 1 through p2, so every link target counts as existing;
// every command returns 0.
unsigned long EveryFileExists(char*, void*, KelpCBCmdEnum command, void*, void* p2,
                              unsigned long*) {
  if (command == kelpCBCmdFileExists) *static_cast<unsigned long*>(p2) = 1;
  return 0;
}

// A registered resource that was never supplied has no bytes in the block:
// termination refuses, naming it, instead of handing out a table whose
// sizes and offsets give one record another's bytes.
TEST(PipelineTest, TerminationRefusesANeverEncodedRecord) {
  struct Case {
    const char* name;
    const char* page;
    bool supplyLink;
    bool table;
    short code;
    const char* named;  // the resource the error text names
  };
  const Case cases[] = {
      {"link never supplied", "a<a href=b.txt>b</a>", false, true, kelpErrNoSourceData,
       "c:/w/b.txt"},
      {"link supplied", "a<a href=b.txt>b</a>", true, true, 0, nullptr},
      {"no table", "a", false, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The callback lets the page's link to b.txt be registered as a resource.
    KelpEncoder e(EveryFileExists, 0, nullptr, 0);
    e.localFileMode = 1;
    Result r = Encode(e, "c:/w/a.html", "text/html", c.page);
    if (c.supplyLink) {
      ASSERT_EQ(r.next, "c:/w/b.txt");
      r = Encode(e, "c:/w/b.txt", "text/plain", "b");
    }
    unsigned char* data = nullptr;
    unsigned long length = 0, u = 0;
    KelpTableHdrType* table = nullptr;
    // Only the table case fails. Without a table, the single page "a" has no link, so nothing is
    // left unsupplied.
    EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &u, c.table ? &table : nullptr), c.code);
    if (c.code == 0) continue;
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(e.lastError, c.code);
    EXPECT_STREQ(e.KelpGetErrorStr(0), (std::string("File: ") + c.named +
                                        " Line # 0\nNo source data available for resource.")
                                           .c_str());
  }
  // A single resource whose encoding failed is no block either.
  KelpEncoder failed(nullptr, 0, nullptr, 0);
  EXPECT_EQ(Encode(failed, "a.txt", "text/plain", "x", 2).code, kelpErrUnsupportedCompression);
  unsigned char* data = nullptr;
  unsigned long length = 0, u = 0;
  // The failed a.txt leaves no bytes, so termination without a table also refuses.
  EXPECT_EQ(failed.KelpTerminateEncoding(&data, &length, &u, nullptr), kelpErrNoSourceData);
}

TEST(PipelineTest, ResourceSizeLimit) {
  // 65481 bytes is the largest resource: the text page adds its empty title
  // and the two-byte end-of-page record.
  for (size_t size : {65481u, 65482u}) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    // Encoding succeeds at either size; the 65482-byte record fails only at termination, with -6,
    // whether or not a table is requested.
    ASSERT_EQ(Encode(e, "a.txt", "text/plain", std::string(size - 3, 'x')).code, 0);
    unsigned char* data;
    unsigned long length, u;
    KelpTableHdrType* table = nullptr;
    EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &u, &table),
              size == 65481u ? 0 : -6) << size;
    KelpEncoder single(nullptr, 0, nullptr, 0);
    ASSERT_EQ(Encode(single, "a.txt", "text/plain", std::string(size - 3, 'x')).code, 0);
    EXPECT_EQ(single.KelpTerminateEncoding(&data, &length, &u, nullptr),
              size == 65481u ? 0 : -6) << size;
  }
}

TEST(PipelineTest, LargePlainTextNeverPassesTheBuffer) {
  // Every stored byte grows the buffer as needed (checked by ASan).
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(Encode(e, "big.txt", "text/plain", std::string(300000, 'y')).code, 0);
  // The 300000 text bytes plus three bytes of framing give 300003.
  EXPECT_EQ(e.KelpGetCurrentUncompressedDataLength(), 300003u);
}

}  // namespace
