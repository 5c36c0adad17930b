/*
 * Turns the text of a battery-limit report into a limit state. The sentence saying no limit is set
 * decides first; otherwise the text is scanned line by line for one key, and its value must parse
 * as a whole number that fits an int. A missing key, an empty value and an unreadable number all
 * end as nothing, so callers can tell "off" from "unknown".
 */
#include "ledgers/PmsetBattLimit.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::string_view trimSpacesAndTabs(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The sign is taken off by hand and the rest parsed unsigned, so the most negative 64-bit value
// can be read without overflowing on the way.
std::optional<std::int64_t> wholeNumber(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  // A negative number may reach one further than a positive one: 2^63 against 2^63 - 1.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return std::nullopt;
  // Negating 2^63 as a signed value would overflow, so that one magnitude maps straight to the
  // minimum.
  if (negative) return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace

namespace PmsetBattLimit {

std::optional<std::string> value(std::string_view text, std::string_view key) {
  size_t start = 0;
  // The last line need not end in a newline: `end` becomes the text's size and `start` then passes
  // it, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;

    std::vector<std::string_view> pieces;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      pieces.push_back(line);
    } else {
      if (equals > 0) pieces.push_back(line.substr(0, equals));
      if (equals + 1 < line.size()) pieces.push_back(line.substr(equals + 1));
    }
    // A line such as "key=" yields one piece and is passed over, while "key = ;" matches and
    // returns an empty string.
    if (pieces.size() != 2 || trimSpacesAndTabs(pieces[0]) != key) continue;
    std::string_view v = trimSpacesAndTabs(pieces[1]);
    while (!v.empty() && v.front() == ';') v.remove_prefix(1);
    while (!v.empty() && v.back() == ';') v.remove_suffix(1);
    return std::string(v);
  }
  return std::nullopt;
}

std::optional<LimitState> limit(std::string_view text) {
  if (text.find("No battery level limits set") != std::string_view::npos) return LimitState::off();
  const auto soc = value(text, "chargeSocLimitSoc");
  if (!soc || soc->empty()) return std::nullopt;
  const auto number = wholeNumber(*soc);
  // The limit is held as an int; a figure beyond that cannot be carried.
  if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
    return std::nullopt;
  return LimitState::on(static_cast<int>(*number));
}

}  // namespace PmsetBattLimit
