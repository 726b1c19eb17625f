// Link targets as browsers read them, written so that the encoder reads
// them the same way. Two habits of real pages are mended before a page is
// encoded:
//   - a target written from the web server's root ("/license.html") in a
//     site kept in a folder: when the site's root folder holds it, the
//     target is written under the name the encoder knows the root by
//     ("/site/license.html"); one it does not hold stays as written (it
//     may name a file elsewhere on the machine, which is not followed);
//   - spaces or tabs in front of a target (href=" https://…"): browsers
//     drop them; the encoder would take the target for a relative one.
// Only the values of attributes that hold a target are touched (HREF, SRC,
// ACTION, BACKGROUND, LOWSRC); line breaks are left where they are, so
// that line numbers stay those of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kelp {

// Mends the link targets of `html`. `root` is the name the encoder knows
// the site's root folder by (no trailing '/'), or empty when targets from
// the server's root are right as written (a page fetched from its server,
// a page encoded under its URL): only spaces are then taken away.
// `holds(path)` tells whether the root folder holds a path inside it
// ("sub/page.html", without query or fragment). Returns the number of
// targets changed.
size_t MendLinkTargets(std::string_view root,
                       const std::function<bool(std::string_view)>& holds,
                       std::vector<uint8_t>* html);

}  // namespace kelp
