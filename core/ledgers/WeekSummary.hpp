#pragma once
// The high-charge figures of one week (seven local days), for the weekly note. Not stored.
#include <optional>
#include <string>

struct WeekSummary {
  double hoursAbove80 = 0;   // above 80 %, plugged in and on battery
  double hoursPlugged = 0;   // plugged in, at any charge
  double hoursSampled = 0;   // observed at all
  long long daysSampled = 0; // days of the week with observed time
  std::optional<double> previousHoursAbove80;  // the seven days before; nothing when the ledger has none of them
  std::string start;         // day key of the week's first day
  std::string end;           // day key of the week's last day

  bool operator==(const WeekSummary&) const = default;
};
