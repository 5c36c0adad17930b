#pragma once
// Alert lines whose catalog members live with the power, status and panel texts,
// which are written elsewhere. Same keys and English defaults; each function is
// to be swapped for its `Meaning` member once that exists, and this file removed.
#include <string>

#include "model/BatterySnapshot.hpp"
#include "model/PowerFlow.hpp"
#include "texts/Catalog.hpp"

namespace PendingTexts {

/// Stands in for `Meaning::limitTurnedOn(limit)`.
Meaning::Line limitTurnedOn(int limit);
/// Stands in for `Meaning::powerSource(snapshot)`.
Meaning::Line powerSource(const BatterySnapshot& snapshot);
/// Stands in for `Meaning::lowBattery(snapshot)`.
Meaning::Line lowBattery(const BatterySnapshot& snapshot);
/// Stands in for `Meaning::weakChargerAlert(flow)`.
Meaning::Line weakChargerAlert(const PowerFlow& flow);
/// Stands in for `Meaning::accessory(percent, charging)`.
std::string accessory(int percent, bool charging);

}  // namespace PendingTexts
