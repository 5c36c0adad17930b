#pragma once
// The moments shown beside the display's notch, and the notch setting.
#include <string>

#include "model/BatterySnapshot.hpp"
#include "model/NotchRule.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Notch {

/// "Show charging in the notch".
std::string setting();
std::string settingDetail();
/// The caption of a moment: the time left after unplugging, "Low battery", else `headline` unchanged.
std::string caption(NotchMoment moment, const BatterySnapshot& snapshot, const std::string& headline);

}  // namespace Meaning::Notch
