/*
 * Checks the charger texts: the card in its technical and simple forms, the caption, the power
 * line that can carry a caption, and the calibration help. The verdict is handed in with the
 * wattages, so these tests cover wording and not how a charger gets graded. Tables of cases run
 * through one loop each and compare whole sentences. Later checks reuse one PowerFlow and add a
 * warning to it, so the cases without a warning have to come first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/PowerFlow.hpp"
#include "texts/MeaningCharger.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;

// Sets just the wattage and the wireless flag, the two adapter properties the card texts here vary
// with. The remaining constructor arguments stay empty.
Adapter adapter(int bestWatts, bool wireless = false) {
  return Adapter(bestWatts, std::nullopt, wireless, std::nullopt, std::nullopt);
}

TEST(MeaningCharger, TechnicalCard) {
  // One row of input and the expected detail. wants, fast and biggest are optional because the
  // wording changes when a figure is absent: without wants, for example, an unknown verdict
  // reports that the table has no entry.
  struct Case {
    Adapter adapter;
    ChargerVerdict verdict;
    std::optional<int> wants, fast, biggest;
    const char* detail;
  };
  // The share of full speed is rounded to the nearest 5%: 60/70 is 85.7% and reads 85%, 53/70 is
  // 75.7% and reads 75%, 66/70 is 94.3% and reads 95%, where rounding down would give 90%. For a
  // plenty verdict without a fast figure, the wanted wattage is named in its place, so 70 W
  // appears twice.
  const Case cases[] = {
      {adapter(60), ChargerVerdict::enough, 70, 96, std::nullopt,
       "60 W adapter against the 70 W Apple ships with this MacBook Pro. Charges at about 85% of full speed, keeps up "
       "with normal work."},
      {adapter(53), ChargerVerdict::enough, 70, std::nullopt, std::nullopt,
       "53 W adapter against the 70 W Apple ships with this MacBook Pro. Charges at about 75% of full speed, keeps up "
       "with normal work."},
      {adapter(66), ChargerVerdict::enough, 70, std::nullopt, std::nullopt,
       "66 W adapter against the 70 W Apple ships with this MacBook Pro. Charges at about 95% of full speed, keeps up "
       "with normal work."},
      {adapter(96), ChargerVerdict::plenty, 70, 96, std::nullopt,
       "96 W adapter. Apple ships this MacBook Pro with a 70 W adapter and names 96 W for fast charging. Full speed."},
      {adapter(70), ChargerVerdict::plenty, 70, std::nullopt, std::nullopt,
       "70 W adapter. Apple ships this MacBook Pro with a 70 W adapter and names 70 W for fast charging. Full speed."},
      {adapter(35), ChargerVerdict::slow, 70, std::nullopt, std::nullopt,
       "35 W adapter against the 70 W Apple ships with this MacBook Pro. Slow charge, and the battery drains when the "
       "load passes 35 W."},
      {adapter(30), ChargerVerdict::tooSmall, 70, std::nullopt, std::nullopt,
       "30 W adapter against the 70 W Apple ships with this MacBook Pro. Under half the rating: the battery drains "
       "whenever the load passes 30 W."},
      {adapter(30), ChargerVerdict::unknown, std::nullopt, std::nullopt, std::nullopt,
       "30 W adapter. No table entry for Mac99,1 and no other adapter seen yet."},
      {adapter(30), ChargerVerdict::fallbackSeen, std::nullopt, std::nullopt, 140,
       "30 W adapter. No table entry for Mac99,1. The largest adapter seen on this computer was 140 W."},
      // The largest adapter seen is named for any verdict without a table entry, not only fallbackSeen.
      {adapter(30), ChargerVerdict::unknown, std::nullopt, std::nullopt, 45,
       "30 W adapter. No table entry for Mac99,1. The largest adapter seen on this computer was 45 W."},
      {adapter(30), ChargerVerdict::fallbackSeen, std::nullopt, std::nullopt, std::nullopt,
       "30 W adapter. No table entry for Mac99,1 and no other adapter seen yet."},
      {adapter(35, true), ChargerVerdict::slow, 70, std::nullopt, std::nullopt,
       "Wireless charger, 35 W adapter against the 70 W Apple ships with this MacBook Pro. Slow charge, and the "
       "battery drains when the load passes 35 W."},
      // Graded `enough` without a wattage to compare with: the comparison stands alone.
      {adapter(60), ChargerVerdict::enough, std::nullopt, std::nullopt, std::nullopt,
       "60 W adapter against the 0 W Apple ships with this MacBook Pro."},
  };
  // The model name and identifier are the same for all rows. The name appears in sentences that
  // compare with the shipped adapter, the identifier in those that say there is no table entry.
  for (const auto& c : cases) {
    const auto line =
        Meaning::chargerCard(c.adapter, c.verdict, "MacBook Pro", "Mac99,1", c.wants, c.fast, c.biggest, technical);
    EXPECT_EQ(line.title, "Charger");
    EXPECT_EQ(line.detail, c.detail);
  }
}

TEST(MeaningCharger, SimpleCardAndCaption) {
  // The simple card puts the adapter's wattage before the caption's sentence and, for this
  // verdict, adds "Fine for most days." The 96 W fast-charging figure is passed in but doesn't
  // appear at this level.
  const auto card =
      Meaning::chargerCard(adapter(60), ChargerVerdict::enough, "MacBook Pro", "Mac15,7", 70, 96, std::nullopt, simple);
  EXPECT_EQ(card.detail,
            "This charger gives 60 W. Your computer wants 70 W, so it charges a little slower than it could. Fine for "
            "most days.");
  // The same sentence as in the middle of the card above, without the wattage or the closing
  // remark. A change to the caption's wording has to be made in both expectations.
  EXPECT_EQ(Meaning::chargerCaption(ChargerVerdict::enough, 70, std::nullopt),
            "Your computer wants 70 W, so it charges a little slower than it could.");

  struct Case {
    ChargerVerdict verdict;
    std::optional<int> wants, biggest;
    const char* caption;
  };
  // The biggest adapter seen is named only for fallbackSeen. The unknown row passes 96 as well,
  // yet its caption leaves the figure out, unlike the technical card, which names it for both
  // verdicts.
  const Case cases[] = {
      {ChargerVerdict::plenty, std::nullopt, std::nullopt,
       "Your computer wants 0 W, so it charges at full speed with room to spare."},
      {ChargerVerdict::slow, 70, std::nullopt,
       "Your computer wants 70 W, so it charges slowly and may lose ground during heavy work."},
      {ChargerVerdict::tooSmall, 70, std::nullopt,
       "Your computer wants 70 W, so it charges slowly and drains during heavy work."},
      {ChargerVerdict::fallbackSeen, std::nullopt, 96,
       "Zerith doesn't know what this computer model wants, but the biggest charger you've used gave 96 W, so this "
       "one is small for it."},
      {ChargerVerdict::unknown, std::nullopt, 96,
       "Zerith doesn't know what this computer wants yet, so it watches whether the battery keeps up."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::chargerCaption(c.verdict, c.wants, c.biggest), c.caption);

  // Wireless changes the opening words to "This wireless charger". A slow verdict gets no closing
  // remark, so the text ends with the caption's sentence.
  EXPECT_EQ(Meaning::chargerCard(adapter(15, true), ChargerVerdict::slow, "MacBook Air", "Mac14,2", 30, std::nullopt,
                                 std::nullopt, simple)
                .detail,
            "This wireless charger gives 15 W. Your computer wants 30 W, so it charges slowly and may lose ground "
            "during heavy work.");
}

TEST(MeaningCharger, PowerStatUsesTheCaptionOnlyWithoutAWarning) {
  PowerFlow f;
  // The figures balance: 60 W from the charger is 20 W for the computer plus 40 W into the
  // battery. The larger battery share fits the "most of it fills the battery" sentence expected
  // below.
  f.fromChargerW = 60;
  f.macUsesW = 20;
  f.batteryW = 40;
  f.adapterRatedW = 96;
  const std::string caption = "Your computer wants 70 W, so it charges at full speed with room to spare.";
  // A caption replaces the detail and brings the rated 96 W into the title. Without one, the title
  // names no wattage and the detail is worked out from the flow. The parentheses around
  // Meaning::Line{...} stop the macro from splitting its argument at the comma inside the braces.
  EXPECT_EQ(Meaning::powerStat(f, caption, simple), (Meaning::Line{"From a 96 W charger", caption}));
  EXPECT_EQ(Meaning::powerStat(f, std::nullopt, simple),
            (Meaning::Line{"From the charger", "A big gulp: a bit runs the computer, most of it fills the battery."}));

  // From here on the flow carries a warning, whose sentence takes the place of the caption even
  // though one is still passed in.
  f.warning = PowerFlow::Warning::weakCharger(96, 20);
  EXPECT_EQ(Meaning::powerStat(f, caption, technical).detail,
            "Your 96 W charger is too small to charge quickly, so the battery fills slowly.");
}

TEST(MeaningCharger, CalibrationHelpHasSevenLines) {
  const std::string help = Meaning::calibrationHelp();
  // Six line breaks make seven lines only if the text doesn't end in one. The next check relies on
  // that too, since a trailing break would leave nothing after the last '\n'.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 6);
  // What makes a Linux laptop charge past its threshold, not a recalibration of the Mac's.
  EXPECT_EQ(help.substr(help.rfind('\n') + 1),
            "If the limit slips after every restart or sleep, a firmware update may fix it.");
  // The line breaks inside the search strings tie the numbered causes to the start of a line, and
  // the first one, closed by a break as well, must match its whole line. The third may stand
  // anywhere.
  for (const char* cause : {"\n1. The firmware resets the threshold when the computer starts or wakes.\n",
                            "\n2. Another tool writes the threshold", "(charge_types) isn't set to Custom"})
    EXPECT_NE(help.find(cause), std::string::npos) << cause;
  // The service point, without a maker.
  EXPECT_EQ(Meaning::serviceLine(), "Service recommended at 80%");
  EXPECT_EQ(Meaning::Report::sectionHighCharge(), "Time at high charge");
}

}  // namespace
