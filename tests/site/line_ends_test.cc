// Bare line feeds become CR LF; existing CR LF pairs and lone CRs stay.
#include "site/LineEnds.h"

#include <gtest/gtest.h>

#include <string>

namespace kelp {
namespace {

std::string Convert(const std::string& in) {
  std::vector<uint8_t> bytes(in.begin(), in.end());
  UseCrLfLineEnds(&bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(LineEnds, BareLineFeedsGetACarriageReturn) {
  EXPECT_EQ(Convert("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(Convert("\n"), "\r\n");
  EXPECT_EQ(Convert("a\r\nb"), "a\r\nb");
  EXPECT_EQ(Convert("a\rb\n\n"), "a\rb\r\n\r\n");
  EXPECT_EQ(Convert(""), "");
  EXPECT_EQ(Convert("no line ends"), "no line ends");
}

}  // namespace
}  // namespace kelp
