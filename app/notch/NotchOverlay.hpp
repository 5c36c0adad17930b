#pragma once
// The notch overlay as the application starts it: the controller with the Qt window, the
// present screens and the pointer. Made once at launch, after the poller, on the thread of
// the event loop. On native Wayland a window can neither be placed nor raised, so the
// overlay stays off there (logged once).
#include <memory>
#include <optional>
#include <string>

#include "notch/model/NotchController.hpp"
#include "notch/model/PollerNotchSource.hpp"

class QObject;

class NotchOverlay {
 public:
  /// Over the poller: the overlay sets the poller's notch hook.
  NotchOverlay(Poller& poller, Scheduler& scheduler, const SettingsSuite& settings, Calendar calendar);
  /// Over any source (tests).
  NotchOverlay(NotchSource& source, Scheduler& scheduler, const SettingsSuite& settings);
  ~NotchOverlay();
  NotchOverlay(const NotchOverlay&) = delete;
  NotchOverlay& operator=(const NotchOverlay&) = delete;

  /// The shared settings changed (the settings watcher's callback).
  void settingsChanged();
  /// Shows a moment, as the poller's hook does.
  void showMoment(NotchMoment moment);
  /// Reduce motion (off by default): moments show the reading at once.
  void setReduceMotion(bool reduce);
  bool reduceMotion() const { return reduceMotion_; }

  /// The controller; none where the overlay is off.
  NotchController* controller() const { return controller_.get(); }

  /// The geometry of the present screens and the setting "notch.geometry"; a description
  /// that cannot be used is logged once per value.
  static NotchGeometry currentGeometry(const SettingsSuite& settings);
  /// Whether this platform can show the overlay (not native Wayland).
  static bool platformSupported();

 private:
  void start(NotchSource& source, Scheduler& scheduler, const SettingsSuite& settings);

  std::unique_ptr<PollerNotchSource> pollerSource_;
  std::unique_ptr<QObject> context_;
  std::unique_ptr<NotchController> controller_;
  bool reduceMotion_ = false;
};
