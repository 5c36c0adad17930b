#pragma once
// The seven things a dashboard page may ask of the application. The host fills them in;
// an empty function means the action is absent here, and a page that finds it empty
// does nothing (or shows its control disabled, where the page says so). All run on the
// main thread.
#include <functional>
#include <string>

#include "model/Route.hpp"
#include "poller/DashboardData.hpp"
#include "rules/Insights.hpp"

struct DashboardActions {
  /// Saves the health report of the data (the save dialog and the PDF).
  std::function<void(const DashboardData&)> exportReport;
  /// Opens a place in the application, with no alert to highlight.
  std::function<void(const Route&)> openRoute;
  /// Reads the paired devices now.
  std::function<void()> lookForDevices;
  /// Sets a device (by identifier) on the cable to show on Wi-Fi (`on`), or to stop showing there.
  std::function<void(const std::string& deviceId, bool on)> showOnWiFi;
  /// Quits an application (by bundle identifier).
  std::function<void(const std::string& bundleId)> quitApp;
  /// The user's answer to a tip: true takes its action, false declines it.
  std::function<void(InsightKind kind, bool answer)> answerInsight;
  /// Opens the page that tells how to let the application switch the charge limit.
  std::function<void()> openAccessPage;
};
