#pragma once
// What a series of sampling runs cost, against a budget of processor time per run.
#include <string>
#include <vector>

namespace SampleCost {

/// Processor time allowed per run, in milliseconds.
inline constexpr double budgetMilliseconds = 30.0;

struct Report {
  std::vector<double> cpuMilliseconds;  // per run
  std::vector<double> millijoules;      // per run; need not match the runs above in number

  double medianMilliseconds() const;
  /// The largest run; 0 without runs.
  double worstMilliseconds() const;
  double medianMillijoules() const;
  /// The median is strictly above the budget.
  bool overBudget() const;
  /// "3 samples: median 20.0 ms CPU, worst 40.0 ms, median 6.0 mJ. Budget 30 ms: inside."
  std::string line() const;

  bool operator==(const Report&) const = default;
};

}  // namespace SampleCost
