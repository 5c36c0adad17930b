// The real `Zerith` in its run mode, on a copy of a fixture battery and its own storage root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/run/Running.hpp"
#include "ledgers/FullChargeSession.hpp"

namespace fs = std::filesystem;
using zerith_run::fixtureRun;
using zerith_run::Running;

namespace {

TEST(RunMode, TicksSavesAtTheQuitSignalAndRunsOncePerStorageRoot) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";

  Running first(env);
  ASSERT_TRUE(first.waitFor("running on", 30)) << first.stderrText;
  // The construction's tick has read the battery and saved the high-charge ledger.
  EXPECT_TRUE(fs::exists(store / "highcharge.json"));

  Running second(env);
  EXPECT_EQ(second.wait(), 1);
  EXPECT_NE(second.stderrText.find("Zerith is already running on " + store.string() + "."), std::string::npos)
      << second.stderrText;

  fs::remove(store / "highcharge.json");
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(), 0) << first.stderrText;
  // Quit saves the ledger again.
  EXPECT_TRUE(fs::exists(store / "highcharge.json"));

  // Once the first has gone, the root is free again; SIGINT ends it the same way.
  Running third(env);
  ASSERT_TRUE(third.waitFor("running on", 30)) << third.stderrText;
  third.signal(SIGINT);
  EXPECT_EQ(third.wait(), 0) << third.stderrText;
}

TEST(RunMode, TheQuitSignalPutsTheLimitBackAfterAFullCharge) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";
  const fs::path threshold = dir.path / "sys/class/power_supply/BAT0/charge_control_end_threshold";
  // A full charge runs: the limit (80 %) is off and the session has hours to go.
  std::ofstream(threshold) << "100\n";
  fs::create_directories(store);
  std::ofstream(store / "chargeLimit.json") << R"({"stored": 80})";
  const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto session = FullChargeSession::start(Date(now - 600), 80, false, false, 8);
  ASSERT_TRUE(session);
  std::ofstream(store / "session.json") << Json(*session).dump();

  Running zerith(env);
  ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;
  EXPECT_TRUE(fs::exists(store / "session.json")) << zerith.stderrText;
  zerith.signal(SIGTERM);
  EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
  std::string value;
  std::ifstream(threshold) >> value;
  EXPECT_EQ(value, "80") << zerith.stderrText;
  EXPECT_FALSE(fs::exists(store / "session.json"));
  EXPECT_NE(zerith.stderrText.find("full charge ended: quit"), std::string::npos);
}

}  // namespace
