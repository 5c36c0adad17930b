#pragma once
// A locale by its ICU identifier ("en_US", "de_DE", "fr_FR@calendar=buddhist").
#include <string>

struct Locale {
  std::string identifier;

  /// The process's locale (LC_ALL / LC_MESSAGES / LANG through ICU's default).
  static Locale current();
  /// The language part ("en" for "en_US").
  std::string language() const;
  /// The region part ("US" for "en_US"), empty when none.
  std::string region() const;

  bool operator==(const Locale&) const = default;
};
