/*
 * Covers battery service prices and links: decoding the price table, finding a price by model and
 * region, judging its age, deciding whether an offer is worth showing, and building web addresses.
 * Lookups take the table as an argument, so most tests use the small one below and not the
 * compiled-in one. Ages are measured from a fixed date, so results don't depend on the clock. The
 * sites are state shared by the whole process; the test that sets them must put them back.
 */
#include <gtest/gtest.h>

#include "model/BatteryService.hpp"

namespace {

using BatteryService::Table;

// Mac15,12 is in both US tiers to show which one wins, and the extra key must be ignored. A text
// that fails to decode would leave this empty, which the first test asserts against.
const std::optional<Table> kTable = BatteryService::decodeTable(R"({
  "regions": {
    "US": {"currency": "USD", "asOf": "2026-01-10", "locale": "en-us", "extra": 1,
           "tiers": [{"amount": 159, "models": ["Mac15,12", "iPhone15,3"]},
                     {"amount": 249, "models": ["Mac15,12", "Mac15,8"]}]},
    "DE": {"currency": "EUR", "asOf": "2026-02-01", "locale": "de-de",
           "tiers": [{"amount": 175, "models": ["Mac15,8"]}]}
  }
})");

// Midnight UTC on the date of the US prices, the zero point for the age checks.
const Date kAsOf = *Date::fromISO8601("2026-01-10T00:00:00Z");

TEST(BatteryService, TableDecodingIsStrict) {
  ASSERT_TRUE(kTable);
  EXPECT_EQ(kTable->regions.at("US").tiers.size(), 2u);
  EXPECT_FALSE(BatteryService::decodeTable("not json"));
  // A region without a locale fails the decoding as a whole; the result is empty, not a table with
  // gaps.
  EXPECT_FALSE(BatteryService::decodeTable(R"({"regions": {"US": {"currency": "USD", "asOf": "x", "tiers": []}}})"));
  // Amounts are whole numbers: 1.5 is refused, not rounded.
  EXPECT_FALSE(BatteryService::decodeTable(
      R"({"regions": {"US": {"currency": "USD", "asOf": "x", "locale": "y", "tiers": [{"amount": 1.5, "models": []}]}}})"));
}

TEST(BatteryService, CompiledInTableLoads) {
  const auto& table = BatteryService::prices();
  ASSERT_TRUE(table);
  // Comparing addresses shows that both calls return the same object, so a reference to it can be
  // kept.
  EXPECT_EQ(&table, &BatteryService::prices());  // loaded once, kept
  for (const auto& [region, r] : table->regions) {
    EXPECT_EQ(r.currency.size(), 3u) << region;
    // Using the fixed date keeps this from failing merely because time passes. It still catches a
    // date that can't be read, as that counts as expired.
    EXPECT_NE(BatteryService::age(r.asOf, kAsOf), PriceAge::expired) << region;
    EXPECT_FALSE(r.locale.empty()) << region;
    // The locale becomes a path segment in estimateURL, where any of these characters would change
    // the meaning of the address.
    EXPECT_EQ(r.locale.find_first_of("/?#% "), std::string::npos) << region;
  }
  EXPECT_TRUE(BatteryService::priceUSD("Mac15,8"));
  EXPECT_TRUE(BatteryService::priceUSD("iPhone15,3"));
}

TEST(BatteryService, PriceLookup) {
  // The model is in the 159 and the 249 tier; the first tier that lists it wins.
  EXPECT_EQ(BatteryService::price("Mac15,12", "US", kTable), (ServicePrice{159, "USD", "2026-01-10"}));
  EXPECT_EQ(BatteryService::price("Mac15,8", "US", kTable), (ServicePrice{249, "USD", "2026-01-10"}));
  EXPECT_EQ(BatteryService::price("Mac15,8", "DE", kTable), (ServicePrice{175, "EUR", "2026-02-01"}));
  // Models must match in full and in case: a prefix, another number or a trailing space finds
  // nothing.
  for (const char* model : {"mac15,12", "Mac15,1", "Mac15", "", "Mac15,12 "})
    EXPECT_EQ(BatteryService::price(model, "US", kTable), std::nullopt) << model;
  // No region, an unknown region or no table gives no price. There is no fallback to the US
  // amount, which would be in the wrong currency.
  EXPECT_EQ(BatteryService::price("Mac15,8", std::nullopt, kTable), std::nullopt);
  EXPECT_EQ(BatteryService::price("Mac15,8", "FR", kTable), std::nullopt);
  EXPECT_EQ(BatteryService::price("Mac15,8", "US", std::nullopt), std::nullopt);
}

TEST(BatteryService, AgeAtItsBoundaries) {
  const double day = 86400;
  // A price dated after the present moment counts as current.
  EXPECT_EQ(BatteryService::age("2026-01-10", kAsOf - 30 * day), PriceAge::current);
  EXPECT_EQ(BatteryService::age("2026-01-10", kAsOf + 180 * day), PriceAge::current);
  // Both limits are inclusive: exactly 180 days is still current and exactly 365 still old; one
  // second more moves on to the next stage.
  EXPECT_EQ(BatteryService::age("2026-01-10", kAsOf + 180 * day + 1), PriceAge::old);
  EXPECT_EQ(BatteryService::age("2026-01-10", kAsOf + 365 * day), PriceAge::old);
  EXPECT_EQ(BatteryService::age("2026-01-10", kAsOf + 365 * day + 1), PriceAge::expired);
  // A date in any form but YYYY-MM-DD counts as expired, so a price whose age can't be told isn't
  // shown.
  for (const char* bad : {"", "2026-1-10", "10.01.2026", "2026-01-10T00:00:00Z"})
    EXPECT_EQ(BatteryService::age(bad, kAsOf), PriceAge::expired) << bad;

  const ServicePrice p{159, "USD", "2026-01-10"};
  EXPECT_EQ(BatteryService::shown(p, kAsOf), (BatteryService::Shown{p, false}));
  // The flag marks an old price: at 200 days it is shown with the flag, at 400 days not at all.
  EXPECT_EQ(BatteryService::shown(p, kAsOf + 200 * day), (BatteryService::Shown{p, true}));
  EXPECT_EQ(BatteryService::shown(p, kAsOf + 400 * day), std::nullopt);
  EXPECT_EQ(BatteryService::shown(std::nullopt, kAsOf), std::nullopt);
}

TEST(BatteryService, WorthShowing) {
  // Either sign is enough: a first value below 85, or a second one that is low, with 6.0 passing
  // and 6.5 not. Without the first value the answer is no, however low the second is.
  EXPECT_FALSE(BatteryService::shouldShow(85, std::nullopt));
  EXPECT_TRUE(BatteryService::shouldShow(84, std::nullopt));
  EXPECT_TRUE(BatteryService::shouldShow(90, 6.0));
  EXPECT_FALSE(BatteryService::shouldShow(90, 6.5));
  EXPECT_FALSE(BatteryService::shouldShow(std::nullopt, 1.0));
  EXPECT_TRUE(BatteryService::shouldShow(std::optional<int>(84)));
  EXPECT_FALSE(BatteryService::shouldShow(std::optional<int>(85)));
  EXPECT_FALSE(BatteryService::shouldShow(std::optional<int>()));
}

// No site is built in: a page of a site that is not set is empty, so nothing offers it.
TEST(BatteryService, LinksLeadNowhereUntilTheirSiteIsSet) {
  // Kept so that the last line can restore it. The checks in between are EXPECTs, which carry on
  // after a failure, so the restore is still reached.
  const auto before = BatteryService::sites();
  BatteryService::setSites({});
  EXPECT_EQ(BatteryService::repairURL(), "");
  EXPECT_EQ(BatteryService::countriesURL(), "");
  EXPECT_EQ(BatteryService::coverageURL(), "");
  EXPECT_EQ(BatteryService::estimateURL("Mac15,8", "DE", kTable), "");
  EXPECT_EQ(BatteryService::estimateURL("iPhone15,3", std::nullopt, kTable), "");
  BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  const auto s = BatteryService::sites();
  EXPECT_EQ(BatteryService::repairURL(), s.contact + "/?caller=sfaqlnd&PFC=PFC1002");
  EXPECT_EQ(BatteryService::countriesURL(), s.support + "/mac-laptops/repair/localeselector");
  EXPECT_EQ(BatteryService::coverageURL(), s.coverage);

  // The model's prefix picks the page and the region's entry in the table supplies the locale.
  EXPECT_EQ(BatteryService::estimateURL("Mac15,8", "DE", kTable), s.support + "/de-de/mac-laptops/repair?services=service");
  EXPECT_EQ(BatteryService::estimateURL("iPhone15,3", "US", kTable), s.support + "/en-us/iphone/repair/battery-replacement");
  // This iPad has no price in the table; the link needs just the region's locale, not a price.
  EXPECT_EQ(BatteryService::estimateURL("iPad13,4", "US", kTable), s.support + "/en-us/ipad/repair");
  // A region that isn't in the table drops the locale from the path for phones and tablets. For a
  // Mac the link goes to the country chooser instead, as it also does when there is no table.
  EXPECT_EQ(BatteryService::estimateURL("iPhone15,3", "FR", kTable), s.support + "/iphone/repair");
  EXPECT_EQ(BatteryService::estimateURL("iPad13,4", std::nullopt, kTable), s.support + "/ipad/repair");
  EXPECT_EQ(BatteryService::estimateURL("Mac15,8", "FR", kTable), BatteryService::countriesURL());
  EXPECT_EQ(BatteryService::estimateURL("Mac15,8", "US", std::nullopt), BatteryService::countriesURL());
  // A literal value here, since comparing with s.coverage alone would also pass if both were
  // empty.
  EXPECT_EQ(BatteryService::coverageURL(), "https://cover.example.org");
  BatteryService::setSites(before);
}

TEST(BatteryService, StoredSitesAreWebAddressesOnly) {
  using Sites = BatteryService::Sites;
  // Slashes at the end are cut, however many there are, because the paths appended later begin
  // with one. A port, a path, a bracketed IPv6 host and user information are kept.
  EXPECT_EQ(Sites::baseAddress("https://help.example.org/"), "https://help.example.org");
  EXPECT_EQ(Sites::baseAddress("http://help.example.org/path//"), "http://help.example.org/path");
  EXPECT_EQ(Sites::baseAddress("https://help.example.org:8443/"), "https://help.example.org:8443");
  EXPECT_EQ(Sites::baseAddress("https://[2001:db8::1]:443"), "https://[2001:db8::1]:443");
  EXPECT_EQ(Sites::baseAddress("https://desk@help.example.org"), "https://desk@help.example.org");
  // An unusable address gives nullopt and isn't repaired. This first group lacks a scheme or host,
  // has a scheme other than http and https, or contains white space.
  for (const char* unusable : {"", "help.example.org", "https://", "https:///x", "ftp://help.example.org",
                               "https://help.example.org/a b", "https://help.example.org\n", "javascript:alert(1)",
                               // No host: only a query, user information or a port.
                               "https://?x", "https://#top", "https://user@", "https://user@/x", "https://:443",
                               "https://[]", "https://[2001:db8::1", "http://@:80/",
                               // A port that is no number, a query or fragment the paths would follow.
                               "https://help.example.org:https", "https://help.example.org?x=1",
                               "https://help.example.org/#top"})
    EXPECT_EQ(Sites::baseAddress(unusable), std::nullopt) << unusable;
}

}  // namespace
