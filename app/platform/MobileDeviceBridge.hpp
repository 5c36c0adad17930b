#pragma once
// Phones, tablets and their watches, read through libimobiledevice and usbmuxd by the device
// reader program (ZerithDeviceReader, platform/MobileDeviceLibrary.hpp): one process lists what
// usbmuxd sees, then one process per device reads it, all at once, each ended at the bound. A
// device that stops answering so costs its own reading only: the others are read, the caller
// waits no longer than the bound, and `stop` ends every read at once (at quit).
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "model/DeviceLink.hpp"
#include "model/Json.hpp"
#include "platform/Roots.hpp"

namespace MobileDeviceLibrary {
struct Listed;
}

class MobileDeviceBridge {
 public:
  /// `program` is the device reader; `system` the root of the installed system, where usbmuxd's
  /// installation is looked at.
  explicit MobileDeviceBridge(std::filesystem::path program, std::filesystem::path system = Roots::system());

  struct DevicesRead {
    /// One reply dictionary per paired device read, in usbmuxd's order (a device on the cable
    /// and on the network is read twice).
    std::vector<Json> replies;
    /// `trustWaits` when a device waits for the user's Trust, `trustDenied` when one refused it;
    /// a missing piece or what went wrong otherwise.
    DeviceLink link = DeviceLink::ready;
    /// Devices usbmuxd listed that did not answer within the bound.
    int unanswered = 0;
    /// Those of them on the cable whose reader was still waiting at the bound: they stopped answering.
    std::vector<std::string> silent;
    /// Devices listed that could not be read at all (no session: a pairing they refuse, a
    /// garbled answer), unless read on another attachment.
    std::vector<std::string> failed;
    /// What the device that waits for its Trust, or refused it, tells of itself: "UDID",
    /// "DeviceName" and "ProductType" as far as it tells them; empty when none does.
    Json waiting = Json::object();
    /// Whether usbmuxd lists devices on the network: it listed one, or its installed version
    /// says (also when the listing failed); nothing when neither tells.
    std::optional<bool> listsNetwork;
  };

  /// Every device usbmuxd lists, each read within `seconds` (and each of its service round
  /// trips within that on its socket). A device whose user refused this computer is asked to
  /// pair again only once it is plugged in again (usbmuxd lists it anew), or when `askAgain`
  /// (the user looks for devices); until then it is read without anything that pairs.
  DevicesRead readDevicesWaiting(double seconds, bool askAgain = false);

  /// The answer to a Wi-Fi request: whether the device now reads back the value asked for, and
  /// otherwise what usbmuxd's listing said stands in the way (`ready` when it answered).
  struct WiFiAnswer {
    bool ok = false;
    DeviceLink link = DeviceLink::ready;
    bool operator==(const WiFiAnswer&) const = default;
  };
  /// Asks the device `udid`, attached by cable, to show on Wi-Fi (`on`) or to stop showing on
  /// it; ok when it now reads back "EnableWifiConnections" as `on`. Not ok at once when it is
  /// not on the cable.
  WiFiAnswer showOnWiFi(const std::string& udid, bool on, double seconds);
  /// Whether the installed usbmuxd lists devices on the network, by its version alone.
  std::optional<bool> installedListsNetwork() const;
  /// From any thread: ends the reads under way; none starts any more.
  void stop() { stopped_ = true; }

 private:
  std::optional<std::vector<MobileDeviceLibrary::Listed>> list(double seconds, DeviceLink& link);

  std::filesystem::path program_;
  std::filesystem::path system_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> saidMissing_{false};
  /// The devices whose user refused this computer: identifier → usbmuxd's number for the
  /// attachment it refused on.
  std::mutex refusedLock_;
  std::map<std::string, long long> refused_;
};

/// The device reader next to this program.
std::filesystem::path deviceReaderProgram();
