/*
 * Builds the accessory wording from a battery reading: general advice, two special lines for an
 * accessory that reports parts, an alert that puts name and level over that advice, and one joined
 * list of part levels.
 */
#include "texts/MeaningAccessories.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

MEANING_TEXT(kEarbudsGettingLow, "accessory.earbuds.gettingLow", "Getting low. Put them in the case when you can.");
MEANING_TEXT(kEarbudsLow, "accessory.earbuds.low", "Under an hour left. Put them in the case soon.");
MEANING_TEXT(kAlertTitle, "accessory.alert.title", "%@ at %@");
MEANING_TEXT(kPartLeft, "accessory.part.left", "Left %@");
MEANING_TEXT(kPartRight, "accessory.part.right", "Right %@");
MEANING_TEXT(kPartCase, "accessory.part.case", "Case %@");

std::string accessoryPart(const AccessoryBattery::Part& part) {
  const std::string percent = Formatting::percent(part.percent);
  switch (part.part) {
    case AccessoryBattery::Part::Kind::left: return Meaning::localized(kPartLeft, {percent});
    case AccessoryBattery::Part::Kind::right: return Meaning::localized(kPartRight, {percent});
    case AccessoryBattery::Part::Kind::case_: return Meaning::localized(kPartCase, {percent});
  }
  // Reached only by a value outside the kinds named above; the bare percent still shows the level,
  // without a side.
  return percent;
}

}  // namespace

namespace Meaning {

// Having parts is what marks earbuds here: at 20 they are getting low, at 10 the text switches to
// the urgent one, and while charging the general phrase takes over.
std::string accessoryDetail(const AccessoryBattery& b) {
  if (!b.parts.empty() && !b.charging && b.percent <= 20)
    return localized(b.percent > 10 ? kEarbudsGettingLow : kEarbudsLow);
  return Meaning::accessory(b.percent, b.charging);
}

Line accessoryLow(const AccessoryBattery& b) {
  return {localized(kAlertTitle, {b.name, Formatting::percent(b.percent)}), accessoryDetail(b)};
}

std::string accessoryParts(const AccessoryBattery& b) {
  std::string out;
  for (const auto& part : b.parts) {
    if (!out.empty()) out += " · ";
    out += accessoryPart(part);
  }
  return out;
}

}  // namespace Meaning
