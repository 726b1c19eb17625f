// The BASE tag kelp puts in front of a fetched page.
//
// The encoder sees a fetched page under its URL, but derives a page's base
// from its name as from a file name: folded to lower case and without a
// server, so that "/x.html" and links on case-sensitive servers would go
// astray. A BASE tag naming the folder of the page's final URL (after
// redirects) gives relative links the base a browser would use; a BASE the
// page has itself comes later and is resolved against it, as a browser
// resolves it against the page's URL.
#pragma once

#include <string>
#include <string_view>

namespace kelp::fetch {

// `<base href="FOLDER">` for the normalised URL `finalUrl`: the URL cut
// after the last '/' of its path, quotes percent-encoded.
std::string BaseTagFor(std::string_view finalUrl);

}  // namespace kelp::fetch
