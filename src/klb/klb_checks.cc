// Value checks shared by the KLB reader and writer.
#include "klb/KlbChecks.h"

#include "forms/FormList.h"
#include "klb/Quote.h"
#include "links/LinkLists.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kelp::klb {
namespace {

// These asserts keep the KLB limits equal to the encoder's registry limits, so changing either
// side alone stops the build.
static_assert(kKlbMaxResources == kLinkListMaxRecords &&
                  kKlbMaxLinks == kLinkListMaxRecords &&
                  kKlbMaxForms == CFormList::kMaxForms &&
                  kKlbMaxFields == CFormList::kMaxFields,
              "the KLB limits are those of the encoder's registries");

// A flag bit outside these three makes CheckHeaderValues fail.
constexpr uint16_t kKnownFlags =
    kKlbFlagLocalFiles | kKlbFlagAllLinksRemote | kKlbFlagNoImages;
constexpr size_t kMaxBaseName = 255;
constexpr size_t kMaxRevision = 129;

bool Fail(std::string* error, std::string what) {
  *error = std::move(what);
  return false;
}

// This gives four uppercase hex digits, for example 8 becomes "0008". The buffer holds those four
// digits plus the terminating NUL.
std::string Hex4(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// The base name goes through QuoteText, so bytes read from a file cannot act on a terminal when
// the message is printed.
std::string Named(const KlbResource& r, size_t index) {
  return "resource " + std::to_string(index) + " (" + QuoteText(r.baseName) + ")";
}

// Both bounds are inclusive, so 16 and 4096 pass while 15 and 4097 fail.
bool ScreenValue(uint16_t v) { return v >= kKlbMinScreen && v <= kKlbMaxScreen; }

}  // namespace

bool CheckHeaderValues(const KlbFile& file, std::string* error) {
  if ((file.flags & ~kKnownFlags) != 0) {
    return Fail(error, "KLB header has unknown flags " + Hex4(file.flags));
  }
  if (file.name.size() > kKlbNameMax) {
    return Fail(error, "KLB name is longer than " +
                           std::to_string(kKlbNameMax) + " characters");
  }
  // If char is signed, bytes above 0x7F are negative and fail the first test; if char is unsigned
  // they fail the second. Either way, only 0x20 to 0x7E pass.
  for (char ch : file.name) {
    if (ch < 0x20 || ch > 0x7E) {
      return Fail(error, "KLB name holds a non-printable byte");
    }
  }
  if (!ScreenValue(file.contentWidth) || !ScreenValue(file.screenHeight)) {
    return Fail(error, "KLB screen of " + std::to_string(file.contentWidth) +
                           "x" + std::to_string(file.screenHeight) +
                           " pixels (" + std::to_string(kKlbMinScreen) +
                           " to " + std::to_string(kKlbMaxScreen) +
                           " allowed)");
  }
  return true;
}

bool CheckResource(const KlbResource& r, size_t index, uint64_t dataSize,
                   std::string* error) {
  // The base name is checked before Named is built, so a message about a bad base name cites only
  // the index and does not print that name.
  const std::string where = "resource " + std::to_string(index);
  // The explicit length 3 puts the NUL into the search set; a literal without a length would end
  // the set at the NUL.
  if (r.baseName.empty() || r.baseName.size() > kMaxBaseName ||
      r.baseName.find_first_of(std::string_view("/\\\0", 3)) !=
          std::string::npos) {
    return Fail(error, where + " has an invalid base name");
  }
  const std::string named = Named(r, index);
  if (r.kind != kKindPage && r.kind != kKindBitmap) {
    return Fail(error, named + " has unknown kind " + std::to_string(r.kind));
  }
  if (r.compression > 1) {
    return Fail(error, named + " has unknown compression " +
                           std::to_string(r.compression));
  }
  if (r.storedSize == 0 || r.storedSize > kKlbMaxStoredSize) {
    return Fail(error, named + " has stored size " +
                           std::to_string(r.storedSize) + " (1 to " +
                           std::to_string(kKlbMaxStoredSize) + " allowed)");
  }
  // The sum is done in 64 bits. In 32 bits, an offset of 0xFFFFFFF0 plus a size of 0x20 would wrap
  // to 0x10 and pass.
  if (uint64_t{r.dataOffset} + r.storedSize > dataSize) {
    return Fail(error, named + " at offset " + std::to_string(r.dataOffset) +
                           " + " + std::to_string(r.storedSize) +
                           " lies outside the data block of " +
                           std::to_string(dataSize) + " bytes");
  }
  // A stored resource must have equal sizes. A bit-packed one has only its own range checked
  // below.
  if (r.compression == 0 && r.uncompressedSize != r.storedSize) {
    return Fail(error, named + " is stored uncompressed but its sizes differ");
  }
  if (r.uncompressedSize == 0 ||
      r.uncompressedSize > kKlbMaxUncompressedSize) {
    return Fail(error, named + " has uncompressed size " +
                           std::to_string(r.uncompressedSize) + " (1 to " +
                           std::to_string(kKlbMaxUncompressedSize) +
                           " allowed)");
  }
  if (r.name.empty() || r.name.find('\0') != std::string::npos) {
    return Fail(error, named + " has an invalid name");
  }
  if (r.revision.size() > kMaxRevision) {
    return Fail(error, named + " has a revision longer than " +
                           std::to_string(kMaxRevision) + " characters");
  }
  return true;
}

bool CheckDisjointRanges(const std::vector<KlbResource>& resources,
                         std::string* error) {
  // Indices are sorted by data offset rather than sorting the resources, so messages can still
  // cite the table positions. After sorting, if each range ends before the next one starts, no
  // pair anywhere overlaps, so checking neighbours is enough.
  std::vector<size_t> order(resources.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return resources[a].dataOffset < resources[b].dataOffset;
  });
  for (size_t k = 1; k < order.size(); ++k) {
    const KlbResource& before = resources[order[k - 1]];
    const KlbResource& after = resources[order[k]];
    // Example: offset 0 with size 10 followed by offset 8 with size 4 gives 0+10 > 8, so the two
    // share bytes 8 and 9.
    if (uint64_t{before.dataOffset} + before.storedSize > after.dataOffset) {
      // std::sort is not stable, so two resources with equal offsets may come in either order.
      // Naming the lower index first keeps the message the same whichever order they come in.
      const size_t a = std::min(order[k - 1], order[k]);
      const size_t b = std::max(order[k - 1], order[k]);
      return Fail(error, Named(resources[a], a) + " and " +
                             Named(resources[b], b) +
                             " share bytes of the data block");
    }
  }
  return true;
}

// The caller passes the running total over all pages as a 64-bit value, so the sum cannot wrap
// before it reaches this limit.
bool CheckPageEntries(uint64_t entries, std::string* error) {
  if (entries <= kKlbMaxPageEntries) return true;
  return Fail(error, "the page information holds more than " +
                         std::to_string(kKlbMaxPageEntries) +
                         " links, forms, fields and host notes");
}

bool CheckResourceCount(size_t count, std::string* error) {
  if (count <= kKlbMaxResources) return true;
  return Fail(error, std::to_string(count) + " resources (a KLB holds at most " +
                         std::to_string(kKlbMaxResources) + ")");
}

// The link and form limits apply per page and the field limit applies per form. A note command of
// 0 or above 3 is refused.
bool CheckPageInfo(const KlbPageInfo& page, size_t index, std::string* error) {
  const std::string where =
      "page information of resource " + std::to_string(index);
  auto atMost = [&](size_t n, size_t limit, const char* what) {
    if (n <= limit) return true;
    return Fail(error, where + " has " + std::to_string(n) + " " + what +
                           " (at most " + std::to_string(limit) + ")");
  };
  if (!atMost(page.links.size(), kKlbMaxLinks, "external links") ||
      !atMost(page.forms.size(), kKlbMaxForms, "forms")) {
    return false;
  }
  for (const KlbForm& form : page.forms) {
    if (!atMost(form.fields.size(), kKlbMaxFields, "fields in a form")) {
      return false;
    }
  }
  for (const KlbNote& note : page.notes) {
    if (note.command < 1 || note.command > 3) {
      return Fail(error, where + " has a host note of unknown command " +
                             std::to_string(note.command));
    }
  }
  return true;
}

}  // namespace kelp::klb
