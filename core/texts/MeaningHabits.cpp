/*
 * Words the time a battery spends above 80%: the labels of the monthly chart, the month's summary
 * and the weekly note. Hours pass through a few rounding helpers first, so that very small, huge
 * or undefined values still give a readable figure. The monthly summary and the weekly note both
 * compare with the period before when there is one and say so when there isn't. The weekly note
 * needs enough sampled days and then takes either a technical form with exact figures or a simple
 * one that tells the direction of change.
 */
#include "texts/MeaningHabits.hpp"

#include <cmath>

#include "model/Formatting.hpp"

namespace {

MEANING_TEXT(kTitle, "habits.title", "Time at high charge");
MEANING_TEXT(kThisMonth, "habits.thisMonth", "This month");
MEANING_TEXT(kLastMonth, "habits.lastMonth", "Last month");
MEANING_TEXT(kAbove80, "habits.legend.above80", "Above 80%");
MEANING_TEXT(kPluggedIn, "habits.legend.plugged", "Plugged in");
MEANING_TEXT(kChartLabel, "habits.chart.label", "Hours above 80% each day this month");
MEANING_TEXT(kChartAxis, "habits.chart.axis", "Hours");
MEANING_TEXT(kDayAxis, "chart.dayAxis", "Day");
MEANING_TEXT(kWeeklyTitle, "weekly.title", "Your battery this week");
MEANING_TEXT(kWeeklyLabel, "weekly.label", "This week");
// The minutes are a slot and not part of the wording, so the sentence follows the ledger's own
// limit if that changes.
MEANING_TEXT(kFootnoteTechnical, "habits.footnote.technical",
             "Counted above 80%% regardless of the limit. Time is booked each tick. Gaps over %lld minutes (sleep) "
             "aren't counted.");
MEANING_TEXT(kFootnoteSimple, "habits.footnote.simple",
             "Above 80% is where a battery starts to age faster, so that's what gets counted, whatever your limit is "
             "set to.");
MEANING_TEXT(kHighChargeTitle, "highCharge.title", "%@ above 80%% this month");
MEANING_TEXT(kLastMonthTechnical, "highCharge.lastMonth.technical", "Last month: %@.");
MEANING_TEXT(kFirstMonthTechnical, "highCharge.firstMonth.technical", "First month of history.");
MEANING_TEXT(kPluggedTechnical, "highCharge.plugged.technical",
             "Plugged in %@, %@ of it above 80%%. Without a limit, most of the plugged-in time would have been at "
             "100%%.");
MEANING_TEXT(kLastMonthSimple, "highCharge.lastMonth.simple", "Last month it was %@.");
MEANING_TEXT(kFirstMonthSimple, "highCharge.firstMonth.simple", "Your first month of history.");
MEANING_TEXT(kPluggedSimple, "highCharge.plugged.simple",
             "You were plugged in for %@. Without a limit, most of that would have been spent at 100%%, where a "
             "battery ages fastest.");
MEANING_TEXT(kUnderAnHour, "weekly.underAnHour", "under an hour");
MEANING_TEXT(kHours, "weekly.hours", "%lld hours");
MEANING_TEXT(kNone, "weekly.none", "No time above 80% this week. The battery rested the whole time.");
MEANING_TEXT(kFirst, "weekly.first", "%@ above 80%% in your first week. Next week comes with a comparison.");
MEANING_TEXT(kUp, "weekly.up", "%@ above 80%% this week, up from %@.");
MEANING_TEXT(kUpJoke, "weekly.up.joke", "A full charge or 2 will do that.");
MEANING_TEXT(kDown, "weekly.down", "%@ above 80%% this week, down from %@.");
MEANING_TEXT(kDownJoke, "weekly.down.joke", "Your battery thanks you.");
MEANING_TEXT(kSame, "weekly.same", "%@ above 80%% this week, about the same as last week.");
// The last slot takes a whole phrase, either kTechLastWeek or kTechNoEarlier, which stands inside
// the brackets.
MEANING_TEXT(kTechWeek, "weekly.technical.week", "Week of %@: %@ h above 80%% (%@).");
MEANING_TEXT(kTechLastWeek, "weekly.technical.lastWeek", "last week %@ h");
MEANING_TEXT(kTechNoEarlier, "weekly.technical.noEarlier", "no earlier week");
MEANING_TEXT(kTechPlugged, "weekly.technical.plugged", "Plugged in %@ h of %@ h watched.");
MEANING_TEXT(kTechHealth, "weekly.technical.health", "Health %@.");

// The gaps the high-charge ledger leaves out, in minutes (its longest booked interval).
constexpr long long kGapMinutes = static_cast<long long>(HighChargeLedger::maxGap / 60);

// Rounded half away from zero; not a number gives 0, and beyond a 64-bit integer the nearest end.
long long roundedHours(double hours) {
  // Has to come first: not-a-number fails both comparisons below and would reach the cast, where
  // the result is undefined.
  if (std::isnan(hours)) return 0;
  const double r = std::round(hours);
  // The bounds lie just inside the 64-bit range, which ends near 9.22e18. Casting a double beyond
  // it is undefined, so infinities and huge values stop here.
  if (r >= 9.2e18) return 9'200'000'000'000'000'000LL;
  if (r <= -9.2e18) return -9'200'000'000'000'000'000LL;
  return static_cast<long long>(r);
}

// Hours with one decimal; "0" when they round to nothing at that precision.
std::string oneDecimal(double hours) {
  // Tests tenths of an hour: 0.04 becomes 0.4 and rounds to 0, while 0.06 becomes 0.6 and rounds
  // to 1. weeklyNote compares the result with "0", so this must stay the plain literal in every
  // language.
  if (roundedHours(hours * 10) == 0) return "0";
  return Formatting::decimal(hours, 1);
}

// Whole hours, grouped as the locale does.
std::string wholeHours(double hours) { return Formatting::integer(roundedHours(hours)); }

}  // namespace

namespace Meaning {
namespace {

// The week before at the simple level: "0" when it rounds to nothing, "under an hour" below
// one hour, else the bare rounded number.
std::string previousHours(double previous) {
  if (previous >= 1) return wholeHours(previous);
  if (roundedHours(previous * 10) == 0) return std::string(1, '0');
  return weeklyHours(previous);
}

}  // namespace

namespace Habits {
std::string title() { return localized(kTitle); }
std::string thisMonth() { return localized(kThisMonth); }
std::string lastMonth() { return localized(kLastMonth); }
std::string above80() { return localized(kAbove80); }
std::string pluggedIn() { return localized(kPluggedIn); }
std::string chartLabel() { return localized(kChartLabel); }
std::string chartAxis() { return localized(kChartAxis); }
}  // namespace Habits

std::string chartDayAxis() { return localized(kDayAxis); }
std::string weeklyNoteTitle() { return localized(kWeeklyTitle); }
std::string weeklyNoteLabel() { return localized(kWeeklyLabel); }

std::string habitsFootnote(DetailLevel level) {
  if (level == DetailLevel::technical) return localized(kFootnoteTechnical, {kGapMinutes});
  return localized(kFootnoteSimple);
}

// The title carries the hours above 80%. The detail joins two sentences, one on the month before
// and one on the time plugged in; only the technical form repeats the hours above 80% there.
Line highCharge(const HighChargeLedger::MonthSummary& month, DetailLevel level) {
  const std::string above = Formatting::hours(month.hoursAbove80);
  const std::string plugged = Formatting::hours(month.hoursPlugged);
  const bool technical = level == DetailLevel::technical;
  std::string first;
  // An absent value means there is no earlier month, which is not the same as a month with 0
  // hours; that one is still compared.
  if (month.previousHoursAbove80) {
    first = localized(technical ? kLastMonthTechnical : kLastMonthSimple, {Formatting::hours(*month.previousHoursAbove80)});
  } else {
    first = localized(technical ? kFirstMonthTechnical : kFirstMonthSimple);
  }
  const std::string second =
      technical ? localized(kPluggedTechnical, {plugged, above}) : localized(kPluggedSimple, {plugged});
  return {localized(kHighChargeTitle, {above}), joinSentences({first, second})};
}

std::string weeklyHours(double hours) {
  // Written as a negated comparison so that not-a-number also reads as under an hour. From 1 up
  // the hours are rounded, so 2.5 gives 3.
  if (!(hours >= 1)) return localized(kUnderAnHour);
  return localized(kHours, {roundedHours(hours)});
}

std::optional<Line> weeklyNote(const WeekSummary& week, std::optional<int> healthPercent, DetailLevel level) {
  // With fewer than 3 sampled days there is no note at all, at either level.
  if (week.daysSampled < 3) return std::nullopt;
  const std::string title = localized(kWeeklyTitle);
  if (level == DetailLevel::technical) {
    const std::string comparison = week.previousHoursAbove80
                                       ? localized(kTechLastWeek, {oneDecimal(*week.previousHoursAbove80)})
                                       : localized(kTechNoEarlier);
    // Stays empty when the health isn't known and is handed to joinSentences like that, so the
    // note then has no health figure.
    std::optional<std::string> health;
    if (healthPercent) health = localized(kTechHealth, {Formatting::percent(*healthPercent)});
    return Line{title,
                joinSentences({localized(kTechWeek, {Formatting::weekSpan(week.start, week.end),
                                                     oneDecimal(week.hoursAbove80), comparison}),
                               localized(kTechPlugged, {wholeHours(week.hoursPlugged), wholeHours(week.hoursSampled)}),
                               health})};
  }
  // Comes before any comparison, so a week that rounds to nothing gets this text even if it is the
  // first one or follows a week with many hours.
  if (oneDecimal(week.hoursAbove80) == "0") return Line{title, localized(kNone)};
  // The phrase opens the sentence, so "under an hour" needs a capital; a number is not affected.
  const std::string phrase = Formatting::capitalizedFirst(weeklyHours(week.hoursAbove80));
  if (!week.previousHoursAbove80) return Line{title, localized(kFirst, {phrase})};
  const double previous = *week.previousHoursAbove80;
  const std::string before = previousHours(previous);
  // Taken from the unrounded hours. Going from 5.4 to 5.6 would show as 5 and 6, yet the change is
  // only 0.2 and reads as about the same. A change of a full hour or more counts as up or down,
  // and the two rounded figures then differ as well.
  const double change = week.hoursAbove80 - previous;
  if (change <= -1) return Line{title, joinSentences({localized(kDown, {phrase, before}), localized(kDownJoke)})};
  if (change >= 1) return Line{title, joinSentences({localized(kUp, {phrase, before}), localized(kUpJoke)})};
  return Line{title, localized(kSame, {phrase})};
}

}  // namespace Meaning
