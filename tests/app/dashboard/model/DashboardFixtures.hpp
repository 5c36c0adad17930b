#pragma once
// Dashboard data for the dashboard's tests and benchmarks: a reading in a few situations,
// and ledgers as long as a year of use.
#include <string>
#include <vector>

#include "model/Formatting.hpp"
#include "poller/DashboardData.hpp"

namespace fixtures {

/// 2027-01-15 09:00 in Berlin.
inline constexpr double kNow = 1'800'000'000;

/// A battery at `percent` on the adapter with a limit of 80 %, charging when below it.
inline Adapter adapter96() { return Adapter(96, "96W USB-C", false, std::nullopt, std::nullopt); }

inline BatterySnapshot pluggedReading(int percent = 62, std::optional<Adapter> adapter = adapter96(), int limit = 80) {
  BatterySnapshot s;
  s.at = Date(kNow);
  s.percent = percent;
  s.pluggedIn = true;
  s.charging = percent < limit;
  s.limit = LimitState::on(limit);
  s.fullChargeCapacity = 4500;
  s.nominalChargeCapacity = 4600;
  s.designCapacity = 5000;
  s.remainingCapacity = 4500 * percent / 100;
  s.cycleCount = 212;
  s.designCycleCount = 1000;
  s.voltageMilliV = 12'480;
  s.amperageMilliA = s.charging ? 2'300 : 0;
  s.systemPowerInMilliW = s.charging ? 47'000 : 14'000;
  s.systemLoadMilliW = 14'000;
  s.batteryPowerMilliW = s.charging ? 33'000 : 0;
  s.adapter = std::move(adapter);
  return s;
}

/// A battery at `percent` on battery, drawing `watts`.
inline BatterySnapshot batteryReading(int percent = 54, double watts = 8) {
  BatterySnapshot s = pluggedReading(percent, std::nullopt);
  s.pluggedIn = false;
  s.charging = false;
  s.minutesToEmpty = 250;
  s.amperageMilliA = -650;
  s.systemPowerInMilliW = 0;
  s.systemLoadMilliW = static_cast<int>(watts * 1000);
  s.batteryPowerMilliW = -static_cast<int>(watts * 1000);
  return s;
}

inline DashboardData dataOf(const BatterySnapshot& snapshot, DetailLevel level = DetailLevel::simple) {
  DashboardData data;
  data.snapshot = snapshot;
  data.now = snapshot.at;
  data.calendar = Calendar::gregorian("Europe/Berlin");
  data.level = level;
  data.macModel = "Mac15,9";
  data.macName = "MacBook Pro";
  data.region = "DE";
  return data;
}

inline BatteryAlert alertOf(BatteryAlert::Kind kind, double at, std::string body = "Body") {
  BatteryAlert alert;
  alert.kind = kind;
  alert.at = Date(at);
  alert.title = "Title";
  alert.body = std::move(body);
  return alert;
}

/// History samples every 4 minutes up to `now`, oldest first.
inline std::vector<HistorySample> history(int count, int from = 40, bool charging = true) {
  std::vector<HistorySample> samples;
  for (int i = 0; i < count; ++i)
    samples.push_back(HistorySample{Date(kNow - 240.0 * (count - 1 - i)), std::min(100, from + i), charging});
  return samples;
}

/// A year of ledgers: a health sample a day, 500 alerts, 400 unplugged stretches, a full history.
inline DashboardData yearOf(const BatterySnapshot& snapshot) {
  DashboardData data = dataOf(snapshot);
  for (int day = 365; day >= 1; --day) {
    HealthTrend::Sample sample;
    const Date at(kNow - 86'400.0 * day);
    sample.day = Formatting::day(at, data.calendar);
    sample.fullChargeCapacity = 4800 - (365 - day);
    sample.designCapacity = 5000;
    sample.nominalChargeCapacity = 4900 - (365 - day);
    sample.cycleCount = 212 - day / 2;
    data.health.push_back(sample);
  }
  for (int i = 0; i < 500; ++i) {
    const auto kind = BatteryAlert::allKinds[static_cast<std::size_t>(i) % BatteryAlert::allKinds.size()];
    data.events.push_back(alertOf(kind, kNow - 60'000.0 * i, "Alert number " + std::to_string(i)));
  }
  for (int i = 0; i < 400; ++i) {
    BatteryStretch stretch;
    stretch.start = Date(kNow - 80'000.0 * (i + 1));
    stretch.end = Date(kNow - 80'000.0 * (i + 1) + 14'400);
    stretch.from = 95;
    stretch.to = 55;
    stretch.awakeMinutes = 200;
    stretch.lost = 40;
    data.stretches.push_back(stretch);
  }
  data.history = history(45);
  return data;
}

}  // namespace fixtures
