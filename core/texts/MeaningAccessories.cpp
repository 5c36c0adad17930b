#include "texts/MeaningAccessories.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

MEANING_TEXT(kEarbudsGettingLow, "accessory.earbuds.gettingLow", "Getting low. Put them in the case when you can.");
MEANING_TEXT(kEarbudsLow, "accessory.earbuds.low", "Under an hour left. Put them in the case soon.");
MEANING_TEXT(kAlertTitle, "accessory.alert.title", "%@ at %@");

}  // namespace

namespace Meaning {

std::string accessoryDetail(const AccessoryBattery& b) {
  if (!b.parts.empty() && !b.charging && b.percent <= 20)
    return localized(b.percent > 10 ? kEarbudsGettingLow : kEarbudsLow);
  return Meaning::accessory(b.percent, b.charging);
}

Line accessoryLow(const AccessoryBattery& b) {
  return {localized(kAlertTitle, {b.name, Formatting::percent(b.percent)}), accessoryDetail(b)};
}

}  // namespace Meaning
