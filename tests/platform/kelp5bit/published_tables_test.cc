// docs/kelp5bit.md publishes every code length table as a JSON array under a
// heading naming the kind and the code; device developers build their
// decoders from it, so it must equal the packer's tables.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kelp5bit/LzFormat.h"

namespace {

std::string ReadDoc() {
  std::ifstream in(std::string(KELP_DOCS_DIR) + "/kelp5bit.md");
  EXPECT_TRUE(in.good()) << "docs/kelp5bit.md is missing";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The numbers of the first ```json block after the heading line, or nothing
// when the heading or block is missing or the block is not a flat array of
// integers.
std::optional<std::vector<int>> PublishedTable(const std::string& doc,
                                               const std::string& heading) {
  const size_t at = doc.find("\n" + heading + "\n");
  if (at == std::string::npos) return std::nullopt;
  const std::string open = "```json\n";
  const size_t begin = doc.find(open, at);
  if (begin == std::string::npos) return std::nullopt;
  const size_t end = doc.find("```", begin + open.size());
  if (end == std::string::npos) return std::nullopt;
  std::string body = doc.substr(begin + open.size(), end - begin - open.size());
  const size_t first = body.find_first_not_of(" \n");
  const size_t last = body.find_last_not_of(" \n");
  if (first == std::string::npos || body[first] != '[' || body[last] != ']') {
    return std::nullopt;
  }
  std::vector<int> values;
  std::istringstream items(body.substr(first + 1, last - first - 1));
  std::string item;
  while (std::getline(items, item, ',')) {
    const size_t b = item.find_first_not_of(" \n");
    const size_t e = item.find_last_not_of(" \n");
    if (b == std::string::npos) return std::nullopt;
    const std::string digits = item.substr(b, e - b + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    values.push_back(std::stoi(digits));
  }
  return values;
}

// The block as it should stand in the document: 16 lengths a line.
template <size_t N>
std::string JsonBlock(const kelp5bit::PrefixCode<N>& code) {
  std::ostringstream out;
  out << "```json\n[\n";
  for (size_t s = 0; s < N; ++s) {
    out << (s % 16 == 0 ? "  " : " ") << int{code.length[s]}
        << (s + 1 == N ? "\n" : s % 16 == 15 ? ",\n" : ",");
  }
  out << "]\n```\n";
  return out.str();
}

template <size_t N>
std::vector<int> Lengths(const kelp5bit::PrefixCode<N>& code) {
  return std::vector<int>(std::begin(code.length), std::end(code.length));
}

template <size_t N>
void ExpectPublished(const std::string& doc, const std::string& heading,
                     const kelp5bit::PrefixCode<N>& code) {
  const auto published = PublishedTable(doc, heading);
  EXPECT_TRUE(published.has_value() && *published == Lengths(code))
      << "docs/kelp5bit.md: the table under \"" << heading
      << "\" is missing, malformed or differs from the packer's; it should "
         "read:\n"
      << JsonBlock(code);
}

TEST(PublishedTables, TheFormatDocumentHoldsEveryCodeTable) {
  const std::string doc = ReadDoc();
  ExpectPublished(doc, "### Pages: main code lengths",
                  kelp5bit::PageCodes().main);
  ExpectPublished(doc, "### Pages: distance code lengths",
                  kelp5bit::PageCodes().distance);
  ExpectPublished(doc, "### Bitmaps: main code lengths",
                  kelp5bit::BitmapCodes().main);
  ExpectPublished(doc, "### Bitmaps: distance code lengths",
                  kelp5bit::BitmapCodes().distance);
}

}  // namespace
