#pragma once
// The notch overlay's view of the poller: its published reading and state, the user's detail
// level from the shared settings, and the poller's notch and route hooks.
#include <functional>
#include <optional>
#include <vector>

#include "notch/model/NotchController.hpp"
#include "poller/Poller.hpp"

class PollerNotchSource final : public NotchSource {
 public:
  PollerNotchSource(Poller& poller, const SettingsSuite& settings, Calendar calendar);

  /// The heat diagnosis and the device list, from whoever keeps them; none until set.
  std::function<std::optional<HeatCheck::Report>()> heatReport;
  std::function<std::vector<DeviceItem>()> devices;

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
