#include <gtest/gtest.h>

#include "ledgers/FullChargeSession.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"

namespace {

using Origin = FullChargeSession::Origin;
using Reason = FullChargeSession::RestoreReason;
using Outcome = FullChargeSession::Outcome;
using Kind = BatteryAlert::Kind;

const Date kStart = *Date::fromISO8601("2026-05-04T20:00:00Z");

BatterySnapshot reading(int percent, bool plugged, bool full, LimitState limit = LimitState::off(80)) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = plugged;
  s.fullyCharged = full;
  s.limit = limit;
  return s;
}

FullChargeSession session(bool onUnplug, bool whenFull, std::optional<Date> deadline = std::nullopt,
                          Origin origin = Origin::user()) {
  return FullChargeSession::make(kStart, deadline, std::move(origin), onUnplug, whenFull, 80);
}

std::vector<Kind> kinds(const std::vector<BatteryAlert>& alerts) {
  std::vector<Kind> out;
  for (const auto& a : alerts) out.push_back(a.kind);
  return out;
}

TEST(FullChargeSession, StartNeedsAWayToEndAndRoundsTheDeadlineUp) {
  EXPECT_EQ(FullChargeSession::start(kStart, 80, false, false, std::nullopt), std::nullopt);
  const auto unplug = FullChargeSession::start(kStart, 80, true, false, std::nullopt);
  ASSERT_TRUE(unplug);
  EXPECT_EQ(unplug->deadline, std::nullopt);
  EXPECT_EQ(unplug->origin, Origin::user());
  EXPECT_TRUE(unplug->restoreOnUnplug);
  EXPECT_FALSE(unplug->restoreWhenFull);
  EXPECT_EQ(unplug->limit, 80);

  const struct {
    const char* now;
    int hours;
    const char* deadline;
  } cases[] = {
      {"2026-05-04T10:02:30Z", 8, "2026-05-04T18:05:00Z"},
      {"2026-05-04T10:00:00Z", 8, "2026-05-04T18:00:00Z"},
      {"2026-05-04T10:00:01Z", 0, "2026-05-04T10:05:00Z"},
  };
  for (const auto& c : cases) {
    const auto s = FullChargeSession::start(*Date::fromISO8601(c.now), 75, false, false, c.hours);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->deadline, Date::fromISO8601(c.deadline)) << c.now;
  }
}

TEST(FullChargeSession, EvaluateTakesTheFirstRuleThatHolds) {
  const auto all = session(true, true, kStart + 3600);
  const struct {
    FullChargeSession session;
    BatterySnapshot snapshot;
    double after;
    Outcome outcome;
  } cases[] = {
      // The limit reads as on: only after the settle time, and then before anything else.
      {all, reading(90, true, false, LimitState::on(80)), 29, Outcome::keepGoing()},
      {all, reading(100, false, true, LimitState::on(80)), 30, Outcome::restore(Reason::limitBackOn)},
      // Unplugged beats full.
      {all, reading(100, false, true), 60, Outcome::restore(Reason::unplugged)},
      // 100 % without the full flag is not full.
      {session(false, true), reading(100, true, false), 60, Outcome::keepGoing()},
      // Full does not look at the plug.
      {session(false, true), reading(100, false, true), 60, Outcome::restore(Reason::full)},
      {all, reading(95, true, false), 3599, Outcome::keepGoing()},
      {all, reading(95, true, false), 3600, Outcome::restore(Reason::timer)},
      {session(false, true), reading(95, false, false), 60, Outcome::keepGoing()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FullChargeSession::evaluate(c.session, c.snapshot, kStart + c.after), c.outcome) << c.after;
}

TEST(FullChargeSession, StepPutsChargedBeforeLimitBack) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = kStart + 3000;

  // Ends at full while plugged in: both alerts, "charged" first, with the back-on wording.
  auto s = FullChargeSession::step(session(false, true), reading(100, true, true), now, cal);
  EXPECT_EQ(s.session, std::nullopt);
  EXPECT_EQ(s.ended, Reason::full);
  ASSERT_EQ(kinds(s.alerts), (std::vector<Kind>{Kind::fullChargeDone, Kind::fullChargeRestored}));
  EXPECT_EQ(s.alerts[0].body, "Ready to go. Your limit is back on.");
  EXPECT_EQ(s.alerts[1].title, "Limit back on");
  EXPECT_EQ(s.alerts[0].at, now);
  EXPECT_EQ(s.alerts[1].technicalBody, std::nullopt);

  // Full on battery: no "charged" alert, only the limit back.
  s = FullChargeSession::step(session(false, true), reading(100, false, true), now, cal);
  EXPECT_EQ(s.ended, Reason::full);
  EXPECT_EQ(kinds(s.alerts), (std::vector<Kind>{Kind::fullChargeRestored}));

  // Keeps going until unplug: one "charged" alert, then never again.
  s = FullChargeSession::step(session(true, false), reading(100, true, true), now, cal);
  ASSERT_TRUE(s.session);
  EXPECT_TRUE(s.session->reachedFull);
  EXPECT_EQ(s.ended, std::nullopt);
  EXPECT_EQ(kinds(s.alerts), (std::vector<Kind>{Kind::fullChargeDone}));
  EXPECT_EQ(FullChargeSession::step(*s.session, reading(100, true, true), now + 60, cal).alerts.size(), 0u);

  // The limit came back by itself: no "limit back" alert.
  s = FullChargeSession::step(session(true, false), reading(85, true, false, LimitState::on(80)), now, cal);
  EXPECT_EQ(s.ended, Reason::limitBackOn);
  EXPECT_TRUE(s.alerts.empty());

  // A smart session that stays running says when the departure is.
  const Date departure = *Date::fromISO8601("2026-05-05T06:30:00Z");  // 8:30 AM in Berlin
  s = FullChargeSession::step(session(true, false, departure + 3600, Origin::smart(departure)),
                              reading(100, true, true), now, cal);
  ASSERT_EQ(s.alerts.size(), 1u);
  EXPECT_EQ(s.alerts[0].body, "Ready for your 8:30 AM departure. The limit comes back on when you unplug.");
}

TEST(FullChargeSession, RestoreFailureAlertsOnceAfterTheGrace) {
  const Date t0 = kStart + 7200;
  auto [s1, a1] = FullChargeSession::restoreFailed(session(true, false), t0);
  EXPECT_EQ(s1.restoreFailingSince, t0);
  EXPECT_FALSE(a1);
  auto [s2, a2] = FullChargeSession::restoreFailed(s1, t0 + 119);
  EXPECT_EQ(s2.restoreFailingSince, t0);
  EXPECT_FALSE(a2);
  auto [s3, a3] = FullChargeSession::restoreFailed(s2, t0 + 120);
  ASSERT_TRUE(a3);
  EXPECT_EQ(a3->kind, Kind::limitRestoreFailed);
  EXPECT_EQ(a3->title, "Couldn't turn the limit back on");
  EXPECT_TRUE(s3.restoreAlertSent);
  auto [s4, a4] = FullChargeSession::restoreFailed(s3, t0 + 600);
  EXPECT_FALSE(a4);
  EXPECT_EQ(s4, s3);

  // A clock set back keeps the first failure time and waits for the grace to pass.
  auto [b1, c1] = FullChargeSession::restoreFailed(s1, t0 - 3600);
  EXPECT_EQ(b1.restoreFailingSince, t0);
  EXPECT_FALSE(c1);
  EXPECT_TRUE(FullChargeSession::restoreFailed(b1, t0 + 120).second);
  // Nor does a limit that reads as on end a session before its start.
  EXPECT_EQ(FullChargeSession::evaluate(session(true, false), reading(80, true, false, LimitState::on(80)),
                                        kStart - 600),
            Outcome::keepGoing());
}

}  // namespace
