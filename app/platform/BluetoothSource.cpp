/*
 * Turns the daemon's objects into accessories and joins them with the kernel's device batteries.
 * The kernel's list is read first and is the whole answer when there is no source or no reply.
 */
#include "platform/BluetoothSource.hpp"

#include <algorithm>

#include "model/BluetoothBatteries.hpp"
#include "model/UnicodeText.hpp"
#include "platform/AccessoryReader.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningCharger.hpp"

namespace {
// The reference points into the device itself, so the device must outlive it.
const std::optional<std::string>& shownName(const BlueZDevice& d) { return d.alias ? d.alias : d.name; }
}  // namespace

namespace BlueZBatteries {

std::vector<AccessoryBattery> accessories(const std::vector<BlueZDevice>& devices) {
  std::vector<AccessoryBattery> out;
  for (const auto& d : devices) {
    if (!d.percentage) continue;
    AccessoryBattery a;
    a.id = d.address.value_or(d.path);
    const auto& name = shownName(d);
    a.name = name ? UnicodeText::trimmedHorizontal(*name) : Meaning::Accessories::unnamed();
    a.percent = std::clamp(*d.percentage, 0, 100);
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> pairedNames(const std::vector<BlueZDevice>& devices) {
  std::vector<std::string> out;
  // Paired devices count even when not connected or without a battery level; one with no name adds
  // nothing, so the result can be shorter than the number of paired devices.
  for (const auto& d : devices)
    if (d.paired)
      if (const auto& name = shownName(d)) out.push_back(UnicodeText::trimmedHorizontal(*name));
  return out;
}

}  // namespace BlueZBatteries

std::vector<AccessoryBattery> readAccessoryBatteries(BluetoothSource* bluetooth,
                                                     const std::filesystem::path& sysfsRoot) {
  auto hid = readHIDAccessoryBatteries(sysfsRoot);
  if (!bluetooth) return hid;
  auto devices = bluetooth->devices();
  // No answer ends here, while an empty list of devices still goes through the merge.
  if (!devices) return hid;
  auto found = BlueZBatteries::accessories(*devices);
  Log::category("accessories")->debug("{} Bluetooth devices with a battery", found.size());
  return BluetoothBatteries::merge(hid, found);
}
