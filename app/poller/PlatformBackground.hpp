#pragma once
// The poller's background sources on this machine: the kernel's accessory batteries, the
// Bluetooth daemon, the phones and tablets through the device reader, two energy samplers (background samples and
// heat looks each have their own) and the GPU sampler, the X11 window in front, this user's
// application processes and desktop entries, and the power switches (keep-awake's end, and the
// power-profiles switch for Low Power Mode).
// The power-log probe has nothing to read here and stays off.
#include <filesystem>
#include <memory>

#include "platform/ActiveWindow.hpp"
#include "platform/BluetoothSource.hpp"
#include "platform/GPUTimeSource.hpp"
#include "platform/MobileDeviceBridge.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/Roots.hpp"
#include "platform/RusageEnergySource.hpp"
#include "poller/BackgroundSources.hpp"

class PlatformBackground : public BackgroundSources {
 public:
  /// `bluetooth` and `switches` may be null (no daemon to ask, no switch). The Bluetooth reader
  /// is owned here, so a read still running when the poller goes keeps it alive; the switches
  /// are used on the poller's thread only and must outlive the poller.
  /// `deviceReader` is the device reader program.
  PlatformBackground(std::unique_ptr<BluetoothSource> bluetooth, PowerSwitches* switches,
                     std::filesystem::path deviceReader = deviceReaderProgram());

  std::vector<AccessoryBattery> hidAccessories() override;
  std::optional<BluetoothRead> bluetooth() override;
  DeviceRead readDevices(double wait, bool askAgain) override;
  std::optional<bool> usbmuxdListsNetwork() override { return devices_.installedListsNetwork(); }
  /// The devices offered are those read on the cable with Wi-Fi off: the library was there.
  bool canShowOnWiFi() const override { return true; }
  WiFiAnswer showOnWiFi(const std::string& id, bool on, double wait) override;
  void stopDevices() override { devices_.stop(); }
  std::vector<ProcessEnergy> drainSample() override { return drain_.sample(); }
  std::vector<ProcessEnergy> heatSample() override { return heat_.sample(); }
  GPUTimeSource::Reading gpuSample() override { return gpu_.sample(); }
  std::optional<std::string> frontmost() override;
  bool knowsFrontmost() override { return window_.known(); }
  bool isRunning(const std::string& ownerId) override;
  std::optional<std::string> location(const std::string& ownerId) override;
  void terminate(const std::string& ownerId) override;
  bool open(const std::string& location) override;
  void checkKeepAwake(const BatterySnapshot& snapshot, Date now) override {
    if (switches_) switches_->checkKeepAwake(snapshot, now);
  }
  bool lowPowerOn() override { return switches_ && switches_->lowPower(); }
  bool lowPowerAvailable() override { return switches_ && !switches_->lowPowerUnavailable(); }
  void setLowPower(bool on) override {
    if (switches_) switches_->setLowPower(on);
  }

 private:
  std::unique_ptr<BluetoothSource> bluetooth_;
  PowerSwitches* switches_;
  MobileDeviceBridge devices_;
  std::filesystem::path proc_ = Roots::proc();
  std::filesystem::path sysfs_ = Roots::sysfs();
  RusageEnergySource drain_;
  RusageEnergySource heat_;
  GPUTimeSource gpu_;
  ActiveWindow window_;
};
