/*
 * Answers the poller's background questions by handing each to a platform reader and reshaping the
 * result into the `BackgroundSources` types. Where a source or an answer is absent, the caller
 * gets an empty optional or false. `location` and `open` fit together: the first gives a desktop
 * entry's path as text, the second turns such text into a command and starts it.
 */
#include "poller/PlatformBackground.hpp"

#include "platform/AccessoryReader.hpp"
#include "platform/AppProcesses.hpp"
#include "platform/DesktopLaunch.hpp"
#include "platform/Log.hpp"
#include "platform/MobileDeviceBridge.hpp"
#include "platform/Roots.hpp"

PlatformBackground::PlatformBackground(std::unique_ptr<BluetoothSource> bluetooth, PowerSwitches* switches,
                                       std::filesystem::path deviceReader)
    : bluetooth_(std::move(bluetooth)), switches_(switches), devices_(std::move(deviceReader)) {}

std::vector<AccessoryBattery> PlatformBackground::hidAccessories() { return readHIDAccessoryBatteries(sysfs_); }

// Nothing means that no read took place or that it gave no device list, which differs from a read
// whose lists are empty. Accessories and paired names come from the same list, so they agree with
// each other.
std::optional<BackgroundSources::BluetoothRead> PlatformBackground::bluetooth() {
  if (!bluetooth_) return std::nullopt;
  auto devices = bluetooth_->devices();
  if (!devices) return std::nullopt;
  return BluetoothRead{BlueZBatteries::accessories(*devices), BlueZBatteries::pairedNames(*devices)};
}

BackgroundSources::DeviceRead PlatformBackground::readDevices(double wait, bool askAgain) {
  auto read = devices_.readDevicesWaiting(wait, askAgain);
  // Filled by position, so this order must follow the fields of `DeviceRead`.
  return {std::move(read.replies), read.link,          std::move(read.silent),
          std::move(read.failed),  std::move(read.waiting), read.listsNetwork};
}

BackgroundSources::WiFiAnswer PlatformBackground::showOnWiFi(const std::string& id, bool on, double wait) {
  const auto answer = devices_.showOnWiFi(id, on, wait);
  return {answer.ok, answer.link};
}

std::optional<std::string> PlatformBackground::frontmost() {
  auto pid = window_.pid();
  if (!pid) return std::nullopt;
  return AppProcesses::ownerOf(proc_, *pid);
}

bool PlatformBackground::isRunning(const std::string& ownerId) { return AppProcesses::isRunning(proc_, ownerId); }

std::optional<std::string> PlatformBackground::location(const std::string& ownerId) {
  auto entry = DesktopLaunch::find(ownerId, DesktopLaunch::dataFolders());
  if (!entry) return std::nullopt;
  return entry->string();
}

void PlatformBackground::terminate(const std::string& ownerId) {
  auto asked = AppProcesses::terminate(proc_, ownerId);
  Log::category("poller")->info("asked {} process(es) of {} to quit", asked.size(), Log::priv(ownerId));
}

bool PlatformBackground::open(const std::string& location) {
  auto arguments = DesktopLaunch::command(std::filesystem::path(location));
  // Without a command nothing is started, and the caller learns it only from the false.
  if (!arguments) {
    Log::category("poller")->error("no command to start in {}", location);
    return false;
  }
  return DesktopLaunch::start(*arguments);
}
