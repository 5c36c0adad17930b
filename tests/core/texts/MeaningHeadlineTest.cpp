/*
 * Checks the headline, the ambient mood and the detail sentence that describe what the battery is
 * doing. Two helpers build a plugged-in and an unplugged Situation, and the tests then add a
 * verdict, a heat level, power figures or a full-charge session to reach one phase at a time.
 * Headline and mood depend on the situation alone; the detail also takes the charger's reason, a
 * calendar and a detail level. Much of the checking is about rank: which explanation speaks when
 * several apply at once.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/ChargerReason.hpp"
#include "model/Situation.hpp"
#include "texts/MeaningHeadline.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;
using Origin = FullChargeSession::Origin;

// 2026-03-10 09:05 UTC, a Tuesday.
constexpr Date kNow(1'773'133'500);

const ChargerReason kNone{ChargerReason::Kind::none(), 0};
// In decimal the code is 16777216, the number the technical holding text prints in brackets.
const ChargerReason kAtLimit{ChargerReason::Kind::atLimit(), 0x1000000};

// Expected for a pause both below a limit and with no limit set, since the simple level does not
// tell the two apart.
const char* kPausedSimple = "Your computer paused charging for now. It picks up again on its own, no nudging needed.";
const char* kFullNoLimit = "Long stays at 100% age a battery. Turn the limit on if you're staying plugged in.";

// Sets the charging side and leaves heat, verdicts, session and control at their defaults, so a
// test that needs one of those must add it to the copy it gets.
Situation plugged(int percent, bool charging, LimitState limit) {
  Situation s;
  s.snapshot.at = kNow;
  s.snapshot.percent = percent;
  s.snapshot.pluggedIn = true;
  s.snapshot.charging = charging;
  s.snapshot.limit = std::move(limit);
  return s;
}

// Leaves pluggedIn at its default, which the headline On battery relies on. The limit is on, yet
// none of the battery texts mention it.
Situation onBattery(int percent, std::optional<int> minutesToEmpty) {
  Situation s;
  s.snapshot.at = kNow;
  s.snapshot.percent = percent;
  s.snapshot.minutesToEmpty = minutesToEmpty;
  s.snapshot.limit = LimitState::on(80);
  return s;
}

// Fixes the calendar to UTC so that clock times in the sentences don't depend on the machine. The
// reason comes last here, unlike in Meaning::detail, so that it can be left out.
std::string detail(const Situation& s, DetailLevel level, const ChargerReason& reason = kNone) {
  return Meaning::detail(s, reason, Calendar::gregorian("UTC"), level);
}

TEST(MeaningHeadline, HeadlineAndMoodByAttention) {
  auto notHolding = plugged(83, true, LimitState::on(80));
  notHolding.watchdog = LimitWatchdog::Verdict::notHolding(kNow);
  auto calibrating = plugged(90, true, LimitState::on(80));
  calibrating.calibration = CalibrationDetector::Verdict::confirmed(kNow);
  auto fullCharge99 = plugged(99, true, LimitState::off());
  // A session with nothing but default values is enough: its presence on a plugged-in computer
  // already means a full charge under way.
  fullCharge99.session = FullChargeSession{};
  auto fullCharge100 = plugged(100, false, LimitState::off());
  fullCharge100.session = FullChargeSession{};

  struct Case {
    const char* name;
    Situation situation;
    const char* headline;
    std::optional<AmbientMood> mood;
  };
  // Resting reaches 3 points below the limit: with 80, 77 still rests and 76 is paused, while 95
  // is above it and settles down. Without a limit, full begins at 100, so 99 is still paused.
  // Those rows have no mood either, whereas the same 100% during a full-charge session gives the
  // full mood.
  const Case cases[] = {
      {"not holding", notHolding, "Your limit isn't holding", AmbientMood::alert},
      {"calibrating", calibrating, "Your battery keeps charging to full", AmbientMood::alert},
      {"full charge at 99", fullCharge99, "Charging to 100% for now", AmbientMood::charging},
      {"full charge at 100", fullCharge100, "Full at 100%", AmbientMood::full},
      {"charging", plugged(60, true, LimitState::on(80)), "Charging to 80%", AmbientMood::charging},
      {"resting at 77", plugged(77, false, LimitState::on(80)), "Resting at 77%", AmbientMood::holding},
      {"paused at 76", plugged(76, false, LimitState::on(80)), "Paused at 76%", AmbientMood::holding},
      {"settling", plugged(95, false, LimitState::on(80)), "Settling down to 80%", AmbientMood::lowering},
      {"on battery", onBattery(50, std::nullopt), "On battery", AmbientMood::battery},
      {"full without a limit", plugged(100, false, LimitState::off()), "Full at 100%", std::nullopt},
      {"paused without a limit", plugged(97, false, LimitState::off()), "Paused at 97%", std::nullopt},
      {"paused without a limit at 99", plugged(99, false, LimitState::off()), "Paused at 99%", std::nullopt},
  };
  for (const auto& c : cases) {
    // The case name is printed on failure, since the situation itself says little about which row
    // broke.
    EXPECT_EQ(Meaning::headline(c.situation), c.headline) << c.name;
    EXPECT_EQ(Meaning::ambient(c.situation), c.mood) << c.name;
  }
}

// Limits at the ends of the integer range: resting and pausing are still told apart, without overflow.
TEST(MeaningHeadline, ExtremeLimits) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(Meaning::headline(plugged(50, false, LimitState::on(kMax))), "Paused at 50%");
  // Searching backwards from position 0 finds the text there or not at all, so this checks the
  // beginning and leaves the number out. The charge is exactly 3 below the largest int, the last
  // value that still counts as resting.
  EXPECT_EQ(Meaning::headline(plugged(kMax - 3, false, LimitState::on(kMax))).rfind("Resting at ", 0), 0u);
  // Charge and limit are both the smallest int. Taking 3 from that limit in plain int arithmetic
  // would overflow, so the comparison must not be done that way.
  EXPECT_EQ(Meaning::headline(plugged(kMin, false, LimitState::on(kMin))).rfind("Resting at ", 0), 0u);
  // The difference between 0 and the smallest int is one more than an int can hold, which makes
  // this the case for subtracting in a wider type.
  EXPECT_EQ(Meaning::headline(plugged(0, false, LimitState::on(kMin))).rfind("Settling down to ", 0), 0u);
  // The detail must draw the same line between resting and pausing as the headline, or the two
  // would contradict each other on screen.
  EXPECT_EQ(detail(plugged(50, false, LimitState::on(kMax)), simple), kPausedSimple);
}

// The detail by phase, at both levels, with and without the joke.
TEST(MeaningHeadline, DetailByPhase) {
  auto charging = plugged(60, true, LimitState::on(80));
  charging.snapshot.minutesToFull = 45;
  // Serious heat takes the light remark off the end of the simple texts, and fair does not. Both
  // copies keep the 45 minutes, so the heat is the one thing that differs.
  auto chargingHot = charging;
  chargingHot.snapshot.thermal = ThermalLevel::serious;
  auto chargingFair = charging;
  chargingFair.snapshot.thermal = ThermalLevel::fair;
  // The same charge without minutesToFull, which leads to the sentences that do without a time.
  auto noEstimate = plugged(60, true, LimitState::on(80));
  auto holdingHot = plugged(77, false, LimitState::on(80));
  holdingHot.snapshot.thermal = ThermalLevel::serious;
  // The estimate of 45 minutes is set here too, but neither text without a limit uses it. The 80
  // is just the remembered number of a limit that is off.
  auto noLimit = plugged(60, true, LimitState::off(80));
  noLimit.snapshot.minutesToFull = 45;

  struct Case {
    const char* name;
    Situation situation;
    DetailLevel level;
    ChargerReason reason;
    const char* expected;
  };
  // Rows come in pairs, technical and simple, for each phase where the wording differs. A code of
  // 0 counts as no code, so the brackets are left out. On battery, 150 minutes is 2.5 hours and
  // rounds up to a 3-hour meeting. At 9% the warning to plug in comes first, although the same 150
  // minutes are known.
  const Case cases[] = {
      {"charging, technical", charging, technical, kNone, "About 45 min to the 80% limit, then it holds there."},
      {"charging, simple", charging, simple, kNone, "About 45 min to go, then it rests. Stopping at 80% is the whole trick."},
      {"charging, simple, fair", chargingFair, simple, kNone,
       "About 45 min to go, then it rests. Stopping at 80% is the whole trick."},
      {"charging, simple, serious", chargingHot, simple, kNone, "About 45 min to go, then it rests."},
      {"no estimate, technical", noEstimate, technical, kNone,
       "Charging to the 80% limit. No time estimate from the system yet."},
      {"no estimate, simple", noEstimate, simple, kNone,
       "It stops at 80% and rests. Stopping short of full is the whole trick."},
      {"no limit, technical", noLimit, technical, kNone,
       "No limit set, so it charges to 100%. Daily full charges wear a battery faster than anything else you do."},
      {"no limit, simple", noLimit, simple, kNone,
       "Fine now and then. Every day, it wears the battery faster than anything else you do."},
      {"holding, technical", plugged(77, false, LimitState::on(80)), technical, kAtLimit,
       "Your computer runs on the charger and the battery rests. Not charging: at the limit (code 16777216)."},
      // Linux gives no reason code: none is shown.
      {"holding, technical, no code", plugged(77, false, LimitState::on(80)), technical,
       ChargerReason{ChargerReason::Kind::atLimit(), 0},
       "Your computer runs on the charger and the battery rests. Not charging: at the limit."},
      {"holding, simple", plugged(77, false, LimitState::on(80)), simple, kAtLimit,
       "That's the healthiest place for it. Your computer runs on the charger and the battery rests. A nap, not a "
       "strike."},
      {"holding, simple, serious heat", holdingHot, simple, kAtLimit,
       "That's the healthiest place for it. Your computer runs on the charger and the battery rests."},
      {"paused below the limit, technical", plugged(76, false, LimitState::on(80)), technical, kNone,
       "The firmware paused charging at 76% below the limit. It resumes on its own."},
      {"paused below the limit, simple", plugged(76, false, LimitState::on(80)), simple, kNone, kPausedSimple},
      {"lowering, technical", plugged(95, false, LimitState::on(80)), technical, kAtLimit,
       "Above the 80% limit, so the firmware runs the computer on the charger and lets the battery drift down to it."},
      {"lowering, simple", plugged(95, false, LimitState::on(80)), simple, kAtLimit,
       "Normal after a full charge. The computer runs on the charger while the battery drifts down to 80%, no hurry."},
      {"full, technical", plugged(100, false, LimitState::off()), technical, kNone, kFullNoLimit},
      {"full, simple", plugged(100, false, LimitState::off()), simple, kNone, kFullNoLimit},
      {"paused with no limit, technical", plugged(97, false, LimitState::off()), technical, kNone,
       "The firmware paused charging at 97% with no limit set. It resumes on its own."},
      {"paused with no limit, simple", plugged(97, false, LimitState::off()), simple, kNone, kPausedSimple},
      {"paused with no limit at 99, technical", plugged(99, false, LimitState::off()), technical, kNone,
       "The firmware paused charging at 99% with no limit set. It resumes on its own."},
      {"on battery", onBattery(50, 150), simple, kNone, "Enough for about a 3-hour meeting at this pace."},
      {"on battery, low", onBattery(9, 150), technical, kNone,
       "Plug in soon. Running a battery flat is the other thing that wears it."},
  };
  for (const auto& c : cases) EXPECT_EQ(detail(c.situation, c.level, c.reason), c.expected) << c.name;

  // The reasons none, atLimit and full read the same.
  const ChargerReason full{ChargerReason::Kind::full(), 0};
  // Compared with each other instead of with a fixed sentence: what matters is that these reasons
  // add nothing to the text of a charge without a limit.
  EXPECT_EQ(detail(noLimit, simple, kNone), detail(noLimit, simple, kAtLimit));
  EXPECT_EQ(detail(noLimit, technical, full), detail(noLimit, technical, kNone));
}

TEST(MeaningHeadline, DetailReasonsAndTheirOrder) {
  const ChargerReason thermal{ChargerReason::Kind::thermal(), 0};
  const ChargerReason weak{ChargerReason::Kind::weakCharger(), 0};
  // The two numbers differ so that the test can tell them apart: the sentence prints the 128 held
  // by the kind, not the 130 beside it.
  const ChargerReason unknown{ChargerReason::Kind::unknown(128), 130};
  const char* hot =
      "Your computer is running hot while charging. Heat ages a battery. Give it some air or pause the heavy work.";
  const char* unavailable =
      "The limit can't be switched from here for now. Everything else here keeps working.";

  // With no switch for the limit, the reason decides who speaks. Heat is explained first, since
  // the reader can act on it. An unknown reason or none gives way to the sentence about the
  // missing switch.
  auto noSwitch = plugged(60, true, LimitState::unavailable("Intel"));
  EXPECT_EQ(detail(noSwitch, simple, thermal), hot);
  EXPECT_EQ(detail(noSwitch, simple, unknown), unavailable);
  EXPECT_EQ(detail(noSwitch, technical, kNone), unavailable);
  auto noControl = plugged(60, true, LimitState::on(80));
  // Here the limit can be read and is on, but not changed. The result is the same sentence as for
  // a limit that is not available at all.
  noControl.control = LimitAvailability::unavailable("Intel");
  EXPECT_EQ(detail(noControl, technical, kAtLimit), unavailable);
  // The screens offer the way to allow switching exactly where the sentence says it can't be.
  EXPECT_FALSE(Meaning::detailSaysLimitUnavailable(noSwitch, thermal));
  // Must agree with the sentence chosen above for the same situation and reason. If the order of
  // the reasons changes in one function, it has to change in the other.
  EXPECT_TRUE(Meaning::detailSaysLimitUnavailable(noSwitch, unknown));
  EXPECT_TRUE(Meaning::detailSaysLimitUnavailable(noControl, kAtLimit));
  // An unknown reason alone is not enough: with a working switch the detail talks about the slow
  // charging instead.
  EXPECT_FALSE(Meaning::detailSaysLimitUnavailable(plugged(60, true, LimitState::on(80)), unknown));

  // Charging is on, so an unknown reason is told as slow charging; further down the same reason
  // with charging off becomes not charging. The technical level gives the code, and the simple one
  // says there is no explanation yet.
  auto slow = plugged(60, true, LimitState::on(80));
  EXPECT_EQ(detail(slow, technical, unknown),
            "Charging slowly right now (code 128). Zerith hasn't seen this one before and keeps watching it.");
  EXPECT_EQ(detail(slow, simple, unknown),
            "Charging slowly right now, for a reason this computer hasn't explained yet. Zerith keeps watching it.");
  auto stopped = plugged(60, false, LimitState::off());
  EXPECT_EQ(detail(stopped, technical, unknown),
            "Not charging right now (code 128). Zerith hasn't seen this one before and keeps watching it.");
  EXPECT_EQ(detail(stopped, simple, unknown),
            "Not charging right now, for a reason this computer hasn't explained yet. Zerith keeps watching it.");

  auto weakFlow = plugged(60, false, LimitState::on(80));
  // The figures add up: 27 W from the charger and 3 W out of the battery cover the 30 W load. The
  // minus sign on the battery power means that it is draining.
  weakFlow.snapshot.systemPowerInMilliW = 27'000;
  weakFlow.snapshot.systemLoadMilliW = 30'000;
  weakFlow.snapshot.batteryPowerMilliW = -3'000;
  // The charger's rating is also 30 W, so the sentence shows 30 W twice from two sources: first
  // the adapter, then the load. The 27 W that really arrive are not shown.
  weakFlow.snapshot.adapter = Adapter(30, std::nullopt, false, std::nullopt, std::nullopt);
  EXPECT_EQ(detail(weakFlow, simple, weak),
            "Your 30 W charger can't keep up with the 30 W your computer is using, so the battery drains while "
            "plugged in.");

  // A weak charger is explained before a limit switch that is missing.
  auto weakNoSwitch = weakFlow;
  weakNoSwitch.snapshot.limit = LimitState::unavailable("Intel");
  EXPECT_EQ(detail(weakNoSwitch, simple, weak), detail(weakFlow, simple, weak));
  auto weakNoControl = weakFlow;
  weakNoControl.control = LimitAvailability::unavailable("Intel");
  // The technical text is compared with the simple one on purpose: besides the order, this checks
  // that the weak charger is explained in the same words at both levels.
  EXPECT_EQ(detail(weakNoControl, technical, weak), detail(weakFlow, simple, weak));

  // Both verdicts are tested with the thermal reason, which wins over a missing switch above. Here
  // it loses: charging past the limit is told before any reason the charger gives.
  auto notHolding = plugged(83, true, LimitState::on(80));
  notHolding.watchdog = LimitWatchdog::Verdict::notHolding(kNow);
  EXPECT_EQ(detail(notHolding, simple, thermal), "The battery is at 83% and still charging past your 80% limit.");
  auto calibrating = plugged(90, true, LimitState::on(80));
  calibrating.calibration = CalibrationDetector::Verdict::confirmed(kNow);
  EXPECT_EQ(detail(calibrating, technical, thermal), "Something lets it charge past the threshold, sometimes for days.");
}

TEST(MeaningHeadline, DetailDuringAFullCharge) {
  // Builds a full charge under way as the texts meet it: the limit is off but remembers 80, and
  // the session will give it back on unplugging or when full. Both conditions are set so that the
  // rows can show which of them each sentence mentions.
  auto make = [](int percent, bool charging, Origin origin) {
    auto s = plugged(percent, charging, LimitState::off(80));
    FullChargeSession session;
    session.origin = std::move(origin);
    session.restoreOnUnplug = true;
    session.restoreWhenFull = true;
    session.limit = 80;
    s.session = session;
    return s;
  };
  const Date departure = kNow + 22 * 3600;  // 7:05 AM tomorrow
  struct Case {
    const char* name;
    Situation situation;
    DetailLevel level;
    const char* expected;
  };
  // At 100% the trip and by-hand texts drop the words about being full, because that moment has
  // come and unplugging is what remains. The smart texts follow their level instead: technical
  // names both conditions at 90 and at 100, simple names unplugging at either. Not charging at 90
  // reads as a slow start for a charge begun by hand, and 99 still counts as charging for the
  // trip.
  const Case cases[] = {
      {"trip, technical, charging", make(90, true, Origin::calendar("Flight")), technical,
       "Charging to 100% for “Flight”. The limit comes back on when it's full or when you unplug."},
      {"trip, technical, full", make(100, false, Origin::calendar("Flight")), technical,
       "Full at 100% for “Flight”. The limit comes back on when you unplug."},
      {"trip, simple, charging", make(90, true, Origin::calendar("Flight")), simple,
       "Charging for your trip. The limit comes back on when it's full or when you unplug."},
      {"trip, simple, full", make(100, false, Origin::calendar("Flight")), simple,
       "Ready for your trip. The limit comes back on when you unplug."},
      {"smart, technical, charging", make(90, true, Origin::smart(departure)), technical,
       "Topping up to 100% for your usual 7:05 AM unplug. The limit comes back on when it's full or when you "
       "unplug."},
      {"smart, technical, full", make(100, false, Origin::smart(departure)), technical,
       "Full at 100% for the 7:05 AM unplug. The limit comes back on when it's full or when you unplug."},
      {"smart, simple, charging", make(90, true, Origin::smart(departure)), simple,
       "Topping up for your 7:05 AM departure. The limit comes back on when you unplug."},
      {"smart, simple, full", make(100, false, Origin::smart(departure)), simple,
       "Ready for your 7:05 AM departure. The limit comes back on when you unplug."},
      {"by hand, charging", make(90, true, Origin::user()), simple,
       "The limit comes back on when it's full or when you unplug."},
      {"by hand, not charging yet", make(90, false, Origin::shortcut()), technical,
       "It can take a minute to start. The limit comes back on when it's full or when you unplug."},
      {"by hand, full", make(100, false, Origin::user()), simple,
       "Ready to go. The limit comes back on when you unplug."},
      {"trip, simple, at 99", make(99, false, Origin::calendar("Flight")), simple,
       "Charging for your trip. The limit comes back on when it's full or when you unplug."},
  };
  // The reason passed in is at the limit, with a code, yet no expected text shows it: during a
  // full charge the session speaks before the charger's reason.
  for (const auto& c : cases) EXPECT_EQ(detail(c.situation, c.level, kAtLimit), c.expected) << c.name;

  // A session while unplugged is no full charge under way: the battery texts speak.
  auto unplugged = make(90, false, Origin::user());
  unplugged.snapshot.pluggedIn = false;
  // 150 minutes reads 2:30 at the technical level, where the simple text earlier speaks of a
  // 3-hour meeting.
  unplugged.snapshot.minutesToEmpty = 150;
  EXPECT_EQ(detail(unplugged, technical, kNone), "2:30 left at the current load.");
}

}  // namespace
