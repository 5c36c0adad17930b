/*
 * Reads a loosely typed JSON reply into battery readings, the device first and its watches after.
 * Small accessors answer null or nothing for a missing key or a wrong type, so nested lookups
 * chain without throwing. Numbers travel as doubles and are clamped when they become int. The
 * device's identifier, model and level are settled before its optional details and the watches,
 * since each watch reading carries that identifier.
 */
#include "model/MobileDeviceReply.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "model/UnicodeText.hpp"

namespace {

// The pointer leads into the caller's JSON and copies nothing, so it holds only while that reply
// lives unchanged.
const Json* member(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return nullptr;
  auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &*it;
}

const Json* dictionary(const Json& in, const char* key) {
  const Json* v = member(in, key);
  return v && v->is_object() ? v : nullptr;
}

std::optional<std::string> text(const Json& in, const char* key) {
  const Json* v = member(in, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> boolean(const Json& in, const char* key) {
  const Json* v = member(in, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

// Any number, its fraction dropped; kept within what a reading can hold.
std::optional<double> numberValue(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  if (v->is_number_unsigned()) return static_cast<double>(v->get<std::uint64_t>());
  if (v->is_number_integer()) return static_cast<double>(v->get<std::int64_t>());
  const double d = v->get<double>();
  // NaN must stop here: `std::clamp` would let it through, and casting it to int is undefined.
  if (!std::isfinite(d)) return std::nullopt;
  return std::trunc(d);
}

std::optional<double> number(const Json& in, const char* key) { return numberValue(member(in, key)); }

// Clamping has to come before the cast, because converting a double outside int's range is
// undefined. With the limits below, 3e9 becomes 2147483647.
int clampedInt(double value, double low, double high) { return static_cast<int>(std::clamp(value, low, high)); }

int percentOf(double capacity) { return clampedInt(capacity, 0, 100); }

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

std::string trimmedName(const std::optional<std::string>& name) {
  return name ? UnicodeText::trimmedHorizontal(*name) : std::string();
}

// A watch value: watch[key]["RetrievedValueDictionary"][key].
const Json* watchValue(const Json& watch, const char* key) {
  const Json* answer = dictionary(watch, key);
  if (!answer) return nullptr;
  const Json* values = dictionary(*answer, "RetrievedValueDictionary");
  if (!values) return nullptr;
  return member(*values, key);
}

std::optional<DeviceBattery> watchReading(const Json& watch, Date at) {
  if (!watch.is_object()) return std::nullopt;
  auto id = text(watch, "UDID");
  const Json* model = watchValue(watch, "ProductType");
  auto level = numberValue(watchValue(watch, "BatteryCurrentCapacity"));
  // A watch lacking one of these is dropped alone; the phone and the other watches keep their
  // readings.
  if (!id || !model || !model->is_string() || !level) return std::nullopt;
  DeviceBattery b;
  b.id = *id;
  b.model = model->get<std::string>();
  const Json* name = watchValue(watch, "DeviceName");
  b.name = name && name->is_string() ? UnicodeText::trimmedHorizontal(name->get<std::string>()) : std::string();
  const Json* charging = watchValue(watch, "BatteryIsCharging");
  b.charging = charging && charging->is_boolean() && charging->get<bool>();
  b.percent = percentOf(*level);
  b.seenAt = at;
  return b;
}

}  // namespace

namespace MobileDeviceReply {

std::vector<DeviceBattery> parse(const Json& reply, Date at) {
  std::vector<DeviceBattery> out;
  auto id = text(reply, "UDID");
  auto model = text(reply, "ProductType");
  const Json* battery = dictionary(reply, "BatteryDomain");
  auto capacity = battery ? number(*battery, "BatteryCurrentCapacity") : std::nullopt;
  if (!id || !model || !capacity) return out;

  const Json* registry = nullptr;
  if (const Json* diagnostics = dictionary(reply, "DiagnosticsReply"))
    if (const Json* inner = dictionary(*diagnostics, "Diagnostics")) registry = dictionary(*inner, "IORegistry");

  DeviceBattery b;
  b.id = *id;
  b.model = *model;
  b.name = trimmedName(text(reply, "DeviceName"));
  b.percent = percentOf(*capacity);
  b.charging = boolean(*battery, "BatteryIsCharging").value_or(false);
  if (registry) {
    if (const Json* data = dictionary(*registry, "BatteryData")) {
      auto nominal = number(*data, "NominalChargeCapacity");
      auto design = number(*data, "DesignCapacity");
      // A design capacity of at least 1 rules out dividing by zero. 4100 of 5000 gives 82, while
      // 5100 of 5000 gives 102 and is cut to 100.
      if (nominal && design && *design >= 1)
        b.health = clampedInt(std::min(100.0, std::round(*nominal / *design * 100)), kIntMin, kIntMax);
    }
    // The count is brought into int range first, so that the range test gets a valid int even for
    // a huge number.
    if (auto cycles = number(*registry, "CycleCount"))
      if (const int count = clampedInt(*cycles, kIntMin, kIntMax); DeviceBattery::cyclesInRange(count)) b.cycles = count;
  }
  auto interface = number(reply, "InterfaceType");
  const Json* wireless = dictionary(reply, "WirelessLockdown");
  // Comparing the optional with true makes a missing or non-Boolean answer count as no. Off the
  // cable, neither flag is set.
  if (interface && *interface == 1 && wireless && boolean(*wireless, "SupportsWifi") == true) {
    // On the cable, a device set to show on Wi-Fi can be set back; any other answer counts as off.
    if (boolean(*wireless, "EnableWifiConnections") == true) b.wifiOn = true;
    else b.wifiOff = true;
  }
  b.seenAt = at;
  out.push_back(std::move(b));

  // Only an array whose every element is a dictionary holds watches.
  const Json* watches = member(reply, "Watches");
  // One element of another type discards all the watches, but the device's reading is already in
  // `out` and stays. An empty array passes the test and adds nothing.
  if (watches && watches->is_array() &&
      std::all_of(watches->begin(), watches->end(), [](const Json& w) { return w.is_object(); }))
    for (const auto& watch : *watches)
      if (auto reading = watchReading(watch, at)) {
        // Taken from `id`, because `b` was moved into `out` above and its text can no longer be
        // relied on.
        reading->phone = *id;
        out.push_back(std::move(*reading));
      }
  return out;
}

}  // namespace MobileDeviceReply
