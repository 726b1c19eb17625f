#include "links/TableNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/KelpTypes.h"
#include "links/LinkLists.h"

namespace {

struct Record {
  std::string url;
  unsigned char kind;
};

// The table names of the records, registered in order in a list that lets
// base names clash; "!" marks a name given in place of the record's own.
std::vector<std::string> Names(const std::vector<Record>& records) {
  CInternalLinkList list;
  list.allowSameBaseName = 1;
  for (const Record& r : records) EXPECT_GE(list.Add(r.url.c_str(), 0, r.kind, 0, 0), 0);
  std::vector<KelpTableEntryType> entries(records.size());
  TableNames names(list, entries.data());
  std::vector<std::string> out;
  for (size_t i = 0; i < records.size(); ++i) {
    const short named = names.Name(static_cast<short>(i));
    EXPECT_GE(named, 0);
    out.push_back((named == 1 ? "!" : "") + std::string(entries[i].baseName));
  }
  return out;
}

TEST(TableNamesTest, EachClashingRecordAfterTheFirstGetsTheLowestFreeNumber) {
  const std::string longStem(251, 'a');  // with ".htm", 255 characters
  struct Case {
    std::vector<Record> records;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{{"c:/a/x.htm", 0}, {"c:/b/x.htm", 0}, {"c:/c/X.HTM", 0}},
       {"x.htm", "!x~2.htm", "!X~3.HTM"}},
      // Only the base name counts, within one kind.
      {{{"c:/big.gif", 1}, {"c:/big.jpg", 1}, {"c:/big.htm", 0}},
       {"big.gif", "!big~2.jpg", "big.htm"}},
      // A number another record has as its own name is skipped.
      {{{"c:/a/x.htm", 0}, {"c:/b/x.htm", 0}, {"c:/c/x~2.htm", 0}},
       {"x.htm", "!x~3.htm", "x~2.htm"}},
      {{{"c:/a/.htaccess", 0}, {"c:/b/.htaccess", 0}}, {".htaccess", "!~2.htaccess"}},
      // The stem gives way so that the name fits its field.
      {{{"c:/a/" + longStem + ".htm", 0}, {"c:/b/" + longStem + ".htm", 0}},
       {longStem + ".htm", "!" + longStem.substr(2) + "~2.htm"}},
      {{{"c:/a.htm", 0}, {"c:/b.htm", 0}}, {"a.htm", "b.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records[0].url);
    EXPECT_EQ(Names(c.records), c.names);
  }
}

}  // namespace
