#pragma once
// Locale settings for one test: the locale variables of the environment, ICU's default
// locale and Formatting's locale, each put back as it was when the scope ends.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <unicode/locid.h>

#include "model/Formatting.hpp"

class LocaleScope {
 public:
  static constexpr const char* kVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME"};

  LocaleScope() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  ~LocaleScope() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icuDefault_, status);
    Formatting::locale() = formatting_;
  }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

  /// The plain English setting every test starts from: LANG=en_US.UTF-8 and nothing else.
  static void pinEnglish() {
    for (const char* name : kVariables) ::unsetenv(name);
    ::setenv("LANG", "en_US.UTF-8", 1);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    Formatting::locale() = Locale{"en_US"};
  }

  /// The texts' locale as ICU reads it from LC_ALL / LC_MESSAGES / LANG at start.
  void texts(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(id), status);
  }
  void set(const char* name, const char* value) { ::setenv(name, value, 1); }
  void unset(const char* name) { ::unsetenv(name); }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
  icu::Locale icuDefault_ = icu::Locale::getDefault();
  Locale formatting_ = Formatting::locale();
};
