// KLB files: the exact layout of a small file, round trips, and a reader
// that refuses damaged, cut, foreign and inconsistent files with a clear
// message instead of trusting any count, offset or size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "klb/Bytes.h"
#include "klb/KlbFile.h"

namespace kelp::klb {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the two-resource file that most tests below start from. Resource 0 ("index.html") takes
// data bytes 0..4 and resource 1 ("sub/b.html") takes bytes 5..6, so the two ranges touch but
// share no byte. Both are stored unpacked, so each stored size equals its uncompressed size. pages
// holds one KlbPageInfo per resource, and the second one is empty. Later tests patch fixed offsets
// of the bytes this writes, so changing any field here moves those offsets.
KlbFile TwoResources() {
  KlbFile f;
  f.name = "Demo";
  f.flags = kKlbFlagLocalFiles;
  // The first five bytes are resource 0's page: an empty title (the leading 0), the text "hi" and
  // the end-of-page record 1, 113. The last two bytes belong to resource 1.
  f.data = {0, 'h', 'i', 1, 113, 0xAA, 0xBB};
  KlbResource page;
  page.name = "index.html";
  page.baseName = "index.html";
  page.kind = kKindPage;
  page.uncompressedSize = 5;
  page.dataOffset = 0;
  page.storedSize = 5;
  page.revision = "1";
  KlbResource other = page;
  other.name = "sub/b.html";
  other.baseName = "b.html";
  other.uncompressedSize = 2;
  other.dataOffset = 5;
  other.storedSize = 2;
  f.resources = {page, other};
  KlbPageInfo info;
  info.links = {{"http://x/", 0x1234}};
  KlbForm form;
  form.action = "http://x/cgi";
  form.method = "POST";
  form.fields = {{"TEXT", "q", ""}};
  info.forms = {form};
  info.notes = {{1, "refresh\n5"}};
  f.pages = {info, KlbPageInfo()};
  return f;
}

// If WriteKlb refuses f, the current test fails and prints the writer's message. The bytes are
// still returned so the caller can carry on.
Bytes Write(const KlbFile& f) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(WriteKlb(f, &out, &error)) << error;
  return out;
}

// Recomputes the trailing CRC after a test has edited the file, so that
// the checks behind the CRC are reached.
void Reseal(Bytes& b) {
  // The CRC covers every byte except its own last four and is stored most significant byte first,
  // as the loop writes it. b must hold at least four bytes.
  const uint32_t crc = KlbCrc32(std::span<const uint8_t>(b).first(b.size() - 4));
  for (int i = 0; i < 4; ++i) {
    b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
}

// Stores v big-endian at offset at, which is the byte order of every header and table field. It
// does not check bounds, so at + 4 must not pass b.size().
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Expects ReadKlb to refuse b and returns its message, so each case can search that message for
// its own words.
std::string ReadError(const Bytes& b) {
  KlbFile f;
  std::string error;
  EXPECT_FALSE(ReadKlb(b, &f, &error));
  return error;
}

TEST(KlbFile, ExactLayoutOfAOneResourceFile) {
  KlbFile f;
  f.name = "A";
  f.data = {0, 1, 113};
  KlbResource r;
  r.name = "a.txt";
  r.baseName = "a.txt";
  r.uncompressedSize = 3;
  r.storedSize = 3;
  r.revision = "1";
  f.resources = {r};
  f.pages = {KlbPageInfo()};
  const Bytes b = Write(f);
  // The header is 64 bytes, followed by a 32-byte name field; the header size of 96 counts both.
  // Then come a 33-byte table at 96, 6 bytes of page information at 129, the 3 data bytes at 135
  // and the CRC at 138, 142 bytes in all. Each section offset and size is a 32-bit big-endian
  // value.
  const Bytes header = {
      0x89, 'K', 'L', 'B', '\r', '\n', 0x1A, '\n',  // magic
      0, 1, 0, 96,                                  // version, header size
      0, 0, 0, 142,                                 // file size
      0x80, 0x01, 0, 0,                             // encoder version, flags
      0, 153, 0, 160, 1, 2, 0, 0,                   // screen
      0, 0, 0, 1,                                   // resources
      0, 0, 0, 96, 0, 0, 0, 33,                     // table
      0, 0, 0, 129, 0, 0, 0, 6,                     // page information
      0, 0, 0, 135, 0, 0, 0, 3,                     // data
      0, 0, 0, 0, 0, 0, 0, 0,                       // reserved
  };
  ASSERT_EQ(b.size(), 142u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 64), header);
  Bytes name(32, 0);
  name[0] = 'A';
  EXPECT_EQ(Bytes(b.begin() + 64, b.begin() + 96), name);
  // Sixteen bytes of fixed fields come first, then three strings, each a 16-bit length and its
  // bytes: 16 + 7 + 7 + 3 = 33, the table size in the header.
  const Bytes entry = {4, 0, 0, 0,                    // kind, compression
                       0, 0, 0, 3,                    // uncompressed size
                       0, 0, 0, 0,                    // data offset
                       0, 0, 0, 3,                    // stored size
                       0, 5, 'a', '.', 't', 'x', 't',  // base name
                       0, 5, 'a', '.', 't', 'x', 't',  // name
                       0, 1, '1'};                    // revision
  EXPECT_EQ(Bytes(b.begin() + 96, b.begin() + 129), entry);
  // An empty KlbPageInfo is written as six zero bytes.
  EXPECT_EQ(Bytes(b.begin() + 129, b.begin() + 135), Bytes(6, 0));
  EXPECT_EQ(Bytes(b.begin() + 135, b.begin() + 138), (Bytes{0, 1, 113}));
  // The CRC covers bytes 0..137, everything before it.
  const uint32_t crc = KlbCrc32(std::span<const uint8_t>(b).first(138));
  EXPECT_EQ(Bytes(b.begin() + 138, b.end()),
            (Bytes{static_cast<uint8_t>(crc >> 24),
                   static_cast<uint8_t>(crc >> 16),
                   static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
}

TEST(KlbFile, RoundTripKeepsEverything) {
  const KlbFile f = TwoResources();
  const Bytes b = Write(f);
  KlbFile back;
  std::string error;
  ASSERT_TRUE(ReadKlb(b, &back, &error)) << error;
  EXPECT_EQ(back.name, "Demo");
  EXPECT_EQ(back.flags, kKlbFlagLocalFiles);
  // TwoResources never sets these three fields, yet they come back as 0x8001, 153 and 160, the
  // same values the header in the exact-layout test holds.
  EXPECT_EQ(back.encoderVersion, 0x8001);
  EXPECT_EQ(back.contentWidth, 153);
  EXPECT_EQ(back.screenHeight, 160);
  EXPECT_EQ(back.data, f.data);
  ASSERT_EQ(back.resources.size(), 2u);
  EXPECT_EQ(back.resources[1].name, "sub/b.html");
  EXPECT_EQ(back.resources[1].baseName, "b.html");
  EXPECT_EQ(back.resources[1].dataOffset, 5u);
  EXPECT_EQ(back.resources[1].storedSize, 2u);
  EXPECT_EQ(back.resources[0].revision, "1");
  ASSERT_EQ(back.pages.size(), 2u);
  ASSERT_EQ(back.pages[0].links.size(), 1u);
  EXPECT_EQ(back.pages[0].links[0].url, "http://x/");
  EXPECT_EQ(back.pages[0].links[0].hash, 0x1234);
  ASSERT_EQ(back.pages[0].forms.size(), 1u);
  EXPECT_EQ(back.pages[0].forms[0].method, "POST");
  ASSERT_EQ(back.pages[0].forms[0].fields.size(), 1u);
  EXPECT_EQ(back.pages[0].forms[0].fields[0].name, "q");
  ASSERT_EQ(back.pages[0].notes.size(), 1u);
  EXPECT_EQ(back.pages[0].notes[0].text, "refresh\n5");
  EXPECT_TRUE(back.pages[1].links.empty());

  Bytes bytes;
  // Resource 1 is not packed, so its bytes are data[5..7) as stored.
  ASSERT_TRUE(ResourceBytes(back, 1, &bytes, &error)) << error;
  EXPECT_EQ(bytes, (Bytes{0xAA, 0xBB}));
  // FindResource ignores case, also matches on the base name alone, and returns -1 when no
  // resource matches.
  EXPECT_EQ(FindResource(back, "SUB/B.HTML"), 1);
  EXPECT_EQ(FindResource(back, "b.html"), 1);
  EXPECT_EQ(FindResource(back, "c.html"), -1);
}

// Flipping bit 0x20 of any single byte, whether in the header, the table, the data or the CRC,
// must make ReadKlb fail with a non-empty message. The CRC still catches a flip that changes no
// checked field.
TEST(KlbFile, EveryFlippedByteIsDetected) {
  const Bytes good = Write(TwoResources());
  for (size_t i = 0; i < good.size(); ++i) {
    Bytes bad = good;
    bad[i] ^= 0x20;
    KlbFile f;
    std::string error;
    EXPECT_FALSE(ReadKlb(bad, &f, &error)) << "byte " << i;
    EXPECT_FALSE(error.empty());
  }
}

TEST(KlbFile, EveryTruncationIsDetected) {
  const Bytes good = Write(TwoResources());
  // Every prefix, from empty up to one byte short of the whole file, must be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + n);
    KlbFile f;
    std::string error;
    EXPECT_FALSE(ReadKlb(cut, &f, &error)) << n << " bytes";
  }
}

TEST(KlbFile, ClearMessagesForForeignAndDamagedFiles) {
  const Bytes good = Write(TwoResources());
  EXPECT_EQ(ReadError(Bytes{'<', 'h', 't', 'm', 'l', '>', 0, 0, 0}),
            "not a KLB file (no KLB magic number)");
  // An empty input gets the same no-magic message as a file that starts with other bytes.
  EXPECT_EQ(ReadError(Bytes{}), "not a KLB file (no KLB magic number)");

  Bytes v2 = good;
  // Byte 9 is the low byte of the 16-bit format version at offset 8.
  v2[9] = 2;
  EXPECT_EQ(ReadError(v2),
            "unsupported KLB format version 2 (this reader knows 1)");

  // Dropping the last 10 bytes leaves fewer bytes than the header's file-size field (offset 12)
  // states.
  Bytes cut(good.begin(), good.end() - 10);
  EXPECT_NE(ReadError(cut).find("truncated"), std::string::npos);

  Bytes flipped = good;
  // good.size() - 8 lies inside the 7-byte data block, four bytes before the CRC. The structure
  // stays valid, so only the checksum can find the change.
  flipped[good.size() - 8] ^= 1;
  EXPECT_NE(ReadError(flipped).find("checksum mismatch"), std::string::npos);
}

// Files whose CRC is right but whose structure is not: what a buggy or
// hostile writer could produce. Offsets are those of TwoResources' layout.
TEST(KlbFile, RefusesInconsistentStructureBehindAValidCrc) {
  const Bytes good = Write(TwoResources());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* message;
  };
  // Offset 28 holds the resource count, 32 the table offset and 52 the data block size. A table
  // offset of 0 puts the table inside the header.
  const Case cases[] = {
      {"huge resource count", 28, 0x7FFFFFFF, "a KLB holds at most"},
      {"count the table cannot hold", 28, 100, "does not fit"},
      {"table past the end", 32, 0xFFFFFF00, "lies outside the file"},
      {"data size too big", 52, 0x10000, "lies outside the file"},
      {"table overlapping data", 32, 0, "lies outside the file"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    Put32(bad, c.at, c.value);
    // Resealing after each patch makes the structural checks behind the CRC, not the CRC itself,
    // refuse the file.
    Reseal(bad);
    const std::string error = ReadError(bad);
    EXPECT_NE(error.find(c.message), std::string::npos)
        << c.what << ": " << error;
  }
  // Resource 1's data offset (table entry 2 starts after entry 1).
  KlbFile f = TwoResources();
  // Resource 1 would then cover bytes 6 and 7 of a 7-byte data block. The writer refuses this
  // instead of writing a file the reader would refuse.
  f.resources[1].dataOffset = 6;  // 6 + 2 > 7
  Bytes out;
  std::string error;
  EXPECT_FALSE(WriteKlb(f, &out, &error));
  EXPECT_NE(error.find("outside the data block"), std::string::npos);

}

// Returns the offset of the first occurrence of marker in b. If marker is absent, the expectation
// fails and b.size() is returned.
size_t Find(const Bytes& b, std::string_view marker) {
  const auto at = std::search(b.begin(), b.end(), marker.begin(), marker.end());
  EXPECT_NE(at, b.end()) << marker;
  return static_cast<size_t>(at - b.begin());
}

// Each rule the reader checks, broken once in a KlbFile (the writer must
// refuse it) and once in the bytes of a good file (the reader must refuse
// them), with the same message; and a near miss that both accept.
TEST(KlbFile, WriterAndReaderApplyTheSameRules) {
  using Mutate = void (*)(KlbFile&);
  using Patch = void (*)(Bytes&);
  struct Case {
    const char* what;
    Mutate mutate;
    Patch patch;
    const char* message;
  };
  // Resource 1's table entry starts 18 bytes before its base name "b.html".
  static const auto entry1 = [](const Bytes& b) { return Find(b, "b.html") - 18; };
  // A case whose patch is nullptr is checked on the writer side only.
  const Case cases[] = {
      {"unknown kind", [](KlbFile& f) { f.resources[1].kind = 9; },
       [](Bytes& b) { b[entry1(b)] = 9; }, "unknown kind 9"},
      {"sizes differ", [](KlbFile& f) { f.resources[1].uncompressedSize = 3; },
       [](Bytes& b) { Put32(b, entry1(b) + 4, 3); }, "sizes differ"},
      {"base name with '/'", [](KlbFile& f) { f.resources[1].baseName = "/.html"; },
       [](Bytes& b) { b[Find(b, "b.html")] = '/'; }, "invalid base name"},
      {"empty base name", [](KlbFile& f) { f.resources[1].baseName.clear(); },
       nullptr, "invalid base name"},
      {"over the uncompressed limit",
       [](KlbFile& f) {
         // With compression 1 the stored and uncompressed sizes may differ, so only the size limit
         // is broken: 16777217 is one over kKlbMaxUncompressedSize.
         f.resources[1].compression = 1;
         f.resources[1].uncompressedSize = kKlbMaxUncompressedSize + 1;
       },
       [](Bytes& b) {
         b[entry1(b) + 1] = 1;
         Put32(b, entry1(b) + 4, kKlbMaxUncompressedSize + 1);
       },
       "has uncompressed size 16777217"},
      {"overlapping ranges", [](KlbFile& f) { f.resources[1].dataOffset = 4; },
       [](Bytes& b) { Put32(b, entry1(b) + 8, 4); }, "share bytes of the data block"},
      {"same range twice",
       [](KlbFile& f) { f.resources[1].dataOffset = 0; f.resources[1].storedSize = 2; f.resources[1].uncompressedSize = 2; },
       [](Bytes& b) { Put32(b, entry1(b) + 8, 0); }, "share bytes of the data block"},
      {"note command", [](KlbFile& f) { f.pages[0].notes[0].command = 7; },
       [](Bytes& b) { b[Find(b, "refresh") - 3] = 7; }, "unknown command 7"},
      {"too many links", [](KlbFile& f) { f.pages[0].links.resize(kKlbMaxLinks + 1); },
       nullptr, "24908 external links (at most 24907)"},
      {"too many forms", [](KlbFile& f) { f.pages[1].forms.resize(kKlbMaxForms + 1); },
       nullptr, "32768 forms (at most 32767)"},
      {"too many fields", [](KlbFile& f) { f.pages[0].forms[0].fields.resize(kKlbMaxFields + 1); },
       nullptr, "65536 fields in a form"},
      {"too many resources",
       [](KlbFile& f) {
         // The added copies repeat resource 1. pages grows to the same length because the writer
         // also refuses fewer page-information records than resources, and the count must be what
         // gets refused.
         f.resources.resize(kKlbMaxResources + 1, f.resources[1]);
         f.pages.resize(f.resources.size());
       },
       [](Bytes& b) { Put32(b, 28, kKlbMaxResources + 1); }, "a KLB holds at most 24907"},
      {"unknown flag", [](KlbFile& f) { f.flags = 0x0008; },
       [](Bytes& b) { b[19] = 0x08; }, "unknown flags"},
      {"content width", [](KlbFile& f) { f.contentWidth = kKlbMaxScreen + 1; },
       [](Bytes& b) { b[20] = 0x10; b[21] = 0x01; }, "screen of 4097x160"},
      {"screen height", [](KlbFile& f) { f.screenHeight = kKlbMinScreen - 1; },
       [](Bytes& b) { b[22] = 0; b[23] = 15; }, "screen of 153x15"},
  };
  const Bytes good = Write(TwoResources());
  // Each case runs twice. WriteKlb on a mutated TwoResources must refuse with the message. If the
  // case has a patch, ReadKlb on the patched and resealed good bytes must then refuse with the
  // same message.
  for (const Case& c : cases) {
    KlbFile f = TwoResources();
    c.mutate(f);
    Bytes out;
    std::string error;
    EXPECT_FALSE(WriteKlb(f, &out, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    if (c.patch == nullptr) continue;
    Bytes bad = good;
    c.patch(bad);
    Reseal(bad);
    error = ReadError(bad);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // Near misses: ranges that touch, the largest sizes and screen allowed.
  KlbFile f = TwoResources();
  // Offset 5 makes resource 1's range begin exactly where resource 0's range (0..4) ends.
  f.resources[1].dataOffset = 5;
  f.contentWidth = kKlbMaxScreen;
  f.screenHeight = kKlbMinScreen;
  f.resources[1].compression = 1;
  // This is exactly kKlbMaxUncompressedSize, so the limit itself is allowed.
  f.resources[1].uncompressedSize = kKlbMaxUncompressedSize;
  f.pages[0].links.resize(kKlbMaxLinks);
  f.pages[1].forms.resize(kKlbMaxForms);
  KlbFile back;
  std::string error;
  EXPECT_TRUE(ReadKlb(Write(f), &back, &error)) << error;
}

// The page information of a whole file holds at most 2^20 entries (links,
// forms, fields, notes): exactly that many write and read back, one more is
// refused.
TEST(KlbFile, PageInformationHoldsAtMostAMillionEntries) {
  KlbFile f = TwoResources();
  // pages[0] is emptied so that only pages[1]'s entries count toward the limit.
  f.pages[0] = KlbPageInfo();
  f.pages[1].forms.resize(16);
  for (KlbForm& form : f.pages[1].forms) form.fields.resize(kKlbMaxFields);
  // With kKlbMaxFields at 65535, 16 forms plus 16 × 65535 fields make 1048576, which is 2^20.
  // Forms and fields each count as one entry.
  ASSERT_EQ(16 + 16 * kKlbMaxFields, kKlbMaxPageEntries);
  KlbFile back;
  std::string error;
  EXPECT_TRUE(ReadKlb(Write(f), &back, &error)) << error;
  // One more note brings the total to 1048577.
  f.pages[0].notes = {{1, "x"}};
  Bytes out;
  EXPECT_FALSE(WriteKlb(f, &out, &error));
  EXPECT_NE(error.find("more than 1048576 links, forms, fields"), std::string::npos) << error;
}

TEST(KlbFile, RefusesACountThePageInformationCannotHold) {
  const Bytes good = Write(TwoResources());
  // A link count that the page information cannot hold.
  Bytes links = good;
  // Bytes 40..43 hold the page-information offset, big-endian. Setting the first byte there to
  // 0xFF gives a count far larger than the page information can hold.
  const size_t pagesAt = (size_t{links[40]} << 24) | (links[41] << 16) |
                         (links[42] << 8) | links[43];
  links[pagesAt] = 0xFF;
  Reseal(links);
  EXPECT_NE(ReadError(links).find("cut short"), std::string::npos);
}

TEST(KlbFile, WriterRefusesValuesThatDoNotFit) {
  KlbFile f = TwoResources();
  // A name of 32 characters is refused even though the name field is 32 bytes long.
  f.name = std::string(32, 'x');
  Bytes out;
  std::string error;
  EXPECT_FALSE(WriteKlb(f, &out, &error));
  f = TwoResources();
  // A control character in the name is refused as well.
  f.name = "tab\there";
  EXPECT_FALSE(WriteKlb(f, &out, &error));
  f = TwoResources();
  // This leaves one page-information record fewer than there are resources.
  f.pages.pop_back();
  EXPECT_FALSE(WriteKlb(f, &out, &error));
  EXPECT_NE(error.find("page information"), std::string::npos);
}

TEST(KlbFile, BitPackedResourcesUnpack) {
  const Bytes page = {0, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 1, 113};
  // Kelp5BitMaxCompressBufsiz gives a buffer size the compressor may need. packedSize goes in as
  // that capacity and comes back as the packed length.
  Bytes packed(Kelp5BitMaxCompressBufsiz(page.size()));
  unsigned long packedSize = packed.size();
  ASSERT_NE(Kelp5bitCompress(page.data(), page.size(), packed.data(),
                             &packedSize),
            0);
  // The buffer shrinks to the packed length, so storedSize and data both match what was produced.
  packed.resize(packedSize);
  KlbFile f;
  f.data = packed;
  KlbResource r;
  r.name = r.baseName = "p.html";
  r.compression = 1;
  r.uncompressedSize = static_cast<uint32_t>(page.size());
  r.storedSize = static_cast<uint32_t>(packed.size());
  f.resources = {r};
  f.pages = {KlbPageInfo()};
  KlbFile back;
  std::string error;
  ASSERT_TRUE(ReadKlb(Write(f), &back, &error)) << error;
  Bytes out;
  ASSERT_TRUE(ResourceBytes(back, 0, &out, &error)) << error;
  EXPECT_EQ(out, page);

  // A table that claims another size is caught after unpacking.
  back.resources[0].uncompressedSize = 12;
  EXPECT_FALSE(ResourceBytes(back, 0, &out, &error));
  // Damaged packed bytes are reported, not trusted.
  back.resources[0].uncompressedSize = static_cast<uint32_t>(page.size());
  // Only the in-memory copy is damaged. ResourceBytes unpacks back.data again without ReadKlb
  // running.
  back.data[0] ^= 0xFF;
  EXPECT_FALSE(ResourceBytes(back, 0, &out, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kelp::klb

namespace kelp::klb {
namespace {

// The CRC-32 every reader computes (the ISO-HDLC one zlib, PNG and ZIP
// use), by answers known outside this code base.
TEST(KlbFile, Crc32KnownAnswers) {
  const struct {
    std::string text;
    uint32_t crc;
  } cases[] = {
      {"", 0x00000000},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
  };
  for (const auto& c : cases) {
    // Views the string's characters as bytes without copying them.
    const std::span<const uint8_t> bytes(
        reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
    EXPECT_EQ(KlbCrc32(bytes), c.crc)
        << "wrong CRC-32 of \"" << c.text << "\": KLB files would be "
           "refused as damaged by other readers";
  }
}

// Both sides of every edge the offset checks guard: sections against the
// header, the CRC and each other, 32-bit wrap-around, and a resource's range
// against the data block. Values are relative to TwoResources' layout.
TEST(KlbFile, OffsetChecksOnBothSidesOfEachEdge) {
  const Bytes good = Write(TwoResources());
  // Reads a big-endian 32-bit value from the unmodified file.
  const auto get = [&](size_t at) {
    return (uint32_t{good[at]} << 24) | (uint32_t{good[at + 1]} << 16) |
           (uint32_t{good[at + 2]} << 8) | good[at + 3];
  };
  // Offset 32 holds the table offset, 36 the table size, 40 the page-information offset and 52 the
  // data size.
  const uint32_t table = get(32), tableSize = get(36);
  const uint32_t pages = get(40), dataSize = get(52);
  const size_t entry0 = table;  // resource 0: data offset at +8, size at +12
  // Resource 1, the last in the block, follows resource 0's three strings
  // (each a 16-bit length and its bytes).
  size_t entry1 = entry0 + 16;
  // Skips resource 0's base name, name and revision: 2 + 10, 2 + 10 and 2 + 1 bytes, so entry1 =
  // table + 43.
  for (int i = 0; i < 3; ++i) entry1 += 2 + ((size_t{good[entry1]} << 8) | good[entry1 + 1]);
  // Resource 1's stored size, which is 2.
  const uint32_t size1 = get(entry1 + 12);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* message;  // null: the file is read
  };
  // A case with a null message writes the value an edge allows, often the one already there, and
  // the file must still read. The others move one byte past that edge. For example, table - 1
  // reaches into the 96-byte header, and dataSize + 1 reaches into the CRC. An offset of
  // 0xFFFFFFFF only fits when the sum wraps in 32 bits. For resource 1, 7 - 2 = 5 ends exactly at
  // the block's end, while 6 passes it.
  const Case cases[] = {
      {"table right after the header", 32, table, nullptr},
      {"table one byte into the header", 32, table - 1, "lies outside the file"},
      {"data ending at the CRC", 52, dataSize, nullptr},
      {"data one byte into the CRC", 52, dataSize + 1, "lies outside the file"},
      {"page information right after the table", 40, pages, nullptr},
      {"page information one byte into the table", 40, table + tableSize - 1,
       "overlap"},
      {"page information one byte into the data", 40, pages + 1, "overlap"},
      {"data offset wrapping 32 bits", 48, 0xFFFFFFFF, "lies outside the file"},
      {"data size wrapping 32 bits", 52, 0xFFFFFFFF, "lies outside the file"},
      {"resource ending at the block's end", entry1 + 8, dataSize - size1,
       nullptr},
      {"resource one byte past the block", entry1 + 8, dataSize - size1 + 1,
       "outside the data block"},
      {"resource offset wrapping 32 bits", entry0 + 8, 0xFFFFFFFF,
       "outside the data block"},
  };
  // Each case patches a fresh copy and reseals it, so only the field under test differs from the
  // good file.
  for (const Case& c : cases) {
    Bytes bytes = good;
    Put32(bytes, c.at, c.value);
    Reseal(bytes);
    KlbFile f;
    std::string error;
    const bool read = ReadKlb(bytes, &f, &error);
    if (c.message == nullptr) {
      EXPECT_TRUE(read) << c.what << " is refused: " << error;
    } else {
      EXPECT_FALSE(read) << c.what << " is accepted";
      EXPECT_NE(error.find(c.message), std::string::npos)
          << c.what << ": " << error;
    }
  }
}

}  // namespace
}  // namespace kelp::klb
