#pragma once
// What stands between this computer and the iPhones and iPads it reads: ready, a device that
// waits for the user's Trust or whose user refused it, a missing piece (the device library,
// usbmuxd, the device reader), or what went wrong while reading.
#include <array>
#include <optional>
#include <string_view>

enum class DeviceLink {
  ready,          // devices are read (or none is attached)
  trustWaits,     // a device has not trusted this computer yet: its prompt waits on it
  trustDenied,    // a device's user chose Don't Trust for this computer
  noLibrary,      // libimobiledevice (with libplist) is not installed, or lacks a function read
  noLibraryNorUsbmuxd,  // neither that library nor usbmuxd is installed
  noUsbmuxd,      // usbmuxd does not answer, and it is not installed
  usbmuxdIdle,    // usbmuxd is installed but not running (it starts when a device is plugged in)
  usbmuxdSilent,  // usbmuxd took the request but gave no list within the bound
  readerCrashed,  // the device reader ended abnormally
  noReader,       // the device reader program is missing or cannot be started
};
inline constexpr std::array<DeviceLink, 10> kAllDeviceLinks{
    DeviceLink::ready,         DeviceLink::trustWaits,    DeviceLink::trustDenied, DeviceLink::noLibrary,
    DeviceLink::noLibraryNorUsbmuxd, DeviceLink::noUsbmuxd, DeviceLink::usbmuxdIdle, DeviceLink::usbmuxdSilent,
    DeviceLink::readerCrashed, DeviceLink::noReader};

std::string_view rawValue(DeviceLink link);
std::optional<DeviceLink> deviceLinkFromRaw(std::string_view raw);
