#pragma once
// The one-click fixes offered for a heat report.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rules/HeatCheck.hpp"

struct HeatFix {
  struct Quit {
    std::string bundleId;
    std::string name;
    bool operator==(const Quit&) const = default;
  };
  struct RestartBrowser {
    std::string bundleId;
    std::string name;
    bool operator==(const RestartBrowser&) const = default;
  };
  struct LowPower {
    bool operator==(const LowPower&) const = default;
  };
  std::variant<Quit, RestartBrowser, LowPower> value{LowPower{}};

  static HeatFix quit(std::string bundleId, std::string name) { return {Quit{std::move(bundleId), std::move(name)}}; }
  static HeatFix restartBrowser(std::string bundleId, std::string name) {
    return {RestartBrowser{std::move(bundleId), std::move(name)}};
  }
  static HeatFix lowPower() { return {LowPower{}}; }
  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  /// At most one application fix for the report's cause, then Low Power Mode on battery when it is off.
  static std::vector<HeatFix> offered(const HeatCheck::Report& report, bool onBattery, bool lowPowerOn);

  bool operator==(const HeatFix&) const = default;
};
