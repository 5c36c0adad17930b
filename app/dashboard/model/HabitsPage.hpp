#pragma once
// What the Habits tab shows around its chart, from one dashboard data: this month's and last
// month's hours above 80 %, the month's ledger days, the month sentence and the footnote.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/HighChargeLedger.hpp"
#include "poller/DashboardData.hpp"

struct HabitsPage {
  HighChargeLedger::MonthSummary summary;
  std::string thisMonth;
  /// Last month's hours; none when last month has no ledger day (0 hours still shows).
  std::optional<std::string> lastMonth;
  std::vector<HighChargeLedger::Day> days;
  std::string sentence;
  std::string footnote;

  static HabitsPage make(const DashboardData& data);

  bool operator==(const HabitsPage&) const = default;
};
