// Routes into the application and the panel's charger caption.
#include <gtest/gtest.h>

#include "PollerFakes.hpp"

namespace {

// Title and body are the same each time, so only kind and time tell two alerts apart. An alert
// built again from the same two values has an equal id(), which the last test relies on.
BatteryAlert alertOf(BatteryAlert::Kind kind, double at) {
  BatteryAlert alert;
  alert.kind = kind;
  alert.at = Date(at);
  alert.title = "t";
  alert.body = "b";
  return alert;
}

// Collects what the poller asks of the application. The pairs in shown stay in call order and hold
// the highlight left after the poller's selection, not the one passed in.
struct Opened {
  std::vector<std::pair<DashboardTab, std::optional<std::string>>> shown;
  int activations = 0;
  int settingsOpened = 0;
};

// The callbacks hold opened by reference, so it has to live as long as the poller may call them.
// Without withOpener, settingsOpener is left as rig.make() gave it, which is the case of settings
// that cannot be opened yet.
void hook(Poller& poller, Opened& opened, bool withOpener) {
  poller.showDashboard = [&](DashboardTab tab, const std::optional<std::string>& id) { opened.shown.emplace_back(tab, id); };
  poller.activate = [&] { ++opened.activations; };
  if (withOpener) poller.settingsOpener = [&] { ++opened.settingsOpened; };
}

}  // namespace

TEST(PollerRoutes, SettingsRouteStoresTheSectionActivatesAndOpensWhenItCan) {
  for (bool withOpener : {true, false}) {
    SCOPED_TRACE(withOpener);
    PollerRig rig;
    auto poller = rig.make();
    Opened opened;
    hook(*poller, opened, withOpener);
    // A settings route has no use for a highlight: the string passed here reaches no callback, and
    // no dashboard is shown.
    poller->openRoute(Route::settings(SettingsTab::fullCharge), "ignored");
    EXPECT_EQ(rig.settings.value("settings.tab"), Json("fullCharge"));
    EXPECT_EQ(opened.activations, 1);
    EXPECT_EQ(opened.settingsOpened, withOpener ? 1 : 0);
    EXPECT_TRUE(opened.shown.empty());
  }
}

TEST(PollerRoutes, CalendarRouteActivatesAndAsksOnTheLoopAfterwards) {
  PollerRig rig;
  auto poller = rig.make();
  Opened opened;
  hook(*poller, opened, true);
  poller->openRoute(Route::allowCalendar(), std::nullopt);
  EXPECT_EQ(opened.activations, 1);
  EXPECT_TRUE(opened.shown.empty());
  EXPECT_EQ(opened.settingsOpened, 0);
  // No time passes, but work due on the loop gets its turn while the rig, the poller and opened
  // still exist.
  rig.scheduler.advance(0);
}

TEST(PollerRoutes, HighlightSurvivesOnlyOnTheAlertsTab) {
  PollerRig rig;
  auto poller = rig.make();
  Opened opened;
  hook(*poller, opened, true);
  poller->openRoute(Route::tab(DashboardTab::health), "hot-1.0");
  // No hot alert has been recorded here, yet the id comes through: an explicit highlight is passed
  // on without being looked up in the history.
  poller->openRoute(Route::tab(DashboardTab::alerts), "hot-1.0");
  poller->openDashboard(DashboardTab::alerts, std::nullopt);
  ASSERT_EQ(opened.shown.size(), 3u);
  EXPECT_EQ(opened.shown[0], std::pair(DashboardTab::health, std::optional<std::string>()));
  EXPECT_EQ(opened.shown[1], std::pair(DashboardTab::alerts, std::optional<std::string>("hot-1.0")));
  // A holding limit points at no alert.
  EXPECT_EQ(opened.shown[2], std::pair(DashboardTab::alerts, std::optional<std::string>()));
}

TEST(PollerRoutes, NoReadingSelectsNothing) {
  PollerRig rig;
  // The reading is taken away before rig.make(), so the first tick finds none. The dashboard must
  // still open, only without a highlight.
  rig.battery->reading.reset();
  auto poller = rig.make();
  Opened opened;
  hook(*poller, opened, true);
  poller->openDashboard(DashboardTab::alerts, std::nullopt);
  ASSERT_EQ(opened.shown.size(), 1u);
  EXPECT_EQ(opened.shown[0].second, std::nullopt);
}

TEST(PollerRoutes, AlertsTabFallsBackToTheNewestAlertBehindTheAttention) {
  // Newest first, as the history is kept: two of each kind, the newer one first.
  const std::vector<BatteryAlert> events{alertOf(BatteryAlert::Kind::calibrating, 400),
                                         alertOf(BatteryAlert::Kind::limitNotHolding, 300),
                                         alertOf(BatteryAlert::Kind::calibrating, 200),
                                         alertOf(BatteryAlert::Kind::limitNotHolding, 100)};
  const Attention notHolding{Attention::Kind::notHolding(80), Attention::Tone::alert, std::nullopt};
  const Attention calibrating{Attention::Kind::calibrating(), Attention::Tone::calibrating, std::nullopt};
  // Charging and a full charge have no alert kind behind them, so they select nothing even though
  // the history is not empty.
  const Attention charging{Attention::Kind::phase(ChargePhase::charging(80)), Attention::Tone::charging, std::nullopt};
  const Attention fullCharge{Attention::Kind::fullCharge(), Attention::Tone::charging, std::nullopt};
  struct Case {
    DashboardTab tab;
    std::optional<std::string> highlight;
    std::optional<Attention> attention;
    // Empty means the tab opens with nothing highlighted.
    std::optional<std::string> selected;
  };
  const std::vector<Case> cases{
      {DashboardTab::alerts, std::nullopt, notHolding, events[1].id()},
      {DashboardTab::alerts, std::nullopt, calibrating, events[0].id()},
      {DashboardTab::alerts, "hot-9.0", notHolding, "hot-9.0"},  // an explicit highlight wins
      {DashboardTab::alerts, std::nullopt, charging, std::nullopt},
      {DashboardTab::alerts, std::nullopt, fullCharge, std::nullopt},
      {DashboardTab::alerts, std::nullopt, std::nullopt, std::nullopt},
      {DashboardTab::health, events[1].id(), notHolding, std::nullopt},
      {DashboardTab::now, std::nullopt, notHolding, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rawValue(c.tab));
    // The selection is a static function of its four arguments, so the attention and history are
    // given by hand and no poller is needed. For notHolding it passes over the calibrating alert
    // at 400 and stops at index 1, the one at 300; the older one at 100 is never the answer.
    EXPECT_EQ(Poller::dashboardSelection(c.tab, c.highlight, c.attention, events), c.selected);
  }
  EXPECT_EQ(Poller::dashboardSelection(DashboardTab::alerts, std::nullopt, notHolding, {}), std::nullopt);
}

TEST(PollerRoutes, NewestAlertIdWalksFromTheNewest) {
  PollerRig rig;
  auto poller = rig.make();
  EXPECT_EQ(poller->newestAlertID(BatteryAlert::Kind::hot), std::nullopt);
  poller->recordAlerts({alertOf(BatteryAlert::Kind::hot, 1000)}, Date(1000));
  poller->recordAlerts({alertOf(BatteryAlert::Kind::lowBattery, 2000)}, Date(2000));
  // Recording puts the latest alert in front, so the search meets the hot alert of 3000 before
  // that of 1000. The lowBattery alert between them is skipped because its kind differs.
  poller->recordAlerts({alertOf(BatteryAlert::Kind::hot, 3000)}, Date(3000));
  EXPECT_EQ(poller->newestAlertID(BatteryAlert::Kind::hot), alertOf(BatteryAlert::Kind::hot, 3000).id());
  EXPECT_EQ(poller->newestAlertID(BatteryAlert::Kind::calibrating), std::nullopt);
}
