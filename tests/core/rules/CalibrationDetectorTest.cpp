/*
 * Drives the calibration detector as a pure step function: the old detector, a watchdog verdict, a
 * battery reading and a log flag go in, and the next detector with its alerts comes out. The tests
 * chain these steps over fixed UTC dates. Evidence moves the state from normal through suspected
 * to confirmed, and a long rest at the limit leads back through recovered to normal. The JSON form
 * and the log line filter are checked at the end.
 */
#include <gtest/gtest.h>

#include "rules/CalibrationDetector.hpp"

namespace {

using C = CalibrationDetector::Verdict;
using W = LimitWatchdog::Verdict;
using K = BatteryAlert::Kind;

// UTC keeps the day keys, such as "2026-03-01", independent of the machine's time zone.
const Calendar kCal = Calendar::gregorian("UTC");
// Noon is the default hour, so two dates made without an hour lie whole days apart. The optional
// is dereferenced unchecked, so pass a valid day and hour.
Date march(int day, int hour = 12) { return *kCal.date(2026, 3, day, hour); }

// Charging follows the plug, and the limit is on at 80% unless a test passes another one.
BatterySnapshot reading(bool plugged, int percent, LimitState limit = LimitState::on(80)) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.charging = plugged;
  s.percent = percent;
  s.limit = std::move(limit);
  return s;
}

std::vector<K> kinds(const std::vector<BatteryAlert>& alerts) {
  std::vector<K> out;
  for (const auto& a : alerts) out.push_back(a.kind);
  return out;
}

// One tick: the inputs, then the state and the alert kinds expected after it. Leaving out alerts
// means that none may be raised.
struct Step {
  Date now;
  W watchdog;
  BatterySnapshot snapshot;
  bool logHit;
  C expected;
  std::vector<K> alerts = {};
};

// Each step starts from the detector the previous one returned, so order matters and a wrong state
// carries on into later steps. The final detector is returned for checks on fields that a step
// doesn't compare.
CalibrationDetector run(CalibrationDetector d, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& s = steps[i];
    auto [next, alerts] = CalibrationDetector::step(d, s.watchdog, s.snapshot, s.logHit, s.now, kCal);
    EXPECT_EQ(next.state, s.expected) << "step " << i;
    EXPECT_EQ(kinds(alerts), s.alerts) << "step " << i;
    for (const auto& a : alerts) EXPECT_EQ(a.at, s.now);
    d = next;
  }
  return d;
}

// A day is noted when the limit is on, the watchdog says not holding and the charge is at least
// 98%; 97% is not enough. The first noted day raises a suspicion, a second one within the window
// confirms it. Further readings keep the original date: the 99% at 14:00 still says 13:00.
TEST(CalibrationDetector, FullWhileLimitedDaysSuspectThenConfirm) {
  const auto notHolding = W::notHolding(march(1, 8));
  auto d = run({}, {
                       {march(1), notHolding, reading(true, 97), false, C::normal()},
                       {march(1, 13), notHolding, reading(true, 98), false, C::suspected(march(1, 13))},
                       {march(1, 14), notHolding, reading(true, 99), false, C::suspected(march(1, 13))},
                       {march(10), notHolding, reading(true, 98), false, C::confirmed(march(10)), {K::calibrating}},
                       {march(11), notHolding, reading(true, 100), false, C::confirmed(march(10))},
                   });
  EXPECT_EQ(d.fullWhileLimitedDays, (std::set<std::string>{"2026-03-01", "2026-03-10", "2026-03-11"}));
  EXPECT_EQ(d.lastAlertAt, march(10));

  // A limit that is off, or a watchdog that is not "not holding", notes no day.
  d = run({}, {{march(1), notHolding, reading(true, 99, LimitState::off(80)), false, C::normal()},
               {march(1), W::charging(), reading(true, 99), false, C::normal()}});
  EXPECT_TRUE(d.fullWhileLimitedDays.empty());

  // The 1st and the 16th never meet in the window: on the 15th the 1st has already left it.
  d = run({}, {
                  {march(1), notHolding, reading(true, 98), false, C::suspected(march(1))},
                  {march(15), W::charging(), reading(true, 70), false, C::suspected(march(1))},
                  {march(16), notHolding, reading(true, 98), false, C::suspected(march(1))},
              });
  // The suspicion outlives the day that raised it: the 1st is gone from the set, yet the state
  // still dates from the 1st.
  EXPECT_EQ(d.fullWhileLimitedDays, (std::set<std::string>{"2026-03-16"}));

  // The window is today and the 13 days before: the 1st still counts on the 14th, not on the 15th.
  d = run({}, {
                  {march(1), notHolding, reading(true, 98), false, C::suspected(march(1))},
                  {march(14), notHolding, reading(true, 98), false, C::confirmed(march(14)), {K::calibrating}},
              });
  EXPECT_EQ(d.fullWhileLimitedDays, (std::set<std::string>{"2026-03-01", "2026-03-14"}));
  d = run({}, {
                  {march(1), notHolding, reading(true, 98), false, C::suspected(march(1))},
                  {march(15), notHolding, reading(true, 98), false, C::suspected(march(1))},
              });
  EXPECT_EQ(d.fullWhileLimitedDays, (std::set<std::string>{"2026-03-15"}));
}

// A log hit confirms at once, without any noted day. The alert depends on the last one: six days
// later, on the 7th, it is held back, and after exactly seven, on the 8th, it is raised. The fresh
// detector carries just that last alert time.
TEST(CalibrationDetector, LogHitConfirmsWithAtMostOneAlertAWeek) {
  run({}, {{march(1), W::charging(), reading(true, 70), true, C::confirmed(march(1)), {K::calibrating}}});
  run(CalibrationDetector::fresh(march(1)),
      {{march(7), W::charging(), reading(true, 70), true, C::confirmed(march(7))}});
  run(CalibrationDetector::fresh(march(1)),
      {{march(8), W::charging(), reading(true, 70), true, C::confirmed(march(8)), {K::calibrating}}});
}

TEST(CalibrationDetector, SixHoursOfUnbrokenRestEndIt) {
  // The fields are the state, the noted days, the last alert and the start of the current rest.
  CalibrationDetector d{C::confirmed(march(1, 0)), {"2026-03-01"}, march(1, 0), std::nullopt};
  // Rest needs the plug in, the watchdog holding, no log hit and a charge of at most limit + 1, so
  // 81 counts and 82 does not. The log hit at +7320 neither moves the confirmed date nor alerts
  // again, since the last alert is hours old.
  const Date start = march(1, 6);
  // Interrupted rests first: above limit + 1, unplugged, a log hit, a watchdog that is not holding.
  d = run(d, {
                 {start, W::holding(), reading(true, 81), false, C::confirmed(march(1, 0))},
                 {start + 3600, W::holding(), reading(true, 82), false, C::confirmed(march(1, 0))},
                 {start + 7200, W::holding(), reading(true, 80), false, C::confirmed(march(1, 0))},
                 {start + 7260, W::holding(), reading(false, 80), false, C::confirmed(march(1, 0))},
                 {start + 7320, W::holding(), reading(true, 80), true, C::confirmed(march(1, 0))},
                 {start + 7380, W::charging(), reading(true, 79), false, C::confirmed(march(1, 0))},
             });
  EXPECT_EQ(d.restingSince, std::nullopt);

  // Then six hours of minute ticks at the limit.
  const Date restStart = start + 7440;
  // 360 ticks run from 0 to 21540 s, one minute short of six hours. The rest must keep its first
  // tick as the start; if it moved along, six hours would never be reached.
  for (double t = 0; t < 21600; t += 60) {
    auto [next, alerts] = CalibrationDetector::step(d, W::holding(), reading(true, 80), false, restStart + t, kCal);
    ASSERT_TRUE(alerts.empty()) << t;
    ASSERT_EQ(next.restingSince, restStart) << t;
    d = next;
  }
  // Exactly 21600 s is enough. Recovery also empties the noted days and the rest, so old evidence
  // can't raise a new suspicion.
  auto [over, alerts] = CalibrationDetector::step(d, W::holding(), reading(true, 80), false, restStart + 21600, kCal);
  EXPECT_EQ(over.state, C::recovered(restStart + 21600));
  ASSERT_EQ(kinds(alerts), std::vector<K>{K::calibrationOver});
  EXPECT_EQ(alerts[0].title, "The limit is holding again");
  EXPECT_EQ(alerts[0].body, "Your limit is holding again at 80%.");
  EXPECT_TRUE(over.fullWhileLimitedDays.empty());
  EXPECT_EQ(over.restingSince, std::nullopt);
  // Recovered lasts for a single step; the next one a minute later is normal.
  run(over, {{restStart + 21660, W::holding(), reading(true, 80), false, C::normal()}});

  // A suspicion rested away goes back to normal without an alert.
  CalibrationDetector suspected{C::suspected(march(1)), {"2026-03-01"}, std::nullopt, march(1, 13)};
  // From 13:00 to 19:00 is exactly six hours, and 81% still counts as rest.
  run(suspected, {{march(1, 19), W::holding(), reading(true, 81), false, C::normal()}});
}

// Two stored days confirm, and the rest from 6:00 to 12:00 has already lasted six hours, so the
// same step recovers. Confirmation is handled first: both alerts come out in that order, and the
// time of the calibrating alert is kept.
TEST(CalibrationDetector, ConfirmAndRecoverInOneStep) {
  const CalibrationDetector stored{C::suspected(march(2)), {"2026-03-02", "2026-03-05"}, std::nullopt, march(5, 6)};
  const auto d = run(stored, {{march(5), W::holding(), reading(true, 80), false, C::recovered(march(5)),
                               {K::calibrating, K::calibrationOver}}});
  EXPECT_EQ(d.lastAlertAt, march(5));
}

TEST(CalibrationDetector, CalibrationJson) {
  // The days are given out of order and are written sorted, because they live in a set. The empty
  // rest writes no key.
  const CalibrationDetector d{C::confirmed(Date(60)), {"2026-03-02", "2026-03-01"}, Date(120), std::nullopt};
  EXPECT_EQ(Json(d).dump(),
            R"({"fullWhileLimitedDays":["2026-03-01","2026-03-02"],"lastAlertAt":"1970-01-01T00:02:00Z",)"
            R"("state":{"confirmed":{"since":"1970-01-01T00:01:00Z"}}})");
  EXPECT_EQ(Json::parse(Json(d).dump()).get<CalibrationDetector>(), d);

  // Missing keys take their defaults, down to an empty object. A state naming two cases at once,
  // or a string where the list of days belongs, is refused.
  const auto onlyState = Json::parse(R"({"state": {"confirmed": {"since": "1970-01-01T00:01:00Z"}}})");
  EXPECT_EQ(onlyState.get<CalibrationDetector>(), (CalibrationDetector{C::confirmed(Date(60)), {}, {}, {}}));
  EXPECT_EQ(Json::object().get<CalibrationDetector>(), CalibrationDetector{});
  EXPECT_THROW((void)Json::parse(R"({"state": {"normal": {}, "suspected": {"since": "1970-01-01T00:01:00Z"}}})")
                   .get<CalibrationDetector>(),
               jsonc::DecodingError);
  EXPECT_THROW((void)Json::parse(R"({"fullWhileLimitedDays": "2026-03-01"})").get<CalibrationDetector>(),
               jsonc::DecodingError);
}

TEST(CalibrationLog, PicksTheCalibrationLines) {
  const std::string log =
      "powerd: battery at 80%\n"
      "\n"
      "powerd: MITIGATIONS ARE IN PLACE for gauge\n"
      "ChargingUpForGauging=1 started";
  // Matching lines come back whole and in log order. The last one counts although no newline ends
  // it, and blank lines give nothing.
  EXPECT_EQ(CalibrationLog::hits(log),
            (std::vector<std::string>{"powerd: MITIGATIONS ARE IN PLACE for gauge", "ChargingUpForGauging=1 started"}));
  EXPECT_TRUE(CalibrationLog::hits("").empty());
  EXPECT_TRUE(CalibrationLog::hits("\n\n").empty());
}

}  // namespace
