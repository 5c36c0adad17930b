// The widget's toggle from the command line against a running `Zerith`, and without one.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run/Running.hpp"
#include "texts/MeaningIntents.hpp"

namespace fs = std::filesystem;
using zerith_run::fixtureRun;
using zerith_run::Running;

namespace {

std::string firstWord(const fs::path& file) {
  std::string value;
  std::ifstream(file) >> value;
  return value;
}

/// A runtime folder with a short path (socket paths are limited to 108 bytes), removed after.
struct RuntimeFolder {
  fs::path path;
  RuntimeFolder() {
    char name[] = "/tmp/zw-XXXXXX";
    if (::mkdtemp(name)) path = name;
  }
  ~RuntimeFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(WidgetControl, ControlSetSwitchesThroughTheRunningApplicationOrSaysItIsNotRunning) {
  TempDir dir;
  RuntimeFolder runtime;
  ASSERT_FALSE(runtime.path.empty());
  auto env = fixtureRun(dir);
  env["XDG_RUNTIME_DIR"] = runtime.path.string();
  const fs::path threshold = dir.path / "sys/class/power_supply/BAT0/charge_control_end_threshold";
  ASSERT_EQ(firstWord(threshold), "80");

  {
    Running zerith(env);
    ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;
    Running widget(env, ZERITH_WIDGET_EXECUTABLE, {"--control-set", "off"});
    EXPECT_EQ(widget.wait(), 0) << widget.stderrText << zerith.stderrText;
    EXPECT_EQ(firstWord(threshold), "100");
    // The limit is off already: the answer comes without a switch.
    Running again(env, ZERITH_WIDGET_EXECUTABLE, {"--control-set", "off"});
    EXPECT_EQ(again.wait(), 0) << again.stderrText;
    zerith.signal(SIGTERM);
    EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
  }

  // Nobody answers: the not-running sentence after the 30 checks, about 3 s.
  const auto start = std::chrono::steady_clock::now();
  Running alone(env, ZERITH_WIDGET_EXECUTABLE, {"--control-set", "on"});
  EXPECT_EQ(alone.wait(), 1);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 2.9);
  EXPECT_NE(alone.stderrText.find(Meaning::Intents::notRunning()), std::string::npos) << alone.stderrText;
  EXPECT_EQ(firstWord(threshold), "100");
}

}  // namespace
