#include "model/BatteryService.hpp"

#include <mutex>

namespace BatteryService {

void from_json(const Json& j, Table::Region::Tier& v) {
  v.amount = jsonc::get<int>(j, "amount");
  v.models = jsonc::get<std::vector<std::string>>(j, "models");
}

void from_json(const Json& j, Table::Region& v) {
  v.currency = jsonc::get<std::string>(j, "currency");
  v.asOf = jsonc::get<std::string>(j, "asOf");
  v.locale = jsonc::get<std::string>(j, "locale");
  v.tiers = jsonc::get<std::vector<Table::Region::Tier>>(j, "tiers");
}

void from_json(const Json& j, Table& v) { v.regions = jsonc::get<std::map<std::string, Table::Region>>(j, "regions"); }

namespace {

std::mutex sitesMutex;
Sites& currentSites() {
  static Sites s;
  return s;
}

enum class Family { phone, pad, laptop };

Family familyOf(std::string_view model) {
  if (model.starts_with("iPhone")) return Family::phone;
  if (model.starts_with("iPad")) return Family::pad;
  return Family::laptop;
}

}  // namespace

std::optional<std::string> Sites::baseAddress(std::string_view text) {
  std::string_view rest;
  for (std::string_view scheme : {"https://", "http://"})
    if (text.starts_with(scheme)) rest = text.substr(scheme.size());
  if (rest.empty()) return std::nullopt;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  // Paths are added after a base address, so it holds no query or fragment.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  // The authority: user information up to its last "@", the host, an optional ":" and port.
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view port;
  if (authority.starts_with('[')) {  // an IPv6 literal
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    port = authority.substr(close + 1);
    if (!port.empty() && !port.starts_with(':')) return std::nullopt;
  } else {
    const auto colon = authority.find(':');
    if (colon == 0 || authority.empty()) return std::nullopt;  // no host
    if (colon != std::string_view::npos) port = authority.substr(colon);
  }
  if (!port.empty() && port.find_first_not_of("0123456789", 1) != std::string_view::npos) return std::nullopt;
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

Sites sites() {
  std::lock_guard lock(sitesMutex);
  return currentSites();
}

void setSites(Sites s) {
  std::lock_guard lock(sitesMutex);
  currentSites() = std::move(s);
}

std::optional<Table> decodeTable(std::string_view text) {
  try {
    return jsonc::decode<Table>(Json::parse(text.begin(), text.end()));
  } catch (const jsonc::DecodingError&) {
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

const std::optional<Table>& prices() {
  static const std::optional<Table> table = decodeTable(servicePricesResource());  // once, thread-safe
  return table;
}

std::optional<ServicePrice> price(std::string_view model, const std::optional<std::string>& region,
                                  const std::optional<Table>& table) {
  if (!region || !table) return std::nullopt;
  auto it = table->regions.find(*region);
  if (it == table->regions.end()) return std::nullopt;
  const auto& r = it->second;
  for (const auto& tier : r.tiers)
    for (const auto& m : tier.models)
      if (m == model) return ServicePrice{tier.amount, r.currency, r.asOf};
  return std::nullopt;
}

std::optional<ServicePrice> price(std::string_view model, const std::optional<std::string>& region) {
  return price(model, region, prices());
}

std::optional<int> priceUSD(std::string_view model) {
  auto p = price(model, std::string("US"));
  if (!p) return std::nullopt;
  return p->amount;
}

PriceAge age(const std::string& asOf, Date today) {
  auto day = Date::fromISO8601(asOf + "T00:00:00Z");
  if (!day) return PriceAge::expired;
  const double days = (today - *day) / 86400.0;
  if (days > expiredAfterDays) return PriceAge::expired;
  if (days > oldAfterDays) return PriceAge::old;
  return PriceAge::current;
}

PriceAge age(const ServicePrice& p, Date today) { return age(p.asOf, today); }

std::optional<Shown> shown(const std::optional<ServicePrice>& p, Date today) {
  if (!p) return std::nullopt;
  const auto a = age(*p, today);
  if (a == PriceAge::expired) return std::nullopt;
  return Shown{*p, a == PriceAge::old};
}

bool shouldShow(std::optional<int> healthPercent, std::optional<double> monthsTo80) {
  if (!healthPercent) return false;
  if (*healthPercent < 85) return true;
  return monthsTo80 && *monthsTo80 <= 6;
}

bool shouldShow(std::optional<int> deviceHealth) { return deviceHealth && *deviceHealth < 85; }

std::string repairURL() {
  const std::string contact = sites().contact;
  return contact.empty() ? std::string() : contact + "/?caller=sfaqlnd&PFC=PFC1002";
}

std::string countriesURL() {
  const std::string support = sites().support;
  return support.empty() ? std::string() : support + "/mac-laptops/repair/localeselector";
}

std::string coverageURL() { return sites().coverage; }

std::string estimateURL(std::string_view model, const std::optional<std::string>& region,
                        const std::optional<Table>& table) {
  const Family family = familyOf(model);
  const std::string support = sites().support;
  if (support.empty()) return {};
  if (region && table) {
    auto it = table->regions.find(*region);
    if (it != table->regions.end()) {
      const char* path = family == Family::phone ? "iphone/repair/battery-replacement"
                         : family == Family::pad ? "ipad/repair"
                                                 : "mac-laptops/repair?services=service";
      return support + "/" + it->second.locale + "/" + path;
    }
  }
  switch (family) {
    case Family::phone: return support + "/iphone/repair";
    case Family::pad: return support + "/ipad/repair";
    case Family::laptop: break;
  }
  return countriesURL();
}

std::string estimateURL(std::string_view model, const std::optional<std::string>& region) {
  return estimateURL(model, region, prices());
}

}  // namespace BatteryService
