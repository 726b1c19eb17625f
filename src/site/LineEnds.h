// Line ends of text handed to the encoder library. The library keeps a
// line break in preformatted text (PRE, TEXTAREA, plain-text pages) only
// where the source has a carriage return before its line feed; a bare line
// feed becomes a space there. Files written with bare line feeds would lose
// every line of their preformatted text, so kelp supplies text with CR LF
// line ends. Line numbers in error messages count line feeds and are
// unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelp {

// Turns every line feed not preceded by a carriage return into CR LF.
void UseCrLfLineEnds(std::vector<uint8_t>* text);

}  // namespace kelp
