// The full panel in the shell's panel window: what it is filled with and where its actions go.
#include <gtest/gtest.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <QTest>

#include "app/platform/TempDir.hpp"
#include "panel/PanelKit.hpp"
#include "panel/PanelMotion.hpp"
#include "panel/PanelWindows.hpp"
#include "platform/EnergyMonitor.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/RusageEnergySource.hpp"
#include "shell/Activation.hpp"
#include "shell/PanelHost.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/StatusItem.hpp"
#include "support/QtApp.hpp"

namespace {

// Stands in for the system's sleep lock with a pipe: the write end is handed out as the lock's
// descriptor, and the read end stays here, so the caller holds a real descriptor that it can
// close.
struct PipeInhibitor : SleepInhibitor {
  std::vector<int> readEnds;
  Lock inhibit(const std::string&, const std::string&, const std::string&, const std::string&) override {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe"};
    readEnds.push_back(fds[0]);
    return {fds[1], {}};
  }
  ~PipeInhibitor() override {
    // Only the read ends are closed here; the write ends were given away with the locks.
    for (int fd : readEnds) ::close(fd);
  }
};

// A fixed profile that accepts each change without an error and never reports one.
struct NoProfiles : PowerProfiles {
  State active() override { return {"balanced", {}}; }
  std::string setActive(const std::string&) override { return {}; }
  void watch(std::function<void()>) override {}
};

// A launched shell around a real PanelHost, with counters in place of the windows its actions
// would open. Member order matters: the switches are built from the inhibitor, the profiles and
// the poller's fakes, and the shell comes last so that it is destroyed before the stores and fakes
// it was given.
struct HostRig {
  PollerRig poller;
  TempDir dir;
  SettingsSuite shared{dir.path / "defaults.json"};
  SettingsSuite standard{dir.path / "standard.json"};
  PipeInhibitor inhibitor;
  NoProfiles profiles;
  PowerSwitches switches{inhibitor, profiles, poller.executor, poller.scheduler};
  std::vector<std::string> dashboards;
  int captures = 0;
  int quits = 0;
  int settingsOpened = 0;
  PanelHost* host = nullptr;
  std::unique_ptr<Shell> shell;

  HostRig() {
    std::filesystem::create_directories(dir.path / "proc");
    // Set before the launch, so that it counts as a later start; no onboarding callback is
    // supplied below.
    shared.set("onboarding.done", true);
    shell = std::make_unique<Shell>(Shell::Parts{
        .makePoller = [this] { return poller.make(); },
        .shared = shared,
        .standard = standard,
        .makePanelContent =
            [this]() -> PanelContent* {
              Panel::Services services;
              services.suite = &shared;
              services.findBatterySettings = false;
              services.openSettings = [this] { ++settingsOpened; };
              services.quit = [this] { ++quits; };
              services.osVersion = [] { return std::string("Debian GNU/Linux 12 (bookworm)"); };
              services.reduceMotion = true;
              // The energy card samples an empty process table, and stops at once when hidden.
              services.monitors = [proc = dir.path / "proc"](PanelEnergyCard::Publish publish) {
                EnergyMonitor::Hooks hooks;
                // Ignores the requested duration and pauses 2 ms, so samples follow quickly. The
                // result says whether to go on: false once a stop is requested.
                hooks.sleep = [](double, std::stop_token stop) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  return !stop.stop_requested();
                };
                hooks.listing = []() -> std::optional<std::string> { return std::string(); };
                hooks.publish = std::move(publish);
                // Static, so the clock outlives any monitor that still refers to it.
                static const SystemClock clock;
                return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(proc, proc), clock,
                                                       std::move(hooks));
              };
              // Needs both the shell pointer and its model, so it can run only once make_unique
              // has returned and the launch has made the poller. The host is also kept as a plain
              // pointer for the tests.
              return host = new PanelHost({.poller = shell->delegate().model(),
                                           .switches = &switches,
                                           .now = [this] { return poller.clock.now(); },
                                           .showCapture = [this] { ++captures; }},
                                          std::move(services));
            },
        .openDashboard = [this](DashboardTab tab,
                                const std::optional<std::string>&) { dashboards.emplace_back(rawValue(tab)); },
        .createNotch = nullptr,
        .showOnboarding = nullptr,
        .requestCalendarAccess = nullptr,
    });
    shell->launch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  }
  // Leaving the panel can leave an activation pending, and that state is not part of the shell.
  // Applying it here keeps it from reaching the next test.
  ~HostRig() { Activation::apply(*shell->panel().window()); }

  Poller& model() { return shell->delegate().model(); }
  // Reads the model and both stores anew at each call, so a test that changes either must call it
  // again to see the effect.
  PanelHostFields fields() {
    return PanelHostFields::of(model().state(), shared, standard, std::nullopt);
  }
};

}  // namespace

TEST(PanelHost, OpensWithTheReadingAndItsRoutesCloseThePanelFirst) {
  HostRig rig;
  ASSERT_NE(rig.host, nullptr);
  rig.shell->togglePanel();
  PanelWindow& window = rig.shell->panel();
  ASSERT_TRUE(window.isVisible());
  Panel& panel = rig.host->panel();
  ASSERT_TRUE(panel.inputs().snapshot);
  EXPECT_EQ(panel.percentView()->text(), "80%");
  EXPECT_GT(window.height(), 200);
  QTest::qWait(1500);  // the glyph's fill springs to the reading
  saveScreen(window, "shell-panel-host");

  // The footer's Open button goes through the shell: panel closed, application activated, Now tab.
  ASSERT_TRUE(panel.openButton()->isVisible());
  QTest::mouseClick(panel.openButton(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(Activation::pending());
  EXPECT_EQ(rig.dashboards, (std::vector<std::string>{"now"}));

  // The panel's own elements close the shell's window too (one level property for both).
  rig.shell->togglePanel();
  QTest::qWait(300);  // past the guard against a click that closed it reopening it
  rig.shell->togglePanel();
  ASSERT_TRUE(window.isVisible());
  // Adds ten where the openSettings service adds one, so a total of exactly ten shows that this
  // callback ran once and the service did not.
  closePanelThen([&] { rig.settingsOpened += 10; });
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(rig.settingsOpened, 10);
}

TEST(PanelHost, FullChargeStartsOnlyWithAnEndAndTheLimitToComeBackTo) {
  HostRig rig;
  PanelInputs in = rig.host->inputsOf(rig.fields());
  ASSERT_TRUE(in.startFullCharge);
  // With neither end set and no hours, the request is dropped and no session begins.
  in.startFullCharge(FullChargeRequest{});  // no end chosen
  EXPECT_FALSE(rig.model().state().session);

  // Full charge or three hours, whichever ends it, but not unplugging. The deadline is the fake
  // clock's time plus 3 * 3600 = 10800 seconds.
  in.startFullCharge(FullChargeRequest{.untilUnplug = false, .whenFull = true, .hours = 3});
  ASSERT_TRUE(rig.model().state().session);
  EXPECT_TRUE(rig.model().state().session->restoreWhenFull);
  EXPECT_FALSE(rig.model().state().session->restoreOnUnplug);
  EXPECT_EQ(rig.model().state().session->deadline, rig.poller.clock.now() + 3 * 3600);

  // The inputs are built again because the earlier ones were made before the session existed.
  ASSERT_TRUE(rig.host->inputsOf(rig.fields()).stopFullCharge);
  rig.host->inputsOf(rig.fields()).stopFullCharge();
  EXPECT_FALSE(rig.model().state().session);
}

TEST(PanelHost, CaptureIsOfferedOnlyWhileTheStandardSwitchIsOn) {
  HostRig rig;
  EXPECT_FALSE(rig.host->inputsOf(rig.fields()).openCapture);
  // Unset and false both leave the action empty, and an empty action is how the panel is told not
  // to offer capture.
  rig.standard.set("debugCapture", false);
  EXPECT_FALSE(rig.host->inputsOf(rig.fields()).openCapture);
  rig.shared.set("debugCapture", true);  // the shared store does not count
  EXPECT_FALSE(rig.host->inputsOf(rig.fields()).openCapture);

  rig.standard.set("debugCapture", true);
  rig.shell->togglePanel();
  ASSERT_TRUE(rig.shell->panel().isVisible());
  const PanelInputs in = rig.host->inputsOf(rig.fields());
  ASSERT_TRUE(in.openCapture);
  // One call does three things: it closes the panel, marks the activation as pending and runs the
  // capture callback.
  in.openCapture();
  EXPECT_EQ(rig.captures, 1);
  EXPECT_FALSE(rig.shell->panel().isVisible());
  EXPECT_TRUE(Activation::pending());
}

TEST(PanelHost, SwitchRowsDriveThePowerSwitchesAndTheGearReachesItsServices) {
  HostRig rig;
  PanelInputs in = rig.host->inputsOf(rig.fields());
  ASSERT_TRUE(in.keepAwake && in.lowPower);
  // The row is present but holds no state while nothing keeps the computer awake.
  EXPECT_FALSE(in.keepAwake->state);
  in.keepAwake->start(45);
  EXPECT_TRUE(rig.switches.holdsLock());
  in = rig.host->inputsOf(rig.fields());
  ASSERT_TRUE(in.keepAwake->state);
  // The start is given in minutes and the end kept in seconds: 45 minutes end 45 * 60 = 2700
  // seconds after the fake clock's time.
  EXPECT_EQ(in.keepAwake->state->until, rig.poller.clock.now() + 45 * 60);
  in.keepAwake->stop();
  EXPECT_FALSE(rig.switches.holdsLock());

  // Quit from the panel's footer runs the host's quit, not the toolkit's.
  rig.shell->togglePanel();
  // A real click on the footer's button, so the path from the widget to the service is covered as
  // well as the service itself.
  QTest::mouseClick(rig.host->panel().quitButton(), Qt::LeftButton);
  EXPECT_EQ(rig.quits, 1);
}
