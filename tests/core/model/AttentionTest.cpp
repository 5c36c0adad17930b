/*
 * Checks how a Situation is reduced to one Attention: a kind, a tone and sometimes a further tone.
 * The tests walk down the order of precedence: a full-charge session on power, then a confirmed
 * calibration, then a limit that isn't holding, and finally the plain charge phase. Each builds
 * its Situation from the helpers below, changing just enough for the next rule to take over. The
 * last two tests cover equality of situations and the text form of tones.
 */
#include <gtest/gtest.h>

#include "model/Attention.hpp"
#include "model/Situation.hpp"

namespace {

using Tone = Attention::Tone;
using Kind = Attention::Kind;

BatterySnapshot reading(int percent, bool pluggedIn, bool charging, LimitState limit) {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = percent;
  s.pluggedIn = pluggedIn;
  s.charging = charging;
  s.limit = limit;
  return s;
}

FullChargeSession session() {
  FullChargeSession f;
  f.startedAt = Date(1'779'990'000);
  f.limit = 80;
  return f;
}

// One start time serves all verdicts that need one; it lies before the reading and the session.
const Date since(1'779'000'000);

TEST(Attention, FullChargeOnPowerWinsOverEverything) {
  // Session, confirmed calibration and failing limit all apply at once here, so the result shows
  // precedence and not the lack of a rival.
  Situation s{reading(90, true, true, LimitState::on(80)), LimitWatchdog::Verdict::notHolding(since), session(),
              CalibrationDetector::Verdict::confirmed(since), LimitAvailability::available()};
  EXPECT_EQ(Attention::of(s), (Attention{Kind::fullCharge(), Tone::charging, std::nullopt}));
}

TEST(Attention, UnpluggedSessionFallsThroughToCalibration) {
  // Just the power differs from the test above. A session counts only while plugged in, so the
  // confirmed calibration decides, ahead of the limit that isn't holding.
  Situation s{reading(90, false, false, LimitState::on(80)), LimitWatchdog::Verdict::notHolding(since), session(),
              CalibrationDetector::Verdict::confirmed(since), LimitAvailability::available()};
  const auto a = Attention::of(s);
  EXPECT_EQ(a, (Attention{Kind::calibrating(), Tone::calibrating, Tone::warning}));
  EXPECT_EQ(a.widgetTone(), Tone::calibrating);
  // The limit is out of control during a calibration too, but isNotHolding stays false because
  // that refers to the kind chosen.
  EXPECT_TRUE(a.limitOutOfControl());
  EXPECT_FALSE(a.isNotHolding());
}

TEST(Attention, LimitNotHoldingOnlyWhileTheLimitIsOn) {
  // A calibration that is merely suspected doesn't take over, so the watchdog's verdict decides.
  // The kind carries the limit, 80, and the widget gets the alert tone instead of the main one.
  Situation s{reading(85, true, false, LimitState::on(80)), LimitWatchdog::Verdict::notHolding(since), std::nullopt,
              CalibrationDetector::Verdict::suspected(since), LimitAvailability::available()};
  const auto a = Attention::of(s);
  EXPECT_EQ(a, (Attention{Kind::notHolding(80), Tone::calibrating, Tone::alert}));
  EXPECT_EQ(a.widgetTone(), Tone::alert);
  EXPECT_TRUE(a.limitOutOfControl());
  EXPECT_TRUE(a.isNotHolding());

  // The watchdog's verdict is still notHolding, but with the limit off there is nothing to hold.
  // The phase decides: plugged in, not charging and no active limit means full.
  s.snapshot.limit = LimitState::off(80);
  const auto off = Attention::of(s);
  EXPECT_EQ(off, (Attention{Kind::phase(ChargePhase::full()), Tone::warning, std::nullopt}));
  EXPECT_FALSE(off.limitOutOfControl());
}

TEST(Attention, ToneFollowsThePhase) {
  struct Case {
    BatterySnapshot snapshot;
    ChargePhase phase;
    Tone tone;
  };
  // The battery rows sit on both sides of each boundary: 20 is low, 21 and 40 are warning, 41 is
  // battery. An unavailable limit counts as none, so 40 percent on power without charging reads as
  // full.
  const Case cases[] = {
      {reading(50, true, true, LimitState::on(80)), ChargePhase::charging(80), Tone::charging},
      {reading(80, true, false, LimitState::on(80)), ChargePhase::holding(80), Tone::holding},
      {reading(90, true, false, LimitState::on(80)), ChargePhase::lowering(80), Tone::warning},
      {reading(40, true, false, LimitState::unavailable("x")), ChargePhase::full(), Tone::warning},
      {reading(20, false, false, LimitState::on(80)), ChargePhase::onBattery(), Tone::low},
      {reading(21, false, false, LimitState::on(80)), ChargePhase::onBattery(), Tone::warning},
      {reading(40, false, false, LimitState::on(80)), ChargePhase::onBattery(), Tone::warning},
      {reading(41, false, false, LimitState::on(80)), ChargePhase::onBattery(), Tone::battery},
  };
  for (const auto& c : cases) {
    // Verdicts that never decide: the phase shows through.
    for (const auto& watchdog : {LimitWatchdog::Verdict::overshootSuspected(since), LimitWatchdog::Verdict::ours()}) {
      // A calibration that has recovered is in the same group: it must leave the phase in charge
      // just as these watchdog verdicts do.
      Situation s{c.snapshot, watchdog, std::nullopt, CalibrationDetector::Verdict::recovered(since),
                  LimitAvailability::available()};
      const auto a = Attention::of(s);
      EXPECT_EQ(a, (Attention{Kind::phase(c.phase), c.tone, std::nullopt})) << c.snapshot.percent;
      EXPECT_EQ(a.widgetTone(), c.tone);
    }
  }
}

TEST(Situation, EqualityIncludesTheTimeOfReading) {
  Situation a{reading(50, true, true, LimitState::on(80)), LimitWatchdog::Verdict::charging(), std::nullopt,
              CalibrationDetector::Verdict::normal(), LimitAvailability::unavailable("no control")};
  auto b = a;
  EXPECT_EQ(a, b);
  // A second is enough to make two situations differ, even when all else is equal.
  b.snapshot.at = b.snapshot.at + 1;
  EXPECT_NE(a, b);
  // Back to an equal copy first; otherwise the changed time would hide whether the session is
  // compared.
  b = a;
  b.session = session();
  EXPECT_NE(a, b);
}

TEST(AttentionTone, RawValuesAndJson) {
  // Going through allTones means a tone added to that list is checked in both text forms at once.
  for (auto tone : Attention::allTones) {
    EXPECT_EQ(attentionToneFromRaw(rawValue(tone)), tone);
    EXPECT_EQ(Json(tone).get<Tone>(), tone);
  }
  EXPECT_EQ(Json(Tone::calibrating).dump(), R"("calibrating")");
  EXPECT_EQ(attentionToneFromRaw("Alert"), std::nullopt);
  // Text that is no tone throws when decoded from JSON, while attentionToneFromRaw answers
  // nullopt.
  EXPECT_THROW(Json("red").get<Tone>(), jsonc::DecodingError);
}

}  // namespace
