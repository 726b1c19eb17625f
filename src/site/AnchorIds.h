// Anchors written the modern way, `<a id="x">`: the device jumps to
// fragments through named anchors only, and the encoder refuses an A with
// neither HREF nor NAME. kelp gives such an anchor the NAME of its ID
// before the page is encoded, so that links to "#x" still find it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelp {

// Adds name="ID" to every A start tag of `html` that has an ID and neither
// HREF nor NAME. Returns the number of anchors named.
size_t NameIdAnchors(std::vector<uint8_t>* html);

}  // namespace kelp
