/*
 * Checks the finished texts and rows of the battery health report. One fixed reading, a fixed time
 * and a fixed calendar go through a single build call together with health samples and a
 * high-charge ledger, and the tests then vary one input group at a time: no history, missing
 * battery figures, unknown machine details, and records around the edge of the chart's window.
 * Many expectations depend on row order, because rows without data are left out and the later ones
 * move up.
 */
#include <gtest/gtest.h>

#include "ledgers/HealthReport.hpp"
#include "model/Formatting.hpp"

namespace {

const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
// Must stay below the calendar: globals in one file are initialised in order of definition, and
// this one calls the calendar while being set up.
const Date kNow = *kBerlin.date(2026, 3, 10, 15);

BatterySnapshot reading() {
  BatterySnapshot s;
  s.at = kNow;
  s.fullChargeCapacity = 4300;
  // Differs from the full charge capacity so the tests can tell which one health uses: 4400 / 5000
  // gives 88%, while 4300 / 5000 would give 86%.
  s.nominalChargeCapacity = 4400;
  s.designCapacity = 5000;
  // Above the design count on purpose; the report prints both numbers as they are, without
  // capping.
  s.cycleCount = 1234;
  s.designCycleCount = 1000;
  s.limit = LimitState::on(80);
  return s;
}

// Holds the machine and version texts fixed. Leaving out the serial also leaves out its row.
HealthReport build(const BatterySnapshot& s, const std::vector<HealthTrend::Sample>& health,
                   const HighChargeLedger& ledger, std::optional<std::string> serial = std::nullopt) {
  return HealthReport::build(s, health, ledger, "MacBook Air", "Mac15,12", "macOS", "26.4", "1.4.2", serial, kNow,
                             kBerlin);
}

std::vector<std::string> labels(const std::vector<HealthReport::Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.label);
  return out;
}

TEST(HealthReport, FreshInstallWithoutHistory) {
  const HealthReport r = build(reading(), {}, {});
  EXPECT_EQ(r.title, "Battery health report");
  EXPECT_EQ(r.date, "March 10, 2026");
  EXPECT_EQ(r.healthPercent, 88);
  EXPECT_EQ(r.healthTitle, "88% health");
  EXPECT_EQ(r.healthDetail, "Capacity is 88% of design. Showing its age, still fine.");
  EXPECT_EQ(r.figures, (std::vector<HealthReport::Row>{
                           {"Maximum capacity", "88%", {}},
                           {"Nominal charge capacity", "4,400 mAh", {}},
                           {"Full charge capacity", "4,300 mAh", {}},
                           {"Design capacity", "5,000 mAh", {}},
                           {"Cycle count", "1,234 of 1,000", {}},
                           {"Computer", "MacBook Air", "Mac15,12"},
                           {"macOS", "26.4", {}},
                       }));
  EXPECT_TRUE(r.chart.empty());
  // With no samples and no ledger records, the start of the history falls back to the day of the
  // report.
  EXPECT_EQ(r.chartCaption, "History started on March 10, 2026. The chart fills in day by day.");
  // The table covers the current month and the two before it, and a month without records keeps
  // its row.
  EXPECT_EQ(r.highCharge, (std::vector<HealthReport::Row>{{"January 2026", "Not recorded", {}},
                                                          {"February 2026", "Not recorded", {}},
                                                          {"March 2026 so far", "Not recorded", {}}}));
  EXPECT_EQ(r.limitLine, "Charge limit in use: 80%. Zerith has watched this battery since March 10, 2026.");
  EXPECT_EQ(r.fileName, "Zerith battery health report 2026-03-10.pdf");
  EXPECT_EQ(r.footer,
            "Generated on this computer by Zerith 1.4.2 (Quorvane LLC). Figures are read from the battery controller.");
}

TEST(HealthReport, MissingFiguresAndSerial) {
  auto s = reading();
  s.nominalChargeCapacity = 0;
  s.designCycleCount = 0;
  auto r = build(s, {}, {}, "C02XY");
  EXPECT_EQ(labels(r.figures), (std::vector<std::string>{"Maximum capacity", "Full charge capacity", "Design capacity",
                                                         "Cycle count", "Computer", "macOS", "Serial number"}));
  // Without a design count the "of" part disappears. The index is 3 and not 4 because a nominal
  // capacity of 0 removed that row.
  EXPECT_EQ(r.figures[3].value, "1,234");
  EXPECT_EQ(r.figures.back().value, "C02XY");

  s.designCapacity = 0;
  s.limit = LimitState::unavailable("no service");
  r = build(s, {}, {});
  EXPECT_EQ(r.healthPercent, std::nullopt);
  EXPECT_EQ(r.healthTitle, "Health unknown");
  EXPECT_EQ(r.healthDetail,
            "Your computer isn't reporting the battery's original size right now, so health can't be worked out.");
  EXPECT_EQ(labels(r.figures).front(), "Full charge capacity");
  // The maximum capacity row is gone because there is no percentage, which puts design capacity
  // second. Unlike the nominal row, it stays and says that the value is missing.
  EXPECT_EQ(r.figures[1].value, "Not reported");
  EXPECT_EQ(labels(r.figures).back(), "macOS");
  // Compares only the first 58 characters, up to the space before the next sentence.
  EXPECT_EQ(r.limitLine.substr(0, 58), "Charge limit: couldn't be read when this report was made. ");
}

// The rows that say what the machine is and runs name it as the machine does, and leave out what
// it does not say: no row claims a system it does not run, no "Computer / Computer" for an unknown model.
TEST(HealthReport, TheMachineRowsStateOnlyWhatIsKnown) {
  using Row = HealthReport::Row;
  using Opt = std::optional<std::string>;
  struct Case {
    Opt mac, model;
    std::string system, version;
    std::vector<Row> rows;  // after the cycle count
  } cases[] = {
      {"LENOVO 21CB", "21CB", "Debian GNU/Linux", "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)",
       {{"Computer", "LENOVO 21CB", "21CB"},
        {"Debian GNU/Linux", "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)", {}}}},
      {"Framework Laptop", "Framework Laptop", "Fedora Linux", "Fedora Linux 40",
       {{"Computer", "Framework Laptop", {}}, {"Fedora Linux", "Fedora Linux 40", {}}}},
      {std::nullopt, "21CB", "Linux", "Linux 6.8.0", {{"Computer", "21CB", {}}, {"Linux", "Linux 6.8.0", {}}}},
      {std::nullopt, std::nullopt, "Debian GNU/Linux", "Debian GNU/Linux 12", {{"Debian GNU/Linux", "Debian GNU/Linux 12", {}}}},
      {std::nullopt, std::nullopt, "", "", {}},
  };
  for (const auto& c : cases) {
    const auto r = HealthReport::build(reading(), {}, {}, c.mac, c.model, c.system, c.version, "1.4.2", std::nullopt,
                                       kNow, kBerlin);
    // Skips the five battery rows, from maximum capacity to cycle count. This holds only while the
    // shared reading supplies all of them; dropping one would shift the machine rows, and with
    // fewer than five rows in total the start would lie past the end.
    const std::vector<Row> rows(r.figures.begin() + 5, r.figures.end());
    EXPECT_EQ(rows, c.rows) << c.version;
  }
}

TEST(HealthReport, ChartKeepsTheLast90DaysAndWatchingStartsAtTheEarliestRecord) {
  const auto key = [](int daysBack) { return Formatting::day(kBerlin.addingDays(kNow, -daysBack), kBerlin); };
  const std::vector<HealthTrend::Sample> health{
      {key(90), 4500, 5000, 1, std::nullopt},
      {key(89), 4500, 5000, 1, std::nullopt},
      {key(1), 4500, 5000, 1, std::nullopt},
  };
  HighChargeLedger ledger{{{"2025-11-30", 0, 0, 0, 10},  // the earliest record
                           {"2026-02-03", 60, 30, 240, 600},
                           {"2026-02-04", 0, 0, 30, 60}}};
  auto r = build(reading(), health, ledger);
  // The window includes today, so its oldest day is 89 days back and the sample from 90 days back
  // falls out. Today's reading adds no point of its own.
  ASSERT_EQ(r.chart.size(), 2u);
  EXPECT_EQ(r.chart[0].day, key(89));
  EXPECT_EQ(r.chartCaption, "Health over the last 90 days, as a 7-day median.");
  // The earliest date across samples and ledger counts: November 30 comes before the oldest
  // sample, which is from December 10.
  EXPECT_EQ(r.limitLine, "Charge limit in use: 80%. Zerith has watched this battery since November 30, 2025.");
  // Both February records merge into one row. The November record is too old for the table, though
  // it still sets the watched-since date.
  EXPECT_EQ(r.highCharge, (std::vector<HealthReport::Row>{
                              {"January 2026", "Not recorded", {}},
                              {"February 2026", "2 h above 80%", "plugged in for 5 h"},
                              {"March 2026 so far", "Not recorded", {}}}));

  // One point in the chart still gets the history-started caption, with the watched-since date.
  r = build(reading(), {health[0], health[2]}, {});
  ASSERT_EQ(r.chart.size(), 1u);
  // The sample from 90 days back is too old to be drawn but still dates the start of the history.
  // The single point left is too few for the 90-day caption, which two points were enough for
  // above.
  EXPECT_EQ(r.chartCaption, "History started on " + HealthReport::longDate(kBerlin.addingDays(kNow, -90), kBerlin) +
                                ". The chart fills in day by day.");
}

}  // namespace
