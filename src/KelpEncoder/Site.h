// A whole site into one KLB file: the header a host includes to encode a
// site (installed as <KelpEncoder/Site.h>; the code is in the kelpsite
// library).
//
// BuildSite starts at one page and supplies every resource the encoder
// asks for until it needs none, then writes the KLB. On the way it does
// what the encoder leaves to its host: pages and text files in the
// device's character set with CR LF line ends, links confirmed against the
// site (in local file mode, where every page and image of the site becomes
// a resource of the file), images converted and scaled to the screen, and
// in the forgiving default, what the encoder tolerates noted as problems,
// pages too big for one record split, names that differ only in case
// answered as the files are spelled.
//
// Resources come from a folder on disk (the BuildSite overload without a
// source) or from a SiteSource: MemorySource, or a host's own. Nothing
// throws and nothing is printed: the result carries the outcome, and an
// optional SiteObserver hears of each resource as it is encoded. An
// exception thrown inside (running out of memory, or a host's source or
// observer throwing) ends the build as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Encoder.h"
#include "klb/KlbFile.h"

namespace kelp {

struct SiteOptions {
  // The encoder's first error ends the build; by default (forgiving) the
  // faults a real site holds are noted as problems and the build goes on.
  bool strict = false;
  // URL mode: the start page's URL, and the site's files are found under
  // `root` by their path on that server. "" for local file mode.
  std::string url;
  // The site's folder (folder builds only): required in URL mode; in local
  // file mode by default the start page's folder.
  std::string root;
  // The KLB file: written when the build succeeds and writeOutput is set,
  // never read as an input of the build, and its stem names the KLB unless
  // `name` does.
  std::string output;
  bool writeOutput = true;
  std::string name;
  bool compress = true;        // bit-pack the resources
  bool images = true;          // false: IMG tags produce nothing
  bool allLinksRemote = false; // links and forms never become resources
  bool fit = true;             // scale images wider than the content
  uint16_t contentWidth = 153;
  uint16_t screenHeight = 160;
  // Folder only (another source applies its own limits): pages at most
  // maxDepth links from the start (-1: no limit), and fnmatch patterns of
  // paths inside the root that are left out.
  int maxDepth = -1;
  std::vector<std::string> excludes;
};

enum class ProblemKind : uint8_t {
  kLinkAsText,    // target: the link's target; why: the reason
  kTagDropped,    // target: the tag's name
  kImageLeftOut,  // target: the image; why: the reason
  kRenamed,       // target: the resource; why: the name given in the table
  kCaseClash,     // target: a file whose links lead to another that
                  // differs only in case; why: which
  kPageSplit,     // target: the page; why: "N parts"
  kImageScaled,   // target: the image; why: "WxH to wxh" (a note, no warning)
  kHttpFailure    // target: a URL the build asked for; why: the HTTP status
                  // or what went wrong
};

// What a forgiving build tolerated instead of stopping.
struct Problem {
  ProblemKind kind = ProblemKind::kLinkAsText;
  std::string file;   // the page, as shown to the user ("" when none)
  uint32_t line = 0;  // 0 when not from a line of the page
  std::string target;
  std::string why;
};

// One resource of the KLB, in the order encoded.
struct ResourceReport {
  std::string name;    // full name (path inside the root, or URL)
  std::string source;  // "html", "text", "gif", "jpeg", "png"
  uint8_t kind = 0;    // stored kind, 4 page, 5 bitmap (from the table)
  uint64_t rawSize = 0;     // bytes read from the file(s), images embedded in it included
  uint64_t uncompressed = 0;
  uint64_t stored = 0;
  int embeddedImages = 0;
  std::string change;  // image preparation, "" when none
};

// The most bytes read for one resource.
inline constexpr size_t kMaxResourceBytes = 64u << 20;

// One resource as a source supplies it, before it is converted.
struct SuppliedResource {
  std::string shown;        // the name the user knows it by
  std::string where;        // how messages name it
  std::string relative;     // its path inside the site; "" for a URL
  std::string contentType;  // text/html, text/plain, image/...
  std::string charset;      // declared beside the bytes; "" when none
  std::string prefix;       // put in front of a page once it is converted
  std::vector<uint8_t> bytes;
};

// A name the encoder met while it encoded `page` (as shown), a link or
// image target it may make a resource of the file.
struct SiteQuestion {
  std::string target;
  std::string page;
};

struct SiteAnswer {
  // Empty when the site holds the target; else a short reason (for the
  // problem log) and `detail` (for an error message).
  std::string why;
  std::string detail;
  // The build must stop (detail says why): a name that may stand for
  // several resources.
  bool stop = false;
  // When held: the resource the name stands for (a path or URL), so that
  // two names that differ only in case and lead to different resources
  // are noted; "" when the source cannot tell.
  std::string resource;
};

// Where a build's resources come from, in local file mode.
class SiteSource {
 public:
  virtual ~SiteSource() = default;
  // The start page as the host names it; *name gets the name it is encoded
  // under. False with a message when it cannot be had.
  virtual bool Start(const std::string& start, std::string* name,
                     std::string* error) = 0;
  // Whether the site holds q.target.
  virtual void Judge(const SiteQuestion& q, SiteAnswer* answer) = 0;
  // The resource the encoder asked for under `name`. False with a message
  // when it cannot be had.
  virtual bool Read(const std::string& name, SuppliedResource* out,
                    std::string* error) = 0;
  // The build is done with the bytes of `name`.
  virtual void Release(const std::string& /*name*/) {}
  // Once every resource is encoded: what the source could not supply, for
  // the problem log.
  virtual std::vector<Problem> Failures() { return {}; }
};

// Resources held in memory, by their path inside the site ("index.html",
// "sub/page.html"): a site a host makes, or a test's. Names are matched
// without regard to ASCII case, as the encoder lower-cases them; the start
// is a path as added.
class MemorySource : public SiteSource {
 public:
  // Adds (or replaces) the resource at `path`. Its content type is
  // text/html, text/plain or image/...; "" means by the path's extension
  // (.html, .htm, .txt, .gif, .jpg, .jpeg, .png, .svg, .webp).
  void Add(const std::string& path, std::vector<uint8_t> bytes,
           std::string contentType = "");
  void Add(const std::string& path, const std::string& text,
           std::string contentType = "");

  bool Start(const std::string& start, std::string* name,
             std::string* error) override;
  void Judge(const SiteQuestion& q, SiteAnswer* answer) override;
  bool Read(const std::string& name, SuppliedResource* out,
            std::string* error) override;

 private:
  struct Entry {
    std::string path;  // as added
    std::string contentType;
    std::vector<uint8_t> bytes;
  };
  const Entry* Find(const std::string& name) const;
  std::map<std::string, Entry> entries_;  // by path folded to lower case
};

// Hears of a build as it goes; every call is optional.
class SiteObserver {
 public:
  virtual ~SiteObserver() = default;
  // A resource is encoded (a page with its embedded images): its summary
  // so far (kind and sizes come with the result) and what its page told:
  // notes, external links, forms.
  virtual void Encoded(const ResourceReport& /*resource*/,
                       const klb::KlbPageInfo& /*page*/) {}
  // Resources encoded, registered but not yet encoded, bytes read, bytes
  // in the data block.
  virtual void Progress(size_t /*done*/, size_t /*queued*/,
                        uint64_t /*bytesIn*/, uint64_t /*bytesOut*/) {}
  // Something left out that the problem log also holds, as one line.
  virtual void Warning(const std::string& /*message*/) {}
};

// What a failure that is not the encoder's own carries as its code.
inline constexpr int kSiteFailed = 1;

struct SiteResult {
  // 0 when the KLB is made; the encoder's error code (kelpErr..., negative)
  // when it ended the build; kSiteFailed for any other failure.
  int code = 0;
  std::string message;  // why it failed, one line naming the resource
  std::vector<Problem> problems;  // in the order found, each once
  size_t warnings = 0;            // problems that are not notes
  std::vector<ResourceReport> resources;
  std::string name;            // the KLB's name
  std::vector<uint8_t> klb;    // the KLB file's bytes
  bool ok() const { return code == 0; }
};

// The site of the files in a folder. In local file mode `start` is the
// start page's path, or a folder holding index.html or index.htm; in URL
// mode (options.url set) it is ignored and the site starts at options.url,
// its files found under options.root.
SiteResult BuildSite(const std::string& start, const SiteOptions& options,
                     SiteObserver* observer = nullptr);

// The site of `source`, from its page `start`, in local file mode
// (options.url, root, maxDepth and excludes are not used).
SiteResult BuildSite(SiteSource& source, const std::string& start,
                     const SiteOptions& options, SiteObserver* observer = nullptr);

}  // namespace kelp
