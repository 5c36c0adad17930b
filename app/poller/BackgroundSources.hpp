#pragma once
// What the poller learns and does away from its own work: accessory, Bluetooth and device
// reads, energy and GPU samples, the power-log probe, the application in front, the running
// applications it may quit or start again, and the power switches (keep-awake, Low Power Mode).
//
// The poller calls the slow ones (marked "worker") only from its `Executor`; the others run on
// its own thread. Every default answers "nothing there", so a poller without sources (and
// tests that do not care) reads nothing and starts nothing.
#include <optional>
#include <string>
#include <vector>

#include "model/AccessoryBattery.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/DeviceLink.hpp"
#include "model/Json.hpp"
#include "platform/GPUTimeSource.hpp"
#include "rules/ProcessEnergy.hpp"

class BackgroundSources {
 public:
  /// One Bluetooth read: the connected devices with a battery, and the names of all paired ones.
  struct BluetoothRead {
    std::vector<AccessoryBattery> accessories;
    std::vector<std::string> pairedNames;
    bool operator==(const BluetoothRead&) const = default;
  };

  /// One read of the phones and tablets: their reply dictionaries, and what stands in the way.
  struct DeviceRead {
    std::vector<Json> replies;
    DeviceLink link = DeviceLink::ready;
    /// Devices on the cable that were listed but stopped answering within the bound.
    std::vector<std::string> silent;
    /// Devices that were listed but could not be read (no session).
    std::vector<std::string> failed;
    /// What the device that waits for its Trust, or refused it, tells of itself ("DeviceName",
    /// "ProductType"); empty when none does.
    Json waiting = Json::object();
    /// Whether usbmuxd lists devices on the network; nothing when unknown.
    std::optional<bool> listsNetwork;
  };

  virtual ~BackgroundSources() = default;

  /// The kernel's accessory batteries (a few small files).
  virtual std::vector<AccessoryBattery> hidAccessories() { return {}; }
  /// Worker. The Bluetooth daemon's batteries and paired names; nothing when the read failed
  /// (no bus, no daemon, an error or a time-out), which is not the same as an empty read.
  virtual std::optional<BluetoothRead> bluetooth() { return std::nullopt; }
  /// Worker. The mobile-device bridge's reply dictionaries, each device read within `wait` seconds;
  /// `askAgain` when the user looks for devices, so that one that refused this computer is asked again.
  virtual DeviceRead readDevices(double /*wait*/, bool /*askAgain*/) { return {}; }
  /// Worker. Whether the installed usbmuxd lists devices on the network, by its version; nothing
  /// when not known.
  virtual std::optional<bool> usbmuxdListsNetwork() { return std::nullopt; }
  /// Whether `showOnWiFi` can succeed at all here; where it cannot, nothing offers it.
  virtual bool canShowOnWiFi() const { return false; }
  /// The answer to a Wi-Fi request: done, else what stood in the way (`ready` when usbmuxd answered).
  struct WiFiAnswer {
    bool ok = false;
    DeviceLink link = DeviceLink::ready;
    bool operator==(const WiFiAnswer&) const = default;
  };
  /// Worker. Asks a device to sync over Wi-Fi (`on`) or to stop.
  virtual WiFiAnswer showOnWiFi(const std::string& /*id*/, bool /*on*/, double /*wait*/) { return {}; }
  /// From any thread: ends the device reads and requests under way (at quit); none starts after.
  virtual void stopDevices() {}

  /// Worker. One snapshot of every other process's energy for the background samples.
  virtual std::vector<ProcessEnergy> drainSample() { return {}; }
  /// Worker. The same from the heat check's own sampler.
  virtual std::vector<ProcessEnergy> heatSample() { return {}; }
  /// Worker. GPU busy fraction and per-process GPU time.
  virtual GPUTimeSource::Reading gpuSample() { return {}; }

  /// Whether the power-log probe would read at `now`; false keeps the poller from starting it.
  virtual bool powerLogDue(Date /*now*/) { return false; }
  /// Worker. The probe's text; nothing when it declined or failed.
  virtual std::optional<std::string> powerLog(Date /*now*/) { return std::nullopt; }

  /// The owner id of the application in front; nothing when it cannot be known.
  virtual std::optional<std::string> frontmost() { return std::nullopt; }
  /// Whether the application in front can be known at all (an X11 session); where it cannot,
  /// no app can be told to be in the background.
  virtual bool knowsFrontmost() { return false; }
  /// Worker. Whether a process of this owner runs for this user.
  virtual bool isRunning(const std::string& /*ownerId*/) { return false; }
  /// Worker. Where the owner's application is started from; nothing when unknown.
  virtual std::optional<std::string> location(const std::string& /*ownerId*/) { return std::nullopt; }
  /// Worker. Asks this user's processes of the owner to quit; never this process.
  virtual void terminate(const std::string& /*ownerId*/) {}
  /// Worker. Starts the application at `location`, detached; false when it could not.
  virtual bool open(const std::string& /*location*/) { return false; }

  /// Keep-awake: ends a running one whose end time has passed, or on battery at 10 % or less.
  virtual void checkKeepAwake(const BatterySnapshot& /*snapshot*/, Date /*now*/) {}
  /// Low Power Mode: whether it is on, and switching it.
  virtual bool lowPowerOn() { return false; }
  /// Whether the power-saver switch can work here (its daemon answers).
  virtual bool lowPowerAvailable() { return true; }
  virtual void setLowPower(bool /*on*/) {}
};
