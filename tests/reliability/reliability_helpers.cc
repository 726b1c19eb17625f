/*
 * Drives a KelpEncoder through a whole site. RunSite feeds the start resource first. It then feeds
 * each name the encoder returns, looked up in the site's file table, and ends with
 * KelpTerminateEncoding. The callback answers existence queries from Site::exists and appends
 * platform, http-equiv and redirect texts to Outcome::notes. It reaches both through a HostState
 * passed as userData. After each successful call, any bytes that call added to the data block are
 * unpacked if packed and then checked as a page or a bitmap, and every broken rule becomes a fault
 * string.
 */
#include "reliability/reliability_helpers.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <span>

#include "kelp5bit/Kelp5Bit.h"
#include "klb/Bitmap.h"
#include "klb/StreamReader.h"

namespace kelp::reliability {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string DataFile(const std::string& name) {
  return ReadFile(std::string(KELP_TEST_DATA_DIR) + "/reliability/" + name);
}

bool PageDecodes(const std::vector<uint8_t>& page, std::string* why) {
  return kelp::klb::DecodesToEnd(std::span<const uint8_t>(page), why);
}

namespace {

// Handed to the encoder as userData so the free-standing callback can reach the site and the
// outcome's notes. Both pointers refer to RunSite locals, so the struct is only valid during that
// call.
struct HostState {
  const Site* site;
  std::vector<std::string>* notes;
};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string BaseName(const std::string& s) {
  const size_t slash = s.find_last_of("/\\");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Returns 0 for the five handled commands and 1 for any other. For the existence query an empty
// Site::exists counts every name as present, and the answer goes out through p2 as 1 or 0.
unsigned long Callback(char*, void* userData, KelpCBCmdEnum command, void* p1,
                       void* p2, unsigned long*) {
  auto* host = static_cast<HostState*>(userData);
  const char* text = static_cast<const char*>(p1);
  switch (command) {
    case kelpCBCmdFileExists: {
      const bool exists = !host->site->exists || host->site->exists(text);
      *static_cast<unsigned long*>(p2) = exists ? 1 : 0;
      return 0;
    }
    case kelpCBCmdPlatformState:
      // p1 is read as a single byte, and any nonzero value is noted as "platform 1".
      host->notes->push_back(
          std::string("platform ") +
          (*static_cast<const unsigned char*>(p1) != 0 ? "1" : "0"));
      return 0;
    case kelpCBCmdHttpEquiv:
    case kelpCBCmdRedirect:
      host->notes->push_back(text);
      return 0;
    case kelpCBCmdProblem:
      return 0;
  }
  return 1;
}

// Tries the exact key first, then the first key in map order whose lower-cased base name matches.
// For example, a request for "img\\Logo.GIF" finds the key "pics/logo.gif" because both reduce to
// "logo.gif". Returns null when nothing matches.
const Resource* Find(const Site& site, const std::string& name) {
  auto it = site.files.find(name);
  if (it != site.files.end()) return &it->second;
  const std::string base = Lower(BaseName(name));
  for (const auto& [key, value] : site.files) {
    if (Lower(BaseName(key)) == base) return &value;
  }
  return nullptr;
}

// Checks the resource just filed: encodedData[from, encodedLength).
void CheckFiled(KelpEncoder& e, uint32_t from, Outcome* out) {
  std::vector<uint8_t> stored(e.encodedData() + from,
                              e.encodedData() + e.encodedLength());
  std::vector<uint8_t> plain;
  const bool page = e.contentKind == kKelpStoredPage;
  // Type 1 means the filed bytes are packed. Pages are sized and unpacked with the decompress
  // pair, other content with the compressed-bits pair, and the unpacked count must equal the
  // header's size.
  if (e.compressionType == 1) {
    unsigned long size = 0;
    const bool sized =
        page ? Kelp5bitDecompressedSize(stored.data(), stored.size(), &size)
             : Kelp5BitCompressedBitsSize(stored.data(), stored.size(), &size);
    if (!sized) {
      out->faults.push_back("filed resource has no valid packed header");
      return;
    }
    plain.resize(size);
    unsigned long got = size;
    const bool unpacked =
        page ? Kelp5bitDecompress(stored.data(), stored.size(), plain.data(), &got)
             : Kelp5BitCompressedBitsToRawTern(stored.data(), stored.size(),
                                               plain.data(), &got);
    if (!unpacked || got != size) {
      out->faults.push_back("filed resource does not unpack");
      return;
    }
  } else {
    plain = stored;
  }
  // Packed or not, the plain bytes must have the length the encoder reports as uncompressed.
  if (plain.size() != e.KelpGetCurrentUncompressedDataLength()) {
    out->faults.push_back("filed size differs from the uncompressed length");
  }
  std::string why;
  if (page) {
    if (!PageDecodes(plain, &why)) out->faults.push_back("page: " + why);
  } else {
    kelp::klb::Bitmap bitmap;
    if (!kelp::klb::ParseWholeBitmap(plain, &bitmap, &why)) {
      out->faults.push_back("bitmap: " + why);
    }
  }
}

}  // namespace

Outcome RunSite(const Site& site, KelpScreenType* screen) {
  Outcome out;
  HostState host{&site, &out.notes};
  // Built inside the run, so a failure in its construction is part of what the test observes.
  KelpEncoder e(Callback, site.ignoreImages, screen, site.allLinksRemote);
  e.localFileMode = site.localFileMode ? 1 : 0;

  std::string name = site.startName;
  Resource resource = site.start;
  while (out.calls < site.maxCalls) {
    // Fresh copies each round because the encode call takes non-const char pointers.
    std::string nameCopy = name, type = resource.type, bytes = resource.bytes;
    char encoding[1] = {'\0'};
    char* next = nullptr;
    // Taken before the call so that [before, encodedLength) is exactly what this call filed, and
    // so that a failed call can be shown to leave the block unchanged.
    const uint32_t before = e.encodedLength();
    ++out.calls;
    const short r = e.KelpEncodeResource(
        nameCopy.data(), &host, type.data(), encoding, site.compression,
        bytes.data(), bytes.size(), &next);
    out.code = r;
    // A negative result is an error: lastError must equal it, the block must not have grown and an
    // error text must exist. The loop stops there.
    if (r < 0) {
      if (e.lastError != r) out.faults.push_back("lastError not recorded");
      if (e.encodedLength() != before) {
        out.faults.push_back("a failed resource changed the data block");
      }
      const char* text = e.KelpGetErrorStr(r);
      if (text == nullptr) {
        out.faults.push_back("no error text for " + std::to_string(r));
      } else {
        out.errorText = text;
      }
      break;
    }
    // Only 0 (site finished) and 1 (another resource wanted) are valid non-negative results.
    if (r > 1) {
      out.faults.push_back("result " + std::to_string(r));
      break;
    }
    if (e.encodedLength() != before) CheckFiled(e, before, &out);
    // The page queries must answer or refuse cleanly.
    for (short i = 0; i < 1000; ++i) {
      // The query loops are bounded at 1000 URLs, 100 forms and 1000 fields per form. Each stops
      // at the first null URL or nonzero form answer. strlen reads each returned URL to its end.
      unsigned long hash = 0;
      const char* url = e.KelpGetUrlName(i, &hash);
      if (url == nullptr) break;
      (void)std::strlen(url);
    }
    for (unsigned long f = 0; f < 100; ++f) {
      char *a = nullptr, *b = nullptr, *c = nullptr;
      if (e.KelpGetFormInfo(f, &a, &b, &c) != 0) break;
      for (unsigned long i = 0; i < 1000; ++i) {
        if (e.KelpGetFormFieldInfo(f, i, &a, &b, &c) != 0) break;
      }
    }
    // Result 0 must come without a next name, and result 1 must come with one.
    if (r == 0) {
      if (next != nullptr) out.faults.push_back("result 0 with a next name");
      out.finished = true;
      break;
    }
    if (next == nullptr) {
      out.faults.push_back("result 1 without a name");
      break;
    }
    name = next;
    const Resource* found = Find(site, name);
    // A name missing from the table is fed as an empty HTML resource.
    resource = found != nullptr ? *found : Resource{"text/html", ""};
  }

  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  // Reached after an error, after the call limit or after a finish. The data block and the table
  // are copied out only when termination returns 0.
  out.terminateCode = e.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (out.terminateCode == 0) {
    out.data.assign(data, data + length);
    out.table.assign(table->entries, table->entries + table->entryCount);
  }
  return out;
}

}  // namespace kelp::reliability
