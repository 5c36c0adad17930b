#pragma once
// Bluetooth batteries from the Bluetooth daemon (BlueZ): the objects it manages that are
// devices or carry a battery, read through a `BluetoothSource` (the D-Bus reader lives in
// platform/dbus, the only part that needs Qt), and turned into accessories here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/AccessoryBattery.hpp"

/// One object of the daemon with a device ("org.bluez.Device1") or battery
/// ("org.bluez.Battery1") interface; what it does not report stays absent.
struct BlueZDevice {
  std::string path;                    // the object path, "/org/bluez/hci0/dev_AA_BB_…"
  std::optional<std::string> address;  // Device1 "Address"
  std::optional<std::string> name;     // Device1 "Name"
  std::optional<std::string> alias;    // Device1 "Alias" (the user's name for it, else the name)
  bool paired = false;                 // Device1 "Paired"
  bool connected = false;              // Device1 "Connected"
  std::optional<int> percentage;       // Battery1 "Percentage"
  bool operator==(const BlueZDevice&) const = default;
};

/// Whatever reads the daemon's objects.
class BluetoothSource {
 public:
  virtual ~BluetoothSource() = default;
  /// The daemon's objects, or nothing when no daemon answers.
  virtual std::optional<std::vector<BlueZDevice>> devices() = 0;
};

namespace BlueZBatteries {

/// Every object with a battery level, in the given order: id the address (else the object
/// path), name the alias, else the name, else the unnamed-accessory text (trimmed), percent
/// clamped to 0…100, not charging (the daemon does not say), no parts.
std::vector<AccessoryBattery> accessories(const std::vector<BlueZDevice>& devices);

/// The names of the paired devices (alias, else name; trimmed), in order.
std::vector<std::string> pairedNames(const std::vector<BlueZDevice>& devices);

}  // namespace BlueZBatteries

/// The accessory list the rest of the system sees: the kernel's device batteries under
/// `sysfsRoot`, then the Bluetooth ones that are not already among them. `bluetooth` may be
/// null (no daemon to ask).
std::vector<AccessoryBattery> readAccessoryBatteries(BluetoothSource* bluetooth,
                                                     const std::filesystem::path& sysfsRoot);
