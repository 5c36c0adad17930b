/*
 * Drives a real controller by hand and records what comes out of it. NotchRig holds the inputs
 * (reading, screens, pointer, settings, clock), which a test may change after start() because the
 * controller gets at them through the shared objects and lambdas. Events enter through the
 * handlers the controller registers with the source and the window. Results leave through
 * RecordingWindow into a WindowLog. start() or startWithNotch() has to run before moment() or
 * mode().
 */
#pragma once
// Test doubles of the notch overlay: a poller view that counts what it builds, a window that
// records what the controller does with it, and a rig with the poller's fake scheduler.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "notch/model/NotchController.hpp"

class CountingSource final : public NotchSource {
 public:
  std::optional<BatterySnapshot> reading;
  std::optional<HeatCheck::Report> heatReport;
  std::vector<DeviceItem> devices;
  // Mutable because situation() is const. A test reads it to prove that content is built once per
  // opening and not at all while resting.
  mutable int situations = 0;  // contents built
  int dashboardOpens = 0;
  std::function<void(NotchMoment)> handler;

  std::optional<BatterySnapshot> snapshot() const override { return reading; }
  Situation situation(const BatterySnapshot& s) const override {
    ++situations;
    Situation situation;
    situation.snapshot = s;
    return situation;
  }
  std::optional<HeatCheck::Report> heat() const override { return heatReport; }
  std::vector<DeviceItem> deviceItems() const override { return devices; }
  Calendar calendar() const override { return Calendar::gregorian("Europe/Berlin"); }
  DetailLevel level() const override { return DetailLevel::simple; }
  void openDashboard() override { ++dashboardOpens; }
  void setMomentHandler(std::function<void(NotchMoment)> h) override { handler = std::move(h); }
};

// Shared by the rig and the window, so what was recorded stays readable after the controller has
// let go of its window.
struct WindowLog {
  Rect frame;
  bool shown = false;
  bool ignoresMouse = false;
  int insideCleared = 0;
  int made = 0;
  // Overwritten by each show(), so it is empty both before the first draw and after a draw without
  // a spring.
  std::optional<Spring> lastSpring;
  NotchState drawn;
  NotchWindowHandlers handlers;
};

class RecordingWindow final : public NotchWindow {
 public:
  explicit RecordingWindow(std::shared_ptr<WindowLog> log) : log_(std::move(log)) {}
  Rect frame() const override { return log_->frame; }
  void setFrame(const Rect& frame) override { log_->frame = frame; }
  void orderFront() override { log_->shown = true; }
  void orderOut() override { log_->shown = false; }
  void setIgnoresMouse(bool ignores) override { log_->ignoresMouse = ignores; }
  void clearInside() override { ++log_->insideCleared; }
  void show(const NotchState& state, const std::optional<Spring>& spring) override {
    log_->drawn = state;
    log_->lastSpring = spring;
  }

 private:
  std::shared_ptr<WindowLog> log_;
};

inline HeatCheck::Report heatReport(std::optional<double> total, double watts) {
  HeatCheck::Report r;
  r.cause = HeatCheck::Cause::app("Chromium", std::nullopt);
  r.watts = watts;
  r.totalWatts = total;
  return r;
}

inline DeviceItem device(std::string name, int percent, bool stale = false, bool charging = false) {
  DeviceItem d;
  // Copied before the next line moves name away; swapped, the id would come from a moved-from
  // string.
  d.id = name;
  d.name = std::move(name);
  d.model = "Phone1,1";
  d.symbol = "iphone";
  d.percent = percent;
  d.stale = stale;
  d.charging = charging;
  return d;
}

/// A 1920 × 1080 laptop screen whose desktop has a 27-point top bar.
inline NotchScreen laptopScreen() { return {"eDP-1", {0, 0, 1920, 1080}, {0, 27, 1920, 1053}, true}; }

// Member order matters: the scheduler is built on the clock and the settings on dir. The
// controller comes last so that it is destroyed first, while all it uses still exists. The lambdas
// in start() capture this, so a started rig must stay in place.
struct NotchRig {
  TempDir dir;
  ManualClock clock{Date(1'800'000'000)};
  FakeScheduler scheduler{clock};
  SettingsSuite settings{dir.path / "defaults.json"};
  CountingSource source;
  std::vector<NotchScreen> screens{laptopScreen()};
  // Outside the laptop screen, which begins at 0, 0, so a hover opens nothing until a test places
  // the pointer.
  NotchPoint pointer{-1, -1};
  std::shared_ptr<WindowLog> window = std::make_shared<WindowLog>();
  std::unique_ptr<NotchController> controller;

  NotchRig() { source.reading = pluggedReading(80); }

  // Resolved anew from the current screens and settings at each call. A test changes either one
  // and then tells the controller.
  NotchGeometry geometry() const {
    return NotchGeometry::resolve(screens, settings.string(NotchDescriptor::settingsKey)).geometry;
  }
  NotchController& start() {
    controller = std::make_unique<NotchController>(NotchEnvironment{
        source, scheduler, settings, [this] { return geometry(); }, [this] { return pointer; },
        [this](NotchWindowHandlers handlers) {
          ++window->made;
          window->handlers = std::move(handlers);
          return std::make_unique<RecordingWindow>(window);
        }});
    return *controller;
  }
  /// With a 200 × 32 notch described on the laptop screen.
  NotchController& startWithNotch(const std::string& descriptor = "200x32") {
    // Written before start(), so the controller finds the notch from its first look at the
    // geometry.
    settings.set(NotchDescriptor::settingsKey, descriptor);
    return start();
  }
  // Needs a started controller: calling an empty std::function throws.
  void moment(NotchMoment m) { source.handler(m); }
  NotchState::Mode mode() const { return controller->state().mode; }
};
