/*
 * Checks the sentences that advise on a battery service, for the computer and for phones and
 * tablets. The wording depends on the health percentage, the age of the price on file, the country
 * and the detail level, and the tables of cases vary these one or two at a time. Each price age is
 * measured against one fixed day, so the results don't drift with the calendar. The smaller
 * builders for country, missing price and old price are checked first, because their sentences
 * turn up again inside the full cards.
 */
#include <gtest/gtest.h>

#include "support/LocaleScope.hpp"
#include "texts/MeaningService.hpp"

namespace {

// Noon UTC keeps the calendar day at May 14 in nearly every time zone, so a price's age in days
// doesn't depend on where the tests run.
const Date kToday = *Date::fromISO8601("2026-05-14T12:00:00Z");
// The three prices differ only in date, one for each way of speaking about age. At 68 days the
// price is stated as present, at 225 days it has passed the 180-day mark and is put in the past
// tense, and at over a year the amount is withheld altogether.
const ServicePrice kCurrent{249, "USD", "2026-03-07"};  // 68 days before today
const ServicePrice kOld{249, "USD", "2025-10-01"};      // 225 days
const ServicePrice kExpired{249, "USD", "2025-03-01"};  // over a year
// The leading 7 comes back in the technical card as "about 7 months to 80%".
const HealthTrend::Projection kPace{7, -0.6, 90};

// Builds a table that knows a single region, so a lookup of any other region takes the path for a
// country without prices.
BatteryService::Table tableWith(const std::string& region) {
  BatteryService::Table t;
  t.regions[region] = {"USD", "2026-03-07", "en-us", {}};
  return t;
}

TEST(MeaningService, InCountryByCode) {
  struct Case {
    const char* region;
    const char* words;
  };
  // Some countries come with a preposition, and the United Kingdom with its article too, while
  // Italy comes back as the bare name. A code without a known name is returned as given, and so is
  // lower-case "us": the match is case-sensitive. Empty input gives empty output.
  const Case cases[] = {
      {"GB", "in the United Kingdom"}, {"JP", "in Japan"},  {"IT", "Italy"},
      {"us", "us"},                    {"QQ", "QQ"},        {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Service::inCountry(c.region), c.words) << c.region;

  // Other countries are named in the locale of figures.
  LocaleScope scope;
  // The assignment goes through to the locale shared by the formatting code, which is why a
  // LocaleScope is opened first. GB and JP keep fixed English words, whereas a bare name follows
  // this locale.
  Formatting::locale() = Locale{"de_DE"};
  EXPECT_EQ(Meaning::Service::inCountry("IT"), "Italien");
}

TEST(MeaningService, MissingPriceNoteInItsOrder) {
  const auto us = tableWith("US");
  struct Case {
    std::optional<ServicePrice> price;
    std::optional<std::string> region;
    std::optional<BatteryService::Table> table;
    const char* note;
  };
  const char* outOfDate = "Zerith's price for this model is out of date. Apple's repair page has today's price.";
  const char* noModel = "Zerith has no price on file for this model. Apple's repair page shows it.";
  const char* yours = "Zerith has no prices for your country yet. Apple's repair page shows them.";
  // The reasons are tried in order. An expired price wins even with no region. Next, a region the
  // table lists means only this model is missing. A region it doesn't list, or no table at all,
  // blames the country by name. What remains, no region or a code such as QQ that has no name,
  // gets the "your country" text. A price that is still usable but has no region ends there too.
  const Case cases[] = {
      {kExpired, std::nullopt, us, outOfDate},
      {kExpired, "US", us, outOfDate},
      {std::nullopt, "US", us, noModel},
      {std::nullopt, "IT", us, "Zerith has no prices for Italy yet. Apple's repair page shows them."},
      {std::nullopt, "US", std::nullopt, "Zerith has no prices for United States yet. Apple's repair page shows them."},
      {kCurrent, std::nullopt, us, yours},
      {kOld, std::nullopt, us, yours},
      {std::nullopt, "QQ", us, yours},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::servicePriceMissing(c.price, c.region, kToday, c.table), c.note) << c.region.value_or("-");
}

TEST(MeaningService, OldPriceSentence) {
  // No current day is passed in, so the sentence doesn't judge the price's age: even the
  // 68-day-old price is worded in the past. The date is shortened to its month.
  EXPECT_EQ(Meaning::serviceOldPrice(kCurrent, "US"),
            "Apple charged $249 for this model in the United States when Zerith last checked, in March 2026. "
            "Apple's page has today's price.");
}

TEST(MeaningService, MacCardByHealthPriceAndLevel) {
  using DetailLevel::simple, DetailLevel::technical;
  struct Case {
    int health;
    std::optional<HealthTrend::Projection> projection;
    std::optional<ServicePrice> price;
    std::optional<std::string> region;
    DetailLevel level;
    const char* detail;
  };
  // The boundary is strict: 80 still counts as not under 80%, so it keeps the pace clause, while
  // 79 drops it although a projection is given. A missing projection drops the clause at 85 as
  // well. The simple level never mentions the pace and instead switches its opening and the
  // price's lead-in between "Until then" at 82 and "Without it" at 78. Old and expired prices
  // replace the whole price sentence, lead-in included.
  const Case cases[] = {
      {80, kPace, kCurrent, "US", technical,
       "Health 80%, about 7 months to 80% at this pace. AppleCare+ covers the battery at no charge under 80% of its "
       "original capacity. Apple's out-of-warranty battery service for Mac15,7 (MacBook Pro) is $249 in the United "
       "States, Apple's estimate as of 2026-03-07, tax may be added. Authorized service providers set their own fees."},
      {79, kPace, kOld, "GB", technical,
       "Health 79%. AppleCare+ covers the battery at no charge under 80% of its original capacity. Apple's estimate "
       "for Mac15,7 (MacBook Pro) was $249 in the United Kingdom on 2025-10-01, over 180 days ago. Apple's page has "
       "today's figure. Authorized service providers set their own fees."},
      {85, std::nullopt, kCurrent, "US", technical,
       "Health 85%. AppleCare+ covers the battery at no charge under 80% of its original capacity. Apple's "
       "out-of-warranty battery service for Mac15,7 (MacBook Pro) is $249 in the United States, Apple's estimate as "
       "of 2026-03-07, tax may be added. Authorized service providers set their own fees."},
      {82, kPace, kCurrent, "US", simple,
       "Health is getting close to 80%, where a battery service is recommended. AppleCare+ covers it once health "
       "drops under 80%, so check your coverage. Until then, Apple charges $249 for this computer in the United States "
       "(checked March 2026, tax may be added). Authorized shops set their own price, so ask for a quote before you "
       "book."},
      {78, std::nullopt, kCurrent, "US", simple,
       "Health is under 80%, where a battery service is recommended. With AppleCare+ it's free, so check your "
       "coverage first. Without it, Apple charges $249 for this computer in the United States (checked March 2026, tax "
       "may be added). Authorized shops set their own price, so ask for a quote before you book."},
      {78, std::nullopt, kOld, "US", simple,
       "Health is under 80%, where a battery service is recommended. With AppleCare+ it's free, so check your "
       "coverage first. Apple charged $249 for this model in the United States when Zerith last checked, in October "
       "2025. Apple's page has today's price. Authorized shops set their own price, so ask for a quote before you "
       "book."},
      {78, std::nullopt, kExpired, "US", simple,
       "Health is under 80%, where a battery service is recommended. With AppleCare+ it's free, so check your "
       "coverage first. Zerith's price for this model is out of date. Apple's repair page has today's price. "
       "Authorized shops set their own price, so ask for a quote before you book."},
  };
  for (const auto& c : cases) {
    // The technical text prints both the model identifier and the name; the simple text says "this
    // computer" and uses neither.
    const auto line =
        Meaning::batteryService(c.health, c.projection, "Mac15,7", "MacBook Pro", c.price, c.region, kToday, c.level);
    EXPECT_EQ(line.title, "Battery service");
    EXPECT_EQ(line.detail, c.detail) << c.health;
  }
}

// Another maker's battery: the 80% point and the computer's own warranty, without Apple's cover,
// prices or pages, at both levels; the pace sentence as on an Apple model.
TEST(MeaningService, AnotherMakersCardNamesNoApple) {
  const HealthTrend::Projection pace{7.0, -1.0, 90};
  // This overload takes no model, price, region or day, so there is nothing from which a price
  // sentence could be built.
  EXPECT_EQ(Meaning::batteryService(80, pace, DetailLevel::technical),
            (Meaning::Line{"Battery service",
                           "Health 80%, about 7 months to 80% at this pace. The computer's warranty may cover a new "
                           "battery, so check it with its maker first. Authorized service providers set their own "
                           "fees."}));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. It
  // proves that no pace sentence stands between the health figure and the warranty.
  EXPECT_EQ(Meaning::batteryService(79, pace, DetailLevel::technical).detail.rfind("Health 79%. The computer's", 0), 0u);
  EXPECT_EQ(Meaning::batteryService(82, std::nullopt, DetailLevel::simple).detail,
            "Health is getting close to 80%, where a battery service is recommended. The computer's warranty may cover "
            "a new battery, so check it with its maker first. Authorized shops set their own price, so ask for a quote "
            "before you book.");
}

TEST(MeaningService, DeviceCardByKindAndHealth) {
  // Only the model and the health vary; the other fields are fixed because the cases don't depend
  // on them.
  auto device = [](const char* model, std::optional<int> health) {
    return DeviceBattery{"d", "Ana’s device", model, 50, false, health, std::nullopt, kToday, std::nullopt, std::nullopt, std::nullopt};
  };
  struct Case {
    DeviceBattery device;
    std::optional<ServicePrice> price;
    const char* first;
    const char* quote;
  };
  // Unknown health is worded like 80, as getting close, and not as under. A watch model gets the
  // iPhone's wording, since only an "iPad" prefix selects the other noun. Here the price sentence
  // is compared in part, so the cases stay short.
  const Case cases[] = {
      {device("iPhone15,2", std::nullopt), kCurrent, "This iPhone's battery health is getting close to 80%.",
       "Until then, Apple charges $249 for this iPhone in the United States (checked March 2026, tax may be added)."},
      {device("iPhone15,2", 80), kCurrent, "This iPhone's battery health is getting close to 80%.",
       "Until then, Apple charges $249 for this iPhone"},
      {device("iPad13,4", 79), kCurrent, "This iPad's battery health is under 80%.",
       "Without it, Apple charges $249 for this iPad in the United States (checked March 2026, tax may be added)."},
      {device("Watch6,1", 70), kOld, "This iPhone's battery health is under 80%.",
       "Apple charged $249 for this model in the United States when Zerith last checked, in October 2025."},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::deviceService(c.device, c.price, std::string("US"), kToday);
    EXPECT_EQ(line.title, "Ana’s device: battery service");
    EXPECT_EQ(line.detail.rfind(c.first, 0), 0u) << line.detail;
    EXPECT_NE(line.detail.find(c.quote), std::string::npos) << line.detail;
    // The place to look up the health follows the same prefix rule, so the watch case expects the
    // iPhone here too.
    EXPECT_NE(line.detail.find(c.device.model.rfind("iPad", 0) == 0 ? "on the iPad shows" : "on the iPhone shows"),
              std::string::npos);
  }
}

}  // namespace
