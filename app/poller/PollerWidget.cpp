// The dashboard's data and the widget's record.
#include "model/Locale.hpp"
#include "poller/Poller.hpp"

DashboardData Poller::dashboardData(const BatterySnapshot& reading) const {
  DashboardData data;
  data.snapshot = reading;
  data.thermalRead = !source_ || source_->thermalRead();
  data.watchdog = state_.watchdog.state;
  data.history = state_.history;
  data.health = state_.health;
  data.ledger = state_.ledger;
  data.events = state_.events;
  data.now = reading.at;
  data.calendar = services_.calendar;
  data.session = state_.session;
  data.calibration = state_.calibration.state;
  data.compatibility = compatibility_.message;
  data.devices = state_.devices;
  data.control = state_.control;
  data.chargers = state_.chargers;
  data.macModel = services_.mac.model;
  data.macName = services_.mac.name;
  data.appleModel = services_.mac.apple;
  if (auto region = Locale::current().region(); !region.empty()) data.region = region;
  data.sleeps = state_.sleeps;
  data.devicesAsked = services_.settings.boolean(devicesAskedKey).value_or(false);
  data.stretches = state_.stretches;
  data.usage = state_.usage;
  data.accessories = state_.accessories;
  data.devicesAddOpen = state_.devicesAddOpen;
  data.devicesLooking = state_.lookingForDevices;
  data.deviceLink = state_.deviceLink;
  data.deviceLinkName = state_.deviceLinkName;
  data.deviceLinkModel = state_.deviceLinkModel;
  data.silentDevices = state_.silentDevices;
  data.failedDevices = state_.failedDevices;
  data.usbmuxdListsNetwork = state_.usbmuxdListsNetwork;
  data.wifiAsk = state_.wifiAsk;
  const auto level = services_.settings.value(kDetailLevelKey);
  data.insight = currentInsight(level && level->is_string() && detailLevelFromRaw(level->get<std::string>()) ==
                                                                     DetailLevel::technical);
  data.plans = plans().value_or(Plans::none());
  return data;
}

void Poller::publishWidget(Date now) {
  if (!state_.snapshot) return;
  widgets_.publish(dashboardData(*state_.snapshot), now);
}
