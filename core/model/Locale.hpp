#pragma once
// A locale by its ICU identifiers: the one of texts and the rest ("en_US", "de_DE",
// "fr_FR@calendar=buddhist"), and, where they differ, the ones of numbers and of
// dates and clock times.
//
// On Linux the process's locale comes from its categories, as a Linux user sets them:
// texts from LC_ALL / LC_MESSAGES / LANG, numbers from LC_ALL / LC_NUMERIC / LANG,
// dates and clock times from LC_ALL / LC_TIME / LANG. "C", "C.UTF-8" and "POSIX" read
// as "en_US".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Locale {
  std::string identifier;
  std::string numbersIdentifier;  // empty: that of `identifier`
  std::string timeIdentifier;     // empty: that of `identifier`

  Locale() = default;
  Locale(std::string identifier, std::string numbers = {}, std::string time = {})
      : identifier(std::move(identifier)), numbersIdentifier(std::move(numbers)), timeIdentifier(std::move(time)) {}

  /// The process's locale (see above; the texts' part through ICU's default locale).
  static Locale current();
  /// A POSIX locale name ("de_DE.UTF-8", "sr_RS@latin", "C.UTF-8") as an ICU identifier;
  /// nothing for an empty or malformed name.
  static std::optional<std::string> fromPOSIX(std::string_view name);

  /// The languages the user reads, most wanted first: the entries of LANGUAGE (a colon-separated
  /// list), then the texts' locale of `current()`. ICU identifiers.
  static std::vector<std::string> preferredLanguages();

  /// The language part ("en" for "en_US").
  std::string language() const;
  /// The region part ("US" for "en_US"), empty when none.
  std::string region() const;
  /// The identifier numbers are written in.
  const std::string& numbers() const { return numbersIdentifier.empty() ? identifier : numbersIdentifier; }
  /// The identifier dates and clock times are written in.
  const std::string& time() const { return timeIdentifier.empty() ? identifier : timeIdentifier; }

  bool operator==(const Locale&) const = default;
};
