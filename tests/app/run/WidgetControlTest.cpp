// The widget's toggle from the command line against a running `Zerith`, and without one.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/run/Running.hpp"
#include "platform/AccessPage.hpp"
#include "texts/MeaningAlertSettings.hpp"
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

/// A runtime folder of its own under the system's temporary folder, removed after.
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

// A laptop whose threshold this user may read but not write, as on a machine without the
// access rule: the kernel's power-supply class makes the attribute root's, mode 0644, so a
// user's write ends in EACCES. The application reads the limit, refuses the switch, and the
// widget prints its refusal word for word. Root may write any file, so as root both
// processes run as "nobody" over a battery folder that stays root's; as another user the
// attribute is made read-only for that user.
TEST(WidgetControl, ControlSetPrintsTheApplicationsRefusalWhenTheThresholdIsReadOnly) {
  TempDir dir;
  RuntimeFolder runtime;
  ASSERT_FALSE(runtime.path.empty());
  auto env = fixtureRun(dir);
  env["XDG_RUNTIME_DIR"] = runtime.path.string();
  env["HOME"] = (dir.path / "home").string();
  const fs::path threshold = dir.path / "sys/class/power_supply/BAT0/charge_control_end_threshold";
  ASSERT_EQ(firstWord(threshold), "80");

  const bool root = ::geteuid() == 0;
  std::vector<std::string> asUser;
  if (root) {
    const char* setpriv = "/usr/bin/setpriv";
    if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
    const uid_t nobody = 65534;
    asUser = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    // Everything but the battery folder becomes nobody's; the battery stays root's and readable.
    fs::create_directories(dir.path / "home");
    for (const fs::path& own : {dir.path, runtime.path}) {
      ASSERT_EQ(::chown(own.c_str(), nobody, nobody), 0);
      for (const auto& entry : fs::recursive_directory_iterator(own)) {
        if (entry.path().string().rfind((dir.path / "sys").string(), 0) == 0) continue;
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
      }
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir.path / "sys")) {
      if (entry.is_symlink()) continue;
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    }
  } else {
    fs::permissions(threshold, fs::perms(0444));
  }
  ASSERT_EQ(::access(threshold.c_str(), R_OK), 0);
  const auto run = [&](std::string program, std::vector<std::string> args) {
    if (!root) return std::make_unique<Running>(env, program, args);
    std::vector<std::string> all = asUser;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<Running>(env, "/usr/bin/setpriv", all);
  };

  auto zerith = run(ZERITH_EXECUTABLE, {});
  ASSERT_TRUE(zerith->waitFor("running on", 30)) << zerith->stderrText;
  const auto start = std::chrono::steady_clock::now();
  auto widget = run(ZERITH_WIDGET_EXECUTABLE, {"--control-set", "off"});
  EXPECT_EQ(widget->wait(), 1);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The application answered: no 3 s wait for a reply that never comes.
  EXPECT_LT(took, 2.5) << widget->stderrText;
  EXPECT_EQ(widget->stderrText, Meaning::Intents::cantSwitch(AccessPage::where()) + "\n") << zerith->stderrText;
  EXPECT_EQ(firstWord(threshold), "80");
  zerith->signal(SIGTERM);
  EXPECT_EQ(zerith->wait(), 0) << zerith->stderrText;
}

}  // namespace
