// The host callback the encoder library calls while it encodes a page, and
// the state it keeps for the `kelp` build.
//
// Command 0 (does this file exist?) is answered by the build's resource
// source when one is set, else from the site resolver (JudgeOnDisk), and
// only in local file mode. On disk, a file counts as existing when it is a
// regular file inside the site root of a kind kelp can supply, not
// excluded, and (for a page) not deeper than the depth limit; a part of a
// split page counts too. Every "no" keeps its reason, so that a link the library then
// writes as text is reported with it. A name that is ambiguous without
// regard to case (and not spelled exactly as a file) makes the callback
// fail, with the reason kept in `fatal`. Commands 1 to 3 are recorded as
// notes of the current page; command 4 (a problem the library tolerated)
// goes to the problem log.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/KelpTypes.h"
#include "site/Problems.h"
#include "site/ResourceSource.h"
#include "site/SiteResolver.h"
#include "klb/KlbFile.h"

namespace kelp {

struct HostContext {
  ResourceSource* source = nullptr;  // answers command 0 when set
  SiteResolver* resolver = nullptr;
  bool localMode = true;
  ProblemLog* log = nullptr;  // where command 4 goes; may be null
  // What may be read: --exclude patterns (matched against the path inside
  // the root) and --max-depth (-1: no limit).
  std::vector<std::string> excludes;
  int maxDepth = -1;

  // Link depth of every page found so far, by its library name folded to
  // lower case (the library compares names without regard to case).
  std::map<std::string, int> depth;
  // Library names (folded) of the parts of split pages, which exist
  // although no file does.
  std::set<std::string> virtualPages;
  // The file found for each library name (folded), to tell when two files
  // differ only in case.
  std::map<std::string, std::string> filesByKey;
  // Shown names of the resources, by library name (folded).
  std::map<std::string, std::string> shownNames;

  // The page being encoded: its shown name, its depth, and the lines of
  // the original page before this source (for a part of a split page).
  std::string currentPage;
  int currentDepth = 0;
  uint32_t lineOffset = 0;
  // Lines of the page's head copied at the start of a later part: their
  // problems were reported with the first part.
  uint32_t skipLines = 0;
  // Set when kelp declared the page for the device itself: the first
  // platform note of the page is its own, not the page's, and not kept.
  bool hostDeclaredPlatform = false;

  // Notes of the page being encoded (commands 1, 2, 3).
  std::vector<klb::KlbNote> notes;
  // Why the last existence question was answered "no" or failed, with the
  // name asked about; empty when it was answered "yes".
  std::string problem;
  // The last name answered "yes".
  std::string lastFound;
  // Short reasons of every "no", by the name asked about.
  std::map<std::string, std::string> refused;
  // Set when a lookup must stop the build (an ambiguous name).
  std::string fatal;
};

// Content type kelp supplies for a file name, by its extension: text/html,
// text/plain, image/gif, image/jpeg, or "image/png" for the images kelp
// converts before it supplies them (PNG, SVG, WebP); null for any other
// kind.
const char* ContentTypeForName(const std::string& name);

// A library name as shown to the user: inside the site its path there,
// else as it is.
std::string ShownTarget(const std::string& name);

// Whether `target` is a file of the site under ctx->resolver that kelp
// supplies, within ctx's limits; see ResourceSource::Judge.
void JudgeOnDisk(HostContext* ctx, const std::string& target, std::string* why,
                 std::string* detail);

// Records that the library name folded to `key` stands for `file`; when
// another file had that key, the clash is noted (the library holds one
// resource for names that differ only in case: links to the second lead
// to the first).
void NoteFileForKey(HostContext* ctx, const std::string& key,
                    const std::string& file);

// The callback. userData must be the HostContext.
unsigned long KelpHostCallbackFn(char* resourceName, void* userData,
                                 KelpCBCmdEnum command, void* p1, void* p2,
                                 unsigned long* p3);

}  // namespace kelp
