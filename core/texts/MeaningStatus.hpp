#pragma once
// The building blocks of the status line: time left on battery, the on-battery
// detail, the resting and paused headlines, the trip-charge sentence, the
// weak-charger sentence and the one-line advice for an accessory's battery.
#include <string>

#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

struct Situation;
struct PowerFlow;

namespace Meaning {

/// Time left on battery, always with the wording "left".
std::string timeLeft(int minutes, DetailLevel level);
/// Time left on battery; the power-flow sentence passes `left` false.
std::string timeLeft(int minutes, DetailLevel level, bool left);
/// The detail under the headline while the Mac runs on battery.
std::string batteryDetail(const Situation& situation, DetailLevel level);
/// "Resting at 80%".
std::string restingAt(int percent);
/// "Paused at …" with an already formatted percent.
std::string pausedAt(const std::string& percentText);
/// "Charging to 100% for “Trip”."
std::string calendarChargingDetail(const std::string& eventTitle);
/// Why the battery drains or fills slowly on a charger that is too small.
std::string weakChargerDetail(const PowerFlow& flow);
/// Advice for an accessory at this percent.
std::string accessory(int percent, bool charging);

}  // namespace Meaning
