#pragma once
// What the Devices tab shows, without drawing it: the tiles of the dashboard data, the grid
// they sit in, and the rules of the add-device tile.
#include <optional>
#include <string>
#include <vector>

#include "dashboard/model/DashboardDerived.hpp"
#include "poller/DashboardData.hpp"
#include "poller/DeviceItem.hpp"

/// The tab's tiles (DashboardData.deviceItems): this computer first, then every device in
/// stored order (all of them, however old), then every accessory in stored order.
std::vector<DeviceItem> deviceItems(const DashboardData& data);

/// The tile grid: equal columns of at least 180 points, 12 points apart.
namespace DeviceGrid {
inline constexpr double spacing = 12;
inline constexpr double minimumWidth = 180;
/// How many columns fit a width: max(1, ⌊(width + 12) / 192⌋).
int columns(double width);
/// The width of one column at that width.
double columnWidth(double width);
}  // namespace DeviceGrid

/// The add-device tile's inputs.
namespace AddDeviceRules {
/// A search that found no phone or tablet: asked, and no item's model begins with "iPhone" or "iPad".
bool nothingFound(bool asked, const std::vector<DeviceItem>& items);
/// The tile is to be opened: asked for, or fewer than 2 tiles.
bool openAdd(bool openAdd, const std::vector<DeviceItem>& items);
}  // namespace AddDeviceRules

/// Everything the Devices tab shows, taken from the dashboard data.
struct DevicesView {
  /// The phone or tablet that has gone quiet.
  struct Quiet {
    std::string name;
    bool wifiOff = false;
    /// usbmuxd here lists devices on the cable only.
    bool cableOnly = false;
    bool operator==(const Quiet&) const = default;
  };
  /// A device on the cable whose Wi-Fi setting its card switches: on for one not set to show on
  /// Wi-Fi ("Show it on Wi-Fi"), off for one set to (`on` false, "Stop showing it on Wi-Fi").
  struct WiFiOffer {
    std::string id;
    std::string name;
    bool on = true;
    bool operator==(const WiFiOffer&) const = default;
  };

  std::vector<DeviceItem> items;
  bool asked = false;
  bool looking = false;
  bool openAdd = false;
  std::vector<DeviceService> services;
  std::optional<Quiet> quiet;
  std::vector<WiFiOffer> wifi;
  std::optional<WiFiAsk> wifiAsk;
  /// What stands between this computer and the phones, said in the add tile, and the device
  /// that waits for its Trust or refused it (empty when it told no name or model).
  DeviceLink link = DeviceLink::ready;
  std::string linkName;
  /// What is said of each device on the cable that stopped answering, in roster order.
  std::vector<std::string> silent;

  static DevicesView of(const DashboardData& data);

  /// The add tile's inputs: whether the search found nothing, and whether to open it (always
  /// while devices can't be read, so that it says why).
  bool nothingFound() const { return AddDeviceRules::nothingFound(asked, items); }
  bool opensAdd() const { return AddDeviceRules::openAdd(openAdd, items) || link != DeviceLink::ready; }
  /// Whether the Wi-Fi request for this device runs, or failed.
  bool wifiWorking(const std::string& id) const;
  bool wifiFailed(const std::string& id) const;
  /// The confirmation of a finished request: the device's name and the value written.
  std::optional<WiFiAsk::Done> wifiDone() const;
  /// The notes under the add tile: the devices that stopped answering, then the quiet one.
  std::optional<std::string> notes() const;

  bool operator==(const DevicesView&) const = default;
};
