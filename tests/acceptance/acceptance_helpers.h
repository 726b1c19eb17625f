// Shared fixtures of the acceptance tests. Everything goes through the
// encoder's public operations, as a host program would use them: a host
// callback that records every call and answers as told, a session that
// encodes a site resource by resource (serving embedded images and linked
// pages from a table of files), and byte helpers for expected records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/KelpEncoder.h"

namespace kelp::acceptance {

using Bytes = std::vector<uint8_t>;

// The characters of a text, without a terminating zero.
Bytes T(std::string_view text);
// The characters of a text and its terminating zero.
Bytes Z(std::string_view text);
// The concatenation of parts.
Bytes Cat(std::initializer_list<Bytes> parts);
// A whole page: an empty title (one 0x00), the content, the end-of-page
// record 0x01 0x71.
Bytes Page(const Bytes& content);
// A page with a title.
Bytes TitledPage(std::string_view title, const Bytes& content);
// Big-endian 16-bit and 32-bit numbers.
Bytes W(uint16_t value);
Bytes U32(uint32_t value);

// The hash an external link gets: the link's position in the page source
// (just past its tag) plus the sum of the registered text's bytes, taken
// as signed bytes, times 40503, modulo 65536.
uint16_t LinkHash(size_t offsetAfterTag, std::string_view registered);
// The offset just past the first tag of `source` that starts with `tag`.
size_t OffsetAfter(std::string_view source, std::string_view tag);

// One call of the recording callback.
struct HostCall {
  KelpCBCmdEnum command = kelpCBCmdFileExists;
  std::string resource;     // the resource name argument
  void* userData = nullptr;  // the host pointer argument
  std::string text;          // p1 as text (commands 0, 1, 3)
  int byte = -1;             // *p1 (command 2)
  unsigned long flagOnEntry = 99;  // *p2 on entry (command 0)
  unsigned long sizeOnEntry = 99;  // *p3 on entry (command 0)
  bool p2Null = false;
  bool p3Null = false;
};

// A host that records its calls. Command 0 answers "exists" for names in
// `files` (compared without regard to ASCII case) or for every name when
// `everyFileExists` is set. `answer` is the result of every call, except
// that `failCommand`, when set (0..3), makes only that command answer 1.
struct RecordingHost {
  std::vector<HostCall> calls;
  std::set<std::string> files;  // lower-case names
  bool everyFileExists = false;
  unsigned long answer = 0;
  int failCommand = -1;

  std::vector<HostCall> CallsOf(KelpCBCmdEnum command) const;
};

// The callback; userData must point to the RecordingHost that answers. The
// session passes the host as the user data of every resource.
unsigned long RecordingCallback(char* resource, void* userData,
                                KelpCBCmdEnum command, void* p1, void* p2,
                                unsigned long* p3);

struct SessionOptions {
  bool callback = true;      // false: the encoder gets no callback
  bool localFileMode = false;
  unsigned char allLinksRemote = 0;
  unsigned char ignoreImages = 0;
};

// A resource of a finished encoding, from the resource table.
struct Resource {
  std::string baseName;
  uint8_t storedKind = 0;
  std::string launcherRevision;
  Bytes bytes;
};

// One encoder and its recording host.
class Session {
 public:
  explicit Session(SessionOptions options = {});

  // Encodes one resource; returns the result of KelpEncodeResource. The
  // name the library asks for next is in next() (empty when none).
  short Encode(std::string_view name, std::string_view bytes,
               std::string_view contentType = "text/html");
  // Encodes `start` and then every resource the library asks for, taken
  // from `files` (names compared without regard to case and slashes; an
  // embedded image asked for while a page waits is served from `files`
  // too, or as zero bytes when absent). Stops at the first error and
  // returns it, or 0.
  short EncodeSite(const std::map<std::string, std::string>& files,
                   const std::string& start);
  // Terminates the encoding and returns its resources in table order.
  std::vector<Resource> Finish();
  // Terminates and returns the only resource's bytes (the data block).
  Bytes FinishPage();

  const std::string& next() const { return next_; }
  // The names the library asked for, in order.
  const std::vector<std::string>& asked() const { return asked_; }
  // The error text of the last failure.
  std::string ErrorText();

  KelpEncoder& encoder() { return *encoder_; }
  RecordingHost host;

 private:
  std::unique_ptr<KelpEncoder> encoder_;
  std::string next_;
  std::vector<std::string> asked_;
};

// Encodes one HTML page with a fresh session; fails the test unless the
// result is 0, and returns the page's bytes.
Bytes EncodeOne(std::string_view html, SessionOptions options = {},
                std::string_view name = "http://server/d/a.htm");

// An HTML page and the content its encoding must hold between the empty
// title and the end-of-page record.
struct PageCase {
  const char* html;
  Bytes content;
};
// Encodes each page with EncodeOne and expects exactly Page(content); a
// mismatch names the page's HTML.
void ExpectPages(std::initializer_list<PageCase> cases);

// Registry of the page just encoded, as the host reads it.
struct Field {
  std::string type, name, value;
  bool operator==(const Field&) const = default;
};
struct Form {
  std::string action, encType, method;
  std::vector<Field> fields;
  bool operator==(const Form&) const = default;
};
std::vector<Form> Forms(KelpEncoder& e);
struct ExternalLink {
  std::string url;
  unsigned long hash = 0;
  bool operator==(const ExternalLink&) const = default;
};
std::vector<ExternalLink> ExternalLinks(KelpEncoder& e);

// The result the form queries give for a missing registry, form or field.
inline constexpr unsigned long kQueryFailed =
    static_cast<unsigned long>(static_cast<long>(kelpErrInternalApp));

// Whether `needle` occurs in `haystack`.
bool Contains(const Bytes& haystack, const Bytes& needle);

std::ostream& operator<<(std::ostream& os, const Field& f);
std::ostream& operator<<(std::ostream& os, const Form& f);
std::ostream& operator<<(std::ostream& os, const ExternalLink& l);

}  // namespace kelp::acceptance
