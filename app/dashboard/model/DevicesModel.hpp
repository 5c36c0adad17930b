#pragma once
// What the Devices tab shows, without drawing it: the tiles of the dashboard data, the grid
// they sit in, and the rules of the add-device tile.
#include <vector>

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
