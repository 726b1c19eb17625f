// Text from a page or a KLB file made safe to print on a terminal: quoted,
// with '"' and '\' escaped, control bytes (C0, DEL, C1) as \xNN and the
// other bytes above 0x7F, which the device reads as Latin-1, as UTF-8. No
// byte of the input reaches the terminal as a control character.
#pragma once

#include <string>
#include <string_view>

namespace klb {

std::string QuoteText(std::string_view text);

}  // namespace klb
