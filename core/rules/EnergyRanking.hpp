#pragma once
// What is using power: two energy snapshots turned into one row per application, per AI
// coding agent and one for the system itself, with the small rules the energy screens use.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "rules/ProcessEnergy.hpp"

/// How hard something works, by its power.
enum class EnergyLevel { workingHard, busy, idle };
inline constexpr std::array<EnergyLevel, 3> kAllEnergyLevels{EnergyLevel::workingHard, EnergyLevel::busy,
                                                             EnergyLevel::idle};
/// (init(milliwatts:)) Working hard from 5000 mW, busy from 1000 mW, idle below.
EnergyLevel energyLevel(double milliwatts);

namespace EnergyRanking {

/// One row of a ranking.
struct Row {
  /// Application, agent, "Linux itself", executable or catch-all name.
  std::string name;
  /// The application's identifier; for an agent the first identifier of its catalog entry.
  std::optional<std::string> bundleId;
  /// Average power over the interval.
  double milliwatts = 0;
  /// Fraction (0...1) of the total of all rows of the ranking.
  double share = 0;
  /// True for an AI-agent row.
  bool agent = false;

  bool operator==(const Row&) const = default;
};

/// The power and share of all agent rows together.
struct AgentTotal {
  double milliwatts = 0;
  double share = 0;
  bool operator==(const AgentTotal&) const = default;
};

/// Most rows shown before the catch-all row.
inline constexpr int shown = 8;
/// Least power of a kept row and of an agent total.
inline constexpr double floorMilliwatts = 50.0;
/// The catch-all row's name in the current language ("Everything else").
std::string everythingElse();

/// A process's row: its key, name, identifier and whether it is an agent row.
struct Group {
  std::string key;
  std::string name;
  std::optional<std::string> bundleId;
  bool agent = false;
  bool operator==(const Group&) const = default;
};
Group group(const ProcessEnergy& process);

/// Every row between two snapshots `interval` seconds apart, sorted, shares filled.
std::vector<Row> all(const std::vector<ProcessEnergy>& previous, const std::vector<ProcessEnergy>& current,
                     double interval);
/// At most `shown` leading rows of 50 mW or more (the top row always) plus the catch-all row.
std::vector<Row> fold(const std::vector<Row>& rows);
/// fold(all(previous, current, interval)).
std::vector<Row> rank(const std::vector<ProcessEnergy>& previous, const std::vector<ProcessEnergy>& current,
                      double interval);
/// The agent rows together, when they draw 50 mW or more.
std::optional<AgentTotal> agentTotal(const std::vector<Row>& rows);
/// Rows whose name holds the trimmed query, ignoring case, accents and width;
/// nothing when the query is blank (no search).
std::optional<std::vector<Row>> search(const std::vector<Row>& rows, std::string_view query);
/// Minutes of battery that quitting something drawing `milliwatts` would give back;
/// nothing on adapter power, without the figures, or under 5 minutes.
std::optional<int> minutesBack(double milliwatts, const BatterySnapshot& snapshot);
/// `milliwatts` as percent of a full battery per hour; nothing without a capacity.
std::optional<double> percentPerHour(double milliwatts, const BatterySnapshot& snapshot);

}  // namespace EnergyRanking

namespace RowAction {
/// The identifier that may be quit for this row; nothing for the system and catch-all rows,
/// rows without an identifier, the system's and this program's own apps, and the app in front.
std::optional<std::string> quitAllowed(const EnergyRanking::Row& row, const std::optional<std::string>& front);
}  // namespace RowAction
