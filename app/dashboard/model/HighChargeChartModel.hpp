#pragma once
// What the month chart of the Habits tab draws: one pair of bars per ledger day of the
// current month (hours plugged in, and hours above 80 % over them), the month-wide x axis
// with marks on days 1, 8, 15 and 22, and about three whole-hour marks up to the top.
#include <optional>
#include <vector>

#include "dashboard/model/ChartScale.hpp"
#include "dashboard/model/DayChartDescriptor.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

struct HighChargeChartModel {
  struct Bar {
    Date date;           // start of the day
    Date next;           // start of the day after (23 or 25 hours later across a clock change)
    double plugged = 0;  // hours plugged in
    double high = 0;     // hours above 80 %
    bool operator==(const Bar&) const = default;
  };

  Date start;  // start of the month
  Date end;    // start of the next month
  std::vector<Bar> bars;
  /// The top of the hours axis: the ceiling of the largest plugged or high hours, at least 4.
  double top = kLeastTop;
  std::vector<AxisMark> dayMarks;   // seconds since 1970
  std::vector<AxisMark> hourMarks;  // hours

  static constexpr double kLeastTop = 4;
  /// A bar's width in its day's slot.
  static constexpr double kBarWidth = 0.62;

  static HighChargeChartModel make(const std::vector<HighChargeLedger::Day>& days, Date now, const Calendar& calendar);

  /// The horizontal extent of a bar, in seconds: 0.62 of its day, centred in it.
  std::pair<double, double> barSpan(const Bar& bar) const;
  /// The scale into a plot rectangle: x over the whole month, y from 0 to the top.
  ChartScale scale(const Rect& plot) const;
  /// The spoken description: hours above 80 % and hours plugged in, as two series.
  DayChartDescriptor descriptor(const Calendar& calendar) const;

  /// Whole-hour steps of 1, 2 or 5 × 10ⁿ giving the number of marks from 0 to `top` nearest
  /// to three (the smaller step on a tie).
  static std::vector<double> hourValues(double top);

  bool operator==(const HighChargeChartModel&) const = default;
};
