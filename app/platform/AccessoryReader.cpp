/*
 * Reads accessory batteries in two steps: supply folders become property dictionaries, and these
 * are mapped to accessories. Entries without a usable percentage fall out during mapping, not
 * while reading. Both public readers run the same path and differ only in the root they start
 * from.
 */
#include "platform/AccessoryReader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "platform/PowerSupplies.hpp"
#include "platform/Roots.hpp"
#include "platform/Sysfs.hpp"
#include "platform/Utf8.hpp"
#include "texts/MeaningCharger.hpp"

namespace fs = std::filesystem;

namespace {

// The pointer leads into `j` itself, so it is valid only while that object lives unchanged.
const std::string* text(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Fractions are cut toward zero, so 79.9 becomes 79. Infinity passes through, and callers must
// bound the result before casting it.
std::optional<double> number(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double d = it->get<double>();
  if (std::isnan(d)) return std::nullopt;
  return std::trunc(d);
}

std::optional<int> levelPercent(const std::string& level) {
  if (level == "Full") return 100;
  if (level == "High") return 80;
  if (level == "Normal") return 50;
  if (level == "Low") return 10;
  if (level == "Critical") return 5;
  return std::nullopt;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The first "xx:xx:xx:xx:xx:xx" in a supply name.
std::optional<std::string> bluetoothAddress(const std::string& name) {
  // Six pairs of digits and five colons make 17 characters; in each group of three, the third must
  // be a colon.
  constexpr size_t length = 17;
  for (size_t i = 0; i + length <= name.size(); ++i) {
    bool ok = true;
    for (size_t k = 0; k < length && ok; ++k) ok = (k % 3 == 2) ? name[i + k] == ':' : isHex(name[i + k]);
    if (ok) return name.substr(i, length);
  }
  return std::nullopt;
}

// An empty attribute counts as missing, so the mapping can fall back to another id or name.
std::optional<std::string> deviceText(const fs::path& dir, const char* attribute) {
  auto t = Sysfs::text(dir / attribute);
  if (!t || t->empty()) return std::nullopt;
  return utf8Repaired(*t);
}

}  // namespace

namespace AccessoryRegistry {

std::optional<AccessoryBattery> map(const Json& p) {
  if (!p.is_object()) return std::nullopt;
  auto percent = number(p, "BatteryPercent");
  if (!percent) return std::nullopt;
  AccessoryBattery a;
  // Clamped while still a double, so a huge or infinite value cannot overflow the cast: 130 gives
  // 100 and -5 gives 0.
  a.percent = static_cast<int>(std::clamp(*percent, 0.0, 100.0));
  const std::string* product = text(p, "Product");
  a.name = product ? *product : Meaning::Accessories::unnamed();
  if (const std::string* serial = text(p, "SerialNumber")) a.id = *serial;
  else if (const std::string* address = text(p, "DeviceAddress")) a.id = *address;
  else a.id = a.name;
  // The bound keeps the value within the range of long long before the cast. Both low bits are
  // needed: 3 and 7 mean charging, 1 and 2 do not.
  if (auto flags = number(p, "BatteryStatusFlags"); flags && std::fabs(*flags) < 9.2e18)
    a.charging = (static_cast<long long>(*flags) & 3) == 3;
  return a;
}

std::vector<AccessoryBattery> fromEntries(const std::vector<Json>& entries) {
  std::vector<AccessoryBattery> out;
  std::set<std::string> ids;
  // The set remembers the ids already taken, so a later entry with the same id is dropped even if
  // its other values differ.
  for (const auto& e : entries)
    if (auto a = map(e); a && ids.insert(a->id).second) out.push_back(std::move(*a));
  return out;
}

std::vector<Json> sysfsEntries(const fs::path& sysfsRoot) {
  std::vector<fs::path> dirs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(PowerSupplies::folder(sysfsRoot), ec)) dirs.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the list stable and settles which duplicate
  // comes first.
  std::sort(dirs.begin(), dirs.end());

  std::vector<Json> out;
  for (const auto& dir : dirs) {
    // A missing or unreadable attribute compares unequal, so such a supply is skipped as well.
    if (Sysfs::text(dir / "type") != "Battery" || Sysfs::text(dir / "scope") != "Device") continue;
    // A supply without this attribute counts as present; only an explicit 0 excludes it.
    if (Sysfs::integer(dir / "present").value_or(1) == 0) continue;
    Json p = Json::object();
    // The exact capacity wins. With neither a capacity nor a known level the entry has no
    // percentage, and `map` later drops it.
    if (auto capacity = Sysfs::integer(dir / "capacity")) p["BatteryPercent"] = *capacity;
    else if (auto level = Sysfs::text(dir / "capacity_level"); level && levelPercent(*level))
      p["BatteryPercent"] = *levelPercent(*level);
    if (auto name = deviceText(dir, "model_name")) p["Product"] = *name;
    if (auto serial = deviceText(dir, "serial_number")) p["SerialNumber"] = *serial;
    if (auto address = bluetoothAddress(dir.filename().string())) p["DeviceAddress"] = *address;
    if (auto status = Sysfs::text(dir / "status")) p["BatteryStatusFlags"] = *status == "Charging" ? 3 : 0;
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace AccessoryRegistry

std::vector<AccessoryBattery> readHIDAccessoryBatteries(const fs::path& sysfsRoot) {
  return AccessoryRegistry::fromEntries(AccessoryRegistry::sysfsEntries(sysfsRoot));
}

std::vector<AccessoryBattery> readHIDAccessoryBatteries() { return readHIDAccessoryBatteries(Roots::sysfs()); }
