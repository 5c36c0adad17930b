/*
 * Reads device batteries and names out of a Bluetooth report in JSON and joins them with
 * accessories found another way. Both readers first have the report's shape checked as a whole,
 * then walk its sections, the device lists in them and the entries of each list, where the key is
 * the device's name and the value its properties. Levels are text and pass through one parser that
 * clamps them. Joining compares simplified ids and names and gives precedence to the first list.
 */
#include "model/BluetoothBatteries.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "model/Json.hpp"
#include "model/UnicodeText.hpp"

namespace {

// The report's array of objects, or nothing when the report has not that shape.
std::optional<Json> sections(std::string_view report) {
  // The last argument turns parse exceptions off, so malformed text yields a discarded value,
  // tested next.
  Json top = Json::parse(report.begin(), report.end(), nullptr, false);
  if (top.is_discarded() || !top.is_object()) return std::nullopt;
  auto it = top.find("SPBluetoothDataType");
  if (it == top.end() || !it->is_array()) return std::nullopt;
  // A single element that is no object rejects the whole report, which lets the callers search
  // each section without checking it again.
  for (const auto& e : *it)
    if (!e.is_object()) return std::nullopt;
  return std::move(*it);
}

// The pointer leads into the section, so it is valid only while the caller keeps the parsed report
// alive.
const Json* array(const Json& section, const char* key) {
  auto it = section.find(key);
  return it != section.end() && it->is_array() ? &*it : nullptr;
}

const std::string* textProperty(const Json& properties, const char* key) {
  auto it = properties.find(key);
  if (it == properties.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

std::optional<int> levelOf(const Json& properties, const char* key) {
  const std::string* t = textProperty(properties, key);
  return t ? BluetoothBatteries::level(*t) : std::nullopt;
}

// Both properties must be present and match exactly; a device lacking either one is kept.
bool skipped(const Json& properties) {
  const std::string* vendor = textProperty(properties, "device_vendorID");
  const std::string* minor = textProperty(properties, "device_minorType");
  if (!vendor || *vendor != "0x004C" || !minor) return false;
  return *minor == "Mouse" || *minor == "Keyboard" || *minor == "Trackpad";
}

}  // namespace

namespace BluetoothBatteries {

std::optional<int> level(std::string_view t) {
  auto trim = [](char c) { return c == '%' || c == ' '; };
  while (!t.empty() && trim(t.front())) t.remove_prefix(1);
  while (!t.empty() && trim(t.back())) t.remove_suffix(1);
  bool negative = false;
  // The sign is taken off by hand because from_chars accepts none for an unsigned type. A second
  // sign, as in "+-5", therefore fails.
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The end check refuses text with leftovers, such as "8.5" or "85x".
  if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  // Beyond a signed 64-bit whole number is an overflow, as the tool's own reading would be.
  if (value > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0)) return std::nullopt;
  if (negative) return 0;
  // The minimum is taken before narrowing, so a huge value cannot wrap: "250%" gives 100.
  return static_cast<int>(std::min<std::uint64_t>(value, 100));
}

std::vector<AccessoryBattery> parse(std::string_view report) {
  std::vector<AccessoryBattery> out;
  auto all = sections(report);
  if (!all) return out;
  for (const auto& section : *all) {
    const Json* connected = array(section, "device_connected");
    if (!connected) continue;
    for (const auto& entry : *connected) {
      if (!entry.is_object()) continue;
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        const Json& p = it.value();
        if (!p.is_object() || skipped(p)) continue;
        std::vector<AccessoryBattery::Part> parts;
        const std::pair<const char*, AccessoryBattery::Part::Kind> keys[] = {
            {"device_batteryLevelLeft", AccessoryBattery::Part::Kind::left},
            {"device_batteryLevelRight", AccessoryBattery::Part::Kind::right},
            {"device_batteryLevelCase", AccessoryBattery::Part::Kind::case_}};
        // The case is left out of this minimum: left 80, right 75 and case 20 give 75. A device
        // reporting only its case is skipped below.
        std::optional<int> lowestBud;
        for (const auto& [key, kind] : keys) {
          auto l = levelOf(p, key);
          if (!l) continue;
          parts.push_back({kind, *l});
          if (kind != AccessoryBattery::Part::Kind::case_) lowestBud = lowestBud ? std::min(*lowestBud, *l) : *l;
        }
        // A main level wins over the buds, even when one of them is lower.
        auto percent = levelOf(p, "device_batteryLevelMain");
        if (!percent) percent = lowestBud;
        if (!percent) continue;
        const std::string* address = textProperty(p, "device_address");
        // Without an address the untrimmed name serves as the id.
        out.push_back(AccessoryBattery{address ? *address : it.key(), UnicodeText::trimmedHorizontal(it.key()),
                                       *percent, false, std::move(parts)});
      }
    }
  }
  return out;
}

std::vector<std::string> pairedNames(std::string_view report) {
  std::vector<std::string> out;
  auto all = sections(report);
  if (!all) return out;
  for (const auto& section : *all)
    for (const char* key : {"device_connected", "device_not_connected"}) {
      const Json* entries = array(section, key);
      if (!entries) continue;
      for (const auto& entry : *entries) {
        if (!entry.is_object()) continue;
        for (auto it = entry.begin(); it != entry.end(); ++it) out.push_back(UnicodeText::trimmedHorizontal(it.key()));
      }
    }
  return out;
}

std::vector<AccessoryBattery> merge(const std::vector<AccessoryBattery>& hid,
                                    const std::vector<AccessoryBattery>& bluetooth) {
  // Ids and names share one set, so an id on one side can also match a name on the other.
  std::set<std::string> seen;
  for (const auto& a : hid) {
    seen.insert(UnicodeText::lettersAndNumbers(a.id));
    seen.insert(UnicodeText::lettersAndNumbers(a.name));
  }
  std::vector<AccessoryBattery> out = hid;
  // The set is not extended here, so two Bluetooth entries that match each other both stay.
  for (const auto& b : bluetooth)
    if (!seen.count(UnicodeText::lettersAndNumbers(b.id)) && !seen.count(UnicodeText::lettersAndNumbers(b.name)))
      out.push_back(b);
  return out;
}

}  // namespace BluetoothBatteries
