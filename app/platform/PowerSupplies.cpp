#include "platform/PowerSupplies.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/Log.hpp"
#include "platform/Sysfs.hpp"

namespace fs = std::filesystem;

namespace {

using Int = std::int64_t;
constexpr double kLargest = static_cast<double>(PowerSupplies::kLargestValue);

// A double as a whole number, rounded half away from zero; nothing when it is not finite.
// Every value here stems from attributes bounded by kLargestValue, so the clamp only guards.
std::optional<Int> whole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return static_cast<Int>(std::round(std::clamp(value, -9.0e18, 9.0e18)));
}

// One supply folder and its attributes.
struct Supply {
  fs::path dir;
  std::optional<std::string> text(const char* name) const { return Sysfs::text(dir / name); }
  std::optional<Int> number(const char* name) const { return Sysfs::integer(dir / name); }
  std::string type() const { return text("type").value_or(""); }
  // An amount, voltage, time or count: 0...kLargestValue, else not reported.
  std::optional<Int> amount(const char* name) const {
    const auto v = number(name);
    if (!v || *v < 0 || *v > PowerSupplies::kLargestValue) return std::nullopt;
    return v;
  }
  // A signed current or power: at most kLargestValue either way, else not reported.
  std::optional<Int> rate(const char* name) const {
    const auto v = number(name);
    if (!v || *v < -PowerSupplies::kLargestValue || *v > PowerSupplies::kLargestValue) return std::nullopt;
    return v;
  }
  // A positive voltage, else not reported.
  std::optional<Int> volts(const char* name) const {
    const auto v = amount(name);
    return v && *v > 0 ? v : std::nullopt;
  }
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

// "online" is 1 for a fixed supply and 2 for a programmable one; 0 is offline.
bool isOnlineAdapter(const Supply& s) {
  const std::string type = s.type();
  if (type != "Mains" && type != "USB" && type != "Wireless") return false;
  if (s.text("scope").value_or("System") != "System") return false;
  const auto online = s.number("online");
  return online && *online > 0;
}

// micro-units to milli-units, rounded half away from zero
Int milli(Int micro) { return *whole(static_cast<double>(micro) / 1000.0); }

std::optional<Int> minutes(double hours) {
  if (!std::isfinite(hours) || hours < 0) return std::nullopt;
  return whole(hours * 60);
}

std::optional<Int> minutesFromSeconds(std::optional<Int> seconds) {
  if (!seconds) return std::nullopt;
  return whole(static_cast<double>(*seconds) / 60);
}

void warnOnceAboveFull(const std::string& battery) {
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true))
    Log::category("battery")->warn("{} reports more charge than its full capacity; read as full", battery);
}

// One battery, read once, with its values bounded and made consistent.
struct Cell {
  std::string name;
  bool saysCharging = false;  // "status" says Charging
  bool charging = false;      // ... and current flows, or the limit does not hold it
  bool discharging = false;
  bool full = false;
  bool idle = false;          // "status" says Not charging and no current flows
  std::optional<Int> capacity;  // 0...100
  bool byEnergy = false;
  // Charge in µAh (energy turned into charge through the design voltage).
  std::optional<Int> chargeNow, chargeFull, chargeDesign;
  // The amounts in the battery's own unit (µAh or µWh), for times like with like.
  std::optional<Int> ownNow, ownFull;
  // Energy in µWh (charge turned into energy through the design voltage).
  std::optional<double> energyNow, energyFull;
  std::optional<Int> volts, current, power, cycles, secondsToEmpty, secondsToFull;
  // The end threshold in force (1...99), where charging stops; nothing without one.
  std::optional<Int> limit;

  std::optional<double> percent() const {
    if (capacity) return static_cast<double>(*capacity);
    if (ownNow && ownFull && *ownFull > 0) return static_cast<double>(*ownNow) / static_cast<double>(*ownFull) * 100.0;
    return std::nullopt;
  }
  // Signed by the status: negative while discharging.
  Int signedRate(Int value) const {
    return discharging ? -std::abs(value) : saysCharging ? std::abs(value) : value;
  }
  // The signed current in mA: current_now, else power over voltage (µW / µV = A).
  std::optional<Int> milliAmps() const {
    if (current) return milli(signedRate(*current));
    if (power && volts) return signedRate(*whole(static_cast<double>(*power) * 1000 / static_cast<double>(*volts)));
    return std::nullopt;
  }
  // The rate's magnitude in µW, from the power or from current × voltage.
  std::optional<double> watts() const {
    if (power) return std::abs(static_cast<double>(*power));
    if (current && volts) return std::abs(static_cast<double>(*current)) * static_cast<double>(*volts) / 1e6;
    return std::nullopt;
  }
  // The power into the battery in µW, negative out of it, signed by the status.
  std::optional<double> signedWatts() const {
    if (power) return static_cast<double>(signedRate(*power));
    if (current && volts) return static_cast<double>(signedRate(*current)) * static_cast<double>(*volts) / 1e6;
    return std::nullopt;
  }
  // The end threshold in force, in the battery's own unit.
  std::optional<double> ownLimit() const {
    if (!limit || !ownFull) return std::nullopt;
    return static_cast<double>(*ownFull) * static_cast<double>(*limit) / 100.0;
  }
  // Where the charge stops, in the battery's own unit: the end threshold in force, else full.
  std::optional<double> ownTarget() const {
    if (!ownFull) return std::nullopt;
    return ownLimit().value_or(static_cast<double>(*ownFull));
  }
  // At or above the end threshold in force: charging on from here reaches no point where it
  // stops, so no time to it is known. Judged on the percent shown (the kernel's capacity, as a
  // whole number): the charge counters may still read a little below the threshold where 81 %
  // is shown, and a time of a few seconds to it would read "0 min".
  bool pastLimit() const {
    if (!limit) return false;
    const auto p = percent();
    return p && *whole(*p) >= *limit;
  }
  // The share of the way to full that ends at the threshold, for a battery below it (not
  // `pastLimit`): 1 without a threshold in force.
  double shareToLimit() const {
    if (!limit) return 1;
    if (ownNow && ownFull && *ownNow < *ownFull) {
      const double now = static_cast<double>(*ownNow), full = static_cast<double>(*ownFull);
      return (*ownLimit() - now) / (full - now);
    }
    const auto p = percent();
    if (!p) return 1;
    return (static_cast<double>(*limit) - *p) / (100.0 - *p);
  }
};

Cell readCell(const Supply& b) {
  Cell c;
  c.name = b.dir.filename().string();
  const std::string status = b.text("status").value_or("");
  c.saysCharging = status == "Charging";
  c.discharging = status == "Discharging";
  c.full = status == "Full";
  if (auto capacity = b.number("capacity")) c.capacity = std::clamp<Int>(*capacity, 0, 100);

  std::optional<Int> designVolts = b.volts("voltage_min_design");
  if (!designVolts) designVolts = b.volts("voltage_max_design");
  if (!designVolts) designVolts = b.volts("voltage_now");

  c.byEnergy = !b.amount("charge_full") && b.amount("energy_full");
  const char* nowName = c.byEnergy ? "energy_now" : "charge_now";
  const char* fullName = c.byEnergy ? "energy_full" : "charge_full";
  const char* designName = c.byEnergy ? "energy_full_design" : "charge_full_design";
  c.ownNow = b.amount(nowName);
  c.ownFull = b.amount(fullName);
  const auto ownDesign = b.amount(designName);
  if (c.ownNow && c.ownFull && *c.ownNow > *c.ownFull) {
    warnOnceAboveFull(c.name);
    c.ownNow = c.ownFull;
  }
  // Energy to charge: µWh × 10^6 / µV = µAh; charge to energy: µAh × µV / 10^6 = µWh.
  auto toCharge = [&](std::optional<Int> own) -> std::optional<Int> {
    if (!own || !c.byEnergy) return own;
    if (!designVolts) return std::nullopt;
    return whole(static_cast<double>(*own) * 1e6 / static_cast<double>(*designVolts));
  };
  auto toEnergy = [&](std::optional<Int> own) -> std::optional<double> {
    if (!own) return std::nullopt;
    if (c.byEnergy) return static_cast<double>(*own);
    if (!designVolts) return std::nullopt;
    return static_cast<double>(*own) * static_cast<double>(*designVolts) / 1e6;
  };
  c.chargeNow = toCharge(c.ownNow);
  c.chargeFull = toCharge(c.ownFull);
  c.chargeDesign = toCharge(ownDesign);
  c.energyNow = toEnergy(c.ownNow);
  c.energyFull = toEnergy(c.ownFull);

  c.volts = b.volts("voltage_now");
  c.current = b.rate("current_now");
  c.power = b.rate("power_now");
  c.cycles = b.amount("cycle_count");
  c.secondsToEmpty = b.amount("time_to_empty_now");
  c.secondsToFull = b.amount("time_to_full_now");

  // "Charging" with nothing flowing, at or above the end threshold: the limit holds the battery.
  c.charging = c.saysCharging;
  const auto flowing = c.current ? c.current : c.power;
  c.idle = status == "Not charging" && (!flowing || *flowing == 0);
  const auto threshold = b.number("charge_control_end_threshold");
  const auto percent = c.percent();
  if (c.saysCharging && flowing && *flowing == 0 && threshold && *threshold >= 0 && *threshold <= 100 && percent &&
      *percent >= static_cast<double>(*threshold))
    c.charging = false;
  // A threshold below 100 stops the charge there, unless the battery offers the "Custom" charge
  // type and another is active (the thresholds then do not apply).
  if (threshold && *threshold > 0 && *threshold < 100) {
    const auto types = b.text("charge_types");
    const auto choices = types ? std::optional(Sysfs::choices(*types)) : std::nullopt;
    if (!choices || !choices->offers("Custom") || choices->active == "Custom") c.limit = threshold;
  }
  return c;
}

std::optional<Int> adapterWatts(const Supply& s) {
  const auto current = s.amount("current_max");
  if (!current || *current <= 0) return std::nullopt;
  // A USB port that states its most voltage and current offers their product.
  auto volts = s.type() == "USB" ? s.volts("voltage_max") : std::nullopt;
  if (!volts) volts = s.volts("voltage_now");
  if (!volts) volts = s.volts("voltage_max");
  if (!volts) return std::nullopt;
  return whole(static_cast<double>(*volts) * static_cast<double>(*current) / 1e12);
}

Json adapterDetails(const Supply& s) {
  Json details = Json::object();
  if (auto watts = adapterWatts(s)) details["Watts"] = *watts;
  details["IsWireless"] = s.type() == "Wireless";
  if (auto type = s.text("usb_type")) {
    if (auto active = Sysfs::choices(*type).active) details["Description"] = *active;
  }
  if (auto v = s.text("manufacturer"); v && !v->empty()) details["Name"] = *v;
  if (auto v = s.text("model_name"); v && !v->empty()) details["Model"] = *v;
  if (auto v = s.text("serial_number"); v && !v->empty()) details["SerialString"] = *v;
  return details;
}

// What a supply measures it gives now, in mW: its power_now only. Its voltage_now × current_now
// is no measurement: the USB-C drivers put the negotiated contract there (the chosen source
// voltage and the operating current the machine asked for), and charger chips their battery
// current. A negative power is a driver's fault.
std::optional<Int> adapterPowerIn(const Supply& s) {
  const auto power = s.rate("power_now");
  if (!power || *power < 0) return std::nullopt;
  return milli(*power);
}

// The power going into the batteries in mW, negative out of them; nothing when a battery reports
// neither its power nor its current and voltage.
std::optional<double> intoBatteries(const std::vector<Cell>& cells) {
  double into = 0;
  for (const auto& c : cells) {
    const auto w = c.signedWatts();
    if (!w) return std::nullopt;
    into += *w / 1000;
  }
  return into;
}

// The power the machine uses, in mW. On battery the whole machine runs from the batteries:
// their summed discharge power. On the charger: what the charger gives minus what goes into the
// batteries, at least 0. Nothing when a battery reports neither its power nor its current and
// voltage, or when the charger does not measure what it gives.
std::optional<Int> systemLoad(const std::vector<Cell>& cells, bool pluggedIn, std::optional<Int> powerIn) {
  if (pluggedIn && !powerIn) return std::nullopt;
  double into = 0;  // µW, negative out of the batteries
  for (const auto& c : cells) {
    const auto w = pluggedIn ? c.signedWatts() : c.watts();
    if (!w) return std::nullopt;
    into += pluggedIn ? *w : -*w;
  }
  if (!pluggedIn) return whole(-into / 1000);
  return whole(std::max(0.0, static_cast<double>(*powerIn) - into / 1000));
}

// One battery: its own figures, the kernel's times first.
void describeOne(const Cell& b, Json& p, Json& batteryData, Json& telemetry) {
  p["IsCharging"] = b.charging;
  p["FullyCharged"] = b.full;
  if (b.chargeFull) {
    batteryData["FullChargeCapacity"] = milli(*b.chargeFull);
    batteryData["NominalChargeCapacity"] = milli(*b.chargeFull);
  }
  if (b.chargeDesign) batteryData["DesignCapacity"] = milli(*b.chargeDesign);
  if (b.chargeNow) batteryData["RemainingCapacity"] = milli(*b.chargeNow);
  if (auto percent = b.percent()) {
    p["CurrentCapacity"] = *whole(*percent);
    p["MaxCapacity"] = 100;
  }
  if (b.cycles) p["CycleCount"] = *b.cycles;
  if (b.volts) p["Voltage"] = milli(*b.volts);
  if (auto mA = b.milliAmps()) p["Amperage"] = *mA;
  if (b.power) telemetry["BatteryPower"] = milli(b.signedRate(*b.power));

  // Like with like: a charge over a current, an energy over a power.
  const auto rateRaw = b.byEnergy ? b.power : b.current;
  const double rate = rateRaw ? std::abs(static_cast<double>(*rateRaw)) : 0;
  if (auto m = minutesFromSeconds(b.secondsToEmpty)) p["AvgTimeToEmpty"] = *m;
  else if (b.discharging && rate > 0 && b.ownNow)
    if (auto m = minutes(static_cast<double>(*b.ownNow) / rate)) p["AvgTimeToEmpty"] = *m;
  // Charging stops at a threshold in force: the time is the time to it. A battery that still
  // charges at or above it will not get there: no time.
  if (b.pastLimit()) return;
  if (b.secondsToFull) {
    if (auto m = minutes(static_cast<double>(*b.secondsToFull) * b.shareToLimit() / 3600)) p["AvgTimeToFull"] = *m;
  } else if (b.charging && rate > 0 && b.ownNow) {
    if (const auto target = b.ownTarget())
      if (auto m = minutes((*target - static_cast<double>(*b.ownNow)) / rate)) p["AvgTimeToFull"] = *m;
  }
}

// Several batteries as one.
void describeMany(const std::vector<Cell>& cells, Json& p, Json& batteryData, Json& telemetry) {
  const auto all = [&](auto&& test) { return std::all_of(cells.begin(), cells.end(), test); };
  const auto any = [&](auto&& test) { return std::any_of(cells.begin(), cells.end(), test); };
  const bool charging = any([](const Cell& c) { return c.charging; });
  p["IsCharging"] = charging;
  p["FullyCharged"] = all([](const Cell& c) { return c.full; });

  auto sum = [&](auto member) -> std::optional<Int> {
    std::optional<Int> total;
    for (const auto& c : cells)
      if (c.*member) total = total.value_or(0) + *(c.*member);
    return total;
  };
  if (auto full = sum(&Cell::chargeFull)) {
    batteryData["FullChargeCapacity"] = milli(*full);
    batteryData["NominalChargeCapacity"] = milli(*full);
  }
  if (auto design = sum(&Cell::chargeDesign)) batteryData["DesignCapacity"] = milli(*design);
  if (auto now = sum(&Cell::chargeNow)) batteryData["RemainingCapacity"] = milli(*now);

  // The percentage: summed energy, else summed charge, else the mean of the percentages.
  const bool energies = all([](const Cell& c) { return c.energyNow && c.energyFull; });
  double energyNow = 0, energyFull = 0;
  if (energies)
    for (const auto& c : cells) {
      energyNow += *c.energyNow;
      energyFull += *c.energyFull;
    }
  std::optional<double> percent;
  if (energies && energyFull > 0) {
    percent = energyNow / energyFull * 100.0;
  } else if (all([](const Cell& c) { return !c.byEnergy && c.ownNow && c.ownFull; })) {
    double now = 0, full = 0;
    for (const auto& c : cells) {
      now += static_cast<double>(*c.ownNow);
      full += static_cast<double>(*c.ownFull);
    }
    if (full > 0) percent = now / full * 100.0;
  }
  if (!percent) {
    double total = 0;
    int counted = 0;
    for (const auto& c : cells)
      if (auto own = c.percent()) {
        total += *own;
        ++counted;
      }
    if (counted > 0) percent = total / counted;
  }
  if (percent) {
    p["CurrentCapacity"] = *whole(std::clamp(*percent, 0.0, 100.0));
    p["MaxCapacity"] = 100;
  }

  std::optional<Int> cycles;
  for (const auto& c : cells)
    if (c.cycles) cycles = std::max(cycles.value_or(0), *c.cycles);
  if (cycles) p["CycleCount"] = *cycles;
  for (const auto& c : cells)
    if (c.volts) {
      p["Voltage"] = milli(*c.volts);
      break;
    }
  std::optional<Int> amperage, power;
  for (const auto& c : cells) {
    if (auto mA = c.milliAmps()) amperage = amperage.value_or(0) + *mA;
    if (c.power) power = power.value_or(0) + milli(c.signedRate(*c.power));
  }
  if (amperage) p["Amperage"] = *amperage;
  if (power) telemetry["BatteryPower"] = *power;

  // Times from the summed energy over the summed power of the batteries that move.
  if (!energies) return;
  double charge = 0, drain = 0;
  for (const auto& c : cells) {
    const auto watts = c.watts();
    if (!watts) continue;
    if (c.charging) charge += *watts;
    if (c.discharging) drain += *watts;
  }
  if (charging && charge > 0) {
    // Each battery stops at its threshold in force; one that charges at or above it never
    // reaches it, so the whole has no time.
    if (any([](const Cell& c) { return c.charging && c.pastLimit(); })) return;
    double missing = 0;
    for (const auto& c : cells) {
      if (!c.ownFull || !c.ownNow || *c.ownFull <= 0) continue;
      missing += std::max(0.0, *c.ownTarget() - static_cast<double>(*c.ownNow)) / static_cast<double>(*c.ownFull) *
                 *c.energyFull;
    }
    if (auto m = minutes(missing / charge)) p["AvgTimeToFull"] = *m;
  } else if (!charging && drain > 0) {
    if (auto m = minutes(energyNow / drain)) p["AvgTimeToEmpty"] = *m;
  }
}

}  // namespace

namespace PowerSupplies {

fs::path folder(const fs::path& sysfsRoot) { return sysfsRoot / "class" / "power_supply"; }

std::vector<std::string> systemBatteries(const fs::path& sysfsRoot) {
  std::vector<std::string> out;
  for (const auto& s : supplies(sysfsRoot))
    if (isSystemBattery(s)) out.push_back(s.dir.filename().string());
  return out;
}

std::optional<std::string> systemBattery(const fs::path& sysfsRoot) {
  auto all = systemBatteries(sysfsRoot);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<Json> batteryProperties(const fs::path& sysfsRoot) {
  const auto all = supplies(sysfsRoot);
  std::vector<Cell> cells;
  for (const auto& s : all)
    if (isSystemBattery(s)) cells.push_back(readCell(s));
  if (cells.empty()) return std::nullopt;

  Json p = Json::object();
  Json batteryData = Json::object();
  Json telemetry = Json::object();
  if (cells.size() == 1) describeOne(cells.front(), p, batteryData, telemetry);
  else describeMany(cells, p, batteryData, telemetry);

  // Adapters: plugged in when any is online. Many machines list no adapter, or only one that
  // never says online: then a battery that charges, is full, or is held with nothing flowing
  // tells, unless another battery discharges (a second battery idles while the first runs the
  // machine, and reads "Not charging" or "Full" meanwhile).
  std::vector<const Supply*> online;
  for (const auto& s : all)
    if (isOnlineAdapter(s)) online.push_back(&s);
  const bool anyDischarging = std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.discharging; });
  const bool batterySaysPlugged =
      !anyDischarging &&
      std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.saysCharging || c.full || c.idle; });
  const bool pluggedIn = !online.empty() || batterySaysPlugged;
  p["ExternalConnected"] = pluggedIn;
  std::optional<Int> powerIn;
  if (!online.empty()) {
    const Supply* adapter = online.front();
    for (const Supply* s : online)
      if (adapterWatts(*s)) {
        adapter = s;
        break;
      }
    p["AdapterDetails"] = adapterDetails(*adapter);
    // The rated adapter's measurement, else the first online supply that measures.
    powerIn = adapterPowerIn(*adapter);
    for (auto it = online.begin(); !powerIn && it != online.end(); ++it) powerIn = adapterPowerIn(**it);
    // Less than the batteries alone take cannot be what comes in: no measurement.
    if (powerIn)
      if (auto into = intoBatteries(cells); into && static_cast<double>(*powerIn) < *into) powerIn.reset();
    if (powerIn) telemetry["SystemPowerIn"] = *powerIn;
  }
  if (auto load = systemLoad(cells, pluggedIn, powerIn)) telemetry["SystemLoad"] = *load;

  p["BatteryData"] = std::move(batteryData);
  if (!telemetry.empty()) p["PowerTelemetryData"] = std::move(telemetry);
  return p;
}

}  // namespace PowerSupplies
