/*
 * Pins the wording of the alert texts by comparing the strings Meaning builds with literal
 * sentences, so a changed word or rounding rule shows up as a failure. The session tests share the
 * fixed instant kNow and a UTC calendar, which keeps printed clock times independent of the
 * machine's clock and time zone. The helper session() builds their input, and comesBack() phrases
 * tested alone turn up again inside the fullChargeDone() sentences. The drain test instead changes
 * one hit step by step, so its order matters.
 */
#include <gtest/gtest.h>

#include "model/Calendar.hpp"
#include "texts/MeaningAlerts.hpp"

namespace {

// 2026-03-10 09:05 UTC, a Tuesday.
constexpr Date kNow(1'773'133'500);

// Builds a session that began an hour before kNow with a limit of 80. The three leading arguments
// are the ways it can end, which decide the phrases comesBack() lists. Origin is taken by value
// and moved in, so a caller can pass the same const origin again.
FullChargeSession session(bool onUnplug, bool whenFull, std::optional<Date> deadline,
                          FullChargeSession::Origin origin = FullChargeSession::Origin::user()) {
  FullChargeSession s;
  s.startedAt = kNow - 3600;
  s.deadline = deadline;
  s.origin = std::move(origin);
  s.restoreOnUnplug = onUnplug;
  s.restoreWhenFull = whenFull;
  s.limit = 80;
  return s;
}

TEST(MeaningAlerts, FixedLines) {
  struct Case {
    Meaning::Line line;
    const char* title;
    const char* detail;
  };
  const Case cases[] = {
      {Meaning::notHolding(83, 80), "Your limit isn't holding",
       "The battery is at 83% and still charging past your 80% limit."},
      {Meaning::limitTurnedOff(), "Charge limit turned off",
       "Your battery will now charge to 100%. Turn it back on if that wasn't you."},
      {Meaning::hot(), "Running hot while charging",
       "Heat ages a battery. Give your computer some air or pause the heavy work."},
      {Meaning::calibrating(), "Your battery keeps charging to full",
       "Something lets it charge past the threshold. Nothing is broken. Click for what causes it."},
      {Meaning::calibrationOver(80), "The limit is holding again", "Your limit is holding again at 80%."},
      {Meaning::restoreFailed(), "Couldn't turn the limit back on",
       "The battery may charge to 100%: the charge threshold couldn't be written."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.line.title, c.title);
    EXPECT_EQ(c.line.detail, c.detail);
  }
  EXPECT_EQ(Meaning::restsAgain(75), "Your battery will rest at 75% again.");
  EXPECT_EQ(Meaning::comesBackSentence("when you unplug"), "The limit comes back on when you unplug.");
}

TEST(MeaningAlerts, ComesBackListsWhatApplies) {
  const auto cal = Calendar::gregorian("UTC");
  const Date laterToday = kNow + 3 * 3600;  // 12:05 PM
  // With all three endings present they are listed as full, unplug, then time, with "or" before
  // the last. 09:05 plus three hours gives 12:05 PM. The last argument decides whether "when it's
  // full" may be listed.
  EXPECT_EQ(Meaning::comesBack(session(true, true, laterToday), kNow, cal, true),
            "when it's full, when you unplug or at 12:05 PM");
  EXPECT_EQ(Meaning::comesBack(session(true, true, laterToday), kNow, cal, false), "when you unplug or at 12:05 PM");
  EXPECT_EQ(Meaning::comesBack(session(true, false, std::nullopt), kNow, cal, true), "when you unplug");
  // Being full is the sole ending set here, and the false flag removes it. The list is then empty
  // and falls back to "when you stop it", as for a session with no endings.
  EXPECT_EQ(Meaning::comesBack(session(false, true, std::nullopt), kNow, cal, false), "when you stop it");
  EXPECT_EQ(Meaning::comesBack(session(false, false, std::nullopt), kNow, cal, true), "when you stop it");
}

TEST(MeaningAlerts, FullChargeDone) {
  const auto cal = Calendar::gregorian("UTC");
  const auto smart = FullChargeSession::Origin::smart(kNow + 22.5 * 3600);  // 7:35 AM tomorrow

  auto line = Meaning::fullChargeDone(session(true, false, std::nullopt, smart), false, kNow, cal);
  EXPECT_EQ(line.title, "Charged to 100%");
  EXPECT_EQ(line.detail, "Ready for your 7:35 AM departure. The limit comes back on when you unplug.");

  // Once the limit is back on, the second argument wins: even a smart session loses its departure
  // time and the sentence about the limit's return.
  EXPECT_EQ(Meaning::fullChargeDone(session(true, false, std::nullopt, smart), true, kNow, cal).detail,
            "Ready to go. Your limit is back on.");
  EXPECT_EQ(Meaning::fullChargeDone(session(false, false, std::nullopt), true, kNow, cal).detail,
            "Ready to go. Your limit is back on.");
  // Already full: "when it's full" never appears.
  EXPECT_EQ(Meaning::fullChargeDone(session(false, true, std::nullopt), false, kNow, cal).detail,
            "Ready to go. The limit comes back on when you stop it.");
  EXPECT_EQ(Meaning::fullChargeDone(session(true, true, std::nullopt), false, kNow, cal).detail,
            "Ready to go. The limit comes back on when you unplug.");
}

TEST(MeaningAlerts, DrainAtBothLevels) {
  // 5400 J is 1.5 Wh or 5.4 kJ, and over 15 minutes (900 s) that is 6 W. The 2.5 percent prints as
  // 3% and 52.6 Wh as 53 Wh.
  DrainRule::Hit hit{"Renderly", 5400, 6, 2.5, 52.6};
  auto simple = Meaning::drain(hit, DetailLevel::simple);
  EXPECT_EQ(simple.title, "Renderly is using a lot of battery in the background");
  EXPECT_EQ(simple.detail,
            "About 3% of your battery in the last 15 minutes, while you were in another app. Quit it if you're not "
            "using it.");
  EXPECT_EQ(Meaning::drain(hit, DetailLevel::technical).detail,
            "1.5 Wh (5.4 kJ) in the background over 15 minutes, about 6 W, 3% of this battery's 53 Wh. Processor "
            "energy only.");

  // Just under the half, so it rounds down to 2%. Together with 2.5 giving 3%, this fixes the
  // rounding boundary.
  hit.percent = 2.4999;
  EXPECT_NE(Meaning::drain(hit, DetailLevel::simple).detail.find("About 2% "), std::string::npos);

  // Figures that are not finite read as zero rather than as garbage.
  hit.percent = std::numeric_limits<double>::quiet_NaN();
  hit.batteryWh = std::numeric_limits<double>::infinity();
  const auto odd = Meaning::drain(hit, DetailLevel::technical).detail;
  EXPECT_NE(odd.find(", 0% of this battery's 0 Wh."), std::string::npos) << odd;
}

}  // namespace
