#include "texts/MeaningInsights.hpp"

#include <cmath>

#include "model/Formatting.hpp"
#include "model/Numbers.hpp"

namespace {

MEANING_TEXT(kNotNow, "smart.notNow", "Not now");
MEANING_TEXT(kSeeTheCharger, "insight.seeTheCharger", "See the charger");
MEANING_TEXT(kSeeTheApps, "insight.seeTheApps", "See the apps");
MEANING_TEXT(kShowMeHow, "insight.showMeHow", "Show me how");
MEANING_TEXT(kChargerSlowerTitle, "insight.chargerSlower.title", "You have a faster charger");
MEANING_TEXT(kChargerSlowerDetail, "insight.chargerSlower.detail",
             "%@ W here. Your %@ W charger fills the battery faster.");
MEANING_TEXT(kDrainFastTitle, "insight.drainFast.title", "Draining faster than usual");
MEANING_TEXT(kDrainFastSimple, "insight.drainFast.simple", "About %@ an hour. Your usual is about %@.");
MEANING_TEXT(kDrainFastSimpleApp, "insight.drainFast.simple.app", "%@ is using the most.");
MEANING_TEXT(kDrainFastTechnical, "insight.drainFast.technical",
             "%@ an hour over %@ awake. The middle of your last %@ times on battery is %@.");
MEANING_TEXT(kDrainFastTechnicalApp, "insight.drainFast.technical.app", "%@: %@, processor only.");

}  // namespace

namespace Meaning::Insights {

std::string notNow() { return localized(kNotNow); }
std::string seeTheCharger() { return localized(kSeeTheCharger); }
std::string seeTheApps() { return localized(kSeeTheApps); }
std::string showMeHow() { return localized(kShowMeHow); }

Line chargerSlower(int currentW, int biggerW) {
  return {localized(kChargerSlowerTitle),
          localized(kChargerSlowerDetail, {std::to_string(currentW), std::to_string(biggerW)})};
}

Line drainFast(const BatteryStretch& stretch, double usual, int basedOn, const std::optional<DrainApp>& app,
               DetailLevel level) {
  const std::string rate = Formatting::percent(stretch.rate().value_or(0));
  const std::string usualText = Formatting::percent(usual);
  std::string first;
  std::optional<std::string> second;
  if (level == DetailLevel::technical) {
    // Awake minutes come from a stored file: not a number reads as 0, a huge value as the largest.
    const int awake = Numbers::clampedInt(std::round(stretch.awakeMinutes));
    first = localized(kDrainFastTechnical, {rate, Formatting::duration(awake), std::to_string(basedOn), usualText});
    if (app) second = localized(kDrainFastTechnicalApp, {app->name, Formatting::watts(app->watts)});
  } else {
    first = localized(kDrainFastSimple, {rate, usualText});
    if (app) second = localized(kDrainFastSimpleApp, {app->name});
  }
  // One space between the two sentences, whatever the first ends with.
  return {localized(kDrainFastTitle), second ? first + " " + *second : first};
}

}  // namespace Meaning::Insights
