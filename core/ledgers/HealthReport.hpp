#pragma once
// The content of the one-page battery health report: every text, figure row and chart point,
// made by one pure builder from the latest reading, the stored health samples, the high-charge
// ledger and a few identity strings. Always at the technical wording level.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

struct HealthReport {
  /// One labelled figure.
  struct Row {
    std::string label;
    std::string value;
    std::optional<std::string> note;
    bool operator==(const Row&) const = default;
  };

  /// Days shown in the chart, today included.
  static constexpr int chartDays = 90;

  std::string title;
  std::string date;                 // the day the report was made, long style
  std::optional<int> healthPercent;
  std::string healthTitle;
  std::string healthDetail;
  std::string definition;
  std::vector<Row> figures;         // battery and machine figures
  std::vector<HealthTrend::Point> chart;  // smoothed health of the last 90 days
  std::string chartCaption;
  std::vector<Row> highCharge;      // time at high charge, one row per month, oldest first
  std::string highChargeCaption;
  std::string limitLine;            // the charge limit and how long the battery has been watched
  std::string footer;
  std::string fileName;

  /// The machine as its firmware names it (`mac`, else `model`) and its model (the row's note);
  /// the operating system by its name (the row's label) and version. A fact that is not known is
  /// left out, and with it a row that would state nothing. `serial` only when the user chose to
  /// include it.
  static HealthReport build(const BatterySnapshot& snapshot, const std::vector<HealthTrend::Sample>& health,
                            const HighChargeLedger& ledger, const std::optional<std::string>& mac,
                            const std::optional<std::string>& model, const std::string& systemName,
                            const std::string& systemVersion, const std::string& appVersion,
                            const std::optional<std::string>& serial, Date now, const Calendar& calendar);

  /// The date in the long style without time, in Formatting's locale and the calendar's zone.
  static std::string longDate(Date date, const Calendar& calendar);

  bool operator==(const HealthReport&) const = default;
};
