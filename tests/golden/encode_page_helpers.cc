// EncodePage (corpus.h), apart from the page generator: it reads the
// encoder's data block directly, while the other helpers use only what a
// host uses, so that a driver built against another revision of the
// library can link them without this file.
#include "corpus.h"

#include "frame/KelpEncoder.h"

namespace kelp::corpus {

EncodedPage EncodePage(const std::string& url, const std::string& html,
                       unsigned char compression) {
  EncodedPage page;
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string name = url;
  char type[] = "text/html";
  char encoding[] = "";
  char* next = nullptr;
  page.result = e.KelpEncodeResource(name.data(), nullptr, type, encoding,
                                     compression, const_cast<char*>(html.data()),
                                     html.size(), &next);
  if (page.result >= 0) {
    page.bytes.assign(e.encodedData(), e.encodedData() + e.encodedLength());
  }
  return page;
}

}  // namespace kelp::corpus
