// The name lookup tests run in a private network of their own (see
// private_resolver.h), entered before any thread starts.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/ports/PrivateResolver.h"

int main(int argc, char** argv) {
  std::string why;
  if (!test_peer::EnterPrivateNetwork(&why))
    std::fprintf(stderr, "no private network for the name lookup tests: %s\n", why.c_str());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
