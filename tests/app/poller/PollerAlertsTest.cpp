#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "platform/Log.hpp"

namespace {

BatteryAlert alert(BatteryAlert::Kind kind, Date at, std::string title = "t", std::string body = "b") {
  return {kind, at, std::move(title), std::move(body), std::nullopt};
}

}  // namespace

TEST(PollerAlerts, HistoryIsNewestFirstAndCapped) {
  PollerRig rig;
  auto poller = rig.make();
  const Date now = rig.clock.now();
  poller->recordAlerts({alert(BatteryAlert::Kind::hot, now, "A"), alert(BatteryAlert::Kind::hot, now, "B"),
                        alert(BatteryAlert::Kind::hot, now, "C")},
                       now);
  ASSERT_EQ(poller->state().events.size(), 3u);
  EXPECT_EQ(poller->state().events[0].title, "C");
  EXPECT_EQ(poller->state().events[2].title, "A");

  std::vector<BatteryAlert> many;
  for (int i = 0; i < 498; ++i) many.push_back(alert(BatteryAlert::Kind::insight, now, std::to_string(i)));
  poller->recordAlerts(many, now);
  EXPECT_EQ(poller->state().events.size(), Poller::eventsKept);
  EXPECT_EQ(poller->state().events.back().title, "B");  // A fell off
}

TEST(PollerAlerts, AlertsAreStampedAtWholeSecondsSoIdsSurviveARelaunch) {
  PollerRig rig;
  auto poller = rig.make();
  const Date at(1'800'000'100.7);
  poller->recordAlerts({alert(BatteryAlert::Kind::hot, at)}, at);
  const auto id = poller->state().events.front().id();
  poller.reset();
  auto relaunched = rig.make();
  ASSERT_FALSE(relaunched->state().events.empty());
  EXPECT_EQ(relaunched->state().events.front().id(), id);
  EXPECT_EQ(rig.notifier.posted.front().first.id(), id);
}

TEST(PollerAlerts, LogLineCarriesTitleForCalendarElseBody) {
  PollerRig rig;
  auto poller = rig.make();
  Log::clearRecent();
  const Date now = rig.clock.now();
  testing::internal::CaptureStderr();
  poller->recordAlerts({alert(BatteryAlert::Kind::calendarFullCharge, now, "Trip", "trip body"),
                        alert(BatteryAlert::Kind::hot, now, "Hot", "hot body")},
                       now);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("event calendarFullCharge: Trip\n"), std::string::npos) << err;
  EXPECT_NE(err.find("event hot: hot body\n"), std::string::npos) << err;
  // Public: the run's record, and so the report for support, keeps them as they are.
  std::vector<std::string> lines;
  for (const auto& e : Log::recent())
    if (e.category == "poller" && e.message.starts_with("event ")) lines.push_back(e.message);
  EXPECT_EQ(lines, (std::vector<std::string>{"event calendarFullCharge: Trip", "event hot: hot body"}));
}

TEST(PollerAlerts, FullChargeDoneGetsButtonsOnlyWhileTheSessionRuns) {
  for (bool running : {true, false}) {
    PollerRig rig;
    auto poller = rig.make();
    if (running) poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
    rig.clock.advance(120);
    poller->recordAlerts({alert(BatteryAlert::Kind::fullChargeDone, rig.clock.now())}, rig.clock.now());
    ASSERT_FALSE(rig.notifier.posted.empty());
    EXPECT_EQ(rig.notifier.posted.back().second, running);
  }
}

TEST(PollerAlerts, OnlyTheLatestErrorClearsTheLine) {
  PollerRig rig;
  auto poller = rig.make();
  poller->showError("first");
  rig.scheduler.advance(5);
  poller->showError("second");
  rig.scheduler.advance(7);
  EXPECT_EQ(poller->state().errorText, "second");
  rig.scheduler.advance(1);
  EXPECT_FALSE(poller->state().errorText);

  // The same text twice keeps its 8 s from the second showing.
  poller->showError("same");
  rig.scheduler.advance(5);
  poller->showError("same");
  rig.scheduler.advance(7);
  EXPECT_EQ(poller->state().errorText, "same");
  rig.scheduler.advance(1);
  EXPECT_FALSE(poller->state().errorText);
}

TEST(PollerAlerts, NotificationAnswersReachTheirActions) {
  PollerRig rig;
  auto poller = rig.make();
  std::vector<std::pair<DashboardTab, std::optional<std::string>>> shown;
  poller->showDashboard = [&](DashboardTab tab, const std::optional<std::string>& id) { shown.emplace_back(tab, id); };

  // The alert's own route opens the alerts tab on that alert.
  rig.notifier.onAction(std::nullopt, BatteryAlert::Kind::limitNotHolding, "limitNotHolding-1.0", std::nullopt);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, DashboardTab::alerts);
  EXPECT_EQ(shown[0].second, "limitNotHolding-1.0");

  // A route carried by the notification wins over the kind's; off the alerts tab no alert is selected.
  rig.notifier.onAction(AlertNotifier::Action::whatThisMeans, BatteryAlert::Kind::limitNotHolding, "x",
                        Route::tab(DashboardTab::energy));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back().first, DashboardTab::energy);
  EXPECT_EQ(shown.back().second, std::nullopt);

  rig.limit.current = LimitState::off(80);
  rig.notifier.onAction(AlertNotifier::Action::turnBackOn, BatteryAlert::Kind::limitTurnedOff, "y", std::nullopt);
  EXPECT_EQ(rig.limit.current, LimitState::on(80));
  EXPECT_EQ(shown.size(), 2u);
}
