// Routes into the application: dashboard tabs, settings sections, the calendar request,
// and the small lookups the panel and the notch make.
#include "model/Attention.hpp"
#include "model/ChargerReport.hpp"
#include "model/Situation.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningCharger.hpp"

namespace {

/// The newest alert of `kind` in a history kept newest first.
std::optional<std::string> newest(const std::vector<BatteryAlert>& events, BatteryAlert::Kind kind) {
  for (const auto& alert : events)
    if (alert.kind == kind) return alert.id();
  return std::nullopt;
}

}  // namespace

void Poller::openRoute(const Route& route, const std::optional<std::string>& highlight) {
  if (auto tab = route.as<Route::Tab>()) return openDashboard(tab->tab, highlight);
  if (auto settings = route.as<Route::Settings>()) {
    // The tab is stored before the opener is called, so settings that look it up on opening find
    // the new choice. If storing fails, they still open, with the earlier tab left in the store.
    try {
      services_.settings.setValue(kSettingsTabKey, Json(std::string(rawValue(settings->tab))));
    } catch (const std::exception& e) {
      log_->warn("settings tab not stored: {}", e.what());
    }
    if (activate) activate();
    if (settingsOpener) settingsOpener();
    return;
  }
  // The calendar permission request: the answer comes later, on the loop.
  if (activate) activate();
  // Posted to the scheduler instead of called here, so openRoute does not wait for the permission
  // request.
  services_.scheduler.post(guarded([](Poller& poller) { poller.requestCalendarAccess(); }));
}

void Poller::openDashboard(DashboardTab tab, const std::optional<std::string>& highlight) {
  std::optional<Attention> attention;
  // Without a snapshot there is no attention to work out, and only an explicit highlight can
  // select an alert.
  if (state_.snapshot) {
    const DashboardData data = dashboardData(*state_.snapshot);
    attention = Attention::of(Situation{data.snapshot, data.watchdog, data.session, data.calibration, data.control});
  }
  const auto selected = dashboardSelection(tab, highlight, attention, state_.events);
  if (showDashboard) showDashboard(tab, selected);
}

std::optional<std::string> Poller::dashboardSelection(DashboardTab tab, const std::optional<std::string>& highlight,
                                                      const std::optional<Attention>& attention,
                                                      const std::vector<BatteryAlert>& events) {
  // The order decides: a tab other than alerts selects nothing, even with a highlight given; on
  // alerts the highlight wins over attention. Of the attention kinds, only not holding and
  // calibrating lead to an alert, and the result is still empty when the history has none of that
  // kind.
  if (tab != DashboardTab::alerts) return std::nullopt;
  if (highlight) return highlight;
  if (!attention) return std::nullopt;
  std::optional<BatteryAlert::Kind> kind;
  if (attention->kind.is<Attention::Kind::NotHolding>()) kind = BatteryAlert::Kind::limitNotHolding;
  if (attention->kind.is<Attention::Kind::Calibrating>()) kind = BatteryAlert::Kind::calibrating;
  return kind ? newest(events, *kind) : std::nullopt;
}

std::optional<std::string> Poller::newestAlertID(BatteryAlert::Kind kind) const { return newest(state_.events, kind); }

std::optional<std::string> Poller::chargerCaption() const {
  if (!state_.snapshot || !state_.pluggedInAt) return std::nullopt;
  const BatterySnapshot& reading = *state_.snapshot;
  // Age is measured to the time of the reading, not to the clock, so the caption changes only with
  // a new snapshot. At exactly captionWindow it is already gone.
  if (reading.at - *state_.pluggedInAt >= ChargerReport::captionWindow) return std::nullopt;
  const auto report = ChargerReport::make(reading, state_.chargers, dashboardData(reading).macModel);
  // A charger whose verdict needs no attention gets no caption, so an empty result does not mean
  // that no charger is connected.
  if (!report || !needsAttention(report->verdict)) return std::nullopt;
  // The wanted power is passed as empty when the report has no power part, while the biggest
  // wattage seen is handed over either way.
  return Meaning::chargerCaption(report->verdict, report->power ? std::optional<int>(report->power->wants) : std::nullopt,
                                 report->biggestSeenW);
}
