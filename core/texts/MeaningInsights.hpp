#pragma once
// The lines and buttons of the insight cards.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/BatteryStretch.hpp"
#include "model/DetailLevel.hpp"
#include "model/DeviceBattery.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Insights {

/// The dismiss button of an insight card.
std::string notNow();
std::string seeTheCharger();
std::string seeTheApps();
std::string showMeHow();

/// A faster charger was seen than the one in use.
Line chargerSlower(int currentW, int biggerW);

/// The app that used the most during a stretch.
struct DrainApp {
  std::string name;
  double watts = 0;
  bool operator==(const DrainApp&) const = default;
};
/// The battery drains faster than usual; `usual` in points per hour over `basedOn` earlier stretches.
Line drainFast(const BatteryStretch& stretch, double usual, int basedOn, const std::optional<DrainApp>& app,
               DetailLevel level);

/// A phone or tablet paired over Bluetooth whose battery is not read yet; `kinds` are those
/// suggested (a watch or other kind changes nothing).
Line devicesTip(const std::vector<DeviceBattery::Kind>& kinds);

}  // namespace Meaning::Insights
