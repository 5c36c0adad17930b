#include <gtest/gtest.h>

#include "model/Calendar.hpp"
#include "model/Formatting.hpp"
#include "model/Locale.hpp"
#include "support/LocaleScope.hpp"
#include "texts/Catalog.hpp"

namespace {

Date utc(const char* iso) { return *Date::fromISO8601(iso); }

TEST(Locale, FromPOSIXNames) {
  struct Case {
    const char* name;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de_DE"}, {"en_GB.utf8", "en_GB"},         {"C", "en_US"},
      {"C.UTF-8", "en_US"},     {"POSIX", "en_US"},             {"sr_RS@latin", "sr_Latn_RS"},
      {"de_DE@euro", "de_DE"},  {"uz_UZ.UTF-8@cyrillic", "uz_Cyrl_UZ"}, {"", std::nullopt},
      {"../etc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Locale::fromPOSIX(c.name), c.id) << c.name;
}

// The C and POSIX locales read as en_US: grouped numbers, "$1,299".
TEST(Locale, PosixReadsAsEnglishUS) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  scope.texts("en_US_POSIX");
  scope.set("LANG", "C.UTF-8");
  EXPECT_EQ(Locale::current(), Locale("en_US"));
  Formatting::locale() = Formatting::appLocale();
  EXPECT_EQ(Formatting::locale(), Locale("en_US"));
  EXPECT_EQ(Formatting::integer(12345), "12,345");
  EXPECT_EQ(Formatting::usd(1299), "$1,299");
  // LC_NUMERIC=C means the same.
  scope.texts("de_DE");
  scope.set("LC_NUMERIC", "C");
  EXPECT_EQ(Locale::current(), Locale("de_DE", "en_US"));
}

// Numbers follow LC_NUMERIC and clock times and dates LC_TIME; the texts' language stays.
TEST(Locale, NumbersAndTimesFollowTheirCategories) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  scope.set("LC_TIME", "en_GB.UTF-8");
  EXPECT_EQ(Locale::current(), Locale("en_US", "", "en_GB"));
  scope.set("LC_NUMERIC", "de_DE.UTF-8");
  EXPECT_EQ(Locale::current(), Locale("en_US", "de_DE", "en_GB"));

  // The catalog speaks English only: German regional numbers in English.
  Formatting::locale() = Formatting::appLocale();
  EXPECT_EQ(Formatting::locale(), Locale("en_US", "en_DE", "en_GB"));
  const Date nineFive = utc("2026-03-09T09:05:00Z");
  const auto cal = Calendar::gregorian("UTC");
  EXPECT_EQ(Formatting::time(nineFive, cal), "09:05");
  EXPECT_EQ(Formatting::timeWithoutPeriod(nineFive, cal), std::nullopt);
  EXPECT_EQ(Formatting::monthDay(nineFive, cal), "9 Mar");
  EXPECT_EQ(Formatting::integer(12345), "12.345");
  EXPECT_EQ(Formatting::decimal(2.5, 1), "2,5");
  // Whole numbers inside texts follow the process's numbers as well.
  EXPECT_EQ(Formatting::duration(60'000), "1.000 h");

  // LC_ALL overrides every category.
  scope.set("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(Locale::current(), Locale("en_US", "fr_FR", "fr_FR"));
  // With LC_MESSAGES set, LANG still speaks for numbers and times.
  scope.unset("LC_ALL");
  scope.unset("LC_NUMERIC");
  scope.unset("LC_TIME");
  scope.set("LANG", "de_DE.UTF-8");
  scope.set("LC_MESSAGES", "en_US.UTF-8");
  EXPECT_EQ(Locale::current(), Locale("en_US", "de_DE", "de_DE"));
}

TEST(Locale, WholeNumbersInTextsAreLocal) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  EXPECT_EQ(Formatting::duration(60'000), "1,000 h");
  EXPECT_EQ(Meaning::format("%lld of %lld", {1234567LL, -5LL}), "1,234,567 of -5");
  Formatting::locale() = Locale("ar_EG");
  EXPECT_EQ(Meaning::format("%lld", {1000LL}), "\u0661\u066C\u0660\u0660\u0660");  // native digits
  // Plain digits stay plain where the text wants them: whole watts.
  EXPECT_EQ(Formatting::watts(1000), "1000 W");
}

// Whole numbers inside a text are written like the figures beside them, in the numbers of
// `Formatting::locale()`, whatever the process's own locale writes: one sentence, one digit
// system and one grouping.
TEST(Locale, WholeNumbersInTextsMatchTheFigures) {
  const struct {
    const char* process;  // LANG, and the texts' locale ICU read from it
    const char* figures;  // Formatting's locale
    const char* written;
  } cases[] = {
      {"ar_EG", "en_US", "1,234"},
      {"fr_FR", "en_US", "1,234"},
      {"en_US", "ar_EG", "\u0661\u066C\u0662\u0663\u0664"},
      {"en_US", "fr_FR", "1\u202F234"},
      {"en_US", "de_DE", "1.234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.process) + " " + c.figures);
    LocaleScope scope;
    LocaleScope::pinEnglish();
    scope.set("LANG", (std::string(c.process) + ".UTF-8").c_str());
    scope.texts(c.process);
    Formatting::locale() = Locale(c.figures);
    EXPECT_EQ(Formatting::integer(1234), c.written);
    EXPECT_EQ(Meaning::format("%lld", {1234LL}), c.written);
    EXPECT_EQ(Formatting::duration(1234 * 60), std::string(c.written) + " h");
  }
}

// A locale variable that is set but empty is skipped, as glibc skips it; ICU reads such a
// variable as the root locale, whose name is empty.
TEST(Locale, EmptyVariablesAreSkipped) {
  const struct {
    const char* all;
    const char* messages;
    const char* numeric;
    const char* lang;
    Locale current;
  } cases[] = {
      {"", nullptr, nullptr, "de_DE.UTF-8", Locale("de_DE")},
      {"", "", nullptr, "fr_FR.UTF-8", Locale("fr_FR")},
      {"", "it_IT.UTF-8", "", "de_DE.UTF-8", Locale("it_IT", "de_DE", "de_DE")},
      {nullptr, "", "sv_SE.UTF-8", "de_DE.UTF-8", Locale("de_DE", "sv_SE")},
      {"", nullptr, nullptr, nullptr, Locale("en_US")},
  };
  for (const auto& c : cases) {
    LocaleScope scope;
    LocaleScope::pinEnglish();
    scope.unset("LANG");
    for (auto [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LC_NUMERIC", c.numeric},
                               {"LANG", c.lang}})
      if (value) scope.set(name, value);
    scope.texts("");
    EXPECT_EQ(Locale::current(), c.current) << (c.lang ? c.lang : "no LANG");
  }
}

// Calendar is Gregorian: no era or other year in any locale's dates.
TEST(Locale, DatesAreGregorianInEveryLocale) {
  LocaleScope scope;
  const auto cal = Calendar::gregorian("UTC");
  const Date date = utc("2026-03-09T09:05:00Z");
  Formatting::locale() = Locale("en_US@calendar=japanese");
  EXPECT_EQ(Formatting::monthName(date, true, cal), "March 2026");
  EXPECT_EQ(Formatting::monthYear("2026-03-07"), "March 2026");
  Formatting::locale() = Locale("en_US", "", "th_TH@calendar=buddhist");
  EXPECT_EQ(Formatting::monthYear("2026-03-07"), "\u0E21\u0E35\u0E19\u0E32\u0E04\u0E21 2026");
}

// The day-period marker goes with the word that belongs to it.
TEST(Locale, TimeWithoutPeriodDropsTheMarkersWord) {
  LocaleScope scope;
  Formatting::locale() = Locale("ee_GH");
  const std::string withPeriod = Formatting::time(545);
  EXPECT_NE(withPeriod.find("ga"), std::string::npos) << withPeriod;
  EXPECT_EQ(Formatting::timeWithoutPeriod(545), "9:05");
  Formatting::locale() = Locale("ko_KR");
  EXPECT_EQ(Formatting::timeWithoutPeriod(545), "9:05");
}

}  // namespace
