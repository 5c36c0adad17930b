#pragma once
// One point in time: seconds since 1970-01-01 00:00:00 UTC, as a double.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct Date {
  double secondsSince1970 = 0;

  constexpr Date() = default;
  constexpr explicit Date(double seconds) : secondsSince1970(seconds) {}

  /// "2026-05-01T07:30:00Z": UTC, whole seconds (fractions dropped), zone designator Z.
  std::string iso8601() const;
  /// Reads "yyyy-MM-ddTHH:mm:ssZ" or with a "+hh:mm"/"-hh:mm" offset; nothing for any other text.
  static std::optional<Date> fromISO8601(std::string_view text);

  /// Seconds from `other` to this date (positive when this is later).
  constexpr double timeIntervalSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }

  constexpr auto operator<=>(const Date&) const = default;
  constexpr bool operator==(const Date&) const = default;
  constexpr Date operator+(double seconds) const { return Date(secondsSince1970 + seconds); }
  constexpr Date operator-(double seconds) const { return Date(secondsSince1970 - seconds); }
  constexpr double operator-(Date other) const { return secondsSince1970 - other.secondsSince1970; }
  Date& operator+=(double seconds) { secondsSince1970 += seconds; return *this; }
};

// JSON form: the ISO-8601 text above. Decoding another text fails.
void to_json(nlohmann::json& j, const Date& date);
void from_json(const nlohmann::json& j, Date& date);
