#pragma once
// iPhones, iPads and their watches as libimobiledevice reaches them through usbmuxd (on the cable
// and on the network). The library is opened at run time by its file name and its functions are
// looked up by name: there is no link-time dependency, and a machine without it, or with one
// that lacks a function read here, has no devices.
//
// Its calls wait on the device's sockets, some without a time-out, so only the device reader
// program (ZerithDeviceReader) makes them, one device per process, which the application ends
// at its bound (`MobileDeviceBridge`).
#include <string>
#include <vector>

#include "model/DeviceLink.hpp"
#include "model/Json.hpp"

namespace MobileDeviceLibrary {

/// The library's file name, and libplist's. $ZERITH_IMOBILEDEVICE_LIBRARY, when set, names
/// another file to open instead of the first (a build of its own, or none).
inline constexpr const char* libraryName = "libimobiledevice-1.0.so.6";
inline constexpr const char* plistName = "libplist-2.0.so.3";

/// How a device is attached, as the replies' "InterfaceType" says it.
inline constexpr int cable = 1;
inline constexpr int network = 2;

/// How deep the reader walks a reply's nested dictionaries and arrays; what lies deeper is left
/// out, as a value the device did not give. The replies read are a few levels deep.
inline constexpr int deepestLevel = 32;


/// One device usbmuxd lists.
struct Listed {
  std::string udid;
  int interface = cable;
  /// usbmuxd's number for this attachment: a device unplugged and plugged back in gets a new
  /// one. 0 when it cannot be told.
  long long handle = 0;
  bool operator==(const Listed&) const = default;
};

struct Listing {
  /// `ready`, `noLibrary` or `noUsbmuxd`.
  DeviceLink link = DeviceLink::noLibrary;
  std::vector<Listed> devices;
};

/// Every device usbmuxd lists, once per way it is attached.
Listing list();

/// One device's read.
struct Read {
  enum class Status {
    read,     // paired and read: `reply` holds what it gave
    trust,    // it has not trusted this computer yet: its "Trust This Computer?" prompt waits
    denied,   // its user chose Don't Trust: it is not asked again until it is plugged in again
    failed,   // no session (not reachable, a pairing it refuses, garbage, a library without a function)
  };
  Status status = Status::failed;
  /// The reply dictionary, keys left out for values the device did not give. For a device that
  /// waits for its Trust or refused it, what it tells without a session: "UDID", "DeviceName"
  /// and "ProductType".
  Json reply = Json::object();
};
// Inline, so that the application, which only reads the reader's answers, links none of the
// library's opening (the static Zerith links no dlopen).
inline std::string_view rawValue(Read::Status status) {
  switch (status) {
    case Read::Status::read: return "read";
    case Read::Status::trust: return "trust";
    case Read::Status::denied: return "denied";
    case Read::Status::failed: return "failed";
  }
  return "failed";
}
inline std::optional<Read::Status> readStatusFromRaw(std::string_view raw) {
  for (auto s : {Read::Status::read, Read::Status::trust, Read::Status::denied, Read::Status::failed})
    if (rawValue(s) == raw) return s;
  return std::nullopt;
}

/// Reads the device `udid` attached as `interface`: the lockdown values and domains, the
/// diagnostics relay's battery entry and the companion proxy's watches, each service round
/// trip bounded by `seconds` on its socket.
///
/// With `pair` false, for a device whose user refused this computer: it is asked nothing that
/// pairs (no pair request, no session) and is said `denied` with what it tells any computer.
Read read(const std::string& udid, int interface, double seconds, bool pair = true);

/// On the device `udid` attached by cable: sets "EnableWifiConnections" in
/// "com.apple.mobile.wireless_lockdown" to `on` and reads it back; true when it reads back `on`.
bool showOnWiFi(const std::string& udid, bool on);

}  // namespace MobileDeviceLibrary
