/*
 * Builds the tiles that show other devices' batteries, from device and accessory records to plain
 * texts and flags. Each record goes through one of three builders, chosen by its type and by
 * whether its device is among the unread ones; the list builder makes that choice, and the strip
 * then cuts the finished list by its stale flags. Everything that depends on age is worked out at
 * the `now` passed in, so items do not age once built.
 */
#include "poller/DeviceItem.hpp"

#include <algorithm>

#include "model/DeviceRoster.hpp"
#include "model/UnicodeText.hpp"
#include "texts/MeaningAccessories.hpp"
#include "texts/MeaningDevices.hpp"

std::string_view DeviceItem::symbolFor(DeviceBattery::Kind kind) {
  switch (kind) {
    case DeviceBattery::Kind::phone: return "iphone";
    case DeviceBattery::Kind::pad: return "ipad";
    case DeviceBattery::Kind::watch: return "applewatch";
    case DeviceBattery::Kind::other: break;
  }
  return "battery.75percent";
}

std::string_view DeviceItem::accessorySymbol(std::string_view name, bool hasParts) {
  const std::string lower = UnicodeText::lowercased(name);
  const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
  // "max" is tested before "pro", so a name with both gets "airpodsmax". Without parts neither
  // word is looked at: "Magic Mouse" gives "magicmouse.fill", but a name with only "pro" gives the
  // battery.
  if (hasParts) {
    if (has("max")) return "airpodsmax";
    if (has("pro")) return "airpodspro";
    return "airpods";
  }
  if (has("mouse")) return "magicmouse.fill";
  if (has("keyboard")) return "keyboard.fill";
  if (has("trackpad")) return "rectangle.and.hand.point.up.left.fill";
  return "battery.75percent";
}

// `model`, `stale`, `age` and `asOf` keep their defaults.
DeviceItem DeviceItem::fromAccessory(const AccessoryBattery& accessory) {
  DeviceItem item;
  item.id = accessory.id;
  item.name = accessory.name;
  item.symbol = std::string(accessorySymbol(accessory.name, !accessory.parts.empty()));
  item.percent = accessory.percent;
  item.charging = accessory.charging;
  item.detail = Meaning::accessoryDetail(accessory);
  if (!accessory.parts.empty()) item.parts = Meaning::accessoryParts(accessory);
  return item;
}

DeviceItem DeviceItem::fromDevice(const DeviceBattery& device, Date now, const Calendar& calendar) {
  DeviceItem item;
  item.id = device.id;
  item.name = Meaning::shownName(device);
  item.model = device.model;
  item.symbol = std::string(symbolFor(device.kind()));
  item.percent = device.percent;
  item.charging = DeviceRoster::isCharging(device, now);
  item.detail = Meaning::deviceDetail(device, now, calendar);
  item.stale = DeviceRoster::isAway(device, now);
  item.age = Meaning::deviceAge(device, now);
  item.asOf = Meaning::deviceAsOf(device, now, calendar);
  return item;
}

DeviceItem DeviceItem::fromUnreadDevice(const DeviceBattery& device, Date now, const Calendar& calendar) {
  // Starts from the normal tile and then overrides it, so the name, percentage, `age` and `asOf`
  // of the last reading remain.
  DeviceItem item = fromDevice(device, now, calendar);
  item.charging = false;
  item.stale = true;
  item.detail = Meaning::Devices::unreadDetail(device, now, calendar);
  return item;
}

bool DeviceItem::isUnread(const DeviceBattery& device, const std::vector<std::string>& unread) {
  const auto listed = [&](const std::string& id) { return std::find(unread.begin(), unread.end(), id) != unread.end(); };
  // A watch has its own identifier, so one read through an unread phone is found by the phone's
  // identifier instead.
  return listed(device.id) || (device.phone && listed(*device.phone));
}

std::vector<DeviceItem> glanceableDeviceItems(const std::vector<DeviceBattery>& devices,
                                              const std::vector<AccessoryBattery>& accessories, Date now,
                                              const Calendar& calendar, const std::vector<std::string>& unread) {
  std::vector<DeviceItem> items;
  // The unread check runs only on devices the roster still counts as glanceable; being unread does
  // not bring an older one back.
  for (const auto& device : DeviceRoster::glanceable(devices, now))
    items.push_back(DeviceItem::isUnread(device, unread) ? DeviceItem::fromUnreadDevice(device, now, calendar)
                                                         : DeviceItem::fromDevice(device, now, calendar));
  for (const auto& accessory : accessories) items.push_back(DeviceItem::fromAccessory(accessory));
  return items;
}

std::vector<DeviceItem> DeviceStripItems::visibleItems(const std::vector<DeviceItem>& items) {
  // The whole list is searched, not just the part that will show: with five items of which only
  // the fifth is stale, three are kept, though none of them is stale.
  const bool anyStale = std::any_of(items.begin(), items.end(), [](const DeviceItem& i) { return i.stale; });
  // The smaller count wins, so a list of two stays at two and an empty one stays empty.
  const std::size_t keep = std::min(items.size(), anyStale ? withStale : fresh);
  return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep)};
}
