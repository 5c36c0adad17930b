#pragma once
// The notch overlay's view of the poller: its published reading, state, heat report and
// devices, the user's detail level from the shared settings, and the poller's notch and route
// hooks.
#include <functional>
#include <optional>
#include <vector>

#include "notch/model/NotchController.hpp"
#include "poller/Poller.hpp"

class PollerNotchSource final : public NotchSource {
 public:
  PollerNotchSource(Poller& poller, const SettingsSuite& settings, Calendar calendar);

  std::optional<BatterySnapshot> snapshot() const override { return poller_.state().snapshot; }
  Situation situation(const BatterySnapshot& snapshot) const override;
  std::optional<HeatCheck::Report> heat() const override;
  std::vector<DeviceItem> deviceItems() const override;
  Calendar calendar() const override { return calendar_; }
  DetailLevel level() const override;
  void openDashboard() override;
  void setMomentHandler(std::function<void(NotchMoment)> handler) override;

 private:
  Poller& poller_;
  const SettingsSuite& settings_;
  Calendar calendar_;
};
