#pragma once
// A panel wired to a private settings file, a counting energy monitor and recorded actions.
#include <QApplication>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/panel/PanelFixtures.hpp"
#include "app/platform/TempDir.hpp"
#include "panel/Panel.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Updater.hpp"
#include "support/QtApp.hpp"

struct PanelHarness {
  TempDir dir;
  SettingsSuite suite{dir.path / "defaults.json"};
  Updater updater{false, {}};
  double now = 1000;
  std::vector<std::string> calls;
  /// Energy monitor activity: assertion listings (one per pass, beside each sample) and sleeps.
  std::shared_ptr<std::atomic<int>> listings = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<int>> sleeps = std::make_shared<std::atomic<int>>(0);
  std::unique_ptr<Panel> panel;

  explicit PanelHarness(bool batterySettings = true, bool accessPage = false) {
    dir.write("proc/.keep", "");
    Panel::Services s;
    s.suite = &suite;
    s.updater = &updater;
    s.findBatterySettings = false;
    if (batterySettings) s.openBatterySettings = [this] { calls.push_back("batterySettings"); };
    if (accessPage) s.openAccessPage = [this] { calls.push_back("accessPage"); };
    s.openSettings = [this] { calls.push_back("settings"); };
    s.quit = [this] { calls.push_back("quit"); };
    s.osVersion = [] { return std::string("Debian GNU/Linux 12 (bookworm)"); };
    s.clock = [this] { return now; };
    s.reduceMotion = true;
    const auto proc = dir.path / "proc";
    s.monitors = [this, proc](PanelEnergyCard::Publish publish) {
      EnergyMonitor::Hooks hooks;
      auto sleeps = this->sleeps;
      auto listings = this->listings;
      hooks.sleep = [sleeps](double, std::stop_token stop) {
        ++*sleeps;
        // A short real pause so the worker does not spin; the test waits on counts, not time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !stop.stop_requested();
      };
      hooks.listing = [listings]() -> std::optional<std::string> {
        ++*listings;
        return std::string();
      };
      hooks.publish = std::move(publish);
      static const SystemClock clock;
      return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(proc, proc), clock, std::move(hooks));
    };
    panel = std::make_unique<Panel>(s);
  }

  /// Inputs whose every action records its call.
  PanelInputs wired(BatterySnapshot snapshot) {
    PanelInputs in = PanelFixtures::inputs(std::move(snapshot));
    in.setLimitEnabled = [this](bool on) { calls.push_back(on ? "limitOn" : "limitOff"); };
    in.open = [this](const Route& r) { calls.push_back("open " + r.url()); };
    in.openCapture = [this] { calls.push_back("capture"); };
    in.startFullCharge = [this](const FullChargeRequest& r) {
      calls.push_back("start " + std::to_string(r.untilUnplug) + std::to_string(r.whenFull) + " " +
                      (r.hours ? std::to_string(*r.hours) : std::string("-")));
    };
    in.stopFullCharge = [this] { calls.push_back("stop"); };
    return in;
  }

  /// Moves every spring and fade to its end.
  void settle() { now += 30; }
};
