// HTML pages through KelpEncodeResource as a host would drive it, in both
// name modes (URLs and local file paths), with a fuzzed encoder
// configuration, a host callback that answers every command, and the
// resources the encoder asks for (embedded or separate images, further
// pages) supplied from the input until it is done or fails.
//
// Input: the configuration in the last bytes; the rest is split at the
// marker "\n--next-resource--\n": the first part is the start page, each
// further part answers one request, its first byte choosing the content
// type (0 by the name's extension, 1 image/gif, 2 image/jpeg, 3 text/html).
//
// Checked: every result is 0, 1 or an error code with a message; a failed
// resource adds nothing to the data block; every
// resource filed decodes exactly to its end (pages with the stream reader,
// bit-packed ones after decompression; bitmaps by their header); the page
// queries answer or refuse cleanly; termination hands out a consistent
// table. An optional simulated allocation failure must leave all of this
// true (the run just stops earlier), and nothing may leak.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/KelpEncoder.h"
#include "fuzz_support.h"
#include "kelp5bit/Kelp5Bit.h"
#include "klb/Bitmap.h"
#include "klb/StreamReader.h"

namespace {

constexpr std::string_view kMarker = "\n--next-resource--\n";
constexpr int kMaxCalls = 24;

struct Host {
  uint8_t existsMask = 0;  // a target exists when (hash & mask) == 0
  int calls = 0;
};

unsigned long NameHash(const char* s) {
  unsigned long h = 5381;
  for (; *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
  return h;
}

unsigned long Callback(char* resourceName, void* userData,
                       KelpCBCmdEnum command, void* p1, void* p2,
                       unsigned long* p3) {
  Host* host = static_cast<Host*>(userData);
  FUZZ_CHECK(host != nullptr);
  FUZZ_CHECK(resourceName != nullptr);
  ++host->calls;
  switch (command) {
    case kelpCBCmdFileExists: {
      FUZZ_CHECK(p1 != nullptr && p2 != nullptr && p3 != nullptr);
      FUZZ_CHECK(*p3 == sizeof(unsigned long) || *p3 == 4);
      const char* target = static_cast<const char*>(p1);
      (void)std::strlen(target);
      *static_cast<unsigned long*>(p2) =
          (NameHash(target) & host->existsMask) == 0 ? 1 : 0;
      return 0;
    }
    case kelpCBCmdHttpEquiv:
    case kelpCBCmdRedirect:
      FUZZ_CHECK(p1 != nullptr);
      (void)std::strlen(static_cast<const char*>(p1));
      return 0;
    case kelpCBCmdPlatformState:
      FUZZ_CHECK(p1 != nullptr);
      FUZZ_CHECK(*static_cast<unsigned char*>(p1) <= 1);
      return 0;
    case kelpCBCmdProblem: {
      FUZZ_CHECK(p1 != nullptr && p2 == nullptr && p3 == nullptr);
      const auto* problem = static_cast<const KelpProblemType*>(p1);
      FUZZ_CHECK(problem->kind >= kelpProblemTagDropped &&
                 problem->kind <= kelpProblemNameRenamed);
      FUZZ_CHECK(problem->target != nullptr && problem->detail != nullptr);
      (void)std::strlen(problem->target);
      (void)std::strlen(problem->detail);
      return 0;
    }
  }
  FUZZ_CHECK(false);
  return 1;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != tail[i]) return false;
  }
  return true;
}

const char* TypeFor(uint8_t selector, std::string_view name) {
  switch (selector % 4) {
    case 1: return "image/gif";
    case 2: return "image/jpeg";
    case 3: return "text/html";
  }
  if (EndsWith(name, ".gif")) return "image/gif";
  if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) return "image/jpeg";
  if (EndsWith(name, ".txt")) return "text/plain";
  return "text/html";
}

// The resource just filed occupies encoded.buffer[from, encoded.length).
void CheckFiled(KelpEncoder& e, uint32_t from) {
  FUZZ_CHECK(e.encoded.length >= from);
  const uint32_t stored = e.encoded.length - from;
  kelp::fuzz::ExactBuffer bytes(e.encoded.buffer + from, stored);
  std::vector<uint8_t> plain;
  if (e.compressionType == 1) {
    unsigned long size = 0;
    const bool page = e.contentKind == kKelpStoredPage;
    FUZZ_CHECK(page ? Kelp5bitDecompressedSize(bytes.data(), stored, &size)
                    : Kelp5BitCompressedBitsSize(bytes.data(), stored, &size));
    plain.resize(size);
    unsigned long got = size;
    FUZZ_CHECK(page ? Kelp5bitDecompress(bytes.data(), stored, plain.data(), &got)
                    : Kelp5BitCompressedBitsToRawTern(bytes.data(), stored,
                                                      plain.data(), &got));
    FUZZ_CHECK(got == size);
  } else {
    FUZZ_CHECK(e.compressionType == 0);
    plain.assign(bytes.data(), bytes.data() + stored);
  }
  FUZZ_CHECK(plain.size() == e.KelpGetCurrentUncompressedDataLength());
  kelp::fuzz::ExactBuffer exact(plain.data(), plain.size());
  std::span<const uint8_t> view(exact.data(), exact.size());
  std::string error;
  if (e.contentKind == kKelpStoredPage) {
    if (!kelp::klb::DecodesToEnd(view, &error)) {
      std::fprintf(stderr, "filed page does not decode: %s\n", error.c_str());
      FUZZ_CHECK(false);
    }
  } else {
    FUZZ_CHECK(e.contentKind == kKelpStoredBitmap);
    kelp::klb::Bitmap bitmap;
    if (!kelp::klb::ParseWholeBitmap(view, &bitmap, &error)) {
      std::fprintf(stderr, "filed bitmap does not parse: %s\n", error.c_str());
      FUZZ_CHECK(false);
    }
  }
}

// The page queries: every index either answers or refuses cleanly.
void QueryPage(KelpEncoder& e) {
  for (short i = 0; i < 64; ++i) {
    unsigned long hash = 0;
    char* url = e.KelpGetUrlName(i, &hash);
    if (url == nullptr) break;
    (void)std::strlen(url);
  }
  for (unsigned long form = 0; form < 16; ++form) {
    char *action = nullptr, *encType = nullptr, *method = nullptr;
    if (e.KelpGetFormInfo(form, &action, &encType, &method) != 0) break;
    for (const char* s : {action, encType, method}) {
      if (s != nullptr) (void)std::strlen(s);
    }
    for (unsigned long field = 0; field < 64; ++field) {
      char *type = nullptr, *name = nullptr, *value = nullptr;
      if (e.KelpGetFormFieldInfo(form, field, &type, &name, &value) != 0) break;
      for (const char* s : {type, name, value}) {
        if (s != nullptr) (void)std::strlen(s);
      }
    }
  }
}

void CheckResult(KelpEncoder& e, short r) {
  FUZZ_CHECK(r >= kelpErrUnsupportedVersion && r <= 1);
  FUZZ_CHECK(r != kelpErrGeneric);
  if (r < 0) {
    FUZZ_CHECK(e.lastError == r);
    const char* text = e.KelpGetErrorStr(r);
    FUZZ_CHECK(text != nullptr);
    (void)std::strlen(text);
  }
}

void Terminate(KelpEncoder& e, bool finished) {
  unsigned char* data = nullptr;
  unsigned long length = 0, uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  const short r = e.KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  if (r != 0) {
    FUZZ_CHECK(r == kelpErrInternalEncoder || r == kelpErrResourceTooBig ||
               r == kelpErrMemory || r == kelpErrNoSourceData);
    FUZZ_CHECK(!finished || (r != kelpErrInternalEncoder && r != kelpErrNoSourceData));
    return;
  }
  FUZZ_CHECK(table != nullptr && table->dataLength == length);
  uint32_t total = 0;
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& entry = table->entries[i];
    FUZZ_CHECK(std::memchr(entry.baseName, 0, sizeof entry.baseName) != nullptr);
    FUZZ_CHECK(std::memchr(entry.launcherRevision, 0,
                           sizeof entry.launcherRevision) != nullptr);
    FUZZ_CHECK(entry.dataOffset == total);
    total += entry.storedSize;
  }
  FUZZ_CHECK(total == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint8_t flags = in.ConsumeIntegral<uint8_t>();
  const uint8_t existsMask = in.ConsumeIntegral<uint8_t>();
  const uint8_t screenWidth = in.ConsumeIntegral<uint8_t>();
  const uint16_t failAt = in.ConsumeIntegral<uint16_t>();
  const std::string body = in.ConsumeRemainingBytesAsString();

  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t next = body.find(kMarker, at);
    parts.push_back(body.substr(at, next == std::string::npos ? next : next - at));
    if (next == std::string::npos) break;
    at = next + kMarker.size();
  }

  Host host;
  host.existsMask = existsMask;
  KelpScreenType screen = kDefaultScreen;
  if (flags & 0x04) screen.contentWidth = screenWidth;
  const bool localFiles = (flags & 0x08) != 0;
  const unsigned char compression = (flags >> 4) & 1;
  KelpEncoder e((flags & 0x40) ? nullptr : Callback, flags & 0x01,
                (flags & 0x20) ? &screen : nullptr, (flags & 0x02) >> 1);
  e.localFileMode = localFiles ? 1 : 0;
  // The allocation failure uses the low bits of failAt; the top one turns
  // on the forgiving option.
  e.forgivingMode = (failAt & 0x8000) != 0 ? 1 : 0;

  // Simulated allocation failure: the failAt-th allocation from here on.
  if (flags & 0x80) KelpSetAllocFailAt(1 + failAt % 2048);

  std::string name = localFiles ? "/site/dir/index.html"
                                : "http://www.example.com/dir/index.html";
  std::string type = "text/html";
  std::string page = parts[0];
  short r = 0;
  bool finished = false;
  for (int call = 0; call < kMaxCalls; ++call) {
    std::vector<char> nameCopy(name.begin(), name.end());
    nameCopy.push_back('\0');
    std::vector<char> typeCopy(type.begin(), type.end());
    typeCopy.push_back('\0');
    char encoding[1] = {'\0'};
    kelp::fuzz::ExactBuffer bytes(reinterpret_cast<const uint8_t*>(page.data()),
                            page.size());
    const uint32_t before = e.encoded.length;
    char* next = nullptr;
    r = e.KelpEncodeResource(nameCopy.data(), &host, typeCopy.data(), encoding,
                             compression, bytes.chars(), bytes.size(), &next);
    CheckResult(e, r);
    // A failed resource is not filed: nothing half-written in the block.
    if (r < 0) FUZZ_CHECK(e.encoded.length == before);
    if (r < 0) break;
    if (e.encoded.length != before) CheckFiled(e, before);
    QueryPage(e);
    if (r == 0) {
      FUZZ_CHECK(next == nullptr);
      finished = true;
      break;
    }
    FUZZ_CHECK(next != nullptr);
    name = next;
    const size_t part = static_cast<size_t>(call) + 1;
    page = part < parts.size() ? parts[part] : std::string();
    const uint8_t selector = page.empty() ? 0 : static_cast<uint8_t>(page[0]);
    if (!page.empty()) page.erase(0, 1);
    type = TypeFor(selector, name);
  }
  KelpSetAllocFailAt(0);
  Terminate(e, finished);
  return 0;
}
