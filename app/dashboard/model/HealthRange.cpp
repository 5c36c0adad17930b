/*
 * Maps each chart range to its day limit and its button text, with nullopt standing for no limit.
 */
#include "dashboard/model/HealthRange.hpp"

#include "texts/MeaningHealth.hpp"

std::optional<int> limitDays(HealthRange range) {
  switch (range) {
    case HealthRange::quarter: return 90;
    case HealthRange::year: return 365;
    case HealthRange::all: return std::nullopt;
  }
  // Reached only by a value outside the enumerators, which then counts as unlimited.
  return std::nullopt;
}

std::string title(HealthRange range) {
  switch (range) {
    case HealthRange::quarter: return Meaning::Health::range90Days();
    case HealthRange::year: return Meaning::Health::range1Year();
    case HealthRange::all: return Meaning::Health::rangeAll();
  }
  return {};
}
