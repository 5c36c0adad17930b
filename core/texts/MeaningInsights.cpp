/*
 * Turns figures the caller has already measured into the title and detail of an insight card, and
 * supplies the button labels. Whether a card is due is not decided here; the functions only choose
 * a template by detail level, app or device kind and fill it in. The arguments handed to
 * localized() stand in the order of the template's %@ marks, so a template and its call have to
 * change together. No state is kept between calls.
 */
#include "texts/MeaningInsights.hpp"

#include <cmath>

#include <algorithm>

#include "model/AppInfo.hpp"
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
MEANING_TEXT(kDevicesTipBothTitle, "insight.devicesTip.both.title",
             "Your iPhone and iPad can show their batteries here too");
MEANING_TEXT(kDevicesTipBothDetail, "insight.devicesTip.both.detail",
             "They're paired with this Mac over Bluetooth. Set them up once and %@ reads their batteries over Wi-Fi.");
MEANING_TEXT(kDevicesTipPhoneTitle, "insight.devicesTip.phone.title", "Your iPhone can show its battery here too");
MEANING_TEXT(kDevicesTipPadTitle, "insight.devicesTip.pad.title", "Your iPad can show its battery here too");
MEANING_TEXT(kDevicesTipDetail, "insight.devicesTip.detail",
             "It's paired with this Mac over Bluetooth. Set it up once and %@ reads its battery over Wi-Fi.");

}  // namespace

namespace Meaning::Insights {

std::string notNow() { return localized(kNotNow); }
std::string seeTheCharger() { return localized(kSeeTheCharger); }
std::string seeTheApps() { return localized(kSeeTheApps); }
std::string showMeHow() { return localized(kShowMeHow); }

// Both wattages are printed as given and not compared, so the caller has to make sure that biggerW
// is the larger. With 30 and 96 the detail reads "30 W here. Your 96 W charger fills the battery
// faster."
Line chargerSlower(int currentW, int biggerW) {
  return {localized(kChargerSlowerTitle),
          localized(kChargerSlowerDetail, {std::to_string(currentW), std::to_string(biggerW)})};
}

Line drainFast(const BatteryStretch& stretch, double usual, int basedOn, const std::optional<DrainApp>& app,
               DetailLevel level) {
  // A stretch without a rate is worded as a drain of 0 rather than failing, so callers should pass
  // one that has a rate.
  const std::string rate = Formatting::percent(stretch.rate().value_or(0));
  const std::string usualText = Formatting::percent(usual);
  std::string first;
  std::optional<std::string> second;
  // The technical wording adds the time awake and the number of earlier stretches behind the usual
  // figure; the simple one keeps just the two rates. In both, the app gets a sentence of its own,
  // left out when no app is given.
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

// With phone and pad both present the plural text wins; a phone alone gets the phone title. Order
// and duplicates in the list make no difference, as it is only searched. Both single-device titles
// share one detail text.
Line devicesTip(const std::vector<DeviceBattery::Kind>& kinds) {
  auto has = [&](DeviceBattery::Kind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
  const std::string name(AppInfo::name);
  if (has(DeviceBattery::Kind::phone) && has(DeviceBattery::Kind::pad))
    return {localized(kDevicesTipBothTitle), localized(kDevicesTipBothDetail, {name})};
  // Only phones and tablets are offered; with neither named the tablet wording stands.
  return {localized(has(DeviceBattery::Kind::phone) ? kDevicesTipPhoneTitle : kDevicesTipPadTitle),
          localized(kDevicesTipDetail, {name})};
}

}  // namespace Meaning::Insights
