/*
 * Gathers one battery reading, the stored health samples and the high-charge ledger into a
 * finished set of texts, rows and chart points. The builder works out the health percent first,
 * because the figures and the headline both depend on it. It then cuts the chart to its window and
 * finds the earliest recorded day, which feeds the caption and the limit line. Every date is
 * resolved through the caller's calendar, so day keys, month rows and printed dates share one time
 * zone.
 */
#include "ledgers/HealthReport.hpp"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>

#include "model/Formatting.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningReport.hpp"

namespace {

std::string mAh(long long capacity) { return Formatting::integer(capacity) + " mAh"; }

}  // namespace

// Falls back to the plain day format when ICU can't supply a formatter or a calendar, so the
// caller still gets a date text.
std::string HealthReport::longDate(Date date, const Calendar& calendar) {
  const icu::Locale locale(Formatting::locale().identifier.c_str());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
  if (!format) return Formatting::day(date, calendar);
  UErrorCode status = U_ZERO_ERROR;
  auto* gregorian = new icu::GregorianCalendar(calendar.icuTimeZone(), locale, status);
  if (U_FAILURE(status)) {
    delete gregorian;
    return Formatting::day(date, calendar);
  }
  // The formatter takes ownership here, so only the failure path above deletes the calendar.
  // Adopting it also replaces the formatter's default time zone, which could print a neighbouring
  // day close to midnight.
  format->adoptCalendar(gregorian);
  icu::UnicodeString text;
  // ICU counts time in milliseconds, hence the factor 1000.
  format->format(date.secondsSince1970 * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

HealthReport HealthReport::build(const BatterySnapshot& snapshot, const std::vector<HealthTrend::Sample>& health,
                                 const HighChargeLedger& ledger, const std::optional<std::string>& mac,
                                 const std::optional<std::string>& model, const std::string& systemName,
                                 const std::string& systemVersion, const std::string& appVersion,
                                 const std::optional<std::string>& serial, Date now, const Calendar& calendar) {
  namespace R = Meaning::Report;
  HealthReport report;

  // Health.
  const auto today = HealthTrend::Sample::from(snapshot, calendar);
  // Empty when the reading has no design capacity. A stored sample with today's key is passed over
  // in favour of this fresh reading, so today isn't counted twice.
  report.healthPercent = HealthTrend::displayPercent(today, health);

  // Figures.
  if (report.healthPercent) report.figures.push_back({R::maximumCapacity(), Formatting::percent(*report.healthPercent), {}});
  if (snapshot.nominalChargeCapacity > 0)
    report.figures.push_back({R::nominalChargeCapacity(), mAh(snapshot.nominalChargeCapacity), {}});
  report.figures.push_back({R::fullChargeCapacity(), mAh(snapshot.fullChargeCapacity), {}});
  report.figures.push_back(
      {R::designCapacity(), snapshot.designCapacity > 0 ? mAh(snapshot.designCapacity) : R::notReported(), {}});
  report.figures.push_back({R::cycleCount(),
                            snapshot.designCycleCount > 0 ? R::cyclesOf(snapshot.cycleCount, snapshot.designCycleCount)
                                                          : Formatting::integer(snapshot.cycleCount),
                            {}});
  const auto known = [](const std::optional<std::string>& fact) { return fact && !fact->empty(); };
  // The model becomes a note only when it adds something: equal texts give a row without a note,
  // and a model alone moves into the value.
  if (known(mac)) report.figures.push_back({R::mac(), *mac, known(model) && *model != *mac ? model : std::nullopt});
  else if (known(model)) report.figures.push_back({R::mac(), *model, {}});
  if (!systemName.empty() && !systemVersion.empty()) report.figures.push_back({systemName, systemVersion, {}});
  if (serial) report.figures.push_back({R::serialNumber(), *serial, {}});

  // Headline.
  if (report.healthPercent) {
    const auto line = Meaning::health(*report.healthPercent, snapshot.cycleCount, DetailLevel::technical);
    report.healthTitle = line.title;
    report.healthDetail = line.detail;
  } else {
    report.healthTitle = R::healthTitleUnknown();
    report.healthDetail = Meaning::healthUnknown();
  }

  // Chart: the stored samples of the last 90 days, today included.
  const Date start = calendar.addingDays(calendar.startOfDay(now), -(chartDays - 1));
  // Smoothing runs over the whole history before the cut, so the first points shown still draw on
  // up to three samples from before the window.
  for (auto& point : HealthTrend::smoothed(health)) {
    const auto day = HealthTrend::date(point.day, calendar);
    if (day && *day >= start) report.chart.push_back(std::move(point));
  }

  // Watched since: the earliest of the first health sample and the first ledger day.
  std::optional<Date> first;
  auto consider = [&](const std::string& key) {
    if (auto d = HealthTrend::date(key, calendar); d && (!first || *d < *first)) first = d;
  };
  // Looking at the front entry alone relies on both lists being stored oldest first.
  if (!health.empty()) consider(health.front().day);
  if (!ledger.days.empty()) consider(ledger.days.front().day);
  const std::string since = longDate(first.value_or(now), calendar);
  const std::string watched = R::watchedSince(since);

  report.title = R::title();
  report.date = longDate(now, calendar);
  report.definition = R::definition();
  report.chartCaption = report.chart.size() <= 1 ? R::historyStarted(since) : R::chartCaption(chartDays);

  // Time at high charge: two months ago, last month and this month so far.
  for (int back = 2; back >= 0; --back) {
    const Date month = calendar.addingMonths(now, -back);
    std::string label = Formatting::monthName(month, true, calendar);
    if (back == 0) label = R::monthSoFar(label);
    const auto s = ledger.summary(month, calendar);
    if (s.daysCovered < 1) report.highCharge.push_back({label, R::notRecorded(), {}});
    else
      report.highCharge.push_back({label, R::monthAbove80(Formatting::hours(s.hoursAbove80)),
                                   R::monthPlugged(Formatting::hours(s.hoursPlugged))});
  }
  report.highChargeCaption = R::highChargeCaption();
  report.limitLine = R::limit(snapshot.limit, watched);
  report.footer = R::footer(appVersion);
  report.fileName = R::fileName(Formatting::day(now, calendar));
  return report;
}
