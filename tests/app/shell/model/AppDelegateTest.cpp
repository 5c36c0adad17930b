// The delegate: one poller made on first use, the launch, the links and reopen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "model/MenuBarPlacement.hpp"
#include "shell/model/AppDelegate.hpp"

namespace {

/// A delegate whose hooks write what they are asked into `calls`, in order.
struct DelegateRig {
  PollerRig poller;
  TempDir dir;
  // Declared after `dir` because its initializer reads `dir.path`, and members are built in the
  // order they are declared.
  SettingsSuite suite{dir.path / "defaults.json"};
  std::vector<std::string> calls;
  // Counted apart from `calls`, which some tests clear after the launch.
  int pollersMade = 0;

  AppDelegate::Hooks hooks() {
    return {
        .makePoller =
            [this] {
              ++pollersMade;
              calls.push_back("poller");
              return poller.make();
            },
        .createUpdater = [this] { calls.push_back("updater"); },
        .createNotch = [this](Poller&) { calls.push_back("notch"); },
        .showOnboarding = [this](Poller&) { calls.push_back("onboarding"); },
        .openDashboard =
            [this](DashboardTab tab, const std::optional<std::string>& alert) {
              // The alert is added only when there is one: the alerts tab with alert a1 gives
              // "dashboard alerts a1", the now tab without one gives "dashboard now".
              calls.push_back("dashboard " + std::string(rawValue(tab)) + (alert ? " " + *alert : ""));
            },
        .activate = [this] { calls.push_back("activate"); },
        .requestCalendarAccess = [this](Poller&) { calls.push_back("calendar"); },
    };
  }
};

class AppDelegateTest : public testing::Test {
 protected:
  // The opener outlives a single test, and one test installs a lambda that refers to its local
  // rig. Clearing it here keeps a later test from calling into destroyed locals.
  void TearDown() override { settingsOpener() = nullptr; }
};

}  // namespace

TEST_F(AppDelegateTest, LaunchInOrderWithOnboardingUnlessDone) {
  struct Case {
    std::optional<Json> done;
    std::vector<std::string> calls;
  };
  // Only a stored `true` skips the onboarding. An absent key, `false` and a value of another type
  // all show it, as the last step after the notch.
  for (const auto& c : {Case{std::nullopt, {"poller", "updater", "notch", "onboarding"}},
                        Case{false, {"poller", "updater", "notch", "onboarding"}},
                        Case{true, {"poller", "updater", "notch"}},
                        // Not a flag: not done.
                        Case{"yes", {"poller", "updater", "notch", "onboarding"}}}) {
    DelegateRig rig;
    if (c.done) rig.suite.set(AppDelegate::onboardingDoneKey, *c.done);
    AppDelegate delegate(rig.hooks(), rig.suite);
    // The constructor alone makes the delegate reachable through `shared()`, before any launch.
    EXPECT_EQ(AppDelegate::shared(), &delegate);
    delegate.launch();
    EXPECT_EQ(rig.calls, c.calls) << (c.done ? c.done->dump() : "absent");
  }
  // Each case's delegate was destroyed at the end of its round, and with it the shared pointer
  // went back to null.
  EXPECT_EQ(AppDelegate::shared(), nullptr);
}

TEST_F(AppDelegateTest, OnePollerWhoeverAsksFirst) {
  DelegateRig rig;
  AppDelegate delegate(rig.hooks(), rig.suite);
  // Constructing the delegate makes no poller; the first call of `model()` does.
  EXPECT_FALSE(delegate.hasModel());
  Poller& first = delegate.model();
  delegate.launch();
  // The calendar hook takes the poller too, so this is a third place that could wrongly make a
  // second one.
  delegate.openURLs({"zerith://calendar/allow"});
  EXPECT_EQ(&delegate.model(), &first);
  EXPECT_EQ(rig.pollersMade, 1);
}

TEST_F(AppDelegateTest, LinksOpenTheirRoutesInOrderAndOthersChangeNothing) {
  struct Case {
    std::vector<std::string> urls;
    std::vector<std::string> calls;
    std::optional<std::string> storedTab;
  };
  // A link that is refused must leave no trace: no activation, no dashboard and no stored tab. In
  // the last case two settings links run in turn, so the later section, "about", is the one that
  // stays stored.
  for (const auto& c : {
           Case{{"zerith://tab/energy"}, {"dashboard energy"}, std::nullopt},
           Case{{"zerith://settings/about"}, {"activate", "opener"}, "about"},
           Case{{"zerith://calendar/allow"}, {"activate", "calendar"}, std::nullopt},
           Case{{"zerith://calendar/deny", "zerith://tab/sparkles", "https://tab/energy", "zerith://nowhere/x",
                 "not a link"},
                {},
                std::nullopt},
           Case{{"zerith://settings/alerts", "zerith://tab/now", "zerith://settings/about"},
                {"activate", "opener", "dashboard now", "activate", "opener"},
                "about"},
       }) {
    DelegateRig rig;
    AppDelegate delegate(rig.hooks(), rig.suite);
    delegate.launch();
    // Drops what the launch recorded, so that the comparison below sees the links' calls alone.
    rig.calls.clear();
    // Refers to this round's rig, so every round installs its own opener before it opens links.
    settingsOpener() = [&] {
      // The section is stored before the opener runs.
      rig.calls.push_back("opener");
      EXPECT_TRUE(rig.suite.string("settings.tab").has_value());
    };
    delegate.openURLs(c.urls);
    EXPECT_EQ(rig.calls, c.calls) << c.urls.front();
    EXPECT_EQ(rig.suite.string("settings.tab"), c.storedTab) << c.urls.front();
  }
}

TEST_F(AppDelegateTest, SettingsLinkBeforeAnyOpenerStillStoresTheSection) {
  DelegateRig rig;
  AppDelegate delegate(rig.hooks(), rig.suite);
  delegate.openURLs({"zerith://settings/about"});
  // There was no launch, and "poller" is missing from the calls: a settings link is served without
  // making a poller.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"activate"}));
  EXPECT_EQ(rig.suite.string("settings.tab"), "about");
}

TEST_F(AppDelegateTest, ReopenOpensTheNowTabAndThePollersRoutesComeHere) {
  DelegateRig rig;
  AppDelegate delegate(rig.hooks(), rig.suite);
  delegate.launch();
  rig.calls.clear();
  // The answer is false even though the dashboard was opened, and the now tab comes without an
  // alert.
  EXPECT_FALSE(delegate.reopen());
  // A notification's answer opens a route with its alert to highlight.
  delegate.model().openRoute(Route::tab(DashboardTab::alerts), std::string("a1"));
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"dashboard now", "dashboard alerts a1"}));
}

TEST(FirstPosition, KeepsAPositiveNumberAndReplacesEverythingElse) {
  struct Case {
    std::optional<Json> stored;
    double expected;
  };
  // The bound is zero itself, not some smallest useful position: 0.5 stays, while 0.0 and -3.0
  // become 1.0. The text "250" is replaced as well, because only a JSON number counts.
  for (const auto& c : {Case{250.0, 250.0}, Case{0.5, 0.5}, Case{0.0, 1.0}, Case{-3.0, 1.0},
                        Case{"250", 1.0}, Case{std::nullopt, 1.0}}) {
    TempDir dir;
    SettingsSuite standard(dir.path / "standard.json");
    if (c.stored) standard.set(MenuBarPlacement::key, *c.stored);
    applyFirstPosition(standard);
    // The second run must change nothing: a kept 250.0 is still positive, and so is the 1.0
    // written by the first run.
    applyFirstPosition(standard);  // every start
    const auto value = standard.value(MenuBarPlacement::key);
    ASSERT_TRUE(value && value->is_number()) << (c.stored ? c.stored->dump() : "absent");
    EXPECT_EQ(value->get<double>(), c.expected) << (c.stored ? c.stored->dump() : "absent");
  }
}
