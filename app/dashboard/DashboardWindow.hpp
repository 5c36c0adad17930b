#pragma once
// The one dashboard window of the process. The window is made by the first `show` and kept:
// closing it only hides it, and later calls bring the same window back. Its frame is saved
// under "Dashboard" in the standard settings and put back on the next launch.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "dashboard/DashboardHost.hpp"
#include "dashboard/model/DashboardFrame.hpp"
#include "dashboard/model/DashboardState.hpp"
#include "platform/SettingsSuite.hpp"
#include "visual/views/ScreenFit.hpp"

class QScreen;

class DashboardWindow : public QObject {
 public:
  /// `source` and `frames` (the standard settings) outlive the window.
  DashboardWindow(DashboardSource& source, SettingsSuite& frames, DashboardEnvironment environment = {});
  ~DashboardWindow() override;

  /// Shows the window at `tab`, selecting `selected` (none clears the selection), in front.
  /// Opened for the first time without a saved frame, it stands in the middle of `from`, the
  /// screen of the window it was opened from (the panel's), else of the primary screen.
  void show(DashboardTab tab, const std::optional<std::string>& selected, const QScreen* from = nullptr);

  /// The desktop's reduce motion or reduce transparency changed: the window's backdrop and
  /// page follow at once.
  void setDisplay(bool reduceMotion, bool reduceTransparency);
  const DashboardEnvironment& environment() const { return environment_; }

  const DashboardState& state() const { return state_; }
  /// The window; none before the first `show`.
  DashboardHost* window() const { return host_.get(); }
  /// Saves the frame now rather than after the pause that follows a move or resize.
  void saveFrameNow() { saveFrame(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create(const QScreen* from);
  /// Places the window as it opened (its saved frame, or centred on the screen it was opened
  /// from), with the frame the desktop draws round it as now known.
  void placeAsOpened();
  /// Sets the window's own area to `placed`, letting the minimum size give way to it.
  void put(const QRect& placed);
  void updateVisible();
  void saveFrame();

  DashboardSource& source_;
  SettingsSuite& frames_;
  DashboardEnvironment environment_;
  DashboardState state_;
  std::unique_ptr<DashboardHost> host_;
  /// How the window opened, until the desktop's frame round it is known.
  struct Opening {
    std::optional<DashboardFrame> saved;
    const QScreen* from = nullptr;
  };
  std::optional<Opening> opening_;
  std::unique_ptr<ScreenFit::FrameWatch> frameWatch_;
  QTimer saveTimer_{this};
};
