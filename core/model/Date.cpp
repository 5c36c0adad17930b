#include "model/Date.hpp"

#include <cmath>
#include <cstdio>

#include "model/CivilDays.hpp"
#include "model/Json.hpp"

namespace {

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
  const CivilDays::YMD c = CivilDays::toCivil(days);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", c.year, c.month, c.day, rest / 3600,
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
  if (mo < 1 || mo > 12 || d < 1 || d > CivilDays::daysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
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
  const long long local = CivilDays::fromCivil(y, mo, d) * 86400 + h * 3600LL + mi * 60LL + sec;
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
