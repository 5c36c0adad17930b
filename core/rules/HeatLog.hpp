#pragma once
// The last 200 heat reports, kept in "heatlog.json", oldest first.
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/HeatCheck.hpp"

namespace HeatLog {

/// Rows kept.
inline constexpr std::size_t keep = 200;

/// One report as logged: the cause's kind only, not its payload.
struct Row {
  Date at;
  std::string cause;
  double watts = 0;
  std::optional<double> totalWatts;
  std::optional<double> gpuBusy;
  bool inFront = false;
  std::vector<HeatCheck::Group> top;
  int thermal = 0;  // 0 nominal ... 3 critical
  bool pluggedIn = false;

  Row() = default;
  Row(const HeatCheck::Report& report, ThermalLevel thermal, bool pluggedIn);

  bool operator==(const Row&) const = default;
};

/// `rows` with `row` added at the end, cut to the last `keep`.
std::vector<Row> append(std::vector<Row> rows, Row row);

void to_json(Json& j, const Row& v);
void from_json(const Json& j, Row& v);

}  // namespace HeatLog
