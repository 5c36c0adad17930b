/*
 * Takes the lock on temporary storage roots and checks who holds it, what a refused taker reports,
 * and that leaving scope frees the root again.
 */
#include "platform/InstanceLock.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(InstanceLock, OneHolderPerRootUntilItIsGone) {
  char pattern[] = "/tmp/zerith-lock-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = fs::path(pattern) / "store";  // made by the first taker
  {
    InstanceLock first = InstanceLock::take(root);
    ASSERT_TRUE(first.held());
    EXPECT_TRUE(fs::exists(root / InstanceLock::fileName));
    // Both takers are in this process, so the lock has to keep out a second taker here as well as
    // in another process.
    InstanceLock second = InstanceLock::take(root);
    EXPECT_FALSE(second.held());
    ASSERT_TRUE(second.failure());
    EXPECT_TRUE(second.failure()->heldElsewhere);
    // Another root is another poller.
    EXPECT_TRUE(InstanceLock::take(fs::path(pattern) / "other").held());
  }
  EXPECT_TRUE(InstanceLock::take(root).held());
  fs::remove_all(pattern);
}

TEST(InstanceLock, AnUnusableRootIsAFailureOfItsOwn) {
  // No folder can be made under /proc, even by root, so this take fails without any other holder.
  const InstanceLock lock = InstanceLock::take("/proc/zerith-no-such-root");
  EXPECT_FALSE(lock.held());
  ASSERT_TRUE(lock.failure());
  EXPECT_FALSE(lock.failure()->heldElsewhere);
  EXPECT_NE(lock.failure()->reason.find("zerith.lock"), std::string::npos);
}
