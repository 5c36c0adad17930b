#pragma once

#include <string>

#include "texts/Catalog.hpp"

/// What the battery-service card shows.
struct ServiceCardValues {
  Meaning::Line line;
  /// Health is under 80 %.
  bool below = false;
  /// The repair-estimate page; empty: no such page is offered.
  std::string estimate;
  /// Offer the repair request (where its page has an address).
  bool repair = false;
  /// Offer the coverage check (where its page has an address).
  bool coverage = true;
  /// The card quotes the maker's own prices, so the note on where they come from shows.
  bool makerPrices = true;
  bool operator==(const ServiceCardValues&) const = default;
};
