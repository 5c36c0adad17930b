#include "platform/PowerSupplies.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Sysfs.hpp"

namespace fs = std::filesystem;

namespace {

using Int = std::int64_t;

// One supply folder and its attributes.
struct Supply {
  fs::path dir;
  std::optional<std::string> text(const char* name) const { return Sysfs::text(dir / name); }
  std::optional<Int> number(const char* name) const { return Sysfs::integer(dir / name); }
  std::string type() const { return text("type").value_or(""); }
};

std::vector<Supply> supplies(const fs::path& sysfsRoot) {
  std::vector<Supply> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(PowerSupplies::folder(sysfsRoot), ec)) out.push_back({entry.path()});
  std::sort(out.begin(), out.end(), [](const Supply& a, const Supply& b) { return a.dir.filename() < b.dir.filename(); });
  return out;
}

bool isSystemBattery(const Supply& s) {
  if (s.type() != "Battery") return false;
  const auto scope = s.text("scope");
  if (scope && *scope != "System") return false;
  return s.number("present").value_or(1) != 0;
}

bool isOnlineAdapter(const Supply& s) {
  const std::string type = s.type();
  if (type != "Mains" && type != "USB" && type != "Wireless") return false;
  if (s.text("scope").value_or("System") == "Device") return false;
  return s.number("online").value_or(0) == 1;
}

// micro-units to milli-units, rounded half away from zero
Int milli(Int micro) { return static_cast<Int>(std::llround(static_cast<double>(micro) / 1000.0)); }

// The value of µ·µ (µV × µA) in milli-units: µV × µA = 1e-12 W = 1e-9 mW.
Int milliFromProduct(Int a, Int b) {
  return static_cast<Int>(std::llround(static_cast<double>(a) * static_cast<double>(b) / 1e9));
}

std::optional<Int> minutes(double hours) {
  if (!std::isfinite(hours) || hours < 0) return std::nullopt;
  return static_cast<Int>(std::llround(hours * 60));
}

// The value in brackets of a choice list ("C [PD] PD_PPS" gives "PD").
std::optional<std::string> chosen(const std::optional<std::string>& list) {
  if (!list) return std::nullopt;
  const auto open = list->find('[');
  const auto close = list->find(']', open);
  if (open == std::string::npos || close == std::string::npos || close == open + 1) return std::nullopt;
  return list->substr(open + 1, close - open - 1);
}

std::optional<Int> adapterWatts(const Supply& s) {
  const auto current = s.number("current_max");
  auto volts = s.number("voltage_now");
  if (!volts || *volts <= 0) volts = s.number("voltage_max");
  if (!current || !volts || *current <= 0 || *volts <= 0) return std::nullopt;
  return static_cast<Int>(std::llround(static_cast<double>(*volts) * static_cast<double>(*current) / 1e12));
}

Json adapterDetails(const Supply& s) {
  Json details = Json::object();
  if (auto watts = adapterWatts(s)) details["Watts"] = *watts;
  details["IsWireless"] = s.type() == "Wireless";
  if (auto description = chosen(s.text("usb_type"))) details["Description"] = *description;
  if (auto v = s.text("manufacturer"); v && !v->empty()) details["Name"] = *v;
  if (auto v = s.text("model_name"); v && !v->empty()) details["Model"] = *v;
  if (auto v = s.text("serial_number"); v && !v->empty()) details["SerialString"] = *v;
  return details;
}

std::optional<Int> adapterPowerIn(const Supply& s) {
  if (auto power = s.number("power_now")) return milli(*power);
  const auto volts = s.number("voltage_now");
  const auto amps = s.number("current_now");
  if (volts && amps) return milliFromProduct(*volts, std::abs(*amps));
  return std::nullopt;
}

}  // namespace

namespace PowerSupplies {

fs::path folder(const fs::path& sysfsRoot) { return sysfsRoot / "class" / "power_supply"; }

std::optional<std::string> systemBattery(const fs::path& sysfsRoot) {
  for (const auto& s : supplies(sysfsRoot))
    if (isSystemBattery(s)) return s.dir.filename().string();
  return std::nullopt;
}

std::optional<Json> batteryProperties(const fs::path& sysfsRoot) {
  const auto all = supplies(sysfsRoot);
  const auto battery = std::find_if(all.begin(), all.end(), isSystemBattery);
  if (battery == all.end()) return std::nullopt;
  const Supply& b = *battery;

  Json p = Json::object();
  Json batteryData = Json::object();
  Json telemetry = Json::object();

  const std::string status = b.text("status").value_or("");
  const bool discharging = status == "Discharging";
  const bool charging = status == "Charging";
  p["IsCharging"] = charging;
  p["FullyCharged"] = status == "Full";

  // Charge in µAh, or energy in µWh turned into µAh through the design voltage.
  std::optional<Int> designVolts = b.number("voltage_min_design");
  if (!designVolts || *designVolts <= 0) designVolts = b.number("voltage_max_design");
  if (!designVolts || *designVolts <= 0) designVolts = b.number("voltage_now");
  const bool byEnergy = !b.number("charge_full") && b.number("energy_full");
  auto charge = [&](const char* chargeName, const char* energyName) -> std::optional<Int> {
    if (!byEnergy) return b.number(chargeName);
    const auto energy = b.number(energyName);
    if (!energy || !designVolts || *designVolts <= 0) return std::nullopt;
    return static_cast<Int>(std::llround(static_cast<double>(*energy) * 1e6 / static_cast<double>(*designVolts)));
  };
  const auto full = charge("charge_full", "energy_full");
  const auto design = charge("charge_full_design", "energy_full_design");
  const auto now = charge("charge_now", "energy_now");
  if (full) {
    batteryData["FullChargeCapacity"] = milli(*full);
    batteryData["NominalChargeCapacity"] = milli(*full);
  }
  if (design) batteryData["DesignCapacity"] = milli(*design);
  if (now) batteryData["RemainingCapacity"] = milli(*now);

  if (auto capacity = b.number("capacity")) {
    p["CurrentCapacity"] = *capacity;
    p["MaxCapacity"] = 100;
  } else if (now && full) {
    p["CurrentCapacity"] = milli(*now);
    p["MaxCapacity"] = milli(*full);
  }

  if (auto cycles = b.number("cycle_count")) p["CycleCount"] = *cycles;
  const auto volts = b.number("voltage_now");
  if (volts) p["Voltage"] = milli(*volts);

  // The rate: current in µA, or power in µW; signed negative while discharging.
  auto signedRate = [&](Int value) { return discharging ? -std::abs(value) : charging ? std::abs(value) : value; };
  const auto current = b.number("current_now");
  const auto power = b.number("power_now");
  if (current) p["Amperage"] = milli(signedRate(*current));
  else if (power && volts && *volts > 0)
    p["Amperage"] = signedRate(static_cast<Int>(std::llround(static_cast<double>(*power) * 1000 / static_cast<double>(*volts))));
  if (power) telemetry["BatteryPower"] = milli(signedRate(*power));

  // Minutes to empty and to full: the kernel's own figures, else the amount over the rate.
  // Like with like: a charge over a current, an energy over a power.
  const auto rateRaw = byEnergy ? power : current;
  const double rate = rateRaw ? std::abs(static_cast<double>(*rateRaw)) : 0;
  const auto amountNow = byEnergy ? b.number("energy_now") : b.number("charge_now");
  const auto amountFull = byEnergy ? b.number("energy_full") : b.number("charge_full");
  if (auto seconds = b.number("time_to_empty_now"))
    p["AvgTimeToEmpty"] = static_cast<Int>(std::llround(static_cast<double>(*seconds) / 60));
  else if (discharging && rate > 0 && amountNow)
    if (auto m = minutes(static_cast<double>(*amountNow) / rate)) p["AvgTimeToEmpty"] = *m;
  if (auto seconds = b.number("time_to_full_now"))
    p["AvgTimeToFull"] = static_cast<Int>(std::llround(static_cast<double>(*seconds) / 60));
  else if (charging && rate > 0 && amountNow && amountFull)
    if (auto m = minutes(static_cast<double>(*amountFull - *amountNow) / rate)) p["AvgTimeToFull"] = *m;

  // Adapters: plugged in when any is online; the first with a rating describes the adapter.
  std::vector<const Supply*> online;
  for (const auto& s : all)
    if (isOnlineAdapter(s)) online.push_back(&s);
  p["ExternalConnected"] = !online.empty();
  if (!online.empty()) {
    const Supply* adapter = online.front();
    for (const Supply* s : online)
      if (adapterWatts(*s)) {
        adapter = s;
        break;
      }
    p["AdapterDetails"] = adapterDetails(*adapter);
    if (auto in = adapterPowerIn(*adapter)) telemetry["SystemPowerIn"] = *in;
  }

  p["BatteryData"] = std::move(batteryData);
  if (!telemetry.empty()) p["PowerTelemetryData"] = std::move(telemetry);
  return p;
}

}  // namespace PowerSupplies
