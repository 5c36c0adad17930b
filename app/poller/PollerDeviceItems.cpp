#include "poller/Poller.hpp"

std::vector<DeviceItem> Poller::deviceItems() const {
  const Date now = state_.snapshot ? state_.snapshot->at : services_.clock.now();
  std::vector<std::string> unread = state_.failedDevices;
  unread.insert(unread.end(), state_.silentDevices.begin(), state_.silentDevices.end());
  return glanceableDeviceItems(state_.devices, state_.accessories, now, services_.calendar, unread);
}
