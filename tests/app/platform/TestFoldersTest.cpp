// Every test runs with folders of its own (tests/support/private-home.sh), so what it does depends
// neither on who runs it nor on where the clone is, and no one's home folder is touched.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/InstanceChannel.hpp"

namespace fs = std::filesystem;

TEST(TestFolders, EveryTestHasItsOwnHomeXdgAndRuntimeFolders) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const fs::path accountHome = fs::weakly_canonical(account->pw_dir);
  std::set<fs::path> seen;
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    SCOPED_TRACE(name);
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr);
    const fs::path folder = fs::weakly_canonical(value);
    EXPECT_TRUE(fs::path(value).is_absolute());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(seen.insert(folder).second) << folder << " serves two names";
    // Neither the account's home folder nor a folder in it.
    if (accountHome != accountHome.root_path()) {
      const bool inside = std::mismatch(accountHome.begin(), accountHome.end(), folder.begin(), folder.end()).first ==
                          accountHome.end();
      EXPECT_FALSE(inside) << folder << " is in the home folder " << accountHome;
    }
  }
  // Only this user may enter the runtime folder, and the application's socket in it fits the
  // address of a Unix socket wherever the clone is.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  struct stat info {};
  ASSERT_EQ(::lstat(runtime, &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());
  const fs::path socket = InstanceChannel::currentSocket();
  EXPECT_EQ(socket.native().rfind(runtime, 0), 0u) << socket;
  EXPECT_LT(socket.native().size(), sizeof(sockaddr_un{}.sun_path)) << socket;
}
