#pragma once
// What the dashboard host reads and asks: the poller behind a small interface, so the
// window runs on a fake in tests and benchmarks.
#include <functional>
#include <optional>

#include "dashboard/model/DashboardActions.hpp"
#include "model/DetailLevel.hpp"
#include "poller/DashboardData.hpp"
#include "poller/Poller.hpp"

class DashboardSource {
 public:
  virtual ~DashboardSource() = default;
  /// The dashboard's data of the latest reading; none before the first reading.
  virtual std::optional<DashboardData> data() const = 0;
  /// The user's detail level ("detail.level").
  virtual DetailLevel level() const = 0;
  virtual void setLevel(DetailLevel level) = 0;
  /// A screen that wants the live tick is on screen (`on`) or not.
  virtual void setLive(Poller::LiveViewer viewer, bool on) = 0;
  /// The actions the pages may call; an empty one is absent.
  virtual DashboardActions actions() = 0;
  /// Told after every change of what `data` or `level` gives.
  std::function<void()> changed;
};

/// The live viewers the dashboard keeps on: `now` while the Now page is on screen, `devices`
/// while the devices page is.
struct DashboardLive {
  bool now = false;
  bool devices = false;
  static DashboardLive of(bool visible, DashboardTab tab) {
    return {visible && tab == DashboardTab::now, visible && tab == DashboardTab::accessories};
  }
  bool operator==(const DashboardLive&) const = default;
};
