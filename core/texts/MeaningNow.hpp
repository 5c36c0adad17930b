#pragma once
// The dashboard's Now tab, the power-flow diagram, the tab titles, the panel's
// buttons and support line, the switch label "Off" and the explanation of watts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// The word beside a switch that is off.
std::string off();

namespace Simple {
std::string wattsExplainer();
}  // namespace Simple

namespace Now {
std::string temperature();
std::string lastHours();
std::string historyLabel();
/// The heading of the readings card.
std::string readings();
/// The rows of the readings card: voltage, current, the reason code where the reading has one
/// (the kernel reports none, so a Linux reading has no such row), and the kind of the highest
/// trip point a thermal zone has passed; where no zone's temperature was read (`thermalRead`
/// false), that row says there is no reading instead of naming a trip.
std::vector<Line> readings(const BatterySnapshot& snapshot, bool thermalRead = true);
/// "From 62% to 80%"; empty when either bound is missing.
std::string history(std::optional<int> from, std::optional<int> to);
}  // namespace Now

namespace Flow {
std::string yourMac();
std::string charger();
std::string into();  // "in" (named into, as `in` reads badly as a member)
std::string out();
std::string used();
std::string resting();
std::string battery(int percent);
/// The spoken value of the diagram; `charger` is absent when nothing is plugged in, `chargerW`
/// when the charger does not report what it gives and `macW` when the load is not known.
std::string accessibilityValue(const std::string& sentence, const std::optional<std::string>& charger,
                               const std::optional<std::string>& chargerW, const std::optional<std::string>& macW,
                               const std::string& battery, const std::string& batteryW, const std::string& batteryWord);
}  // namespace Flow

namespace Tabs {
std::string now();
std::string health();
std::string habits();
std::string energy();
std::string accessories();
std::string alerts();
std::string shortcutHint(int number);
}  // namespace Tabs

namespace Panel {
std::string open();
std::string health();
std::string settings();
std::string quit();
std::string keepingAwake(const std::string& name);
std::string copyCode(DetailLevel level);
}  // namespace Panel

/// "Zerith reason code 128 on macOS 26.4" for a support request.
std::string supportLine(std::uint64_t code, const std::string& os);
/// The alert when the charge limit was switched back on.
Line limitTurnedOn(int limit);
/// The power line's title when the adapter's rating is known: "45 W from a 96 W charger".
std::string ratedPowerTitle(const std::string& wattsText, int ratedW);
/// The title of the card that says why the battery charges or rests.
std::string whyTitle(const BatterySnapshot& snapshot);
/// One line naming the adapter.
std::string charger(const Adapter& adapter, DetailLevel level);
/// The temperature card.
Line thermal(ThermalLevel heat, bool pluggedIn, DetailLevel level);
/// The temperature card where the machine tells nothing of its heat: no reading, said as such.
Line thermalUnknown(DetailLevel level);
/// The lower-case name of a thermal level, shown untranslated.
std::string thermalName(ThermalLevel thermal);

}  // namespace Meaning
