#pragma once
// Texts of the energy views: what uses power, how hard each app works, what the AI agents
// use, what keeps the Mac awake, what sleep cost, what used the battery since unplugging,
// and the names of the ranking's macOS and catch-all rows.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/UsageLedger.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "rules/AwakeHolders.hpp"
#include "rules/EnergyRanking.hpp"

namespace Meaning {
namespace Energy {

/// The row that stands for macOS ("macOS itself"); system processes are filed under it.
std::string system();
/// The row that sums everything below the shown rows ("Everything else").
std::string everythingElse();

std::string awakeTitle();
std::string awakeNone();
/// The awake card while what keeps the computer awake cannot be asked.
std::string awakeUnknown();
std::string sleepTitle();
std::string sleepNone();
std::string usageRest();
std::string usageNone();

/// A reason's label; nothing for `other`.
std::optional<std::string> awakeReason(AwakeHolders::Reason reason);
/// One row of what keeps the Mac awake: its first labelled reason and how long it has held.
std::string awake(const AwakeHolders::Row& row);
/// The minutes of battery quitting an app would give back.
std::string minutesBack(int minutes);
/// The usual drain on battery, or how far learning it has come.
std::string usualDrain(int learned, std::optional<double> usual);
/// The usage card's title: the last time on battery, or since unplugging.
std::string usageTitle(bool closed);
/// How much was lost over how long; the technical level says how shares are counted.
std::string usageLead(const UsageLedger::Summary& summary, Date now, DetailLevel level);
/// One app's share of the battery in points.
std::string usagePoints(double points);

/// Power as a share of a full battery per hour, or in watts without a capacity.
std::string perHour(double milliwatts, const std::optional<BatterySnapshot>& snapshot);

std::string title();
std::string footer(DetailLevel level);
std::string totalCaption(DetailLevel level);
std::string measuring();
std::string nothing();
/// Power in watts; under 50 mW "under 0.1 W".
std::string watts(double milliwatts);
/// How hard something works: working hard, busy or idle.
std::string level(double milliwatts);
/// What the AI agents use; `rate` comes formatted.
std::string agents(const EnergyRanking::AgentTotal& total, const std::string& rate, DetailLevel level);
std::string searchPrompt();
std::string searchNone();
std::string agentMark();
/// One sentence on what works hardest; rows absent while measuring.
std::string summary(const std::optional<std::vector<EnergyRanking::Row>>& rows, DetailLevel level,
                    const std::optional<BatterySnapshot>& snapshot);

}  // namespace Energy
}  // namespace Meaning
