#include <gtest/gtest.h>

#include <cstdio>

#include "ledgers/HealthTrend.hpp"
#include "model/Formatting.hpp"

namespace {

using HealthTrend::Sample;

const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");

Sample sample(const std::string& day, long long full, long long design, std::optional<long long> nominal = {}) {
  return Sample{day, full, design, 100, nominal};
}

// Samples of consecutive days ending on `last`, with health (on the full-charge scale) from `percent(i)`.
template <class F>
std::vector<Sample> daily(Date last, int count, F percent, long long design = 10000) {
  std::vector<Sample> out;
  for (int i = 0; i < count; ++i) {
    const Date d = kBerlin.addingDays(last, i - count + 1);
    out.push_back(Sample{Formatting::day(d, kBerlin),
                         static_cast<long long>(std::llround(percent(i) * (static_cast<double>(design) / 100))), design,
                         10, std::nullopt});
  }
  return out;
}

TEST(HealthTrend, PercentOfOneSample) {
  EXPECT_EQ(sample("d", 4000, 5000, 0).percent(), 80.0);
  EXPECT_EQ(sample("d", 4000, 5000, 4200).percent(), 84.0);
  EXPECT_EQ(sample("d", 5600, 5000).percent(), 100.0);
  EXPECT_EQ(sample("d", 4000, 0, 4200).percent(), std::nullopt);
  EXPECT_EQ(HealthTrend::healthPercent(sample("d", 4625, 5000)), 93);  // 92.5 rounds away from zero
  EXPECT_EQ(HealthTrend::healthPercent(sample("d", 4000, -1)), std::nullopt);
  EXPECT_EQ(HealthTrend::healthPercent(sample("d", -9'000'000'000'000'000'000LL, 1)), -1'000'000'000);
}

TEST(HealthTrend, ComparablePutsOldSamplesOnTheNominalScale) {
  const std::vector<Sample> mixed{sample("a", 4500, 5000), sample("b", 4400, 5000, 4600), sample("c", 4300, 5000)};
  const auto filled = HealthTrend::comparable(mixed);
  ASSERT_EQ(filled.size(), 3u);
  EXPECT_EQ(filled[0].nominalChargeCapacity, 4705);
  EXPECT_EQ(filled[1].nominalChargeCapacity, 4600);
  EXPECT_EQ(filled[2].nominalChargeCapacity, 4495);
  EXPECT_EQ(filled[0].fullChargeCapacity, 4500);
  const std::vector<Sample> none{sample("a", 4500, 5000, 0), sample("b", 4400, 5000)};
  EXPECT_EQ(HealthTrend::comparable(none), none);
  const std::vector<Sample> noFull{sample("a", 4500, 5000), sample("b", 0, 5000, 4600)};
  EXPECT_EQ(HealthTrend::comparable(noFull), noFull);
}

TEST(HealthTrend, DisplayPercentIsTheMedianOfTheLastWeek) {
  const Sample today = sample("2025-03-10", 9000, 10000);
  EXPECT_EQ(HealthTrend::displayPercent(sample("2025-03-10", 9000, 0), {sample("2025-03-09", 9000, 10000)}),
            std::nullopt);
  EXPECT_EQ(HealthTrend::displayPercent(today, {}), 90);
  // Samples of today's key or later are ignored; only the six days before today count.
  const std::vector<Sample> stored{
      sample("2025-03-02", 1000, 10000),  // the eighth day back: outside the week
      sample("2025-03-03", 9500, 10000), sample("2025-03-04", 9400, 10000), sample("2025-03-05", 9300, 10000),
      sample("2025-03-06", 9200, 10000), sample("2025-03-07", 9100, 0),     sample("2025-03-09", 8000, 10000),
      sample("2025-03-10", 1000, 10000), sample("2025-03-11", 1000, 10000),
  };
  // 95, 94, 93, 92, 80 and today's 90 (one sample has no design capacity): mean of 92 and 93.
  EXPECT_EQ(HealthTrend::displayPercent(today, stored), 93);
}

TEST(HealthTrend, MilestoneInputNeedsSevenUsableSamples) {
  const auto seven = daily(*kBerlin.date(2025, 3, 10, 12), 7, [](int i) { return 90.0 + i; });
  EXPECT_EQ(HealthTrend::milestoneInput(seven), 93);
  EXPECT_EQ(HealthTrend::milestoneInput({seven.begin() + 1, seven.end()}), std::nullopt);
  auto oneWithout = seven;
  oneWithout[2].designCapacity = 0;
  EXPECT_EQ(HealthTrend::milestoneInput(oneWithout), std::nullopt);
}

TEST(HealthTrend, SmoothedIsARunningMedianOfSeven) {
  EXPECT_TRUE(HealthTrend::smoothed({}).empty());
  EXPECT_EQ(HealthTrend::smoothed({sample("a", 9000, 10000)}), (std::vector<HealthTrend::Point>{{"a", 90}}));
  EXPECT_EQ(HealthTrend::smoothed({sample("a", 9000, 10000), sample("b", 9500, 10000)}),
            (std::vector<HealthTrend::Point>{{"a", 92.5}, {"b", 92.5}}));
  // An odd reading does not move the line; a sample without design capacity counts as 0.
  const std::vector<Sample> list{sample("1", 9000, 10000), sample("2", 9000, 10000), sample("3", 5000, 10000),
                                 sample("4", 9000, 10000), sample("5", 8900, 0),     sample("6", 8900, 10000)};
  const auto points = HealthTrend::smoothed(list);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[0].percent, 90);   // 90 90 50 90 → 90
  EXPECT_EQ(points[2].percent, 89.5); // all six: 0 50 89 90 90 90 → (89 + 90) / 2
  EXPECT_EQ(points[5].percent, 69.5); // 50 90 0 89 → (50 + 89) / 2
}

TEST(HealthTrend, DateOfADayKey) {
  EXPECT_EQ(HealthTrend::date("2024-3-7", kBerlin), kBerlin.date(2024, 3, 7));
  EXPECT_EQ(HealthTrend::date("2024-03-07", kBerlin), kBerlin.date(2024, 3, 7));
  EXPECT_EQ(HealthTrend::date("2024-03", kBerlin), std::nullopt);
  EXPECT_EQ(HealthTrend::date("", kBerlin), std::nullopt);
  EXPECT_EQ(HealthTrend::date("2024-03-x-07", kBerlin), kBerlin.date(2024, 3, 7));  // pieces that are no number drop
  EXPECT_EQ(HealthTrend::date("2024-02-30", kBerlin), kBerlin.date(2024, 3, 1));    // the calendar rolls over
  EXPECT_EQ(HealthTrend::date("99999999999999999999-01-01", kBerlin), std::nullopt);
}

// The quick way to a day's start must give the calendar's own answer, also where midnight is
// skipped or repeated by a clock change.
TEST(HealthTrend, DateAgreesWithTheCalendarAcrossClockChanges) {
  struct Case {
    const char* zone;
    int y, m, d;
  };
  const Case cases[] = {
      {"Europe/Berlin", 2025, 3, 30},      {"Europe/Berlin", 2025, 10, 26},
      {"America/Sao_Paulo", 2018, 11, 4},  // midnight skipped
      {"America/Sao_Paulo", 2019, 2, 17},  // the hour before midnight repeated
      {"America/Havana", 2025, 3, 9},      {"Asia/Beirut", 2025, 3, 30},
      {"America/Santiago", 2025, 4, 6},    {"America/Santiago", 2025, 9, 7},
      {"Pacific/Apia", 2011, 12, 30},      // a day the zone left out
      {"UTC", 1900, 1, 1},                 {"Australia/Lord_Howe", 2025, 4, 6},
  };
  for (const auto& c : cases) {
    const Calendar calendar = Calendar::gregorian(c.zone);
    for (int k = -1; k <= 1; ++k) {
      char key[16];
      std::snprintf(key, sizeof key, "%04d-%02d-%02d", c.y, c.m, c.d + k);
      EXPECT_EQ(HealthTrend::date(key, calendar), calendar.date(c.y, c.m, c.d + k)) << c.zone << " " << key;
    }
  }
  const Calendar offset = Calendar::fixedOffset(-5 * 3600);
  EXPECT_EQ(HealthTrend::date("2025-01-02", offset), offset.date(2025, 1, 2));
}

TEST(HealthTrend, ShouldSampleOncePerLocalDay) {
  const Date evening = *kBerlin.date(2025, 3, 10, 23, 59);
  EXPECT_TRUE(HealthTrend::shouldSample(std::nullopt, evening, kBerlin));
  EXPECT_FALSE(HealthTrend::shouldSample(sample("2025-03-10", 1, 1), evening, kBerlin));
  EXPECT_TRUE(HealthTrend::shouldSample(sample("2025-03-10", 1, 1), evening + 60, kBerlin));
  // A clock set back to the day before samples again.
  EXPECT_TRUE(HealthTrend::shouldSample(sample("2025-03-10", 1, 1), evening - 86400, kBerlin));
}

TEST(HealthTrend, WindowCountsTheLast180Days) {
  const Date now = *kBerlin.date(2025, 9, 1, 10);
  // 181 daily samples ending today: the one from exactly 180 days ago falls outside.
  const auto samples = daily(now, 181, [](int) { return 95.0; });
  EXPECT_EQ(HealthTrend::daysInWindow(samples, now, kBerlin), 180);
  auto withBad = samples;
  withBad.push_back(sample("not a day", 9000, 10000));
  withBad.push_back(sample("2025-08-31", 9000, 0));
  EXPECT_EQ(HealthTrend::daysInWindow(withBad, now, kBerlin), 180);
  // A key that sorts before the window's first day (2025-03-05) but rolls over into the window still counts.
  withBad.push_back(sample("2025-02-34", 9000, 10000));
  withBad.push_back(sample("2025-02-33", 9000, 10000));  // 5 March: starts before the window
  EXPECT_EQ(HealthTrend::daysInWindow(withBad, now, kBerlin), 181);
}

TEST(HealthTrend, Projection) {
  const Date now = *kBerlin.date(2025, 9, 1, 0, 0);
  const auto decline = [](int i) { return 95.0 - 0.05 * i; };
  EXPECT_EQ(HealthTrend::projection(daily(now, 29, decline), now, kBerlin), std::nullopt);

  const auto thirty = daily(now, 30, decline);
  const auto p = HealthTrend::projection(thirty, now, kBerlin);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->slopePerMonth, -1.521875, 1e-9);
  EXPECT_EQ(p->basedOnDays, 30);
  // The line reads 95 − 0.05 × 29 = 93.55 on today's sample, and today starts at `now`.
  EXPECT_NEAR(p->monthsTo80, 13.55 / 1.521875, 1e-6);

  // 0.9 points over the whole span is too little; a line at or below 80 today gives nothing.
  EXPECT_EQ(HealthTrend::projection(daily(now, 30, [](int i) { return 95.0 - 0.9 * i / 29; }), now, kBerlin),
            std::nullopt);
  // Exactly one point over the 32 days covered is enough (a design of 3200 keeps the figures exact).
  EXPECT_TRUE(HealthTrend::projection(daily(now, 33, [](int i) { return 95.0 - i / 32.0; }, 3200), now, kBerlin));
  EXPECT_EQ(HealthTrend::projection(daily(now, 30, [](int i) { return 81.0 - 0.05 * i; }), now, kBerlin),
            std::nullopt);
  // A line that reads exactly 80 today gives nothing; half a point more gives a projection.
  EXPECT_EQ(HealthTrend::projection(daily(now, 30, [](int i) { return 94.5 - 0.5 * i; }), now, kBerlin),
            std::nullopt);
  const auto half = HealthTrend::projection(daily(now, 30, [](int i) { return 95.0 - 0.5 * i; }), now, kBerlin);
  ASSERT_TRUE(half);
  EXPECT_NEAR(half->monthsTo80, 0.5 / (0.5 * HealthTrend::daysPerMonth), 1e-9);
  EXPECT_EQ(HealthTrend::projection(daily(now, 60, [](int) { return 90.0; }), now, kBerlin), std::nullopt);
  EXPECT_EQ(HealthTrend::projection(daily(now, 40, [](int i) { return 80.0 + 0.1 * i; }), now, kBerlin),
            std::nullopt);
}

TEST(HealthTrend, HealthJsonRoundTrip) {
  BatterySnapshot reading;
  reading.at = *kBerlin.date(2025, 3, 10, 0, 30);  // still 9 March in UTC
  reading.fullChargeCapacity = 4300;
  reading.designCapacity = 5000;
  reading.cycleCount = 120;
  const Sample s = Sample::from(reading, kBerlin);
  EXPECT_EQ(s, (Sample{"2025-03-10", 4300, 5000, 120, 0}));
  EXPECT_EQ(Json(s).dump(),
            R"({"cycleCount":120,"day":"2025-03-10","designCapacity":5000,"fullChargeCapacity":4300,)"
            R"("nominalChargeCapacity":0})");
  const std::vector<Sample> list{s, sample("2025-03-11", 4200, 5000)};
  const Json j = list;
  EXPECT_FALSE(j[1].contains("nominalChargeCapacity"));
  EXPECT_EQ(jsonc::decode<std::vector<Sample>>(Json::parse(j.dump())), list);
  Json missing = j;
  missing[1].erase("cycleCount");
  EXPECT_THROW((void)jsonc::decode<std::vector<Sample>>(missing), jsonc::DecodingError);
}

}  // namespace
