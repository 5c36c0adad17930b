#pragma once
// What a page test needs: the actions and environment a page is made with, a clock the test
// moves, and dashboard data at a fixed moment with a reading.
#include <optional>
#include <string>
#include <vector>

#include "dashboard/DashboardPage.hpp"
#include "model/Calendar.hpp"
#include "poller/DashboardData.hpp"

struct PageRig {
  double seconds = 5000;
  DashboardActions actions;
  DashboardEnvironment environment = [this] {
    DashboardEnvironment e;
    e.clock = [this] { return seconds; };
    return e;
  }();
  DashboardData data;
  std::vector<std::string> wifiAsked;
  int looks = 0;

  static constexpr double kNow = 1'800'000'000;  // 2027-01-15T08:00:00Z

  PageRig() {
    data.now = Date(kNow);
    data.calendar = Calendar::gregorian("Europe/Berlin");
    data.snapshot.at = Date(kNow);
    data.snapshot.percent = 76;
    data.snapshot.pluggedIn = true;
    data.snapshot.charging = true;
    data.snapshot.fullChargeCapacity = 4500;
    data.snapshot.nominalChargeCapacity = 4600;
    data.snapshot.designCapacity = 5000;
    data.snapshot.cycleCount = 212;
    data.macModel = "Mac15,3";
    data.macName = "MacBook Pro";
    actions.showOnWiFi = [this](const std::string& id, bool on) { wifiAsked.push_back(id + (on ? " on" : " off")); };
    actions.lookForDevices = [this] { ++looks; };
  }

  DashboardPageContext context() const { return {actions, environment}; }
  DashboardPageInputs inputs(bool visible = true, std::optional<std::string> selected = std::nullopt) const {
    return {data, visible, std::move(selected)};
  }
};
