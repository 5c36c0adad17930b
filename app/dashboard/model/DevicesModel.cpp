#include "dashboard/model/DevicesModel.hpp"

#include <algorithm>
#include <cmath>

#include "ledgers/HealthTrend.hpp"
#include "model/DeviceRoster.hpp"
#include "texts/MeaningDevices.hpp"

namespace {

/// This computer as a device reading, so its tile gets the same detail line as the others.
DeviceBattery thisMachine(const DashboardData& data) {
  const BatterySnapshot& reading = data.snapshot;
  DeviceBattery mac;
  mac.id = "mac";
  mac.name = Meaning::Devices::thisMac();
  mac.model = data.macModel;
  mac.percent = reading.percent;
  mac.charging = reading.charging;
  mac.health = HealthTrend::displayPercent(HealthTrend::Sample::from(reading, data.calendar), data.health);
  if (reading.cycleCount > 0) mac.cycles = reading.cycleCount;
  mac.seenAt = reading.at;
  return mac;
}

/// The devices listed at the last read and not read: those that could not be, and those that
/// stopped answering.
std::vector<std::string> unreadDevices(const DashboardData& data) {
  std::vector<std::string> unread = data.failedDevices;
  unread.insert(unread.end(), data.silentDevices.begin(), data.silentDevices.end());
  return unread;
}

}  // namespace

std::vector<DeviceItem> deviceItems(const DashboardData& data) {
  std::vector<DeviceItem> items;
  const DeviceBattery mac = thisMachine(data);
  DeviceItem first;
  first.id = mac.id;
  first.name = mac.name;
  first.model = mac.model;
  first.symbol = std::string(DeviceItem::symbolFor(mac.kind()));
  first.percent = mac.percent;
  first.charging = data.snapshot.charging && data.now - data.snapshot.at < DeviceRoster::chargingFresh;
  first.detail = Meaning::deviceDetail(mac, data.now, data.calendar);
  items.push_back(std::move(first));
  const std::vector<std::string> unread = unreadDevices(data);
  for (const auto& device : data.devices) {
    DeviceItem item = DeviceItem::isUnread(device, unread) ? DeviceItem::fromUnreadDevice(device, data.now, data.calendar)
                                                           : DeviceItem::fromDevice(device, data.now, data.calendar);
    // A watch's tile says which phone it comes with.
    const auto phone = device.phone ? std::find_if(data.devices.begin(), data.devices.end(),
                                                   [&](const DeviceBattery& d) { return d.id == *device.phone; })
                                    : data.devices.end();
    if (phone != data.devices.end()) {
      const std::string with = Meaning::Devices::withPhone(Meaning::shownName(*phone));
      item.detail = item.detail.empty() ? with : with + " · " + item.detail;
    }
    items.push_back(std::move(item));
  }
  for (const auto& accessory : data.accessories) items.push_back(DeviceItem::fromAccessory(accessory));
  return items;
}

int DeviceGrid::columns(double width) {
  if (!(width > 0)) return 1;
  return std::max(1, static_cast<int>(std::floor((width + spacing) / (minimumWidth + spacing))));
}

double DeviceGrid::columnWidth(double width) {
  const int n = columns(width);
  return std::max(0.0, (width - spacing * (n - 1)) / n);
}

bool AddDeviceRules::nothingFound(bool asked, const std::vector<DeviceItem>& items) {
  if (!asked) return false;
  return std::none_of(items.begin(), items.end(), [](const DeviceItem& i) {
    return i.model.starts_with("iPhone") || i.model.starts_with("iPad");
  });
}

bool AddDeviceRules::openAdd(bool openAdd, const std::vector<DeviceItem>& items) {
  return openAdd || items.size() < 2;
}

DevicesView DevicesView::of(const DashboardData& data) {
  DevicesView view;
  view.items = deviceItems(data);
  view.asked = data.devicesAsked;
  view.looking = data.devicesLooking;
  view.openAdd = data.devicesAddOpen;
  view.services = deviceServices(data);
  const auto silent = [&](const DeviceBattery& d) {
    return std::find(data.silentDevices.begin(), data.silentDevices.end(), d.id) != data.silentDevices.end();
  };
  for (const auto& device : data.devices)
    if (silent(device)) view.silent.push_back(Meaning::Devices::silentNote(device, data.now, data.calendar));
  const bool cableOnly = data.usbmuxdListsNetwork == false;
  // A device that stopped answering on the cable is said as such, not as a quiet one.
  if (auto quiet = DeviceRoster::quiet(data.devices, data.now); quiet && !silent(*quiet))
    view.quiet = Quiet{Meaning::shownName(*quiet), quiet->wifiOff.value_or(false), cableOnly};
  // Showing a device on Wi-Fi is offered only where usbmuxd is known to list the network: elsewhere
  // it would bring nothing here. Turning the setting off again still undoes it on the device. A
  // device that could not be read could not be switched either way. The cards keep the roster's
  // order whichever way each one switches, so a card stays where it was once pressed.
  const std::vector<std::string> unread = unreadDevices(data);
  const auto offers = DeviceRoster::wifiOffers(data.devices, data.now);
  const auto stops = DeviceRoster::wifiStops(data.devices, data.now);
  const auto among = [](const std::vector<DeviceBattery>& list, const DeviceBattery& d) {
    return std::any_of(list.begin(), list.end(), [&](const DeviceBattery& e) { return e.id == d.id; });
  };
  for (const auto& device : data.devices) {
    if (DeviceItem::isUnread(device, unread)) continue;
    if (data.usbmuxdListsNetwork == true && among(offers, device))
      view.wifi.push_back({device.id, Meaning::shownName(device), true});
    else if (among(stops, device))
      view.wifi.push_back({device.id, Meaning::shownName(device), false});
  }
  view.wifiAsk = data.wifiAsk;
  view.link = data.deviceLink;
  if (!data.deviceLinkName.empty() || !data.deviceLinkModel.empty()) {
    DeviceBattery waiting;
    waiting.name = data.deviceLinkName;
    waiting.model = data.deviceLinkModel;
    view.linkName = Meaning::shownName(waiting);
  }
  return view;
}

bool DevicesView::wifiWorking(const std::string& id) const {
  const auto* working = wifiAsk ? wifiAsk->as<WiFiAsk::Working>() : nullptr;
  return working && working->id == id;
}

bool DevicesView::wifiFailed(const std::string& id) const {
  const auto* failed = wifiAsk ? wifiAsk->as<WiFiAsk::Failed>() : nullptr;
  return failed && failed->id == id;
}

std::optional<std::string> DevicesView::notes() const {
  std::vector<std::string> notes = silent;
  if (quiet) notes.push_back(Meaning::Devices::quietNote(quiet->name, quiet->wifiOff, quiet->cableOnly));
  if (notes.empty()) return std::nullopt;
  std::string out;
  for (const auto& note : notes) out += (out.empty() ? "" : "\n\n") + note;
  return out;
}

std::optional<WiFiAsk::Done> DevicesView::wifiDone() const {
  if (const auto* done = wifiAsk ? wifiAsk->as<WiFiAsk::Done>() : nullptr) return *done;
  return std::nullopt;
}
