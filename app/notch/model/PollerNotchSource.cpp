#include "notch/model/PollerNotchSource.hpp"

#include "platform/SharedDefaults.hpp"

PollerNotchSource::PollerNotchSource(Poller& poller, const SettingsSuite& settings, Calendar calendar)
    : poller_(poller), settings_(settings), calendar_(std::move(calendar)) {}

Situation PollerNotchSource::situation(const BatterySnapshot& snapshot) const {
  const PollerState& s = poller_.state();
  return {snapshot, s.watchdog.state, s.session, s.calibration.state, s.control};
}

std::optional<HeatCheck::Report> PollerNotchSource::heat() const { return poller_.state().heat; }

std::vector<DeviceItem> PollerNotchSource::deviceItems() const { return poller_.deviceItems(); }

DetailLevel PollerNotchSource::level() const {
  return SharedDefaults::detailLevel(settings_);
}

void PollerNotchSource::openDashboard() {
  poller_.openRoute(Route::tab(DashboardTab::now), std::nullopt);
}

void PollerNotchSource::setMomentHandler(std::function<void(NotchMoment)> handler) {
  poller_.onNotch = std::move(handler);
}
