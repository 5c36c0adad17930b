#pragma once
// One battery tile's worth of text and figures for a device other than this computer's own
// glyph: this computer on the Devices tab, a phone, tablet or watch, or an accessory. The
// Devices tab, the panel's device strip and the notch card all draw these.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AccessoryBattery.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DeviceBattery.hpp"

struct DeviceItem {
  std::string id;      // "mac", a device identifier or an accessory identifier
  std::string name;
  std::string model;   // model code for the device picture; empty for accessories
  std::string symbol;  // symbol drawn when the picture has no art
  int percent = 0;
  bool charging = false;
  std::string detail;  // one line under the name
  std::string parts;   // the earbuds' own levels; empty otherwise
  bool stale = false;  // the reading is 1200 s old or older
  std::optional<std::string> age;
  std::optional<std::string> asOf;

  /// An accessory as a tile (init(accessory:)): never stale, no age.
  static DeviceItem fromAccessory(const AccessoryBattery& accessory);
  /// A phone, tablet or watch at `now`: charging only while that flag is under 300 s old,
  /// stale from 1200 s on; a nameless one is named by its model.
  static DeviceItem fromDevice(const DeviceBattery& device, Date now, const Calendar& calendar);
  /// A device listed at the last read that could not be read (or stopped answering), or a watch
  /// read through such a phone: its last reading, never shown as current (greyed, not charging),
  /// with when it was taken and what helps.
  static DeviceItem fromUnreadDevice(const DeviceBattery& device, Date now, const Calendar& calendar);
  /// Whether `device` is among `unread` (identifiers), or a watch of a phone that is.
  static bool isUnread(const DeviceBattery& device, const std::vector<std::string>& unread);

  /// The symbol of a device kind: "iphone", "ipad", "applewatch", else "battery.75percent".
  static std::string_view symbolFor(DeviceBattery::Kind kind);
  /// The symbol of an accessory by its name, letter case ignored, first match wins: earbuds
  /// (with parts) "max", "pro", else plain; others "mouse", "keyboard", "trackpad", else a battery.
  static std::string_view accessorySymbol(std::string_view name, bool hasParts);

  bool operator==(const DeviceItem&) const = default;
};

/// The items of the panel's device rows and the notch card (Poller.deviceItems): the devices
/// seen within the last 6 hours in their order, then every accessory in its order. The devices
/// in `unread` are shown as not read now.
std::vector<DeviceItem> glanceableDeviceItems(const std::vector<DeviceBattery>& devices,
                                              const std::vector<AccessoryBattery>& accessories, Date now,
                                              const Calendar& calendar, const std::vector<std::string>& unread = {});

/// Which items a compact device strip shows.
namespace DeviceStripItems {
/// Items shown when every reading is fresh, and when any of the whole list is stale (its age
/// caption takes the room of one).
inline constexpr std::size_t fresh = 4;
inline constexpr std::size_t withStale = 3;
/// The first 4 items, or the first 3 when any item of the list is stale.
std::vector<DeviceItem> visibleItems(const std::vector<DeviceItem>& items);
}  // namespace DeviceStripItems
