/*
 * Exercises the encoder's two link registries. The internal list finds records by URL ignoring
 * case, refuses a second page with the same base name, and hands out the first record not yet
 * encoded. The external list keeps every URL with a 16-bit hash that depends on the parse cursor's
 * offset into the source buffer. Both lists grow through a fixed capacity sequence up to 24907
 * records. An allocation failure at any step, made with KelpSetAllocFailAt, leaves the count and
 * every earlier lookup as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"

namespace {

class LinkListsTest : public ::testing::Test {
 protected:
  KelpEncoder e{nullptr, 0, nullptr, 0};

  short Internal(const std::string& url, unsigned char kind = 0, unsigned short w = 0,
                 unsigned short h = 0) {
    // The registration calls take a writable char*, so each helper passes a private copy rather
    // than the caller's string.
    std::string copy = url;
    return e.AddToInternalList(copy.data(), 0, kind, w, h);
  }
  short External(const std::string& url, unsigned short* hash) {
    std::string copy = url;
    return e.AddToExternalList(copy.data(), hash);
  }
  short Find(const std::string& url, unsigned char unencodedOnly) {
    std::string copy = url;
    return e.internalList->FindUrl(copy.data(), unencodedOnly);
  }
  // Points the parse cursor `offset` bytes into a source buffer.
  void SetCursor(uint32_t offset) {
    // The old buffer is freed first so repeated calls in one test do not leak. Allocating offset +
    // 1 bytes keeps the cursor inside the buffer even at offset 0.
    KelpFree(e.sourceBuffer);
    e.sourceBuffer = static_cast<char*>(KelpCalloc(offset + 1, 1));
    e.sourceLength = offset + 1;
    e.parseCursor = e.sourceBuffer + offset;
  }
};

TEST(LinkListCapacityTest, GrowthSequenceEndsAt24907) {
  const int32_t expected[] = {128,  192,  288,  432,   648,   972,   1458,
                              2187, 3280, 4920, 7380, 11070, 16605, 24907};
  int32_t capacity = kLinkListInitialCapacity;
  for (size_t i = 1; i < std::size(expected); ++i) {
    capacity = NextLinkListCapacity(capacity);
    EXPECT_EQ(capacity, expected[i]);
  }
  // -1 means the sequence ends here: there is no capacity past 24907, the largest number of
  // records a list holds.
  EXPECT_EQ(NextLinkListCapacity(24907), -1);
}

TEST_F(LinkListsTest, NewRecordIsFilledIn) {
  // The first registration creates the list at the initial capacity of 128 and returns index 0.
  ASSERT_EQ(Internal("http://server/d/Index.html", 1, 10, 20), 0);
  ASSERT_NE(e.internalList, nullptr);
  EXPECT_EQ(e.internalList->count, 1);
  EXPECT_EQ(e.internalList->capacity, 128);
  const InternalLinkType* r = e.internalList->GetEntry(0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->url, "http://server/d/Index.html");
  EXPECT_EQ(r->contentKind, 0);
  EXPECT_EQ(r->compressionType, 0);
  // Only the first byte is '1' and the other 127 are zero; memcmp checks all 128 bytes of the
  // stored field.
  char revision[128] = {'1'};
  EXPECT_EQ(std::memcmp(r->launcherRevision, revision, sizeof revision), 0);
  EXPECT_EQ(r->kind, 1);
  EXPECT_EQ(r->width, 10);
  EXPECT_EQ(r->height, 20);
  // encoded comes from the second argument of AddToInternalList, which the helper always passes as
  // 0.
  EXPECT_EQ(r->encoded, 0u);
  EXPECT_EQ(r->dataOffset, 0u);
  EXPECT_EQ(r->dataSize, 0u);
  // GetEntry returns null on both sides of the valid range, not only past the count.
  EXPECT_EQ(e.internalList->GetEntry(1), nullptr);
  EXPECT_EQ(e.internalList->GetEntry(-1), nullptr);
}

TEST_F(LinkListsTest, SameUrlIsReused) {
  EXPECT_EQ(Internal("C:/web/a.htm"), 0);
  EXPECT_EQ(Internal("C:/web/a.htm"), 0);
  // Matching ignores case in every part of the URL, drive letter and directory included, so this
  // is still record 0.
  EXPECT_EQ(Internal("c:/WEB/A.HTM"), 0);
  EXPECT_EQ(Internal("C:/web/b.htm"), 1);
  EXPECT_EQ(e.internalList->count, 2);
}

TEST_F(LinkListsTest, DuplicateBaseNames) {
  struct Step {
    const char* url;
    unsigned char kind;
    unsigned short w, h;
    short result;
  };
  struct Scenario {
    const char* name;
    Step steps[3];
    int used;
  };
  // -15 marks a refused duplicate base name. The base name is compared without its extension and
  // without case. A second page with that name is refused unless its kind differs. An image may be
  // registered once at 0 x 0 on top of an anchor, and once more at a size, but not again after
  // that.
  const Scenario scenarios[] = {
      {"same name, same kind", {{"C:/web/a.htm", 0, 0, 0, 0}, {"C:/other/a.htm", 0, 0, 0, -15}}, 2},
      {"same name, other kind", {{"C:/web/a.htm", 0, 0, 0, 0}, {"C:/other/a.htm", 1, 0, 0, 1}}, 2},
      {"name compared without case",
       {{"C:/web/Index.htm", 0, 0, 0, 0}, {"http://s/INDEX.html", 0, 0, 0, -15}},
       2},
      {"extension does not count",
       {{"C:/web/a.htm", 0, 0, 0, 0}, {"C:/web/a.txt", 0, 0, 0, -15}},
       2},
      {"image asked at another size",
       {{"C:/web/a.gif", 1, 10, 20, 0}, {"C:/web/a.gif", 1, 30, 40, -15}},
       2},
      {"anchor first, then the image at 0 x 0",
       {{"C:/web/a.gif", 0, 0, 0, 0}, {"C:/web/a.gif", 1, 0, 0, 0}},
       2},
      {"anchor, sized image, second sized image",
       {{"C:/web/a.gif", 0, 0, 0, 0}, {"C:/web/a.gif", 1, 5, 5, 1}, {"C:/web/a.gif", 1, 5, 5, -15}},
       3},
  };
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.name);
    // A fresh encoder per scenario keeps one scenario's records from turning the next one's
    // registrations into duplicates.
    KelpEncoder fresh(nullptr, 0, nullptr, 0);
    for (int i = 0; i < s.used; ++i) {
      std::string url = s.steps[i].url;
      EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, s.steps[i].kind, s.steps[i].w, s.steps[i].h),
                s.steps[i].result)
          << "step " << i;
    }
  }
}

TEST_F(LinkListsTest, FirstMatchInIndexOrder) {
  // Two records with one URL (different kinds), then lookups.
  ASSERT_EQ(Internal("C:/web/a.gif", 0), 0);
  ASSERT_EQ(Internal("C:/web/a.gif", 1, 8, 8), 1);
  // With 0 as the second argument, FindUrl returns the lowest index whose URL matches. With 1, it
  // skips records already marked encoded.
  EXPECT_EQ(Find("c:/web/A.GIF", 0), 0);
  EXPECT_EQ(Find("c:/web/A.GIF", 1), 0);
  e.internalList->GetEntry(0)->encoded = 1;
  EXPECT_EQ(Find("c:/web/A.GIF", 0), 0);
  // Record 0 is now encoded, so the search for unencoded records moves on to record 1, which has
  // the same URL.
  EXPECT_EQ(Find("c:/web/A.GIF", 1), 1);
  e.internalList->GetEntry(1)->encoded = 1;
  EXPECT_EQ(Find("c:/web/A.GIF", 1), -1);
  // Backslashes are compared as they are, so this spelling matches neither record.
  EXPECT_EQ(Find("C:\\web\\a.gif", 0), -1);  // no normalisation beyond case
  EXPECT_EQ(Find("C:/web/b.gif", 0), -1);
  // A registration again matches the first record (0 x 0), not the second.
  EXPECT_EQ(Internal("C:/web/a.gif", 0), 0);
}

TEST_F(LinkListsTest, FindOnAnEmptyList) {
  CInternalLinkList list;
  char url[] = "a";
  EXPECT_EQ(list.FindUrl(url, 0), -1);
  // An empty list, or a null URL, gives -1 rather than an index.
  EXPECT_EQ(list.FirstUnencoded(), -1);
  EXPECT_EQ(list.FindUrl(nullptr, 0), -1);
}

TEST_F(LinkListsTest, FirstUnencodedMovesForward) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Internal("C:/p" + std::to_string(i) + ".htm"), i);
  CInternalLinkList& list = *e.internalList;
  EXPECT_EQ(list.FirstUnencoded(), 0);
  list.GetEntry(0)->encoded = 1;
  // FirstUnencoded scans from index 0 each time, so marking record 2 out of order does not change
  // the answer.
  list.GetEntry(2)->encoded = 1;  // out of order
  EXPECT_EQ(list.FirstUnencoded(), 1);
  list.GetEntry(1)->encoded = 1;
  EXPECT_EQ(list.FirstUnencoded(), 3);
  list.GetEntry(3)->encoded = 1;
  list.GetEntry(4)->encoded = 1;
  EXPECT_EQ(list.FirstUnencoded(), -1);
  ASSERT_EQ(Internal("C:/late.htm"), 5);
  EXPECT_EQ(list.FirstUnencoded(), 5);
  // A record registered as already encoded is skipped.
  std::string done = "C:/done.htm";
  // A 1 in the second argument stores the record as already encoded, so FirstUnencoded never
  // returns it.
  ASSERT_EQ(e.AddToInternalList(done.data(), 1, 0, 0, 0), 6);
  list.GetEntry(5)->encoded = 1;
  EXPECT_EQ(list.FirstUnencoded(), -1);
}

TEST_F(LinkListsTest, GrowsKeepingRecordsAndLookups) {
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(Internal("http://s/d/page" + std::to_string(i) + ".htm", i % 2), i);
  }
  // 300 records take the list from 128 through 192 and 288 to 432.
  EXPECT_EQ(e.internalList->capacity, 432);
  for (int i = 0; i < 300; i += 37) {
    EXPECT_EQ(Find("HTTP://S/D/PAGE" + std::to_string(i) + ".HTM", 0), i);
    // A same-named page in another directory is still refused after three growths, so the
    // base-name check carries every record through each move.
    EXPECT_EQ(Internal("http://s/other/page" + std::to_string(i) + ".gif", i % 2), -15);
  }
  EXPECT_STREQ(e.internalList->GetEntry(299)->url, "http://s/d/page299.htm");
}

TEST_F(LinkListsTest, TheRecordAfter24907IsRefused) {
  for (int i = 0; i < kLinkListMaxRecords; ++i) {
    ASSERT_EQ(Internal("r" + std::to_string(i)), i);
  }
  EXPECT_EQ(e.internalList->capacity, kLinkListMaxRecords);
  // Once the list is full, a new URL is a memory error and the count stays at the maximum.
  EXPECT_EQ(Internal("one-more"), kelpErrMemory);
  EXPECT_EQ(e.internalList->count, kLinkListMaxRecords);
  // An existing URL is still found and reused when the list is full, because it needs no new slot.
  EXPECT_EQ(Internal("r24906"), 24906);  // lookups still work when full
  EXPECT_EQ(Find("r0", 1), 0);

  unsigned short hash = 0;
  for (int i = 0; i < kLinkListMaxRecords; ++i) {
    // The external list has the same ceiling. Its URLs differ only to keep the test plain, since
    // it does no duplicate check.
    ASSERT_EQ(External("http://x/" + std::to_string(i), &hash), i);
  }
  EXPECT_EQ(External("http://x/more", &hash), kelpErrMemory);
  EXPECT_EQ(e.externalList->count, kLinkListMaxRecords);
}

TEST_F(LinkListsTest, LongUrlsInTheDuplicateCheck) {
  // Base names are compared on their first 255 characters.
  const std::string stem(255, 'n');
  EXPECT_EQ(Internal("http://s/a/" + stem + "1.htm"), 0);
  // Both base names begin with the same 255 'n' characters, so they count as equal even though
  // they differ in their 256th character.
  EXPECT_EQ(Internal("http://s/b/" + stem + "2.htm"), kelpErrDuplicateBaseName);
  // With one 'n' fewer, the 255th character is '2' against 'n', so the names differ and the page
  // is accepted.
  EXPECT_EQ(Internal("http://s/b/" + stem.substr(1) + "2.htm"), 1);
  const std::string huge = "http://s/" + std::string(5000, 'q') + "/x.htm";
  // A 5000-character directory is stored in full: the second registration matches it and returns
  // the same index.
  EXPECT_EQ(Internal(huge), 2);
  EXPECT_EQ(Internal(huge), 2);
}

TEST_F(LinkListsTest, AllocationFailuresAddNothing) {
  ASSERT_EQ(Internal("C:/first.htm"), 0);
  // Following the test comments, the argument picks which allocation fails, counting from 1, and 0
  // turns the failure off. Here the first allocation is the URL copy.
  KelpSetAllocFailAt(1);  // the copy of the url
  EXPECT_EQ(Internal("C:/second.htm"), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.internalList->count, 1);
  EXPECT_EQ(Find("C:/second.htm", 0), -1);
  EXPECT_EQ(Internal("C:/second.htm"), 1);
}

TEST_F(LinkListsTest, FailedGrowthAddsNothing) {
  // The 129th record grows both indexes, the record array and the keys.
  for (size_t failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    KelpEncoder fresh(nullptr, 0, nullptr, 0);
    std::string url;
    for (int i = 0; i < 128; ++i) {
      url = "C:/g" + std::to_string(i);
      ASSERT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), i);
    }
    url = "C:/g128";
    KelpSetAllocFailAt(failAt);
    EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), kelpErrMemory);
    KelpSetAllocFailAt(0);
    EXPECT_EQ(fresh.internalList->count, 128);
    url = "C:/g127";
    EXPECT_EQ(fresh.internalList->FindUrl(url.data(), 0), 127);
    url = "C:/g128";
    EXPECT_EQ(fresh.internalList->FindUrl(url.data(), 0), -1);
    EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), 128);
    // The retry completes the growth to the next capacity, 192.
    EXPECT_EQ(fresh.internalList->capacity, 192);
    url = "C:/g5";
    EXPECT_EQ(fresh.internalList->FindUrl(url.data(), 0), 5);
  }
}

TEST_F(LinkListsTest, ListWithoutRecordArray) {
  // A list whose record array cannot be allocated is a memory error and is
  // not kept; the next registration creates the list again.
  KelpSetAllocFailAt(2);  // the record array inside the new list
  EXPECT_EQ(Internal("C:/a.htm"), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.internalList, nullptr);
  EXPECT_EQ(Internal("C:/a.htm"), 0);

  unsigned short hash = 0;
  std::string outside = "http://x/";
  KelpSetAllocFailAt(2);  // the record array of the external list
  EXPECT_EQ(e.AddToExternalList(outside.data(), &hash), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.externalList, nullptr);
  EXPECT_EQ(e.AddToExternalList(outside.data(), &hash), 0);

  KelpEncoder other(nullptr, 0, nullptr, 0);
  KelpSetAllocFailAt(1);  // the list itself
  std::string url = "C:/a.htm";
  EXPECT_EQ(other.AddToInternalList(url.data(), 0, 0, 0, 0), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(other.internalList, nullptr);
}

TEST_F(LinkListsTest, HashValues) {
  struct Case {
    uint32_t offset;
    std::string url;
    unsigned long hash;
  };
  // hash = (offset + sum of the bytes as signed char) * 40503 mod 65536. For "abc" at offset 0:
  // (97 + 98 + 99) * 40503 = 11907882, and 11907882 mod 65536 = 45866. 0xE9 counts as -23: -23 *
  // 40503 = -931569, which wraps to 51471.
  const Case cases[] = {
      {0, "abc", 45866},
      {0, "\xE9", 51471},
      {100, "abc", 32934},
      {0, "", 0},
      {3, "", (3 * 40503) % 65536},
      {65536 + 100, "abc", 32934},  // the offset is taken modulo 65536
  };
  for (const auto& c : cases) {
    SetCursor(c.offset);
    std::string url = c.url;
    EXPECT_EQ(e.MakeHashValue(url.data()), c.hash) << c.offset << " " << c.url;
  }
  // A null cursor counts as offset 0.
  e.parseCursor = nullptr;
  std::string abc = "abc";
  EXPECT_EQ(e.MakeHashValue(abc.data()), 45866u);
}

TEST_F(LinkListsTest, ExternalLinksAndTheirNames) {
  unsigned long hash = 7;
  // With no external list there is no name, and the hash is left untouched.
  EXPECT_EQ(e.KelpGetUrlName(0, &hash), nullptr);  // before any external link
  EXPECT_EQ(hash, 7u);

  SetCursor(10);
  unsigned short h0 = 0, h1 = 0;
  EXPECT_EQ(External("http://x/a", &h0), 0);
  // Moving the cursor 25 bytes changes the hash of the same URL, so the two records get different
  // hashes.
  e.parseCursor += 25;
  EXPECT_EQ(External("http://x/a", &h1), 1);  // no duplicate check
  std::string a = "http://x/a";
  SetCursor(10);
  // Putting the cursor back at offset 10 reproduces h0, so the hash depends only on the URL and
  // the offset.
  EXPECT_EQ(h0, e.MakeHashValue(a.data()));
  EXPECT_NE(h0, h1);

  char* name = e.KelpGetUrlName(1, &hash);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "http://x/a");
  EXPECT_EQ(hash, h1);
  hash = 7;
  EXPECT_EQ(e.KelpGetUrlName(-1, &hash), nullptr);
  EXPECT_EQ(e.KelpGetUrlName(2, &hash), nullptr);
  EXPECT_EQ(hash, 7u);

  // A new page discards the list; indices start again at 0.
  delete e.externalList;
  e.externalList = nullptr;
  EXPECT_EQ(External("http://x/b", &h0), 0);
}

TEST_F(LinkListsTest, ExternalHashIsStoredEvenWhenRegistrationFails) {
  unsigned short hash = 0;
  SetCursor(0);
  // On a new encoder the list and the record array come first, so the third allocation is the copy
  // of the URL.
  KelpSetAllocFailAt(3);  // list, record array, then the copy of the url
  EXPECT_EQ(External("abc", &hash), kelpErrMemory);
  KelpSetAllocFailAt(0);
  // The hash is written before the copy fails.
  EXPECT_EQ(hash, 45866);
  // The list and its record array survive the failed copy, holding no records.
  EXPECT_EQ(e.externalList->count, 0);
}

TEST_F(LinkListsTest, ExternalLinksOfKnownLength) {
  SetCursor(10);
  const std::string link = "http://x/a#f and more";
  unsigned short hash = 0;
  // Only the 12 bytes of the view are copied, and the copy is terminated after them.
  ASSERT_EQ(AddExternalLink(e, std::string_view(link).substr(0, 12), &hash), 0);
  EXPECT_STREQ(e.KelpGetUrlName(0, nullptr), "http://x/a#f");  // only the given length
  std::string same = "http://x/a#f";
  EXPECT_EQ(hash, e.MakeHashValue(same.data()));
  // An empty view is stored as an empty string. It still takes its own index.
  ASSERT_EQ(AddExternalLink(e, "", &hash), 1);
  EXPECT_STREQ(e.KelpGetUrlName(1, nullptr), "");

  // The same failures as AddToExternalList, the hash set all the same.
  KelpEncoder fresh(nullptr, 0, nullptr, 0);
  KelpSetAllocFailAt(2);  // the record array of the new list
  EXPECT_EQ(AddExternalLink(fresh, "abc", &hash), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(fresh.externalList, nullptr);
  EXPECT_EQ(hash, 45866);
  // Filling the first list up to the maximum shows AddExternalLink is refused at the same ceiling.
  for (int i = e.externalList->count; i < kLinkListMaxRecords; ++i) {
    ASSERT_EQ(AddExternalLink(e, "http://x/" + std::to_string(i), &hash), i);
  }
  EXPECT_EQ(AddExternalLink(e, "http://x/more", &hash), kelpErrMemory);
  EXPECT_EQ(e.externalList->count, kLinkListMaxRecords);
  EXPECT_STREQ(e.KelpGetUrlName(24906, nullptr), "http://x/24906");
}

TEST_F(LinkListsTest, ExternalCopiesOfEveryLengthStayPut) {
  // Short and long urls mixed, past several blocks of copies: every copy
  // keeps its text and address while later ones are added.
  std::vector<std::string> urls;
  std::vector<const char*> copies;
  unsigned short hash = 0;
  for (int i = 0; i < 600; ++i) {
    // Every 50th URL, starting with i = 7, is 3000 + i bytes long. The rest are 0 to 89 bytes plus
    // the index digits, so short and long copies alternate.
    const size_t length = i % 50 == 7 ? 3000 + static_cast<size_t>(i) : static_cast<size_t>(i % 90);
    urls.push_back(std::string(length, static_cast<char>('a' + i % 26)) + std::to_string(i));
    ASSERT_EQ(External(urls.back(), &hash), i);
    // The address of each copy is saved to check later that adding more URLs never moves or
    // overwrites it.
    copies.push_back(e.KelpGetUrlName(static_cast<short>(i), nullptr));
  }
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(e.KelpGetUrlName(static_cast<short>(i), nullptr), copies[static_cast<size_t>(i)]);
    ASSERT_EQ(std::string(copies[static_cast<size_t>(i)]), urls[static_cast<size_t>(i)]) << i;
  }
  // A failed copy adds nothing; the list goes on afterwards. The copy is
  // longer than any shared block, so it needs an allocation of its own.
  const int before = e.externalList->count;
  KelpSetAllocFailAt(1);
  // The first allocation here is the 40000-byte copy. With it failing, the call is a memory error.
  EXPECT_EQ(External(std::string(40000, 'z'), &hash), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.externalList->count, before);
  EXPECT_EQ(External("after", &hash), before);
  EXPECT_STREQ(e.KelpGetUrlName(static_cast<short>(before), nullptr), "after");
}

// This restates the hash formula directly: the cursor offset 1234 plus each byte read as signed
// char, times 40503, keeping the low 16 bits.
TEST_F(LinkListsTest, HashOfKnownLengthSumsSignedBytes) {
  // Every length around the eight-byte steps, with bytes of both signs.
  SetCursor(1234);
  std::string text;
  for (int i = 0; i < 40; ++i) {
    uint32_t sum = 1234;
    for (const char c : text) sum += static_cast<uint32_t>(static_cast<signed char>(c));
    EXPECT_EQ(ExternalLinkHash(e, text), (sum * 40503u) & 0xFFFF) << i;
    // Every third byte is 0x80 or more, so it is negative as a signed char and lowers the sum.
    text.push_back(static_cast<char>(i % 3 == 0 ? 0x80 + i * 3 : 'A' + i));
  }
}

TEST_F(LinkListsTest, IndexGrowthOnSmallListsAddsNothingWhenItFails) {
  // The indexes grow after 8 and 32 records; a failure there adds nothing
  // and the next attempt succeeds with every earlier record still found.
  for (const int grows : {8, 32}) {
    for (size_t failAt = 1; failAt <= 2; ++failAt) {
      // The trace value combines the growth point and the failing allocation, for example 82 for
      // the second allocation when growing after 8 records.
      SCOPED_TRACE(grows * 10 + int(failAt));
      KelpEncoder fresh(nullptr, 0, nullptr, 0);
      std::string url;
      for (int i = 0; i < grows; ++i) {
        url = "C:/s" + std::to_string(i) + ".htm";
        ASSERT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), i);
      }
      url = "C:/next.htm";
      KelpSetAllocFailAt(failAt);
      EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), kelpErrMemory);
      KelpSetAllocFailAt(0);
      EXPECT_EQ(fresh.internalList->count, grows);
      EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), grows);
      for (int i = 0; i < grows; ++i) {
        url = "c:/S" + std::to_string(i) + ".HTM";
        EXPECT_EQ(fresh.internalList->FindUrl(url.data(), 0), i);
        url = "D:/other/s" + std::to_string(i) + ".gif";
        // Each earlier base name is still known after the retry, so another directory's page with
        // that name is refused.
        EXPECT_EQ(fresh.AddToInternalList(url.data(), 0, 0, 0, 0), kelpErrDuplicateBaseName);
      }
    }
  }
}

}  // namespace

// Each registry grows exactly when a record arrives while it is full, to
// the next capacity of the sequence, before the record is stored: the count
// never passes the capacity.
TEST(LinkListGrowthTest, EachListGrowsWhenFullBeforeStoring) {
  // Each entry wraps one registry's add, count and capacity so the same growth check runs over
  // both lists.
  struct Registry {
    const char* name;
    std::function<short(KelpEncoder&, int)> add;
    std::function<int32_t(const KelpEncoder&)> count;
    std::function<int32_t(const KelpEncoder&)> capacity;
  };
  const Registry registries[] = {
      {"internal list",
       [](KelpEncoder& e, int i) {
         std::string url = "http://s/d/page" + std::to_string(i) + ".htm";
         return e.AddToInternalList(url.data(), 0, 0, 0, 0);
       },
       [](const KelpEncoder& e) { return e.internalList->count; },
       [](const KelpEncoder& e) { return e.internalList->capacity; }},
      {"external list",
       [](KelpEncoder& e, int i) {
         std::string url = "http://x/" + std::to_string(i);
         unsigned short hash = 0;
         return e.AddToExternalList(url.data(), &hash);
       },
       [](const KelpEncoder& e) { return e.externalList->count; },
       [](const KelpEncoder& e) { return e.externalList->capacity; }},
  };
  for (const Registry& r : registries) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    int32_t capacity = kLinkListInitialCapacity;
    for (int i = 0; i < 450; ++i) {
      const int32_t before = i == 0 ? capacity : r.capacity(e);
      // The expected capacity changes only when the list was full before this add, and then to the
      // next value of the sequence.
      if (i > 0 && r.count(e) == before) capacity = NextLinkListCapacity(before);
      ASSERT_EQ(r.add(e, i), i) << r.name;
      ASSERT_EQ(r.count(e), i + 1) << r.name;
      // If the capacity is below the new count, the list stored a record without growing first.
      ASSERT_EQ(r.capacity(e), capacity)
          << r.name << " holding " << i + 1 << " records has capacity "
          << r.capacity(e) << ", expected " << capacity
          << (r.capacity(e) < i + 1 ? ": it did not grow when full" : "");
    }
  }
}
