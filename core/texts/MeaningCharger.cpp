/*
 * Words what a charger means for this Mac, and holds fixed sentences of other screens as plain
 * lookups. chargerCard is the centre: at the simple level it joins the wattage, the caption from
 * chargerCaption and at times a remark; at the technical level it builds a detail from the same
 * verdict and wraps it for a wireless charger. The verdict is decided by the caller and only
 * worded here, so the wattages passed along must belong to it. powerStat takes a ready caption and
 * chooses between that and the power-flow text.
 */
#include "texts/MeaningCharger.hpp"

#include <cmath>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "model/Numbers.hpp"
#include "model/PowerFlow.hpp"
#include "texts/MeaningPowerFlow.hpp"

namespace {

MEANING_TEXT(kCardTitle, "chargerCard.title", "Charger");
// %lld takes a long long and %@ a string, which is why the adapter's watts go in as a number and
// the wanted watts through digits(). Changing a placeholder's kind means changing the argument
// too.
MEANING_TEXT(kAgainst, "chargerCard.technical.against", "%lld W adapter against the %@ W Apple ships with this %@.");
MEANING_TEXT(kTechPlenty, "chargerCard.technical.plenty",
             "%lld W adapter. Apple ships this %@ with a %@ W adapter and names %@ W for fast charging. Full speed.");
MEANING_TEXT(kTechEnough, "chargerCard.technical.enough",
             "Charges at about %@ of full speed, keeps up with normal work.");
MEANING_TEXT(kTechSlow, "chargerCard.technical.slow",
             "Slow charge, and the battery drains when the load passes %lld W.");
MEANING_TEXT(kTechTooSmall, "chargerCard.technical.tooSmall",
             "Under half the rating: the battery drains whenever the load passes %lld W.");
MEANING_TEXT(kTechUnknown, "chargerCard.technical.unknown",
             "%lld W adapter. No table entry for %@ and no other adapter seen yet.");
MEANING_TEXT(kTechUnknownSeen, "chargerCard.technical.unknown.seen",
             "%lld W adapter. No table entry for %@. The largest adapter seen on this Mac was %@ W.");
// Wraps a finished technical detail, so a 15 W charger reads "Wireless charger, 15 W adapter" and
// so on.
MEANING_TEXT(kTechWireless, "chargerCard.technical.wireless", "Wireless charger, %@");

MEANING_TEXT(kGives, "chargerCard.gives", "This charger gives %lld W.");
MEANING_TEXT(kGivesWireless, "chargerCard.gives.wireless", "This wireless charger gives %lld W.");
MEANING_TEXT(kSimplePlenty, "chargerCard.simple.plenty",
             "Your Mac wants %lld W, so it charges at full speed with room to spare.");
MEANING_TEXT(kSimpleEnough, "chargerCard.simple.enough",
             "Your Mac wants %lld W, so it charges a little slower than it could.");
MEANING_TEXT(kSimpleEnoughRemark, "chargerCard.simple.enough.remark", "Fine for most days.");
MEANING_TEXT(kSimpleSlow, "chargerCard.simple.slow",
             "Your Mac wants %lld W, so it charges slowly and may lose ground during heavy work.");
MEANING_TEXT(kSimpleTooSmall, "chargerCard.simple.tooSmall",
             "Your Mac wants %lld W, so it charges slowly and drains during heavy work.");
MEANING_TEXT(kSimpleFallbackSeen, "chargerCard.simple.fallbackSeen",
             "%@ doesn't know what this Mac model wants, but the biggest charger you've used gave %lld W, so this "
             "one is small for it.");
MEANING_TEXT(kSimpleUnknown, "chargerCard.simple.unknown",
             "%@ doesn't know what this Mac wants yet, so it watches whether the battery keeps up.");

// explanation() in the alert settings returns this text for the calibrating kind as well. The line
// breaks and step numbers are part of the one string, so whatever shows it has to keep line
// breaks.
MEANING_TEXT(kCalibrationHelp, "explain.calibrating",
             "macOS sometimes re-learns the battery's true size. While it does, it charges to 100% and ignores "
             "every limit, Apple's included. It usually ends on its own within a few days.\n"
             "What helps, in order:\n"
             "1. Leave the Mac plugged in until it reaches 100% and stays there 2 hours.\n"
             "2. Use it on battery down to about 20%, then charge again.\n"
             "3. Restart.\n"
             "4. Install any pending macOS update.\n"
             "If it has gone on for more than 2 weeks, or the battery was replaced recently, book an Apple battery "
             "check.");
MEANING_TEXT(kAlertsFooter, "alerts.footer",
             "Alerts stay quiet for 2 minutes after your Mac wakes, and never arrive back to back. Everything is "
             "also kept in the Alerts list.");

MEANING_TEXT(kEmptyHealth, "empty.health", "Health history starts today. Come back in a week for the first trend.");
MEANING_TEXT(kEmptyHabits, "empty.habits",
             "Today is the first day being counted. A bar for each day shows up here.");
MEANING_TEXT(kEmptyAlerts, "empty.alerts",
             "Nothing yet. If your limit slips, gets switched off, or your Mac runs hot while charging, it shows "
             "up here.");
MEANING_TEXT(kEmptyHistory, "empty.history", "The last 3 hours fill in as you go.");
MEANING_TEXT(kNoBattery, "noBattery", "No battery found on this Mac.");
MEANING_TEXT(kServiceLine, "health.serviceLine", "Apple recommends service at 80%");
MEANING_TEXT(kNotPluggedIn, "notPluggedIn", "Not plugged in");
MEANING_TEXT(kUnnamed, "accessories.unnamed", "Accessory");

MEANING_TEXT(kExport, "report.export", "Export health report");
MEANING_TEXT(kExportDetail, "report.exportDetail", "A one-page PDF for your records or a warranty claim.");
MEANING_TEXT(kIncludeSerial, "report.includeSerial", "Include the serial number, for a warranty claim");
// Linux only: why the checkbox is off. The kernel lets only root read the firmware's serial number.
MEANING_TEXT(kSerialRootOnly, "report.serial.rootOnly",
             "Only root may read this computer's serial number, so it can't go in the report.");
MEANING_TEXT(kSerialNone, "report.serial.none",
             "This computer's firmware gives no serial number, so it can't go in the report.");
MEANING_TEXT(kSaveFailed, "report.saveFailed", "Couldn't save the report");
MEANING_TEXT(kSectionChart, "report.section.chart", "Health over time");
MEANING_TEXT(kSectionFigures, "report.section.figures", "Battery and Mac");
MEANING_TEXT(kSectionHighCharge, "report.section.highCharge", "Time at high charge");
MEANING_TEXT(kHealthLabel, "report.healthLabel", "health");
MEANING_TEXT(kHealthUnknown, "report.healthUnknown", "Unknown");

// Plain digits for a %@ placeholder; std::to_string adds no thousands separator.
std::string digits(long long n) { return std::to_string(n); }

}  // namespace

namespace Meaning {

std::string chargerCardTitle() { return localized(kCardTitle); }

// The first four verdicts speak of wantsW and expect it to be set; a missing value is worded as 0
// W. fallbackSeen uses biggestSeenW in the same way, and unknown needs neither.
std::string chargerCaption(ChargerVerdict verdict, std::optional<int> wantsW, std::optional<int> biggestSeenW) {
  const auto w0 = static_cast<long long>(wantsW.value_or(0));
  switch (verdict) {
    case ChargerVerdict::plenty: return localized(kSimplePlenty, {w0});
    case ChargerVerdict::enough: return localized(kSimpleEnough, {w0});
    case ChargerVerdict::slow: return localized(kSimpleSlow, {w0});
    case ChargerVerdict::tooSmall: return localized(kSimpleTooSmall, {w0});
    case ChargerVerdict::fallbackSeen:
      return localized(kSimpleFallbackSeen,
                       {std::string(AppInfo::name), static_cast<long long>(biggestSeenW.value_or(0))});
    case ChargerVerdict::unknown: return localized(kSimpleUnknown, {std::string(AppInfo::name)});
  }
  // For a verdict that no case names; the text for unknown makes no claim about watts, so it fits.
  return localized(kSimpleUnknown, {std::string(AppInfo::name)});
}

// The title is the same throughout; verdict and level decide the detail. The simple level returns
// early, so everything after it, the wireless wrapping included, concerns the technical one.
Line chargerCard(const Adapter& adapter, ChargerVerdict verdict, const std::string& macName, const std::string& model,
                 std::optional<int> wantsW, std::optional<int> fastW, std::optional<int> biggestSeenW,
                 DetailLevel level) {
  const auto best = static_cast<long long>(adapter.bestWatts);
  const int w0 = wantsW.value_or(0);

  if (level == DetailLevel::simple) {
    std::optional<std::string> remark;
    if (verdict == ChargerVerdict::enough) remark = localized(kSimpleEnoughRemark);
    return {localized(kCardTitle),
            joinSentences({localized(adapter.isWireless ? kGivesWireless : kGives, {best}),
                           chargerCaption(verdict, wantsW, biggestSeenW), remark})};
  }

  // A lambda so that the comparison is looked up only for the verdicts that use it: enough, slow
  // and tooSmall. It captures by reference and is called before the function returns.
  auto against = [&] { return localized(kAgainst, {best, digits(w0), macName}); };
  std::string detail;
  switch (verdict) {
    case ChargerVerdict::plenty:
      // Without a fast-charging figure the shipped wattage stands in for it: a wantsW of 67 and no
      // fastW name 67 W twice.
      detail = localized(kTechPlenty, {best, macName, digits(w0), digits(fastW.value_or(w0))});
      break;
    case ChargerVerdict::enough: {
      // The grading gives `enough` only with a positive wattage to compare with; without
      // one there is no share of full speed to name, and the comparison stands alone.
      std::optional<std::string> share;
      if (w0 > 0) {
        // Rounds to the nearest 5%: for 45 W against 67 W, 20.0 * 45 / 67 is about 13.4, which
        // rounds to 13, and times 5 gives 65%. The 20.0 keeps the division in floating point, and
        // the test above keeps w0 from being zero.
        const int percent = Numbers::clampedInt(5 * std::round(20.0 * adapter.bestWatts / w0));
        share = localized(kTechEnough, {Formatting::percent(percent)});
      }
      detail = joinSentences({against(), share});
      break;
    }
    // The load at which the battery is said to drain is the adapter's own wattage, so best fills
    // both sentences: a 30 W adapter drains past 30 W.
    case ChargerVerdict::slow: detail = joinSentences({against(), localized(kTechSlow, {best})}); break;
    case ChargerVerdict::tooSmall: detail = joinSentences({against(), localized(kTechTooSmall, {best})}); break;
    // At this level the two verdicts read alike, and what counts is whether a largest adapter is
    // known. These texts name model rather than macName.
    case ChargerVerdict::fallbackSeen:
    case ChargerVerdict::unknown:
      detail = biggestSeenW ? localized(kTechUnknownSeen, {best, model, digits(*biggestSeenW)})
                            : localized(kTechUnknown, {best, model});
      break;
  }
  // Done after the switch, so it covers each verdict without a second set of wireless texts.
  if (adapter.isWireless) detail = localized(kTechWireless, {detail});
  return {localized(kCardTitle), detail};
}

// The parameter hides the chargerCaption function inside this body: here the name means the
// optional text that was passed in.
Line powerStat(const PowerFlow& flow, const std::optional<std::string>& chargerCaption, DetailLevel level) {
  // A weak-charger warning outranks the caption, so the warning's own text is not replaced by a
  // general remark. With the caption, the source is worded at the technical level whatever level
  // was asked for.
  if (chargerCaption && !flow.warning.is<PowerFlow::Warning::WeakCharger>())
    return {powerSource(flow, DetailLevel::technical), *chargerCaption};
  return {powerSource(flow, level), power(flow, std::nullopt, level).detail};
}

std::string calibrationHelp() { return localized(kCalibrationHelp); }
std::string alertsFooter() { return localized(kAlertsFooter); }

namespace Empty {
std::string health() { return localized(kEmptyHealth); }
std::string habits() { return localized(kEmptyHabits); }
std::string alerts() { return localized(kEmptyAlerts); }
std::string history() { return localized(kEmptyHistory); }
}  // namespace Empty

std::string noBattery() { return localized(kNoBattery); }
std::string serviceLine() { return localized(kServiceLine); }
std::string notPluggedIn() { return localized(kNotPluggedIn); }

namespace Accessories {
std::string unnamed() { return localized(kUnnamed); }
}  // namespace Accessories

namespace Report {
std::string exportTitle() { return localized(kExport); }
std::string exportDetail() { return localized(kExportDetail); }
std::string includeSerial() { return localized(kIncludeSerial); }
// This and serialNone give two different reasons for the same unavailable checkbox; the caller
// picks the one that applies.
std::string serialRootOnly() { return localized(kSerialRootOnly); }
std::string serialNone() { return localized(kSerialNone); }
std::string saveFailed() { return localized(kSaveFailed); }
std::string sectionChart() { return localized(kSectionChart); }
std::string sectionFigures() { return localized(kSectionFigures); }
std::string sectionHighCharge() { return localized(kSectionHighCharge); }
std::string healthLabel() { return localized(kHealthLabel); }
std::string healthUnknown() { return localized(kHealthUnknown); }
}  // namespace Report

}  // namespace Meaning
