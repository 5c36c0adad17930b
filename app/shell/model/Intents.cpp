#include "shell/model/Intents.hpp"

#include <algorithm>
#include <cmath>

#include "ledgers/HealthTrend.hpp"
#include "model/Situation.hpp"
#include "platform/AccessPage.hpp"
#include "platform/SharedDefaults.hpp"
#include "shell/model/AppDelegate.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningIntents.hpp"
#include "texts/MeaningReport.hpp"

void to_json(Json& j, const BatteryHealthEntity& v) {
  j = Json{{"percent", v.percent}, {"cycles", v.cycles}, {"headline", v.headline}, {"highChargeHours", v.highChargeHours}};
}

namespace Intents {
namespace {
[[noreturn]] void fail(std::string text) { throw IntentMessage{std::move(text)}; }
}  // namespace

Poller& model() {
  AppDelegate* delegate = AppDelegate::shared();
  if (!delegate) fail(Meaning::Intents::notRunning());
  return delegate->model();
}

IntentResult chargeFullOnce(Poller& poller, int hours, const SettingsSuite& suite, Date now, const Calendar& calendar) {
  const auto& state = poller.state();
  if (state.session) fail(Meaning::Intents::alreadyRunning());
  if (state.control.is<LimitAvailability::Unavailable>()) fail(Meaning::Intents::cantSwitch(AccessPage::where()));
  if (!state.snapshot || !state.snapshot->pluggedIn) fail(Meaning::chargeToFullNeedsPower());
  if (!state.snapshot->limit.is<LimitState::On>()) fail(Meaning::Intents::limitOff());
  poller.startFullCharge(FullChargeSession::Origin::shortcut(), SharedDefaults::fullChargeUnplug(suite),
                         SharedDefaults::fullChargeWhenFull(suite), hours);
  if (!poller.state().session) fail(Meaning::fullChargeFailed(AccessPage::where()));
  return {Meaning::Intents::fullChargeStarted(*poller.state().session, now, calendar), std::nullopt};
}

IntentResult setLimit(Poller& poller, bool on) {
  const auto& state = poller.state();
  if (state.control.is<LimitAvailability::Unavailable>() || !state.snapshot) fail(Meaning::Intents::cantSwitch(AccessPage::where()));
  const LimitState current = state.snapshot->limit;
  if (current.is<LimitState::Unavailable>()) fail(Meaning::Intents::cantSwitch(AccessPage::where()));
  if (current.is<LimitState::On>() == on) return {Meaning::Intents::limit(current, true, AccessPage::where()), std::nullopt};
  poller.setLimit(on);
  const auto& after = poller.state().snapshot;
  if (!after || after->limit.is<LimitState::On>() != on) fail(Meaning::couldntChangeLimit(AccessPage::where()));
  // Switched off but reading unavailable: the limit is not known to be off, so it fails with
  // the can't-switch sentence rather than reporting success.
  if (after->limit.is<LimitState::Unavailable>()) fail(Meaning::Intents::cantSwitch(AccessPage::where()));
  return {Meaning::Intents::limit(after->limit, false, AccessPage::where()), std::nullopt};
}

std::string answer(const InstanceChannel::Request::Intent& intent, const SettingsSuite& suite, Date now,
                   const Calendar& calendar) {
  using Kind = InstanceChannel::Request::Intent::Kind;
  try {
    Poller& poller = model();
    IntentResult result;
    switch (intent.kind) {
      case Kind::chargeFull: {
        const long long hours = std::clamp<long long>(intent.hours.value_or(defaultHours), minHours, maxHours);
        result = chargeFullOnce(poller, static_cast<int>(hours), suite, now, calendar);
        break;
      }
      case Kind::setLimit:
        result = setLimit(poller, intent.on.value_or(true));
        break;
      case Kind::batteryHealth:
        result = batteryHealth(poller, suite, calendar);
        break;
    }
    return InstanceChannel::intentAnswer(true, result.dialog,
                                         result.entity ? std::optional<Json>(Json(*result.entity)) : std::nullopt);
  } catch (const IntentMessage& message) {
    return InstanceChannel::intentAnswer(false, message.text, std::nullopt);
  }
}

std::optional<int> healthPercent(const PollerState& state, const Calendar& calendar) {
  if (state.snapshot)
    return HealthTrend::displayPercent(HealthTrend::Sample::from(*state.snapshot, calendar), state.health);
  if (state.health.empty()) return std::nullopt;
  return HealthTrend::healthPercent(state.health.back());
}

IntentResult batteryHealth(const Poller& poller, const SettingsSuite& suite, const Calendar& calendar) {
  const auto& state = poller.state();
  if (!state.snapshot) fail(Meaning::healthUnknown());
  const auto percent = healthPercent(state, calendar);
  if (!percent) fail(Meaning::healthUnknown());
  const auto& s = *state.snapshot;
  BatteryHealthEntity entity;
  entity.percent = *percent;
  entity.cycles = s.cycleCount;
  entity.headline =
      Meaning::headline(Situation{s, state.watchdog.state, state.session, state.calibration.state, state.control});
  entity.highChargeHours = std::round(state.ledger.summary(s.at, calendar).hoursAbove80 * 10) / 10;
  const auto level = SharedDefaults::detailLevel(suite);
  return {Meaning::health(*percent, s.cycleCount, level).detail, entity};
}

}  // namespace Intents
