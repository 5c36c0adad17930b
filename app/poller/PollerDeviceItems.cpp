#include "poller/Poller.hpp"

std::vector<DeviceItem> Poller::deviceItems() const {
  const Date now = state_.snapshot ? state_.snapshot->at : services_.clock.now();
  return glanceableDeviceItems(state_.devices, state_.accessories, now, services_.calendar);
}
