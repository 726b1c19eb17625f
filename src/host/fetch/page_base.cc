// The folder of a page's URL as a BASE tag.
#include "host/fetch/PageBase.h"

#include "host/fetch/UrlScope.h"

namespace kelp::fetch {

std::string BaseTagFor(std::string_view finalUrl) {
  const std::string folder = FolderOf(finalUrl);
  std::string tag = "<base href=\"";
  for (char c : folder) {
    if (c == '"') {
      tag += "%22";
    } else {
      tag += c;
    }
  }
  return tag + "\">";
}

}  // namespace kelp::fetch
