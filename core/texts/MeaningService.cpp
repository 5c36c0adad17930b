/*
 * Writes the battery-service advice for a computer, an iPhone or an iPad: how health stands
 * against 80%, what coverage may pay, what a service costs and what other shops do. A price is
 * quoted only after priceRow has accepted it; otherwise servicePriceMissing explains why there is
 * none. Prices, region and today's date are passed in, apart from one overload that fetches the
 * app's own price table. The parts are joined in a fixed order, because some price sentences refer
 * back to the coverage sentence before them.
 */
#include "texts/MeaningService.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"

namespace {

MEANING_TEXT(kTitle, "service.title", "Battery service");
MEANING_TEXT(kCheckCoverage, "service.checkCoverage", "Check coverage");
MEANING_TEXT(kSeePrice, "service.seePrice", "See Apple's price");
MEANING_TEXT(kStartRepair, "service.startRepair", "Start a repair");
MEANING_TEXT(kCaption, "service.caption", "These buttons open the vendor's website in your browser.");
MEANING_TEXT(kPriceCaption, "service.priceCaption",
             "Prices are Apple's own, for its stores and mail-in repair. They come with the app. %@ does not look "
             "anything up online.");

// These carry their own preposition and article, since countries differ: "in the United States"
// but "in Canada". They are dropped into the price sentences as they are.
MEANING_TEXT(kInUS, "service.in.US", "in the United States");
MEANING_TEXT(kInCA, "service.in.CA", "in Canada");
MEANING_TEXT(kInGB, "service.in.GB", "in the United Kingdom");
MEANING_TEXT(kInDE, "service.in.DE", "in Germany");
MEANING_TEXT(kInFR, "service.in.FR", "in France");
MEANING_TEXT(kInJP, "service.in.JP", "in Japan");
MEANING_TEXT(kOutOfDate, "service.outOfDate",
             "%@'s price for this model is out of date. Apple's repair page has today's price.");
MEANING_TEXT(kNoPriceModel, "service.noPrice.model", "%@ has no price on file for this model. Apple's repair page shows it.");
MEANING_TEXT(kNoPricesCountry, "service.noPrices.country", "%@ has no prices for %@ yet. Apple's repair page shows them.");
MEANING_TEXT(kNoPricesYourCountry, "service.noPrices.yourCountry",
             "%@ has no prices for your country yet. Apple's repair page shows them.");
// Filled in this order: price, place, app name, month of the last check. A translation may move
// the words but has to keep track of which value is which.
MEANING_TEXT(kPriceOld, "service.price.old",
             "Apple charged %@ for this model %@ when %@ last checked, in %@. Apple's page has today's price.");

// The doubled percent sign belongs to a text that is filled with values; kTechnicalCare below
// takes none and writes it once.
MEANING_TEXT(kTechnicalHealthPace, "service.technical.healthPace", "Health %@, %@ to 80%% at this pace.");
MEANING_TEXT(kTechnicalHealth, "service.technical.health", "Health %@.");
MEANING_TEXT(kTechnicalCare, "service.technical.care",
             "AppleCare+ covers the battery at no charge under 80% of its original capacity.");
// Shares one call with kTechnicalPriceOld, so both must take the same five values in the same
// order: model, Mac name, price, place, date.
MEANING_TEXT(kTechnicalPriceMac, "service.technical.price.mac",
             "Apple's out-of-warranty battery service for %@ (%@) is %@ %@, Apple's estimate as of %@, tax may be "
             "added.");
// The 180 days are only wording here. The decision is made by BatteryService::age, and the two
// have to agree.
MEANING_TEXT(kTechnicalPriceOld, "service.technical.price.old",
             "Apple's estimate for %@ (%@) was %@ %@ on %@, over 180 days ago. Apple's page has today's figure.");
MEANING_TEXT(kTechnicalShops, "service.technical.shops", "Authorized service providers set their own fees.");
MEANING_TEXT(kSimpleNear, "service.simple.near",
             "Health is getting close to 80%, where Apple recommends a battery service.");
MEANING_TEXT(kSimpleBelow, "service.simple.below", "Health is under 80%, where Apple recommends a battery service.");
MEANING_TEXT(kSimpleCareNear, "service.simple.care.near",
             "AppleCare+ covers it once health drops under 80%, so check your coverage.");
MEANING_TEXT(kSimpleCareBelow, "service.simple.care.below", "With AppleCare+ it's free, so check your coverage first.");
// "Without it" points back to AppleCare+ in kSimpleCareBelow, so this sentence only makes sense
// right after that one.
MEANING_TEXT(kSimplePriceMac, "service.simple.price.mac",
             "Without it, Apple charges %@ for this Mac %@ (checked %@, tax may be added).");
// "Until then" points back to the moment health drops under 80%, named in kSimpleCareNear just
// before it.
MEANING_TEXT(kSimplePriceMacNear, "service.simple.price.mac.near",
             "Until then, Apple charges %@ for this Mac %@ (checked %@, tax may be added).");
MEANING_TEXT(kShops, "service.shops", "Authorized shops set their own price, so ask for a quote before you book.");
// Used only by the batteryService overload that takes no price, in place of the AppleCare+ and
// price sentences.
MEANING_TEXT(kWarranty, "service.warranty",
             "The computer's warranty may cover a new battery, so check it with its maker first.");

MEANING_TEXT(kDeviceTitle, "service.device.title", "%@: battery service");
MEANING_TEXT(kPhoneNear, "service.phone.near", "This iPhone's battery health is getting close to 80%.");
MEANING_TEXT(kPhoneBelow, "service.phone.below", "This iPhone's battery health is under 80%.");
MEANING_TEXT(kPadNear, "service.pad.near", "This iPad's battery health is getting close to 80%.");
MEANING_TEXT(kPadBelow, "service.pad.below", "This iPad's battery health is under 80%.");
MEANING_TEXT(kPhoneCareNear, "service.phone.care.near",
             "AppleCare+ covers a new battery once health drops under 80%. Settings > General > AppleCare & Warranty "
             "on the iPhone shows your coverage.");
MEANING_TEXT(kPhoneCareBelow, "service.phone.care.below",
             "With AppleCare+ a new battery is free. Settings > General > AppleCare & Warranty on the iPhone shows "
             "your coverage.");
MEANING_TEXT(kPadCareNear, "service.pad.care.near",
             "AppleCare+ covers a new battery once health drops under 80%. Settings > General > AppleCare & Warranty "
             "on the iPad shows your coverage.");
MEANING_TEXT(kPadCareBelow, "service.pad.care.below",
             "With AppleCare+ a new battery is free. Settings > General > AppleCare & Warranty on the iPad shows "
             "your coverage.");
MEANING_TEXT(kPricePhoneNear, "service.price.phone.near",
             "Until then, Apple charges %@ for this iPhone %@ (checked %@, tax may be added).");
MEANING_TEXT(kPricePhone, "service.price.phone",
             "Without it, Apple charges %@ for this iPhone %@ (checked %@, tax may be added).");
MEANING_TEXT(kPricePadNear, "service.price.pad.near",
             "Until then, Apple charges %@ for this iPad %@ (checked %@, tax may be added).");
MEANING_TEXT(kPricePad, "service.price.pad",
             "Without it, Apple charges %@ for this iPad %@ (checked %@, tax may be added).");

std::string appName() { return std::string(AppInfo::name); }

// A region code ICU can name: two letters or three digits (anything else is no code).
bool isRegionCode(const std::string& code) {
  // Would be true for an empty string, but both uses below have checked the length first.
  auto all = [&](auto pred) {
    for (char c : code)
      if (!pred(c)) return false;
    return true;
  };
  // Compares with plain ASCII ranges, so the result doesn't depend on the locale. "DE" and "276"
  // pass; "de", "D1" and an empty string don't.
  if (code.size() == 2) return all([](char c) { return c >= 'A' && c <= 'Z'; });
  if (code.size() == 3) return all([](char c) { return c >= '0' && c <= '9'; });
  return false;
}

// The country's name in the locale of figures; nothing when the locale has none for the code.
std::optional<std::string> countryName(const std::string& region) {
  if (!isRegionCode(region)) return std::nullopt;
  // A locale with a country but no language, which is all ICU needs to look up a country's name.
  // The name is written in the language of Formatting's locale.
  const icu::Locale place("", region.c_str());
  icu::UnicodeString name;
  place.getDisplayCountry(icu::Locale(Formatting::locale().identifier.c_str()), name);
  std::string out;
  name.toUTF8String(out);
  // ICU answers with the code itself when it has no name for it.
  if (out.empty() || out == region) return std::nullopt;
  return out;
}

std::string money(const ServicePrice& price) { return Formatting::money(price.amount, price.currency); }

// A price to quote: present, not expired, and with a region to name.
std::optional<std::pair<ServicePrice, PriceAge>> priceRow(const std::optional<ServicePrice>& price,
                                                          const std::optional<std::string>& region, Date today) {
  // Also guarantees that `region` has a value whenever a row comes back; the callers dereference
  // it on the strength of that.
  if (!price || !region) return std::nullopt;
  const PriceAge age = BatteryService::age(*price, today);
  // An expired price is refused here, and servicePriceMissing then recognizes it again and says it
  // is out of date.
  if (age == PriceAge::expired) return std::nullopt;
  return std::make_pair(*price, age);
}

}  // namespace

namespace Meaning {

namespace Service {
std::string title() { return localized(kTitle); }
std::string checkCoverage() { return localized(kCheckCoverage); }
std::string seePrice() { return localized(kSeePrice); }
std::string startRepair() { return localized(kStartRepair); }
std::string caption() { return localized(kCaption); }
std::string priceCaption() { return localized(kPriceCaption, {appName()}); }

// Regions without a phrase of their own get the country's bare name, and a code ICU can't name
// comes back as it is. A region added to the price table therefore needs a phrase here to fit the
// sentences.
std::string inCountry(const std::string& region) {
  if (region == "US") return localized(kInUS);
  if (region == "CA") return localized(kInCA);
  if (region == "GB") return localized(kInGB);
  if (region == "DE") return localized(kInDE);
  if (region == "FR") return localized(kInFR);
  if (region == "JP") return localized(kInJP);
  return countryName(region).value_or(region);
}
}  // namespace Service

// Goes from the most specific reason to the most general: a price that has expired, a country with
// prices but none for this model, a country without prices that can be named, and last a country
// that is unknown.
std::string servicePriceMissing(const std::optional<ServicePrice>& price, const std::optional<std::string>& region,
                                Date today, const std::optional<BatteryService::Table>& table) {
  // A price that is present but not expired passes on; that happens when the region is missing,
  // and the answer is then the "your country" sentence.
  if (price && BatteryService::age(*price, today) == PriceAge::expired) return localized(kOutOfDate, {appName()});
  // Without a table it can't be told whether the country has prices, so the model sentence is
  // skipped and the country is named instead.
  if (region && table && table->regions.count(*region)) return localized(kNoPriceModel, {appName()});
  if (region)
    if (auto name = countryName(*region)) return localized(kNoPricesCountry, {appName(), *name});
  return localized(kNoPricesYourCountry, {appName()});
}

// Uses the app's own price table; the longer form lets the caller hand in another one.
std::string servicePriceMissing(const std::optional<ServicePrice>& price, const std::optional<std::string>& region,
                                Date today) {
  return servicePriceMissing(price, region, today, BatteryService::prices());
}

// Doesn't check the age itself: the callers here come with a price that priceRow has marked as
// old.
std::string serviceOldPrice(const ServicePrice& price, const std::string& region) {
  return localized(kPriceOld,
                   {money(price), Service::inCountry(region), appName(), Formatting::monthYear(price.asOf)});
}

// Doesn't judge whether a service is due. Every health of 80 or more gets the "near" wording in
// simple words, even 95, so the caller decides when the advice is shown.
Line batteryService(int healthPercent, const std::optional<HealthTrend::Projection>& projection,
                    const std::string& model, const std::string& macName, const std::optional<ServicePrice>& price,
                    const std::optional<std::string>& region, Date today, DetailLevel level) {
  // 80 itself still counts as near; 79 is the first value below.
  const bool below = healthPercent < 80;
  const std::string health = Formatting::percent(healthPercent);
  const auto row = priceRow(price, region, today);
  std::string first, care, quote, shops;
  if (level == DetailLevel::technical) {
    // The pace is told only while 80% still lies ahead; once health is below it, a projection is
    // ignored.
    first = !below && projection
                ? localized(kTechnicalHealthPace, {health, Formatting::span(projection->monthsTo80)})
                : localized(kTechnicalHealth, {health});
    care = localized(kTechnicalCare);
    if (!row) {
      quote = servicePriceMissing(price, region, today);
    } else {
      const auto& [p, age] = *row;
      // priceRow has already dropped expired prices, so anything not current is old. The date goes
      // in as stored here, while the simple sentences reduce it to month and year.
      quote = localized(age == PriceAge::current ? kTechnicalPriceMac : kTechnicalPriceOld,
                        {model, macName, money(p), Service::inCountry(*region), p.asOf});
    }
    shops = localized(kTechnicalShops);
  } else {
    first = localized(below ? kSimpleBelow : kSimpleNear);
    care = localized(below ? kSimpleCareBelow : kSimpleCareNear);
    if (!row) {
      quote = servicePriceMissing(price, region, today);
    } else if (row->second == PriceAge::old) {
      // An old price has one sentence for both sides of 80%, since it makes no reference to the
      // coverage sentence.
      quote = serviceOldPrice(row->first, *region);
    } else {
      quote = localized(below ? kSimplePriceMac : kSimplePriceMacNear,
                        {money(row->first), Service::inCountry(*region), Formatting::monthYear(row->first.asOf)});
    }
    shops = localized(kShops);
  }
  // Health, coverage, price, shops: the price has to follow the coverage it refers to.
  return {localized(kTitle), joinSentences({first, care, quote, shops})};
}

// The advice without Apple's coverage and prices: the maker's warranty takes their place, so
// neither model, region nor date is needed. The threshold and the rule for the projection are the
// same as in the longer form.
Line batteryService(int healthPercent, const std::optional<HealthTrend::Projection>& projection, DetailLevel level) {
  const bool below = healthPercent < 80;
  const std::string health = Formatting::percent(healthPercent);
  if (level == DetailLevel::technical) {
    const std::string first = !below && projection
                                  ? localized(kTechnicalHealthPace, {health, Formatting::span(projection->monthsTo80)})
                                  : localized(kTechnicalHealth, {health});
    return {localized(kTitle), joinSentences({first, localized(kWarranty), localized(kTechnicalShops)})};
  }
  return {localized(kTitle),
          joinSentences({localized(below ? kSimpleBelow : kSimpleNear), localized(kWarranty), localized(kShops)})};
}

// Has no level of detail: there is one set of sentences, picked by the kind of device and by the
// side of 80% it is on.
Line deviceService(const DeviceBattery& device, const std::optional<ServicePrice>& price,
                   const std::optional<std::string>& region, Date today) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. Every other model, an empty one included, gets the iPhone wording.
  const bool pad = device.model.rfind("iPad", 0) == 0;
  // Without a health reading this is false, and the "near" sentences are used.
  const bool below = device.health && *device.health <= 79;
  const auto row = priceRow(price, region, today);
  std::string quote;
  if (!row) {
    quote = servicePriceMissing(price, region, today);
  } else if (row->second == PriceAge::old) {
    quote = serviceOldPrice(row->first, *region);
  } else {
    // References to the catalog entries, so the choice is made once and the call that fills in
    // price, place and month is shared by all four.
    const Entry& sentence = pad ? (below ? kPricePad : kPricePadNear) : (below ? kPricePhone : kPricePhoneNear);
    quote = localized(sentence,
                      {money(row->first), Service::inCountry(*region), Formatting::monthYear(row->first.asOf)});
  }
  // Picked by the same two flags as the price, so the health, coverage and price sentences always
  // speak of the same device and the same side of 80%.
  const Entry& health = pad ? (below ? kPadBelow : kPadNear) : (below ? kPhoneBelow : kPhoneNear);
  const Entry& care = pad ? (below ? kPadCareBelow : kPadCareNear) : (below ? kPhoneCareBelow : kPhoneCareNear);
  return {localized(kDeviceTitle, {device.name}), joinSentences({localized(health), localized(care), quote, localized(kShops)})};
}

}  // namespace Meaning
