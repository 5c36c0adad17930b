#pragma once
// The energy card's status line and the spoken label of an app row.
#include <optional>
#include <string>

#include "ledgers/PanelEnergy.hpp"

namespace EnergyCardText {

/// "Measuring" before the first rates, "nothing" when rates exist but no app is left to
/// show, else no status line.
std::optional<std::string> status(bool ratesMeasured, const PanelEnergy& content);

/// The row's name, its rate and, when present, the minutes-back sentence, joined by ", ".
std::string rowLabel(const std::string& name, const std::string& rate, const std::optional<std::string>& minutesBack);

}  // namespace EnergyCardText
