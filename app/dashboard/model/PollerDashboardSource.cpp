/*
 * Stands between the poller and a dashboard: reads are answered from the poller's current state
 * and the stored settings, and requests are passed on to the poller. News travels the other way
 * through the poller's single `changed` slot, which this object occupies from construction to
 * destruction. A change of settings is announced through the same `changed` callback, so a
 * listener has one place to hear of both.
 */
#include "dashboard/model/PollerDashboardSource.hpp"

#include "platform/Log.hpp"
#include "platform/SharedDefaults.hpp"

PollerDashboardSource::PollerDashboardSource(Poller& poller, SettingsSuite& settings)
    : poller_(poller), settings_(settings), previous_(poller.changed) {
  // The earlier hook was copied into `previous_` by the initialiser list, before this assignment
  // replaces it. It runs first, then this source's own listener.
  poller_.changed = [this] {
    if (previous_) previous_();
    if (changed) changed();
  };
}

// Puts back the hook found at construction. Several objects that chain onto this slot must
// therefore be destroyed in reverse order, or a later hook is lost.
PollerDashboardSource::~PollerDashboardSource() { poller_.changed = previous_; }

std::optional<DashboardData> PollerDashboardSource::data() const {
  const auto& snapshot = poller_.state().snapshot;
  if (!snapshot) return std::nullopt;
  return poller_.dashboardData(*snapshot);
}

DetailLevel PollerDashboardSource::level() const {
  return SharedDefaults::detailLevel(settings_);
}

void PollerDashboardSource::setLevel(DetailLevel level) {
  try {
    settings_.set(kDetailLevelKey, Json(std::string(rawValue(level))));
  } catch (const std::exception& e) {
    Log::category("dashboard")->warn("detail level not stored: {}", e.what());
  }
  // Sent after a failed store too; listeners that ask `level()` again then get what the settings
  // really hold.
  if (changed) changed();
}

void PollerDashboardSource::setLive(Poller::LiveViewer viewer, bool on) { poller_.setLive(viewer, on); }

DashboardActions PollerDashboardSource::actions() {
  DashboardActions actions;
  actions.exportReport = exportReport;
  actions.openAccessPage = openAccessPage;
  // This and the lambdas below capture `this`, so the returned actions must not be called after
  // the source is gone.
  actions.openRoute = [this](const Route& route) { poller_.openRoute(route, std::nullopt); };
  actions.lookForDevices = [this] { poller_.lookForDevices(); };
  // Offered only where it can work: without the device framework it could only fail.
  if (poller_.canShowOnWiFi())
    actions.showOnWiFi = [this](const std::string& id, bool on) { poller_.showOnWiFi(id, on); };
  actions.quitApp = [this](const std::string& bundleId) { poller_.quitApp(bundleId); };
  actions.answerInsight = [this](InsightKind kind, bool acted) {
    if (const auto route = poller_.answerInsight(kind, acted)) poller_.openRoute(*route, std::nullopt);
  };
  return actions;
}

void PollerDashboardSource::settingsChanged() {
  if (changed) changed();
}
