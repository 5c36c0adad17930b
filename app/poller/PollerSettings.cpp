/*
 * Typed reads over value(): a missing key or another JSON type gives nothing, so callers choose
 * their own default.
 */
#include "poller/PollerSettings.hpp"

std::optional<double> PollerSettings::real(std::string_view key) const {
  auto stored = value(key);
  if (!stored || !stored->is_number()) return std::nullopt;
  return stored->get<double>();
}

std::optional<bool> PollerSettings::boolean(std::string_view key) const {
  auto stored = value(key);
  if (!stored || !stored->is_boolean()) return std::nullopt;
  return stored->get<bool>();
}
