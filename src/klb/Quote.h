// Text from a page or a KLB file made safe to print on a terminal: quoted,
// with '"' and '\' escaped, control bytes (C0, DEL, C1) as \xNN and the
// other bytes above 0x7F, which the device reads as Latin-1, as UTF-8. No
// byte of the input reaches the terminal as a control character.
#pragma once

#include <string>
#include <string_view>

namespace kelp::klb {

std::string QuoteText(std::string_view text);

// `text` as it is when every byte is printable ASCII other than '"' and
// '\', else QuoteText(text): names and URLs stay readable, and anything
// that could act on a terminal is quoted.
std::string SafeText(std::string_view text);

// A whole message for a terminal, which may hold names from pages or files:
// valid UTF-8 and printable ASCII are kept, control characters (C0, DEL and
// the C1 controls, raw or UTF-8 encoded) and bytes that are not UTF-8 are
// written as \xNN.
std::string EscapeControls(std::string_view text);

}  // namespace kelp::klb
