#pragma once
// The battery-service card: for this computer and for a paired phone or tablet, what the health
// means for a battery service, what AppleCare+ covers, the maker's price in the user's region
// (from the compiled-in price table, never looked up online) and the note for a missing price.
// Apple's cover and prices are named only for an Apple model's battery.
#include <optional>
#include <string>

#include "ledgers/HealthTrend.hpp"
#include "model/BatteryService.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "model/DeviceBattery.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Service {
std::string title();
std::string checkCoverage();
std::string seePrice();
std::string startRepair();
/// What the card's buttons open.
std::string caption();
/// Where the prices come from.
std::string priceCaption();
/// "in the United States" for the six regions with their own words; any other region code gives
/// the country's name in `Formatting::locale()` without a preposition, or the code itself.
std::string inCountry(const std::string& region);
}  // namespace Service

/// The card for an Apple model: four sentences, by health, projection, price and level.
Line batteryService(int healthPercent, const std::optional<HealthTrend::Projection>& projection,
                    const std::string& model, const std::string& macName, const std::optional<ServicePrice>& price,
                    const std::optional<std::string>& region, Date today, DetailLevel level);
/// The card for a battery of another maker than Apple: the health sentence, the computer's own
/// warranty and the shops' sentence, without Apple's cover, prices or pages.
Line batteryService(int healthPercent, const std::optional<HealthTrend::Projection>& projection, DetailLevel level);
/// The card for a paired phone or tablet (a model starting with "iPad" is a tablet, any other a phone).
Line deviceService(const DeviceBattery& device, const std::optional<ServicePrice>& price,
                   const std::optional<std::string>& region, Date today);

/// Why there is no price to show: out of date, none for this model, none for the country.
std::string servicePriceMissing(const std::optional<ServicePrice>& price, const std::optional<std::string>& region,
                                Date today);
/// The same against a given price table (nothing: the table did not load).
std::string servicePriceMissing(const std::optional<ServicePrice>& price, const std::optional<std::string>& region,
                                Date today, const std::optional<BatteryService::Table>& table);
/// A price taken over 180 days ago.
std::string serviceOldPrice(const ServicePrice& price, const std::string& region);

}  // namespace Meaning
