#pragma once
// Phones, tablets and their watches. This machine has no mobile-device framework, so the
// bridge reads reply dictionaries from a folder of JSON files instead: every "*.json" file
// in it (by name) holds one reply object or an array of them, in the reply format that
// `MobileDeviceReply::parse` reads. The folder is a setting with no default; until the
// settings store carries it, it comes from $ZERITH_DEVICES_DIR. Without a folder there
// are no devices.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Json.hpp"

namespace MobileDeviceBridge {

/// Largest reply file read; bigger ones are skipped.
inline constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

/// $ZERITH_DEVICES_DIR when set and not empty.
std::optional<std::filesystem::path> folderFromEnvironment();

/// The replies in `folder`: objects only, files in name order, unreadable or malformed
/// files skipped (and logged). Nothing without a folder.
std::vector<Json> readDevices(const std::optional<std::filesystem::path>& folder);

/// The replies of the folder from the environment. The files are read at once; there is
/// nothing to listen for, so `seconds` is not waited.
std::vector<Json> readDevicesWaiting(double seconds);

/// Whether a device's Wi-Fi sync can be turned on from here: it needs the device framework, so
/// never; nothing offers it.
inline constexpr bool canShowOnWiFi = false;
/// Turning on a device's Wi-Fi sync needs the device framework: always false here.
bool showOnWiFi(const std::string& udid, double seconds);

}  // namespace MobileDeviceBridge
