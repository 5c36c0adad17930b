#pragma once
// Plain date arithmetic on the proleptic Gregorian calendar: ISO dates, and ledgers that step through
// local days by the thousand: a local date moves by whole days the same way in every zone,
// so this needs no calendar object (which is costly to make).
#include <cstdio>
#include <string>

namespace CivilDays {

struct YMD {
  long long year = 0;
  long long month = 0;  // 1...12
  long long day = 0;    // 1...31
};

/// Days since 1970-01-01.
constexpr long long fromCivil(long long y, long long m, long long d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

/// The date of a day number from `fromCivil`.
constexpr YMD toCivil(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool isLeapYear(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(long long y, long long m) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

/// Monday = 0 ... Sunday = 6 of a day number (1970-01-01 was a Thursday).
constexpr int isoWeekdayIndex(long long days) { return static_cast<int>(((days + 3) % 7 + 7) % 7); }

/// The day key "%04d-%02d-%02d", as Formatting::day writes it.
inline std::string key(const YMD& date) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", date.year, date.month, date.day);
  return buffer;
}

}  // namespace CivilDays
