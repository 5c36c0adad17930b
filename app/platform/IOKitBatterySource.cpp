#include "platform/IOKitBatterySource.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/PowerSupplies.hpp"
#include "platform/Roots.hpp"
#include "platform/ThermalZones.hpp"

namespace {

using Int = std::int64_t;

const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}

// A nested dictionary; missing or not a dictionary counts as empty.
const Json& nested(const Json& j, const char* key) {
  if (!j.is_object()) return emptyObject();
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? *it : emptyObject();
}

const Json* value(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// A signed 64-bit number; a boolean, a text or a fraction is not one.
std::optional<Int> number(const Json& j, const char* key) {
  const Json* v = value(j, key);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
    return static_cast<Int>(u);
  }
  if (v->is_number_integer()) return v->get<Int>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.2e18) return static_cast<Int>(d);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> unsignedNumber(const Json& j, const char* key) {
  const Json* v = value(j, key);
  if (v && v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (auto n = number(j, key); n && *n >= 0) return static_cast<std::uint64_t>(*n);
  return std::nullopt;
}

// A boolean, or a number 0 or 1.
bool flag(const Json& j, const char* key) {
  const Json* v = value(j, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  return number(j, key).value_or(0) == 1;
}

// A text, or the decimal text of a number.
std::optional<std::string> textOrNumber(const Json& j, const char* key) {
  const Json* v = value(j, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  if (v->is_number_float()) return v->dump();
  return std::nullopt;
}

int narrow(Int v) {
  return static_cast<int>(std::clamp<Int>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<int> narrow(std::optional<Int> v) {
  if (!v) return std::nullopt;
  return narrow(*v);
}

std::optional<int> minutesIfValid(std::optional<Int> v) {
  if (!v || *v < 1 || *v > 65534) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<Adapter> adapter(const Json& details) {
  const Int watts = number(details, "Watts").value_or(0);
  if (watts <= 0) return std::nullopt;
  std::vector<Adapter::MenuEntry> menu;
  if (const Json* entries = value(details, "UsbHvcMenu"); entries && entries->is_array()) {
    for (const Json& entry : *entries) {
      const auto volts = number(entry, "MaxVoltage");
      const auto amps = number(entry, "MaxCurrent");
      if (volts && amps) menu.push_back({narrow(*volts), narrow(*amps)});
    }
  }
  std::optional<std::string> description;
  if (const Json* d = value(details, "Description"); d && d->is_string()) description = d->get<std::string>();
  const auto name = textOrNumber(details, "Name");
  const auto model = textOrNumber(details, "Model");
  const auto serial = textOrNumber(details, "SerialString");
  const int w = narrow(watts);
  return Adapter(w, description, flag(details, "IsWireless"), name, model,
                 Adapter::keyFor(serial, name, model, w, description), Adapter::bestWattsFor(menu, w));
}

}  // namespace

IOKitBatterySource::IOKitBatterySource(std::function<LimitState()> limit_)
    : IOKitBatterySource(std::move(limit_), Roots::sysfs(), std::make_shared<SystemClock>()) {}

IOKitBatterySource::IOKitBatterySource(std::function<LimitState()> limit_, std::filesystem::path sysfsRoot,
                                       std::shared_ptr<const Clock> clock)
    : limit(std::move(limit_)), sysfsRoot_(std::move(sysfsRoot)), clock_(std::move(clock)) {}

BatterySnapshot IOKitBatterySource::read() {
  const auto properties = PowerSupplies::batteryProperties(sysfsRoot_);
  if (!properties) throw NoBattery();
  const Date at = clock_->now();
  LimitState state = limit ? limit() : LimitState::unavailable("no limit reader");
  const auto heat = ThermalZones::read(sysfsRoot_);
  thermalRead_ = heat.has_value();
  const int thermal = rawValue(heat.value_or(ThermalLevel::nominal));
  return map(*properties, at, std::move(state), thermal);
}

BatterySnapshot IOKitBatterySource::map(const Json& p, Date at, LimitState limit, int thermalState) {
  const auto capacity = number(p, "CurrentCapacity");
  if (!capacity) throw NoBattery();
  const Int maximum = number(p, "MaxCapacity").value_or(100);

  BatterySnapshot s;
  s.at = at;
  // In double precision throughout, so no capacity overflows; a battery holds 0...100 %.
  const double percent = maximum <= 0 ? static_cast<double>(*capacity)
                                      : static_cast<double>(*capacity) / static_cast<double>(maximum) * 100.0;
  s.percent = static_cast<int>(std::round(std::clamp(percent, 0.0, 100.0)));
  s.pluggedIn = flag(p, "ExternalConnected");
  s.charging = flag(p, "IsCharging");
  s.fullyCharged = flag(p, "FullyCharged");
  if (!s.pluggedIn) s.minutesToEmpty = minutesIfValid(number(p, "AvgTimeToEmpty"));
  if (s.charging) s.minutesToFull = minutesIfValid(number(p, "AvgTimeToFull"));
  s.limit = std::move(limit);

  const Json& charger = nested(p, "ChargerData");
  s.notChargingReason = unsignedNumber(charger, "NotChargingReason").value_or(0);
  s.slowChargingReason = unsignedNumber(charger, "SlowChargingReason").value_or(0);
  s.thermallyLimitedSeconds = narrow(number(charger, "TimeChargingThermallyLimited").value_or(0));
  s.thermal = thermalLevelFromRaw(thermalState).value_or(ThermalLevel::nominal);

  const Json& battery = nested(p, "BatteryData");
  s.fullChargeCapacity = narrow(number(battery, "FullChargeCapacity").value_or(0));
  s.nominalChargeCapacity = narrow(number(battery, "NominalChargeCapacity").value_or(0));
  s.designCapacity = narrow(number(battery, "DesignCapacity").value_or(0));
  s.remainingCapacity = narrow(number(battery, "RemainingCapacity").value_or(0));
  s.cycleCount = narrow(number(p, "CycleCount").value_or(0));
  s.designCycleCount = narrow(number(p, "DesignCycleCount9C").value_or(0));
  s.voltageMilliV = narrow(number(p, "Voltage").value_or(0));
  s.amperageMilliA = narrow(number(p, "Amperage").value_or(0));

  const Json& telemetry = nested(p, "PowerTelemetryData");
  s.systemPowerInMilliW = narrow(number(telemetry, "SystemPowerIn"));
  s.systemLoadMilliW = narrow(number(telemetry, "SystemLoad"));
  s.batteryPowerMilliW = narrow(number(telemetry, "BatteryPower"));

  if (s.pluggedIn) s.adapter = adapter(nested(p, "AdapterDetails"));
  return s;
}
