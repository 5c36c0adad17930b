#pragma once
// A year of battery data for the health report: 365 daily health samples that wear slowly and
// a high-charge ledger over twelve months, ending on 15 March 2027 in Berlin.
#include "ledgers/HealthReport.hpp"
#include "model/Formatting.hpp"
#include "poller/DashboardData.hpp"

inline DashboardData yearOfData() {
  DashboardData d;
  d.calendar = Calendar::gregorian("Europe/Berlin");
  d.now = Date::fromISO8601("2027-03-15T09:30:00Z").value();
  d.snapshot.at = d.now;
  d.snapshot.percent = 78;
  d.snapshot.pluggedIn = true;
  d.snapshot.limit = LimitState::on(80);
  d.snapshot.fullChargeCapacity = 4420;
  d.snapshot.nominalChargeCapacity = 4480;
  d.snapshot.designCapacity = 5000;
  d.snapshot.cycleCount = 212;
  d.snapshot.designCycleCount = 1000;
  for (int i = 364; i >= 0; --i) {
    const Date day = d.calendar.addingDays(d.now, -i);
    const long long capacity = 4900 - (364 - i) * 420 / 364;
    d.health.push_back({Formatting::day(day, d.calendar), capacity - 60, 5000, 20 + (364 - i) / 2, capacity});
    d.ledger.days.push_back({Formatting::day(day, d.calendar), double(i % 7) * 20, double(i % 5) * 10, 600, 1440});
  }
  return d;
}

/// The report with fixed machine facts, so the text on the page is the same everywhere.
inline HealthReport fixedReport(const DashboardData& d, const std::optional<std::string>& serial = std::nullopt) {
  return HealthReport::build(d.snapshot, d.health, d.ledger, "LENOVO ThinkPad T14", "20XW0055GE", "Debian GNU/Linux",
                             "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)", "1.4", serial, d.now, d.calendar);
}
