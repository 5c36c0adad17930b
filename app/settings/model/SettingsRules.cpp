#include "settings/model/SettingsRules.hpp"

#include <algorithm>

#include "ledgers/CalendarTrigger.hpp"
#include "ledgers/DepartureModel.hpp"
#include "texts/MeaningPlans.hpp"
#include "texts/MeaningSmart.hpp"
#include "rules/LowBatteryRule.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "texts/MeaningSettings.hpp"

namespace SettingsRules {

SettingsTab selectedTab(const std::optional<std::string>& stored) {
  if (!stored) return SettingsTab::general;
  return settingsTabFromRaw(*stored).value_or(SettingsTab::general);
}

MenuBarStyle menuBarSelection(const std::optional<std::string>& style, std::optional<bool> showPercent) {
  if (style) {
    if (const auto chosen = menuBarStyleFromRaw(*style)) return *chosen;
  }
  return showPercent.value_or(true) ? MenuBarStyle::percent : MenuBarStyle::icon;
}

std::vector<AlertGroup> alertGroups() {
  using K = BatteryAlert::Kind;
  return {
      {Meaning::Settings::groupProblems(), {K::limitNotHolding, K::limitTurnedOff, K::hot, K::runningHot, K::weakCharger}},
      {Meaning::Settings::groupFullCharge(),
       {K::fullChargeDone, K::fullChargeRestored, K::limitRestoreFailed, K::calendarFullCharge, K::smartFullCharge}},
      {Meaning::Settings::groupHealth(), {K::healthMilestone, K::weeklyNote}},
      {Meaning::Settings::groupOnBattery(), {K::lowBattery, K::powerSource, K::sleepDrain, K::backgroundDrain}},
      {Meaning::Settings::groupAccessories(), {K::accessoryLow}},
      {Meaning::Settings::groupCalibration(), {K::calibrating, K::calibrationOver}},
  };
}

int alertsFormHeight(std::optional<int> visibleHeight) {
  constexpr int most = 640;
  constexpr int least = 200;
  if (!visibleHeight) return most;
  return std::clamp(*visibleHeight - 160, least, most);
}

int settingsWindowHeight(int content, std::optional<int> visibleHeight) {
  constexpr int titleBar = 48;
  constexpr int least = 200;
  if (!visibleHeight) return content;
  return std::min(content, std::max(least, *visibleHeight - titleBar));
}

std::optional<int> lowBatteryChoice(std::optional<int> stored) {
  if (!stored) return 20;
  const auto& levels = LowBatteryRule::levels;
  if (std::find(levels.begin(), levels.end(), *stored) == levels.end()) return std::nullopt;
  return *stored;
}

FullChargeFooter fullChargeFooter(bool unplug, bool whenFull, bool timer) {
  if (!unplug && !whenFull && !timer) return {Meaning::FullChargeOptions::pickOne(), true};
  return {Meaning::Settings::fullChargeFooter(), false};
}

int clampHours(int hours) { return std::clamp(hours, 1, 24); }

std::string keywordsHint(std::string_view keywords, bool allDay) {
  if (!CalendarTrigger::keywords(std::string(keywords)).empty()) return Meaning::Settings::calendarKeywordsHelp();
  return allDay ? Meaning::Settings::calendarNoKeywords() : Meaning::Settings::calendarNothingCounts();
}

std::string smartLearned(const DepartureLedger& departures, Date now, const Calendar& calendar, DetailLevel level) {
  const auto days = DepartureModel::learned(departures, now, calendar);
  const int soFar = DepartureModel::daysSoFar(departures, now, calendar);
  return Meaning::Smart::learned(days, soFar, level);
}

std::optional<std::string> smartPlanLine(const std::optional<Plans>& plans, const std::optional<BatterySnapshot>& snapshot,
                                         Date now, const Calendar& calendar, DetailLevel level) {
  if (!plans || !snapshot) return std::nullopt;
  if (plans->smart.is<Plans::Smart::Off>() || plans->smart.isLearning()) return std::nullopt;
  const auto line = Meaning::Plans::smart(plans->smart, *snapshot, now, calendar, level);
  if (!line) return std::nullopt;
  return line->detail;
}

std::optional<std::string> tripFooter(const std::optional<Plans>& plans, const std::optional<BatterySnapshot>& snapshot,
                                      Date now, const Calendar& calendar, DetailLevel level) {
  if (!plans || !snapshot) return std::nullopt;
  const auto& trip = plans->trip;
  if (trip.is<Plans::Trip::Off>() || trip.is<Plans::Trip::NotAsked>() || trip.is<Plans::Trip::NoAccess>())
    return std::nullopt;
  const auto line = Meaning::Plans::trip(trip, *snapshot, now, calendar, level);
  if (!line) return std::nullopt;
  return line->detail;
}

CalendarRows calendarRows(CalendarStatus status) {
  return {status == CalendarStatus::notDetermined, status == CalendarStatus::denied};
}

Attention::Tone onboardingAccent(Onboarding::Step step, const Compatibility::Report& report, const LimitState& limit) {
  if (step != Onboarding::Step::checkMac) return Attention::Tone::holding;
  if (report.message || !limit.is<LimitState::On>()) return Attention::Tone::warning;
  return Attention::Tone::charging;
}

std::optional<StepAction> onboardingStepAction(Onboarding::Step step, const LimitState& limit,
                                               const LimitAvailability& control,
                                               const Compatibility::Report& report, NotificationAnswer notifications) {
  if (step == Onboarding::Step::checkMac && limit.is<LimitState::Off>() &&
      control.is<LimitAvailability::Available>() && report.appleSilicon)
    return StepAction::turnLimitOn;
  if (step == Onboarding::Step::alerts && notifications == NotificationAnswer::notAsked)
    return StepAction::askNotifications;
  return std::nullopt;
}

ThresholdLine thresholdLine(const LimitState& limit, const Compatibility::Report& report) {
  // No threshold to read at all; else one that reads but that something keeps from being written.
  if (limit.is<LimitState::Unavailable>()) return {false, Meaning::Onboarding::thresholdMissing()};
  if (report.message) return {false, Meaning::Onboarding::thresholdReadOnly()};
  return {true, Meaning::Onboarding::chipYes()};
}

bool limitReadOnly(const LimitState& limit, const Compatibility::Report& report) {
  return Compatibility::limitReadOnly(report.message, limit);
}

bool showsBatterySettingsLink(const LimitState& limit, const Compatibility::Report& report) {
  return limit.is<LimitState::Off>() && report.appleSilicon;
}

std::optional<bool> loginItemChange(LoginItem::Status status, bool openAtLogin) {
  const bool isLoginItem = status == LoginItem::Status::on || status == LoginItem::Status::needsApproval;
  if (isLoginItem && !openAtLogin) return false;
  if (!isLoginItem && openAtLogin) return true;
  return std::nullopt;
}

}  // namespace SettingsRules
