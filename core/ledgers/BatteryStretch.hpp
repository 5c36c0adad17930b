#pragma once
// One period on battery, from unplugging to plugging in again, counting only the
// minutes the machine was awake and read, and the points lost during them.
#include <optional>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

struct BatteryStretch {
  Date start;           // when the stretch was opened
  Date end;             // the latest reading that belonged to it (the plug-in reading once closed)
  int from = 0;         // percent when opened
  int to = 0;           // percent at the latest on-battery reading
  double awakeMinutes = 0;
  int lost = 0;                   // points lost during the awake minutes
  std::optional<int> runFrom;     // percent at the first reading after the latest gap
  std::optional<int> lostBefore;  // `lost` as it stood at the latest gap

  /// Longest time between two readings that still counts as awake, seconds.
  static constexpr double maxGap = 90;
  /// (Named keepCount: C++ cannot share the name with `keep`.) Closed stretches kept in the history.
  static constexpr int keepCount = 60;
  /// The most awake minutes a stored stretch can carry: a year on battery, far beyond any battery.
  static constexpr double maxAwakeMinutes = 366 * 24 * 60;

  /// What one reading does to the open stretch (below).
  struct Step;

  /// Points per awake hour; nothing below one awake minute.
  std::optional<double> rate() const;

  /// Steps the open stretch with a reading taken at `now`; `previousPluggedIn` and `lastTick` are the
  /// previous tick's (nothing on the first tick after launch). A plug-in closes the stretch.
  static Step step(std::optional<BatteryStretch> open, std::optional<bool> previousPluggedIn,
                   const BatterySnapshot& current, std::optional<Date> lastTick, Date now);
  /// The history with a closed stretch appended, at most `keepCount` long.
  static std::vector<BatteryStretch> keep(std::vector<BatteryStretch> history, const BatteryStretch& closed);

  bool operator==(const BatteryStretch&) const = default;
};

struct BatteryStretch::Step {
  std::optional<BatteryStretch> open;    // the stretch still running
  std::optional<BatteryStretch> closed;  // the stretch this reading closed
  bool operator==(const Step&) const = default;
};

// One entry of "stretches.json"; "runFrom" and "lostBefore" only when present. Decoding holds the
// percentages to 0...100, the points lost to 0 or more, and the awake minutes to 0...maxAwakeMinutes
// (a value that is not a number counts as 0).
void to_json(Json& j, const BatteryStretch& v);
void from_json(const Json& j, BatteryStretch& v);
