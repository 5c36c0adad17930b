#pragma once
// Accessory texts: the low-accessory alert line, the advice under an accessory and the levels
// of its parts.
#include <string>

#include "model/AccessoryBattery.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// Advice for an accessory: earbuds at 20 % or below get their own; others the general phrase.
std::string accessoryDetail(const AccessoryBattery& battery);
/// The low-accessory alert: "Name at 9%" over `accessoryDetail`.
Line accessoryLow(const AccessoryBattery& battery);
/// The earbuds' and case's own levels in the order reported, "Left 80% · Right 75% · Case 40%";
/// empty for an accessory without parts.
std::string accessoryParts(const AccessoryBattery& battery);

}  // namespace Meaning
