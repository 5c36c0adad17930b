#pragma once

#include <string>

#include "texts/Catalog.hpp"

/// What the battery-service card shows.
struct ServiceCardValues {
  Meaning::Line line;
  /// Health is under 80 %.
  bool below = false;
  /// The repair-estimate page.
  std::string estimate;
  /// Offer the repair request.
  bool repair = false;
  /// Offer the coverage check.
  bool coverage = true;
  bool operator==(const ServiceCardValues&) const = default;
};
