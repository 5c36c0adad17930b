#pragma once
// Decides when the notch overlay rests, grows into a moment or the card, shrinks and hides.
// A state machine on the poller's scheduler over an injected geometry, pointer and window, so
// it runs without a window system; the Qt window only draws the state and reports the pointer.
// Lives on the scheduler's thread. Every delayed job is its own, at most one of each kind is
// pending (a new one cancels the old) and none outlives it.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <spdlog/logger.h>

#include "model/Calendar.hpp"
#include "model/NotchRule.hpp"
#include "model/Situation.hpp"
#include "notch/model/NotchGeometry.hpp"
#include "notch/model/NotchState.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Scheduler.hpp"
#include "rules/HeatCheck.hpp"
#include "visual/Animations.hpp"

/// What the overlay reads of the poller.
class NotchSource {
 public:
  virtual ~NotchSource() = default;
  /// The latest reading; nothing before the first.
  virtual std::optional<BatterySnapshot> snapshot() const = 0;
  /// `snapshot` with the limit watchdog's verdict, the running full charge, the calibration
  /// verdict and whether the limit can be controlled.
  virtual Situation situation(const BatterySnapshot& snapshot) const = 0;
  /// The latest heat diagnosis.
  virtual std::optional<HeatCheck::Report> heat() const = 0;
  /// The paired devices, then the accessories.
  virtual std::vector<DeviceItem> deviceItems() const = 0;
  /// The user's calendar and detail level, for the detail sentence.
  virtual Calendar calendar() const = 0;
  virtual DetailLevel level() const = 0;
  /// Opens the dashboard at its Now tab.
  virtual void openDashboard() = 0;
  /// Sets (or clears, with an empty function) the action the poller calls with each moment.
  virtual void setMomentHandler(std::function<void(NotchMoment)> handler) = 0;
};

/// What the window reports back: the pointer entering (true) or leaving (false), a move
/// inside it in its own coordinates, and a click.
struct NotchWindowHandlers {
  std::function<void(bool inside)> hover;
  std::function<void(NotchPoint local)> moved;
  std::function<void()> tapped;
};

/// The overlay's window. It never takes focus and never activates the application.
class NotchWindow {
 public:
  virtual ~NotchWindow() = default;
  /// The frame in global coordinates (y growing downward).
  virtual Rect frame() const = 0;
  /// Moves and resizes the window and redraws it at once.
  virtual void setFrame(const Rect& frame) = 0;
  /// Shows it above everything without activating the application; hides it.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  /// While true, clicks and the pointer go through to what lies below.
  virtual void setIgnoresMouse(bool ignores) = 0;
  /// Forgets that the pointer is inside.
  virtual void clearInside() = 0;
  /// The state changed: draw it, moving there along `spring`, or at once without one.
  virtual void show(const NotchState& state, const std::optional<Spring>& spring) = 0;
};

struct NotchEnvironment {
  NotchSource& source;
  Scheduler& scheduler;
  /// The shared settings ("notch.on").
  const SettingsSuite& settings;
  /// The geometry of the present screens and setting.
  std::function<NotchGeometry()> geometry;
  /// Where the pointer is now, in global coordinates.
  std::function<NotchPoint()> pointer;
  /// Builds the window once, when first needed.
  std::function<std::unique_ptr<NotchWindow>(NotchWindowHandlers)> makeWindow;
};

class NotchController {
 public:
  static constexpr double momentShowsFor = 3.4;
  static constexpr double hoverOpensAfter = 0.4;
  static constexpr double leaveClosesAfter = 0.3;
  static constexpr double fitAfter = 0.5;
  static constexpr double clearAfter = 0.45;
  static constexpr double settingsSettle = 0.2;
  static constexpr Spring growSpring{0.42, 0.78, 0};
  static constexpr Spring shrinkSpring{0.36, 0.9, 0};

  /// Sets itself up and shows the resting window where there is a notch.
  explicit NotchController(NotchEnvironment environment);
  ~NotchController();
  NotchController(const NotchController&) = delete;
  NotchController& operator=(const NotchController&) = delete;

  /// "notch.on": a missing key or a value that is not a flag reads as on.
  static bool notchOnSetting(const SettingsSuite& settings);
  bool isEnabled() const { return notchOnSetting(env_.settings); }

  const NotchState& state() const { return state_; }
  const NotchGeometry& geometry() const { return geometry_; }
  /// The window, once made.
  NotchWindow* window() const { return window_.get(); }
  /// How many delayed jobs are pending.
  std::size_t pendingJobs() const;

  /// A moment from the poller.
  void showMoment(NotchMoment moment);
  /// The screens changed: new geometry, back to rest at once.
  void screensChanged();
  /// The shared settings changed; acted on 200 ms after the last of a burst.
  void settingsChanged();

  // What the window reports.
  void hover(bool inside);
  void mouseMoved(NotchPoint local);
  void tapped();

 private:
  using Job = Scheduler::TimerId;
  void schedule(Job& slot, double seconds, std::function<void()> work);
  void cancel(Job& slot);
  void changed(const std::optional<Spring>& spring);

  void ensureWindow();
  void place(const NotchSize& size);
  void refresh();
  void expand(NotchState::Mode mode, const NotchSize& size);
  void openCard();
  void collapse();
  void settleIdle();
  void reset();
  NotchContent makeContent(const BatterySnapshot& snapshot) const;
  void settingsSettled();
  /// Whether the pointer is within `r` (global coordinates) now.
  bool pointerIn(const Rect& r) const;

  NotchEnvironment env_;
  NotchState state_;
  std::unique_ptr<NotchWindow> window_;
  NotchGeometry geometry_;
  Job collapseWork_ = 0;
  Job hoverWork_ = 0;
  Job fitWork_ = 0;
  Job clearWork_ = 0;
  Job settingsWork_ = 0;
  std::shared_ptr<NotchController*> token_;
  std::shared_ptr<spdlog::logger> log_;
};
