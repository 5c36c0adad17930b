/*
 * Picks the energy card's status line and joins the label of an app row.
 */
#include "panel/model/EnergyCardText.hpp"

#include "texts/MeaningEnergy.hpp"

namespace EnergyCardText {

std::optional<std::string> status(bool ratesMeasured, const PanelEnergy& content) {
  // Checked before the list, so an empty list with no rates reads as measuring, not nothing.
  if (!ratesMeasured) return Meaning::Energy::measuring();
  if (content.apps.empty()) return Meaning::Energy::nothing();
  return std::nullopt;
}

std::string rowLabel(const std::string& name, const std::string& rate, const std::optional<std::string>& minutesBack) {
  std::string label = name + ", " + rate;
  if (minutesBack) label += ", " + *minutesBack;
  return label;
}

}  // namespace EnergyCardText
