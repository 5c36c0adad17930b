#pragma once
// The root of the dashboard window: reads the source, builds the dashboard's data for each
// change and keeps the live viewers on exactly while their page is on screen. While the
// window is not shown it builds nothing; the next showing catches up.
#include <QWidget>
#include <optional>

#include "dashboard/Dashboard.hpp"
#include "dashboard/model/DashboardSource.hpp"
#include "dashboard/model/DashboardState.hpp"

class DashboardHost : public QWidget {
 public:
  /// `source`, `state` and `environment` outlive the host.
  DashboardHost(DashboardSource& source, DashboardState& state, const DashboardEnvironment& environment,
                QWidget* parent = nullptr);
  ~DashboardHost() override;
  /// The state or the source changed: update the live viewers, then the dashboard.
  void refresh();

  Dashboard* dashboard() const { return dashboard_; }
  /// How many times the host built the dashboard's data.
  int builds() const { return builds_; }

 private:
  void refreshOnce();

  DashboardSource& source_;
  DashboardState& state_;
  DashboardActions actions_;
  Dashboard* dashboard_;
  std::optional<DashboardLive> live_;
  int builds_ = 0;
  bool refreshing_ = false;
  bool again_ = false;
};
