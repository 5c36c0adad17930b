#pragma once
// One period on battery, from unplugging to plugging in again, counting only the
// minutes the machine was awake and read, and the points lost during them.
#include <optional>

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

  /// Points per awake hour; nothing below one awake minute.
  std::optional<double> rate() const;

  bool operator==(const BatteryStretch&) const = default;
};

// One entry of "stretches.json"; "runFrom" and "lostBefore" only when present.
void to_json(Json& j, const BatteryStretch& v);
void from_json(const Json& j, BatteryStretch& v);
