#pragma once
// The one place where numbers, durations, days and clock times become text.
#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Locale.hpp"

namespace Formatting {

/// The locale of every number, currency, month, weekday and clock time below.
/// Starts as "en_US"; each executable sets it once at start (not in --mcp mode).
Locale& locale();
/// The user's regional settings with the language of the catalog in use.
Locale appLocale();

std::string percent(double percent);
std::string percent(int percent);
std::string decimal(double value, int digits);
std::string integer(long long value);
std::string watts(double watts);
std::string usd(long long dollars);
std::string money(long long amount, const std::string& currency);

std::string clock(int minutes);  // clock(minutes:)
int hoursRounded(int minutes);   // hoursRounded(minutes:)
std::string duration(int minutes);  // duration(minutes:)
std::string hours(double hours);
std::string span(double months);  // span(months:)

/// The day key "%04d-%02d-%02d" of the date in the calendar.
std::string day(Date date, const Calendar& calendar);
/// The integers of a day key: its pieces between "-", empty ones dropped, those that read as
/// decimal integers (an optional "+" first) kept.
std::vector<long long> dayKeyNumbers(const std::string& key);
std::string relativeDate(Date date, Date now, const Calendar& calendar);
std::string monthDay(Date date, const Calendar& calendar);
/// The abbreviated month name alone ("Mar"), as chart axes label months.
std::string monthShort(Date date, const Calendar& calendar);
std::string monthName(Date date, bool withYear, const Calendar& calendar);
std::string time(Date date, const Calendar& calendar);
std::string when(Date date, Date now, const Calendar& calendar);
std::string at(Date date, Date now, const Calendar& calendar);
std::string capitalizedFirst(const std::string& text);
std::string time(int minuteOfDay);  // time(minuteOfDay:)
std::optional<std::string> timeWithoutPeriod(Date date, const Calendar& calendar);
std::optional<std::string> timeWithoutPeriod(int minuteOfDay);  // timeWithoutPeriod(minuteOfDay:)
std::string weekdays(int weekday);
std::string weekdayShort(int weekday);
std::string monthYear(const std::string& dayKey);  // monthYear(day:)
std::pair<std::string, int> monthAndDay(const std::string& dayKey);  // monthAndDay(day:)
std::string weekSpan(const std::string& from, const std::string& to);

}  // namespace Formatting
