#pragma once
// What stands between this computer and the iPhones and iPads it reads: ready, a device that
// waits for the user's Trust, or a missing piece (the device library, or usbmuxd not answering).
#include <array>
#include <optional>
#include <string_view>

enum class DeviceLink {
  ready,       // devices are read (or none is attached)
  trustWaits,  // a device has not trusted this computer yet: its prompt waits on it
  noLibrary,   // libimobiledevice (with libplist) is not installed, or lacks a function read
  noUsbmuxd,   // usbmuxd does not answer
};
inline constexpr std::array<DeviceLink, 4> kAllDeviceLinks{DeviceLink::ready, DeviceLink::trustWaits,
                                                            DeviceLink::noLibrary, DeviceLink::noUsbmuxd};

std::string_view rawValue(DeviceLink link);
std::optional<DeviceLink> deviceLinkFromRaw(std::string_view raw);
