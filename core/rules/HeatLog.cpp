/*
 * Flattens a heat report into a row, keeps the bounded list of rows, converts rows to and from
 * JSON, and words the alert for the same kind of report. The list itself lives with the caller,
 * who passes it to append and keeps what comes back.
 */
#include "rules/HeatLog.hpp"

#include "rules/BatteryAlert.hpp"
#include "texts/Catalog.hpp"
#include "texts/MeaningHeat.hpp"

namespace HeatLog {

Row::Row(const HeatCheck::Report& report, ThermalLevel level, bool plugged)
    : at(report.at),
      cause(report.cause.kind()),
      watts(report.watts),
      totalWatts(report.totalWatts),
      gpuBusy(report.gpuBusy),
      inFront(report.inFront),
      top(report.top),
      thermal(rawValue(level)),
      pluggedIn(plugged) {}

std::vector<Row> append(std::vector<Row> rows, Row row) {
  rows.push_back(std::move(row));
  // With 201 rows after the push, the erased range ends at 201 - 200 = 1, so just the oldest row
  // goes. A longer list is cut to size in one call.
  if (rows.size() > keep) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(keep));
  return rows;
}

void to_json(Json& j, const Row& v) {
  j = Json{{"at", v.at},         {"cause", v.cause}, {"watts", v.watts},     {"inFront", v.inFront},
           {"top", v.top},       {"thermal", v.thermal}, {"pluggedIn", v.pluggedIn}};
  // The load and GPU readings can be absent, so they use the optional helpers here and in
  // from_json.
  jsonc::putOptional(j, "totalWatts", v.totalWatts);
  jsonc::putOptional(j, "gpuBusy", v.gpuBusy);
}

void from_json(const Json& j, Row& v) {
  jsonc::object(j);
  v.at = jsonc::get<Date>(j, "at");
  v.cause = jsonc::get<std::string>(j, "cause");
  v.watts = jsonc::get<double>(j, "watts");
  v.totalWatts = jsonc::getOptional<double>(j, "totalWatts");
  v.gpuBusy = jsonc::getOptional<double>(j, "gpuBusy");
  v.inFront = jsonc::get<bool>(j, "inFront");
  v.top = jsonc::get<std::vector<HeatCheck::Group>>(j, "top");
  v.thermal = jsonc::get<int>(j, "thermal");
  v.pluggedIn = jsonc::get<bool>(j, "pluggedIn");
}

}  // namespace HeatLog

BatteryAlert BatteryAlert::runningHot(const HeatCheck::Report& report) {
  // The alert carries the time of the look, not of this call.
  return BatteryAlert{BatteryAlert::Kind::runningHot, report.at, Meaning::Heat::title(report),
                      Meaning::joinSentences({Meaning::Heat::fix(report), Meaning::Heat::share(report)}),
                      std::nullopt};
}
