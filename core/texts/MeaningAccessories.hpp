#pragma once
// Accessory texts: the low-accessory alert line and the advice under an accessory.
#include <string>

#include "model/AccessoryBattery.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// Advice for an accessory: earbuds at 20 % or below get their own; others the general phrase.
std::string accessoryDetail(const AccessoryBattery& battery);
/// The low-accessory alert: "Name at 9%" over `accessoryDetail`.
Line accessoryLow(const AccessoryBattery& battery);

}  // namespace Meaning
