#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

TEST(StoreRoot, ResolvesOverrideThenXdgDataHomeThenHome) {
  struct Case {
    StoreRootInputs inputs;
    fs::path expected;
  };
  const Case cases[] = {
      {{"/tmp/fake-root", "/data", "/home/ada"}, "/tmp/fake-root"},
      {{std::nullopt, "/data", "/home/ada"}, "/data/Tidecap"},
      {{std::nullopt, std::nullopt, "/home/ada"}, "/home/ada/.local/share/Tidecap"},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {{std::nullopt, "relative/data", "/home/ada"}, "/home/ada/.local/share/Tidecap"},
      // A relative override is fixed against the current folder.
      {{"fake-root", std::nullopt, "/home/ada"}, fs::current_path() / "fake-root"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveStoreRoot(c.inputs), c.expected);
}

// The process's root is fixed at its first use, which another test of this program may already
// have made: the check runs in a fresh process of its own.
TEST(StoreRoot, ProcessRootIsResolvedOnceFromTheEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path chosen = fs::temp_directory_path() / ("zerith-root-" + std::to_string(::getpid()));
  EXPECT_EXIT(
      {
        ::setenv("ZERITH_STORE_ROOT", chosen.c_str(), 1);
        const fs::path first = storeRoot();
        ::setenv("ZERITH_STORE_ROOT", "/tmp/elsewhere", 1);
        const bool fixed = first == chosen && storeRoot() == first;
        const bool notCreated = !fs::exists(first);  // asking does not create the folder
        std::exit(fixed && notCreated ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
