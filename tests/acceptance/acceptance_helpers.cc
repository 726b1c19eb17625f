/*
 * Provides byte builders for expected pages, a recording host callback, and a Session that drives
 * the encoder. The callback logs every call and answers file-exists queries from a map of files.
 * Session passes its host as user data on each Encode, so recorded calls accumulate across a site.
 * EncodeSite keeps supplying each resource the encoder asks for until it stops asking, and Finish
 * splits the terminated output by its table. Forms and ExternalLinks read by stepping an index
 * upward until the encoder reports no more.
 */
#include "acceptance_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace kelp::acceptance {

Bytes T(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Z("ab") gives 'a', 'b', 0, and Z("") gives a single 0.
Bytes Z(std::string_view text) {
  Bytes out = T(text);
  out.push_back(0);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Page(const Bytes& content) { return TitledPage("", content); }

// An empty title still contributes its terminating 0, so every page starts with the title bytes
// and then a zero.
Bytes TitledPage(std::string_view title, const Bytes& content) {
  return Cat({Z(title), content, {0x01, 113}});
}

// The value is written high byte first: W(0x1234) gives 0x12, 0x34; U32 follows the same order
// over four bytes.
Bytes W(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes U32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// Characters are summed as signed bytes, so bytes above 127 subtract. The offset is reduced mod
// 65536 first; for example, offset 70000 with "ab" gives 4464 + 195 = 4659. The product wraps in
// 32 bits and only its low 16 bits are kept.
uint16_t LinkHash(size_t offsetAfterTag, std::string_view registered) {
  int32_t sum = 0;
  for (char c : registered) sum += static_cast<int8_t>(c);
  const uint32_t base = static_cast<uint32_t>(offsetAfterTag % 65536) +
                        static_cast<uint32_t>(sum);
  return static_cast<uint16_t>(base * 40503u);
}

// For "x<a href=y>z" and tag "<a", the '>' is at index 10, so the result is 11.
size_t OffsetAfter(std::string_view source, std::string_view tag) {
  const size_t at = source.find(tag);
  EXPECT_NE(at, std::string_view::npos) << tag;
  const size_t end = source.find('>', at);
  EXPECT_NE(end, std::string_view::npos) << tag;
  return end + 1;
}

// Matching calls keep the order in which they were recorded.
std::vector<HostCall> RecordingHost::CallsOf(KelpCBCmdEnum command) const {
  std::vector<HostCall> out;
  for (const HostCall& call : calls) {
    if (call.command == command) out.push_back(call);
  }
  return out;
}

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// "Img\\A.GIF" and "img/a.gif" both become "img/a.gif".
std::string Normal(std::string_view name) {
  std::string out = Lower(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The extension is matched case-insensitively, and any name without a listed extension is treated
// as HTML.
const char* ContentTypeOf(const std::string& name) {
  const std::string n = Lower(name);
  auto ends = [&](std::string_view ext) {
    return n.size() >= ext.size() &&
           n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (ends(".gif")) return "image/gif";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".txt")) return "text/plain";
  return "text/html";
}

// The file of `files` that `asked` names: equal, or a suffix after a '/'.
const std::pair<const std::string, std::string>* FindFile(
    const std::map<std::string, std::string>& files, const std::string& asked) {
  const std::string want = Normal(asked);
  for (const auto& entry : files) {
    const std::string key = Normal(entry.first);
    if (want == key) return &entry;
    // A suffix counts only after a '/', so "dir/a.html" matches key "a.html" but "ba.html" does
    // not. The first match in the map's key order wins.
    if (want.size() > key.size() &&
        want.compare(want.size() - key.size(), key.size(), key) == 0 &&
        want[want.size() - key.size() - 1] == '/') {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

unsigned long RecordingCallback(char* resource, void* userData,
                                KelpCBCmdEnum command, void* p1, void* p2,
                                unsigned long* p3) {
  auto* host = static_cast<RecordingHost*>(userData);
  EXPECT_NE(host, nullptr);
  if (host == nullptr) return 1;
  HostCall call;
  call.command = command;
  // A null name is recorded as "<null>" so tests can tell it apart from an empty name.
  call.resource = resource != nullptr ? resource : "<null>";
  call.userData = userData;
  call.p2Null = p2 == nullptr;
  call.p3Null = p3 == nullptr;
  if (command == kelpCBCmdPlatformState) {
    if (p1 != nullptr) call.byte = *static_cast<unsigned char*>(p1);
  } else if (p1 != nullptr) {
    call.text = static_cast<char*>(p1);
  }
  if (command == kelpCBCmdFileExists && p2 != nullptr && p3 != nullptr) {
    auto* flag = static_cast<unsigned long*>(p2);
    call.flagOnEntry = *flag;
    call.sizeOnEntry = *p3;
    // The flag is only ever set to 1, never cleared. Unlike FindFile, this is an exact lookup with
    // the normalised text, so only keys that are already lowercase with forward slashes can match.
    if (host->everyFileExists || host->files.count(Normal(call.text)) != 0) {
      *flag = 1;
    }
  }
  host->calls.push_back(call);
  // A non-negative failCommand overrides answer: the callback returns 1 for that command and 0 for
  // every other.
  if (host->failCommand >= 0) {
    return static_cast<int>(command) == host->failCommand ? 1 : 0;
  }
  return host->answer;
}

Session::Session(SessionOptions options)
    : encoder_(std::make_unique<KelpEncoder>(
          options.callback ? RecordingCallback : nullptr, options.ignoreImages,
          nullptr, options.allLinksRemote)) {
  encoder_->localFileMode = options.localFileMode ? 1 : 0;
}

short Session::Encode(std::string_view name, std::string_view bytes,
                      std::string_view contentType) {
  std::string n(name);
  std::string type(contentType);
  std::string encoding;
  std::string body(bytes);
  char* next = nullptr;
  // Local copies give the encoder writable char pointers, and an empty body is passed as a null
  // pointer with size 0.
  const short result = encoder_->KelpEncodeResource(
      n.data(), &host, type.data(), encoding.data(), 0,
      body.empty() ? nullptr : body.data(), body.size(), &next);
  // A result of 1 with a name means the encoder wants another resource. The name is copied into
  // next_, and asked_ keeps every request in order.
  next_ = (result == 1 && next != nullptr) ? next : "";
  if (!next_.empty()) asked_.push_back(next_);
  return result;
}

short Session::EncodeSite(const std::map<std::string, std::string>& files,
                          const std::string& start) {
  const auto* first = FindFile(files, start);
  EXPECT_NE(first, nullptr) << start;
  if (first == nullptr) return kelpErrInternalApp;
  short result = Encode(start, first->second, ContentTypeOf(first->first));
  // The loop continues while the encoder keeps returning 1, up to 1000 follow-up resources.
  for (int guard = 0; result == 1 && guard < 1000; ++guard) {
    const std::string asked = next_;
    const auto* file = FindFile(files, asked);
    if (file == nullptr) {
      // Only an embedded image may be missing: it is served empty.
      EXPECT_EQ(encoder_->awaitingEmbeddedImage(), 1) << asked;
      result = Encode(asked, "", "image/gif");
    } else {
      result = Encode(asked, file->second, ContentTypeOf(file->first));
    }
  }
  return result;
}

std::vector<Resource> Session::Finish() {
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  const short result =
      encoder_->KelpTerminateEncoding(&data, &length, &uncompressed, &table);
  EXPECT_EQ(result, 0);
  std::vector<Resource> out;
  if (result != 0 || data == nullptr) return out;
  if (table == nullptr) {  // a single resource has no table
    out.push_back({"", 0, "", Bytes(data, data + length)});
    return out;
  }
  // Each entry's slice is checked against the output length, and the first entry that runs past it
  // ends the loop, dropping the rest.
  for (uint32_t i = 0; i < table->entryCount; ++i) {
    const KelpTableEntryType& entry = table->entries[i];
    EXPECT_LE(uint64_t{entry.dataOffset} + entry.storedSize, length);
    if (uint64_t{entry.dataOffset} + entry.storedSize > length) break;
    out.push_back({entry.baseName, entry.storedKind, entry.launcherRevision,
                   Bytes(data + entry.dataOffset,
                         data + entry.dataOffset + entry.storedSize)});
  }
  return out;
}

Bytes Session::FinishPage() {
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  // Passing a null table pointer asks for the bytes of a single page only.
  EXPECT_EQ(encoder_->KelpTerminateEncoding(&data, &length, &uncompressed,
                                            nullptr),
            0);
  return data != nullptr ? Bytes(data, data + length) : Bytes{};
}

std::string Session::ErrorText() {
  const char* text = encoder_->KelpGetErrorStr(0);
  return text != nullptr ? text : "";
}

Bytes EncodeOne(std::string_view html, SessionOptions options,
                std::string_view name) {
  Session s(options);
  const short result = s.Encode(name, html);
  EXPECT_EQ(result, 0) << html << "\n" << s.ErrorText();
  if (result != 0) return {};
  return s.FinishPage();
}

void ExpectPages(std::initializer_list<PageCase> cases) {
  for (const PageCase& c : cases) {
    EXPECT_EQ(EncodeOne(c.html), Page(c.content)) << c.html;
  }
}

std::vector<Form> Forms(KelpEncoder& e) {
  std::vector<Form> forms;
  // Form indices and then field indices are read from 0 upward until the encoder returns nonzero.
  for (unsigned long f = 0;; ++f) {
    char* action = nullptr;
    char* encType = nullptr;
    char* method = nullptr;
    if (e.KelpGetFormInfo(f, &action, &encType, &method) != 0) break;
    Form form{action, encType, method, {}};
    for (unsigned long i = 0;; ++i) {
      char* type = nullptr;
      char* name = nullptr;
      char* value = nullptr;
      if (e.KelpGetFormFieldInfo(f, i, &type, &name, &value) != 0) break;
      form.fields.push_back({type, name, value});
    }
    forms.push_back(form);
  }
  return forms;
}

std::vector<ExternalLink> ExternalLinks(KelpEncoder& e) {
  std::vector<ExternalLink> links;
  // Reading stops at the first null URL or after 1000 links.
  for (short i = 0; i < 1000; ++i) {
    unsigned long hash = 0;
    const char* url = e.KelpGetUrlName(i, &hash);
    if (url == nullptr) break;
    links.push_back({url, hash});
  }
  return links;
}

// An empty needle matches any non-empty haystack, but not an empty one.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(),
                     needle.end()) != haystack.end();
}

// These printers let gtest show forms, fields and links in failure messages.
std::ostream& operator<<(std::ostream& os, const Field& f) {
  return os << "{" << f.type << ", " << f.name << ", " << f.value << "}";
}

std::ostream& operator<<(std::ostream& os, const Form& f) {
  os << "{" << f.action << ", " << f.encType << ", " << f.method << ", [";
  for (const Field& field : f.fields) os << field << " ";
  return os << "]}";
}

std::ostream& operator<<(std::ostream& os, const ExternalLink& l) {
  return os << "{" << l.url << ", " << l.hash << "}";
}

}  // namespace kelp::acceptance
