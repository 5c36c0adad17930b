#pragma once
// Battery service: what the maker charges for a battery replacement of a model in the
// user's region, how current that price is, whether the service card is worth showing,
// and the links to the maker's repair, country and coverage pages.
//
// The price table is the compiled-in resource "service-prices" (JSON), decoded once per
// process on first use.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"

/// One price: whole units of a currency, and the day it was taken ("2026-11-06").
struct ServicePrice {
  int amount = 0;
  std::string currency;
  std::string asOf;
  bool operator==(const ServicePrice&) const = default;
};

enum class PriceAge { current, old, expired };

namespace BatteryService {

/// The decoded resource. Every key is required; unknown keys are ignored.
struct Table {
  struct Region {
    struct Tier {
      int amount = 0;
      std::vector<std::string> models;
      bool operator==(const Tier&) const = default;
    };
    std::string currency;
    std::string asOf;
    std::string locale;  // the path segment of the region's section on the support site
    std::vector<Tier> tiers;
    bool operator==(const Region&) const = default;
  };
  std::map<std::string, Region> regions;
  bool operator==(const Table&) const = default;
};

void from_json(const Json& j, Table::Region::Tier& v);
void from_json(const Json& j, Table::Region& v);
void from_json(const Json& j, Table& v);

inline constexpr int oldAfterDays = 180;
inline constexpr int expiredAfterDays = 365;

/// The base addresses of the maker's three sites (without a trailing slash). Settings of the
/// application's standard settings, read once at start. None is built in: a site that is not
/// set (empty) has no address, and no page of it is offered.
struct Sites {
  std::string support;
  std::string contact;
  std::string coverage;
  bool operator==(const Sites&) const = default;

  static constexpr std::string_view supportKey = "batteryService.supportSite";
  static constexpr std::string_view contactKey = "batteryService.contactSite";
  static constexpr std::string_view coverageKey = "batteryService.coverageSite";

  /// A stored site as a base address: an "https://" or "http://" address with a host (a port
  /// after it in digits only), no query or fragment and no space or control character, its
  /// trailing slashes dropped; nothing otherwise.
  static std::optional<std::string> baseAddress(std::string_view text);
};
Sites sites();
void setSites(Sites sites);

/// The resource's text as compiled in.
std::string_view servicePricesResource();
/// A table from JSON text; nothing when it is not one.
std::optional<Table> decodeTable(std::string_view text);
/// The compiled-in table, decoded on first use and kept; nothing when it did not decode.
const std::optional<Table>& prices();

/// The price of a battery service for `model` (a laptop's model identifier or a device's
/// product type, matched exactly) in `region`; the first tier that lists the model wins.
std::optional<ServicePrice> price(std::string_view model, const std::optional<std::string>& region);
std::optional<ServicePrice> price(std::string_view model, const std::optional<std::string>& region,
                                  const std::optional<Table>& table);
/// The amount for the region "US".
std::optional<int> priceUSD(std::string_view model);

/// current up to 180 days after midnight UTC of the as-of day, old up to 365, expired after;
/// an as-of text that is no year-month-day is expired.
PriceAge age(const std::string& asOf, Date today);
PriceAge age(const ServicePrice& price, Date today);

struct Shown {
  ServicePrice price;
  bool old = false;
  bool operator==(const Shown&) const = default;
};
/// The price to show and whether to mark it as old; nothing when there is none or it expired.
std::optional<Shown> shown(const std::optional<ServicePrice>& price, Date today);

/// The laptop's service card: health below 85, or health known and 80 % at most 6 months
/// away. Takes the health projection's months to 80 %.
bool shouldShow(std::optional<int> healthPercent, std::optional<double> monthsTo80);
/// A phone's or tablet's service line: health known and below 85.
bool shouldShow(std::optional<int> deviceHealth);

// Each page is empty when its site is not set.
/// The support-contact page, with "caller=sfaqlnd&PFC=PFC1002".
std::string repairURL();
/// The page where one picks a country for a laptop repair.
std::string countriesURL();
/// The coverage check.
std::string coverageURL();
/// The repair-estimate page for `model` in `region`.
std::string estimateURL(std::string_view model, const std::optional<std::string>& region);
std::string estimateURL(std::string_view model, const std::optional<std::string>& region,
                        const std::optional<Table>& table);

}  // namespace BatteryService
