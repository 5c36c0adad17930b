// Accessories, Bluetooth and the other devices' batteries: how often each is read, the reads
// on the executor, and how their results are merged into what the views show.
#include <chrono>
#include <utility>

#include "model/BluetoothBatteries.hpp"
#include "model/DeviceRoster.hpp"
#include "model/MobileDeviceReply.hpp"
#include "model/UnicodeText.hpp"
#include "poller/Poller.hpp"

std::vector<AccessoryBattery> Poller::mergedAccessories() {
  return BluetoothBatteries::merge(background().hidAccessories(), bluetooth_);
}

std::vector<BatteryAlert> Poller::refreshAccessories(Date now) {
  if (accessoriesReadAt_ && now - *accessoriesReadAt_ < accessoriesFresh) return {};
  accessoriesReadAt_ = now;
  refreshBluetooth(now);
  auto merged = mergedAccessories();
  if (merged != state_.accessories) state_.accessories = merged;
  auto [rule, alerts] = AccessoryRule::step(accessoryRule_, merged, now);
  if (!(rule == accessoryRule_)) {
    accessoryRule_ = std::move(rule);
    save(accessoryStore_, accessoryRule_);
  }
  return alerts;
}

void Poller::refreshBluetooth(Date now) {
  if (bluetoothReadAt_ && now - *bluetoothReadAt_ < bluetoothFresh) return;
  bluetoothReadAt_ = now;
  auto sources = services_.background;
  inBackground(
      [sources]() -> std::function<void(Poller&)> {
        std::optional<BackgroundSources::BluetoothRead> read;
        if (sources) read = sources->bluetooth();
        return [read](Poller& poller) { poller.applyBluetoothRead(read); };
      },
      [](Poller& poller) { poller.bluetoothReadFailed(); });
}

void Poller::bluetoothReadFailed() { log_->info("bluetooth read failed; keeping the last list"); }

void Poller::applyBluetoothRead(const std::optional<BackgroundSources::BluetoothRead>& read) {
  // A read that failed says nothing about what is connected: the last good read stays. Only a
  // read that succeeded, even an empty one, replaces the list and the names.
  if (!read) {
    bluetoothReadFailed();
    return;
  }
  log_->info("bluetooth read: {} connected with a battery", read->accessories.size());
  bool changed = false;
  if (read->pairedNames != state_.pairedNames) {
    state_.pairedNames = read->pairedNames;
    changed = true;
  }
  if (read->accessories != bluetooth_) {
    bluetooth_ = read->accessories;
    auto merged = mergedAccessories();
    if (merged != state_.accessories) state_.accessories = merged;
    accessoriesReadAt_.reset();
    changed = true;
  }
  if (changed) notify();
}

void Poller::startDeviceRead(Date now) {
  if (readingDevices_) return;
  const bool asked = services_.settings.boolean(devicesAskedKey).value_or(false);
  if (!DeviceRoster::shouldRead(asked, state_.devices, devicesReadAt_, now)) return;
  devicesReadAt_ = now;
  readingDevices_ = true;
  const bool askAgain = std::exchange(askDevicesAgain_, false);
  auto sources = services_.background;
  inBackground(
      [sources, askAgain]() -> std::function<void(Poller&)> {
        const auto started = std::chrono::steady_clock::now();
        BackgroundSources::DeviceRead read;
        if (sources) read = sources->readDevices(deviceWait, askAgain);
        std::vector<DeviceBattery> fresh;
        for (const auto& reply : read.replies) {
          // Stamped when the read comes back (`applyDeviceRead`).
          auto readings = MobileDeviceReply::parse(reply.is_object() ? reply : Json::object(), Date(0));
          fresh.insert(fresh.end(), readings.begin(), readings.end());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        read.replies.clear();
        return [fresh = std::move(fresh), seconds, read = std::move(read)](Poller& poller) {
          poller.applyDeviceRead(fresh, seconds, read);
        };
      },
      // A read that failed outright says nothing new.
      [](Poller& poller) { poller.applyDeviceRead({}, 0, std::nullopt); });
}

void Poller::applyDeviceRead(std::vector<DeviceBattery> fresh, double seconds,
                             std::optional<BackgroundSources::DeviceRead> read) {
  const DeviceLink link = read ? read->link : state_.deviceLink;
  const Date now = services_.clock.now();
  // Seen as the read comes back: the worker never reads the clock, which may be gone before it ends.
  for (auto& device : fresh) device.seenAt = now;
  log_->info("devices: read {} in {:.1f} s", fresh.size(), seconds);
  readingDevices_ = false;
  state_.lookingForDevices = false;
  if (wifiPending_) {
    auto [id, on] = std::move(*wifiPending_);
    wifiPending_.reset();
    showOnWiFi(id, on);
  }
  if (fresh.empty() && state_.devices.empty()) devicesReadAt_ = now - DeviceRoster::interval + deviceRetry;
  // A device whose Trust prompt waits is read again soon, so that it shows once the user taps it.
  if (link == DeviceLink::trustWaits) devicesReadAt_ = now - DeviceRoster::interval + trustRetry;
  if (link != state_.deviceLink) {
    state_.deviceLink = link;
    if (link == DeviceLink::trustWaits || link == DeviceLink::trustDenied) state_.devicesAddOpen = true;
  }
  if (read) {
    const Json& waiting = read->waiting;
    const auto said = [&](const char* key) {
      const auto value = waiting.is_object() ? waiting.find(key) : waiting.end();
      return waiting.is_object() && value != waiting.end() && value->is_string() ? value->get<std::string>()
                                                                                 : std::string();
    };
    state_.deviceLinkName = UnicodeText::trimmedHorizontal(said("DeviceName"));
    state_.deviceLinkModel = said("ProductType");
    state_.silentDevices = std::move(read->silent);
    state_.failedDevices = std::move(read->failed);
    // What usbmuxd showed once stays known while it gives no new word.
    if (read->listsNetwork) state_.usbmuxdListsNetwork = read->listsNetwork;
  }
  auto merged = DeviceRoster::merge(state_.devices, fresh, now);
  if (merged != state_.devices) {
    state_.devices = std::move(merged);
    save(devicesStore_, state_.devices);
  }
  notify();
}

void Poller::readUsbmuxdVersion() {
  auto sources = services_.background;
  if (!sources) return;
  inBackground(
      [sources]() -> std::function<void(Poller&)> {
        const auto lists = sources->usbmuxdListsNetwork();
        return [lists](Poller& poller) {
          // A device read that came back first knows as much or more.
          if (!lists || poller.state_.usbmuxdListsNetwork) return;
          poller.state_.usbmuxdListsNetwork = lists;
          poller.notify();
        };
      },
      [](Poller&) {});
}

void Poller::lookForDevices() {
  services_.settings.setValue(devicesAskedKey, true);
  log_->info("devices: look asked");
  if (activate) activate();
  askDevicesAgain_ = true;
  devicesReadAt_.reset();
  startDeviceRead(services_.clock.now());
  state_.lookingForDevices = readingDevices_;
  notify();
}

bool Poller::canShowOnWiFi() const { return services_.background && services_.background->canShowOnWiFi(); }

void Poller::showOnWiFi(const std::string& id, bool on) {
  state_.wifiAsk = WiFiAsk::working(id, on);
  notify();
  if (readingDevices_) {
    wifiPending_ = {id, on};
    return;
  }
  readingDevices_ = true;
  log_->info("devices: {} on Wi-Fi asked", on ? "show" : "stop showing");
  std::string name;
  for (const auto& device : state_.devices)
    if (device.id == id) {
      name = device.name;
      break;
    }
  auto sources = services_.background;
  inBackground(
      [sources, id, on, name]() -> std::function<void(Poller&)> {
        const auto answer = sources ? sources->showOnWiFi(id, on, wifiWait) : BackgroundSources::WiFiAnswer{};
        return [answer, id, on, name](Poller& poller) { poller.applyWiFiAnswer(answer, on, name, id); };
      },
      [id, on, name](Poller& poller) { poller.applyWiFiAnswer({}, on, name, id); });
}

void Poller::applyWiFiAnswer(BackgroundSources::WiFiAnswer answer, bool on, const std::string& name,
                             const std::string& id) {
  readingDevices_ = false;
  const bool ok = answer.ok;
  const bool usbmuxdSilent = !ok && (answer.link == DeviceLink::noUsbmuxd || answer.link == DeviceLink::usbmuxdIdle ||
                                     answer.link == DeviceLink::usbmuxdSilent);
  log_->info("devices: {} on Wi-Fi {}", on ? "show" : "stop showing",
             ok ? "ok" : usbmuxdSilent ? "failed: usbmuxd does not answer" : "failed");
  state_.wifiAsk = ok ? WiFiAsk::done(name, on) : WiFiAsk::failed(id, on, usbmuxdSilent);
  if (ok) {
    devicesReadAt_.reset();
    startDeviceRead(services_.clock.now());
  }
  notify();
}
