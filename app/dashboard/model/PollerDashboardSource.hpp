#pragma once
// The dashboard's source in the application: the poller's published state, its live tick,
// its routes, and the detail level in the shared settings.
#include "dashboard/model/DashboardSource.hpp"
#include "platform/SettingsSuite.hpp"

class PollerDashboardSource final : public DashboardSource {
 public:
  /// Takes over the poller's `changed` hook (calling what was there before, too).
  PollerDashboardSource(Poller& poller, SettingsSuite& settings);
  ~PollerDashboardSource() override;
  std::optional<DashboardData> data() const override;
  DetailLevel level() const override;
  void setLevel(DetailLevel level) override;
  void setLive(Poller::LiveViewer viewer, bool on) override;
  DashboardActions actions() override;
  /// The shared settings changed (the detail level may have).
  void settingsChanged();

  /// Saves the health report of the data (the application's save dialog); set before the
  /// window is made. Empty: the export is not offered.
  std::function<void(const DashboardData&)> exportReport;
  /// Opens the page on allowing the limit to be switched; empty where it was not shipped.
  std::function<void()> openAccessPage;

 private:
  Poller& poller_;
  SettingsSuite& settings_;
  std::function<void()> previous_;
};
