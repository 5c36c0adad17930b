#include "ledgers/PanelEnergy.hpp"

#include <algorithm>

#include "texts/MeaningEnergy.hpp"

PanelEnergy::PanelEnergy(const std::optional<std::vector<EnergyRanking::Row>>& rows,
                         const std::optional<std::vector<AwakeHolders::Row>>& awakeRows,
                         const std::vector<SleepDrain::Stretch>& sleeps, const BatterySnapshot& snapshot,
                         const std::optional<std::vector<EnergyRanking::Row>>& all) {
  if (all) agents = EnergyRanking::agentTotal(*all);

  if (rows) {
    const std::string everythingElse = Meaning::Energy::everythingElse();
    const std::string system = Meaning::Energy::system();
    for (const auto& row : *rows) {
      if (row.name == everythingElse || row.name == system) continue;
      // The ranking keeps its top row however little it drew; under the floor it is no app that
      // used measurable power. On a quiet machine the top row is now the system, now this
      // application's own sampling: the card says "nothing" either way instead of flipping.
      if (row.milliwatts < EnergyRanking::floorMilliwatts) continue;
      if (apps.size() >= static_cast<std::size_t>(shownApps)) break;
      apps.push_back(App{row, EnergyRanking::minutesBack(row.milliwatts, snapshot)});
    }
  }

  if (awakeRows)
    for (const auto& row : *awakeRows) {
      const bool named = std::any_of(row.reasons.begin(), row.reasons.end(),
                                     [](AwakeHolders::Reason r) { return r != AwakeHolders::Reason::other; });
      if (!row.screenOnly && named) {
        awake = row;
        break;
      }
    }

  if (!sleeps.empty()) {
    const auto& last = sleeps.back();
    if (last.fromPercent - last.toPercent >= sleepWorthAMention && snapshot.at - last.end < 86'400) sleep = last;
  }
}
