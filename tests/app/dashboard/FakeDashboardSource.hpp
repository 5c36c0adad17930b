#pragma once
// A dashboard source the test drives: its data, its level, and a record of the live
// viewers and actions the dashboard asked for.
#include <map>
#include <string>
#include <vector>

#include "dashboard/model/DashboardSource.hpp"

class FakeDashboardSource final : public DashboardSource {
 public:
  std::optional<DashboardData> current;
  DetailLevel stored = DetailLevel::simple;
  std::map<Poller::LiveViewer, bool> live;
  std::vector<std::pair<Poller::LiveViewer, bool>> liveCalls;
  mutable int reads = 0;
  std::vector<Route> routes;
  std::vector<std::pair<InsightKind, bool>> answers;
  std::vector<std::string> wifiAsked;
  int looks = 0;
  bool withActions = true;

  std::optional<DashboardData> data() const override {
    ++reads;
    return current;
  }
  DetailLevel level() const override { return stored; }
  void setLevel(DetailLevel level) override {
    stored = level;
    if (changed) changed();
  }
  void setLive(Poller::LiveViewer viewer, bool on) override {
    live[viewer] = on;
    liveCalls.emplace_back(viewer, on);
  }
  DashboardActions actions() override {
    DashboardActions a;
    if (!withActions) return a;
    a.openRoute = [this](const Route& route) { routes.push_back(route); };
    a.answerInsight = [this](InsightKind kind, bool answer) { answers.emplace_back(kind, answer); };
    a.lookForDevices = [this] { ++looks; };
    a.showOnWiFi = [this](const std::string& id, bool on) { wifiAsked.push_back(id + (on ? " on" : " off")); };
    return a;
  }
  /// Sets the data and tells the dashboard.
  void publish(std::optional<DashboardData> data) {
    current = std::move(data);
    if (changed) changed();
  }
};
