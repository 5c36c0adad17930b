#include "model/DeviceLink.hpp"

std::string_view rawValue(DeviceLink link) {
  switch (link) {
    case DeviceLink::ready: return "ready";
    case DeviceLink::trustWaits: return "trustWaits";
    case DeviceLink::noLibrary: return "noLibrary";
    case DeviceLink::noUsbmuxd: return "noUsbmuxd";
  }
  return "ready";
}

std::optional<DeviceLink> deviceLinkFromRaw(std::string_view raw) {
  for (DeviceLink link : kAllDeviceLinks)
    if (rawValue(link) == raw) return link;
  return std::nullopt;
}
