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

TEST(StoreRoot, ProcessRootIsResolvedOnceFromTheEnvironment) {
  const fs::path chosen = fs::temp_directory_path() / ("zerith-root-" + std::to_string(::getpid()));
  ::setenv("ZERITH_STORE_ROOT", chosen.c_str(), 1);
  const fs::path first = storeRoot();
  EXPECT_EQ(first, chosen);
  ::setenv("ZERITH_STORE_ROOT", "/tmp/elsewhere", 1);
  EXPECT_EQ(storeRoot(), first);
  EXPECT_FALSE(fs::exists(first));  // asking does not create the folder
}
