#pragma once
// The menu-bar panel's energy card: the top apps with the minutes quitting each would give
// back, one process keeping the Mac awake, the last costly sleep, and the AI agents' share.
#include <optional>
#include <vector>

#include "ledgers/SleepDrain.hpp"
#include "model/BatterySnapshot.hpp"
#include "rules/AwakeHolders.hpp"
#include "rules/EnergyRanking.hpp"

struct PanelEnergy {
  /// One application or agent row with the battery minutes quitting it would give back.
  struct App {
    EnergyRanking::Row row;
    std::optional<int> minutesBack;
    bool operator==(const App&) const = default;
  };

  /// Most app rows shown.
  static constexpr int shownApps = 3;
  /// Least loss of a sleep on battery worth a mention, percentage points.
  static constexpr int sleepWorthAMention = 5;

  /// The first rows of the ranking without the system and catch-all rows, each at least
  /// `EnergyRanking::floorMilliwatts`.
  std::vector<App> apps;
  std::optional<AwakeHolders::Row> awake;
  std::optional<SleepDrain::Stretch> sleep;
  std::optional<EnergyRanking::AgentTotal> agents;

  PanelEnergy() = default;
  /// From the monitor's folded `rows` and full ranking `all` (absent while measuring), its
  /// `awake` rows, the sleeps the controller keeps (latest last) and the latest reading.
  PanelEnergy(const std::optional<std::vector<EnergyRanking::Row>>& rows,
              const std::optional<std::vector<AwakeHolders::Row>>& awake,
              const std::vector<SleepDrain::Stretch>& sleeps, const BatterySnapshot& snapshot,
              const std::optional<std::vector<EnergyRanking::Row>>& all);

  bool operator==(const PanelEnergy&) const = default;
};
