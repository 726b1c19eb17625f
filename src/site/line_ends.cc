// Bare line feeds to CR LF.
#include "site/LineEnds.h"

namespace kelp {

void UseCrLfLineEnds(std::vector<uint8_t>* text) {
  // The first pass counts bare LFs so that the copy can be reserved at its exact size, and text is
  // left untouched when there are none. For example, "a\nb\r\n" has one bare LF and becomes
  // "a\r\nb\r\n".
  size_t bare = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r')) ++bare;
  }
  if (bare == 0) return;
  std::vector<uint8_t> out;
  out.reserve(text->size() + bare);
  for (size_t i = 0; i < text->size(); ++i) {
    const uint8_t c = (*text)[i];
    if (c == '\n' && (i == 0 || (*text)[i - 1] != '\r')) out.push_back('\r');
    out.push_back(c);
  }
  *text = std::move(out);
}

}  // namespace kelp
