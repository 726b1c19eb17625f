/*
 * Checks the encoder's base server and base path strings. Both start as empty non-null strings
 * with length 0. A setter copies its argument and returns 0, and the Copy methods write that text
 * with its terminator. A null argument or a failed allocation returns an error and leaves the
 * earlier value in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"

namespace {

TEST(BaseUrlTest, StartsEmpty) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_NE(e.basePath(), nullptr);
  ASSERT_NE(e.baseServer(), nullptr);
  EXPECT_EQ(e.GetBasePathLen(), 0);
  EXPECT_EQ(e.GetBaseServerLen(), 0);
}

TEST(BaseUrlTest, SetLengthAndCopy) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string server = "http://server";
  std::string path = "/d/";
  EXPECT_EQ(e.SetBaseServer(server.data()), 0);
  EXPECT_EQ(e.SetBasePath(path.data()), 0);
  server[0] = 'X';  // the encoder keeps its own copy
  EXPECT_EQ(e.GetBaseServerLen(), 13);
  EXPECT_EQ(e.GetBasePathLen(), 3);

  // Each buffer is one byte longer than the reported length, to hold the terminator. It is
  // pre-filled with '?' so the comparison shows exactly length + 1 bytes were written, ending in a
  // NUL.
  std::string serverOut(e.GetBaseServerLen() + 1, '?');
  std::string pathOut(e.GetBasePathLen() + 1, '?');
  e.CopyBaseServer(serverOut.data());
  e.CopyBasePath(pathOut.data());
  EXPECT_EQ(serverOut, std::string("http://server") + '\0');
  EXPECT_EQ(pathOut, std::string("/d/") + '\0');
  e.CopyBasePath(nullptr);  // does nothing
}

TEST(BaseUrlTest, FailuresKeepThePreviousValue) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  std::string path = "/d/";
  ASSERT_EQ(e.SetBasePath(path.data()), 0);
  EXPECT_EQ(e.SetBasePath(nullptr), kelpErrInternalEncoder);
  EXPECT_STREQ(e.basePath(), "/d/");
  EXPECT_EQ(e.SetBaseServer(nullptr), kelpErrInternalEncoder);
  // The server was never set here, so it is still the empty string it started as.
  EXPECT_STREQ(e.baseServer(), "");

  std::string other = "/other/";
  KelpSetAllocFailAt(1);
  EXPECT_EQ(e.SetBasePath(other.data()), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_STREQ(e.basePath(), "/d/");
  KelpSetAllocFailAt(1);
  EXPECT_EQ(e.SetBaseServer(other.data()), kelpErrMemory);
  KelpSetAllocFailAt(0);
  EXPECT_STREQ(e.baseServer(), "");
}

}  // namespace
