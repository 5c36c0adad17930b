// Two processes: a client asks the running `Zerith` to switch the charge limit the way the
// widget's toggle does, and hears the answer.
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/run/Running.hpp"
#include "model/ControlRequest.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/SettingsSuite.hpp"

namespace fs = std::filesystem;
using zerith_run::fixtureRun;
using zerith_run::Running;

namespace {

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string threshold(const fs::path& file) {
  std::string value;
  std::ifstream(file) >> value;
  return value;
}

TEST(ControlRequest, TheRunningApplicationSwitchesTheLimitAnswersAndReloadsTheToggle) {
  TempDir dir;
  auto env = fixtureRun(dir);
  // A runtime folder of its own, with a short path: socket paths are limited to 108 bytes.
  char runtimeName[] = "/tmp/zr-XXXXXX";
  ASSERT_TRUE(::mkdtemp(runtimeName));
  const fs::path runtime = runtimeName;
  struct Remove {
    fs::path path;
    ~Remove() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removeRuntime{runtime};
  env["XDG_RUNTIME_DIR"] = runtime.string();
  const fs::path signals = CrossSignal::rootFor(runtime, fs::temp_directory_path(), ::getuid());
  const fs::path store = dir.path / "store";
  const fs::path thresholdFile = dir.path / "sys/class/power_supply/BAT0/charge_control_end_threshold";
  ASSERT_EQ(threshold(thresholdFile), "80");

  Running zerith(env);
  ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;

  // The client: listens for the toggle's reload, writes the request and posts the signal.
  int reloads = 0;
  CrossSignal::Listener reload(CrossSignal::controlReload, [&] { ++reloads; }, signals);
  ASSERT_GE(reload.fd(), 0);
  SettingsSuite suite(store / "defaults.json");
  const double at = secondsNow();
  suite.set(ControlRequest::requestKey, Json{{"on", false}, {"at", at}});
  CrossSignal::post(CrossSignal::controlRequest, signals);

  // The answer names the request and carries no refusal.
  std::optional<Json> applied;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    applied = suite.value(ControlRequest::appliedKey);
    if (applied) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(applied) << zerith.stderrText;
  EXPECT_EQ(*applied, (Json{{"on", false}, {"at", at}})) << zerith.stderrText;
  EXPECT_EQ(threshold(thresholdFile), "100");

  pollfd fd{reload.fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&fd, 1, 20'000), 1) << zerith.stderrText;
  reload.dispatch();
  EXPECT_GE(reloads, 1);

  zerith.signal(SIGTERM);
  EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
  EXPECT_NE(zerith.stderrText.find("control asks for the limit off"), std::string::npos) << zerith.stderrText;
}

}  // namespace
