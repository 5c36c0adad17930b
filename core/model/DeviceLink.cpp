/*
 * Maps each DeviceLink to a text equal to its enumerator's name and back, with the reverse search
 * going through the forward mapping, so the two cannot disagree.
 */
#include "model/DeviceLink.hpp"

std::string_view rawValue(DeviceLink link) {
  switch (link) {
    case DeviceLink::ready: return "ready";
    case DeviceLink::trustWaits: return "trustWaits";
    case DeviceLink::noLibrary: return "noLibrary";
    case DeviceLink::noLibraryNorUsbmuxd: return "noLibraryNorUsbmuxd";
    case DeviceLink::trustDenied: return "trustDenied";
    case DeviceLink::noUsbmuxd: return "noUsbmuxd";
    case DeviceLink::usbmuxdIdle: return "usbmuxdIdle";
    case DeviceLink::usbmuxdSilent: return "usbmuxdSilent";
    case DeviceLink::readerCrashed: return "readerCrashed";
    case DeviceLink::noReader: return "noReader";
  }
  // Reached only by a value that is none of the enumerators.
  return "ready";
}

// The match is exact, case included, and any other text gives nullopt.
std::optional<DeviceLink> deviceLinkFromRaw(std::string_view raw) {
  for (DeviceLink link : kAllDeviceLinks)
    if (rawValue(link) == raw) return link;
  return std::nullopt;
}
