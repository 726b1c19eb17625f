// Sizing of the output buffer a resource's encoding starts with.
#pragma once

#include <cstdint>

// The capacity an encoding of `sourceLength` source bytes starts with: each
// source byte may become two bytes of output (a character and the break or
// record around it), and a page's frame adds a few. 0 when that is beyond
// the 32-bit lengths of the buffer and the data block.
uint32_t KelpStartingCapacity(uint64_t sourceLength);
