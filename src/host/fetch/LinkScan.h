// The link targets written in an HTML page, read quickly and loosely.
//
// The fetcher uses them only as hints: to start fetching what a page links
// to while the page is being encoded, and to learn how the page spells each
// URL (the encoder may hand names back folded to lower case). A target
// missed or misread here costs time, never a wrong answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelp::fetch {

struct PageLinks {
  std::string base;                // the first <base href>, "" when none
  std::vector<std::string> links;  // href and src values, in page order
};

PageLinks ScanLinks(std::string_view html);

}  // namespace kelp::fetch
