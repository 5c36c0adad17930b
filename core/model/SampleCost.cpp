#include "model/SampleCost.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace SampleCost {

namespace {

// The median of the values that are numbers; those that are not are set aside (sorting them is undefined).
double median(std::vector<double> values) {
  std::erase_if(values, [](double v) { return std::isnan(v); });
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  if (values.size() % 2 == 1) return values[mid];
  return (values[mid - 1] + values[mid]) / 2;
}

// One decimal, as "%.1f" writes it in the C locale, whatever the process locale.
std::string oneDecimal(double value) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (ec != std::errc{}) return "0.0";
  return std::string(buffer, end);
}

}  // namespace

double Report::medianMilliseconds() const { return median(cpuMilliseconds); }

double Report::worstMilliseconds() const {
  std::optional<double> worst;
  for (double v : cpuMilliseconds)
    if (!std::isnan(v) && (!worst || v > *worst)) worst = v;
  return worst.value_or(0);
}

double Report::medianMillijoules() const { return median(millijoules); }

bool Report::overBudget() const { return medianMilliseconds() > budgetMilliseconds; }

std::string Report::line() const {
  return std::to_string(cpuMilliseconds.size()) + " samples: median " + oneDecimal(medianMilliseconds()) +
         " ms CPU, worst " + oneDecimal(worstMilliseconds()) + " ms, " + "median " +
         oneDecimal(medianMillijoules()) + " mJ. Budget " + std::to_string(static_cast<int>(budgetMilliseconds)) +
         " ms: " + (overBudget() ? "OVER" : "inside") + ".";
}

}  // namespace SampleCost
