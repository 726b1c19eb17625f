// A host for the reliability tests: drives a KelpEncoder through a whole
// site the way the host program does (start page, then every resource it
// names, then termination), answering the callback from a table of files,
// and checks every resource it files with the markup stream reader.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"

namespace kelp::reliability {

std::string ReadFile(const std::string& path);
// A file of tests/data/reliability.
std::string DataFile(const std::string& name);

struct Resource {
  std::string type;  // content type to send
  std::string bytes;
};

struct Site {
  std::string startName;
  Resource start;
  // Answers for the names the encoder asks for. A name that is missing is
  // supplied as an empty resource (an embedded image then embeds nothing).
  std::map<std::string, Resource> files;
  // Command 0 answers "exists" for every name unless this says otherwise.
  std::function<bool(const std::string&)> exists;
  bool localFileMode = false;
  unsigned char ignoreImages = 0;
  unsigned char allLinksRemote = 0;
  unsigned char compression = 0;
  int maxCalls = 64;
};

struct Outcome {
  short code = 0;       // the first negative result, or the last result
  int calls = 0;        // KelpEncodeResource calls made
  bool finished = false;  // the encoder returned 0
  short terminateCode = 1;  // KelpTerminateEncoding's result (1: not called)
  std::vector<uint8_t> data;  // the data block handed out
  std::vector<KelpTableEntryType> table;
  std::string errorText;  // KelpGetErrorStr of a failure
  // Faults the checks found in filed resources; empty when all were sound.
  std::vector<std::string> faults;
  std::vector<std::string> notes;  // callback texts (commands 1 to 3)
};

// Runs the site on a fresh encoder (made inside, so that a simulated
// allocation failure can hit its construction too).
Outcome RunSite(const Site& site, KelpScreenType* screen = nullptr);

// True when `page` (an uncompressed page) decodes to its end; else false
// with the reason.
bool PageDecodes(const std::vector<uint8_t>& page, std::string* why);

}  // namespace kelp::reliability
