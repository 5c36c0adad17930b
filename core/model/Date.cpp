#include "model/Date.hpp"

#include <cmath>
#include <cstdio>

#include "model/Json.hpp"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), for any year an int holds.
long long daysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  long long year;
  int month, day;
};

Civil civilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The instants a four-digit year can write: 0000-01-01T00:00:00Z … 9999-12-31T23:59:59Z.
constexpr double kFirstWritable = -62'167'219'200.0;
constexpr double kLastWritable = 253'402'300'799.0;

bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

std::string Date::iso8601() const {
  // A date no four-digit year can write is written as the nearest one that can be
  // (not a number as the first), so that what is saved always reads back.
  double seconds = std::floor(secondsSince1970);
  if (std::isnan(seconds) || seconds < kFirstWritable) seconds = kFirstWritable;
  if (seconds > kLastWritable) seconds = kLastWritable;
  const auto whole = static_cast<long long>(seconds);
  long long days = whole / 86400;
  long long rest = whole % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const Civil c = civilFromDays(days);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02lld:%02lld:%02lldZ", c.year, c.month, c.day, rest / 3600,
                rest / 60 % 60, rest % 60);
  return buf;
}

std::optional<Date> Date::fromISO8601(std::string_view s) {
  int y, mo, d, h, mi, sec;
  if (!digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' ||
      !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
    return std::nullopt;
  // Only fields that name a real instant: no February 30, no second 60.
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  long long offset = 0;
  std::string_view zone = s.substr(19);
  if (zone == "Z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh, om;
    if (!digits(zone, 1, 2, oh) || !digits(zone, 4, 2, om) || oh > 23 || om > 59) return std::nullopt;
    offset = (zone[0] == '+' ? 1 : -1) * (oh * 3600LL + om * 60LL);
  } else {
    return std::nullopt;
  }
  const long long local = daysFromCivil(y, mo, d) * 86400 + h * 3600LL + mi * 60LL + sec;
  const auto seconds = static_cast<double>(local - offset);
  // A date the store could not write back in the same form is no date to read.
  if (seconds < kFirstWritable || seconds > kLastWritable) return std::nullopt;
  return Date(seconds);
}

void to_json(nlohmann::json& j, const Date& date) { j = date.iso8601(); }

void from_json(const nlohmann::json& j, Date& date) {
  if (!j.is_string()) jsonc::fail("Expected to decode Date but found " + std::string(j.type_name()) + " instead.");
  auto parsed = Date::fromISO8601(j.get_ref<const std::string&>());
  if (!parsed) jsonc::fail("Expected date string to be ISO8601-formatted.");
  date = *parsed;
}
