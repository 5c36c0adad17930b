/*
 * Turns a battery situation into the headline, the sentences below it and the mood of the visuals.
 * The public functions each start from the same Attention kind, so they agree on what comes first:
 * a limit that isn't holding, then calibration, then a full charge, then the plain charge phase.
 * `detail` also weighs the charger's reason, between the full charge and the phase, and hands the
 * longer cases to the helpers above it. No state is kept here: the same tests on the percentage
 * are repeated in headline and detail, and have to change together.
 */
#include "texts/MeaningHeadline.hpp"

#include "model/AppInfo.hpp"
#include "model/Attention.hpp"
#include "model/ChargerReason.hpp"
#include "model/Formatting.hpp"
#include "model/PowerFlow.hpp"
#include "model/Situation.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

// Texts without an argument write a plain %, while those with a placeholder double it as %%, as in
// the calendar and smart texts below. Giving a text its first argument means doubling its percent
// signs too.
MEANING_TEXT(kFull, "headline.full", "Full at 100%");
MEANING_TEXT(kChargingTo100, "headline.chargingTo100", "Charging to 100% for now");
MEANING_TEXT(kChargingTo, "headline.chargingTo", "Charging to %@");
MEANING_TEXT(kSettling, "headline.settling", "Settling down to %@");
MEANING_TEXT(kOnBattery, "headline.onBattery", "On battery");

MEANING_TEXT(kCalibrating, "detail.calibrating", "It ignores the limit while this runs, sometimes for days.");
MEANING_TEXT(kHotWhileCharging, "detail.hotWhileCharging",
             "Your Mac is running hot while charging. Heat ages a battery. Give it some air or pause the heavy "
             "work.");
MEANING_TEXT(kLimitUnavailable, "detail.limitUnavailable",
             "The limit switch is in System Settings > Battery for now. Everything else here keeps working.");

// A full charge under way.
MEANING_TEXT(kCalendarReadyTechnical, "detail.calendar.ready.technical", "Full at 100%% for “%@”.");
MEANING_TEXT(kCalendarChargingSimple, "detail.calendar.charging.simple", "Charging for your trip.");
MEANING_TEXT(kCalendarReadySimple, "detail.calendar.ready.simple", "Ready for your trip.");
// The placeholder is the departure time, already formatted, in this text and the three smart ones
// after it.
MEANING_TEXT(kSmartToppingUpTechnical, "detail.smart.toppingUp.technical",
             "Topping up to 100%% for your usual %@ unplug.");
MEANING_TEXT(kSmartReadyTechnical, "detail.smart.ready.technical", "Full at 100%% for the %@ unplug.");
MEANING_TEXT(kSmartToppingUpSimple, "detail.smart.toppingUp.simple", "Topping up for your %@ departure.");
MEANING_TEXT(kSmartReadySimple, "detail.smart.ready.simple", "Ready for your %@ departure.");
MEANING_TEXT(kSmartBackOnUnplug, "detail.smart.backOnUnplug", "The limit comes back on when you unplug.");
MEANING_TEXT(kStarting, "detail.fullCharge.starting", "It can take a minute to start.");
MEANING_TEXT(kReadyToGo, "detail.readyToGo", "Ready to go.");

// A reason code nothing explains.
MEANING_TEXT(kUnknownChargingTechnical, "detail.unknown.charging.technical",
             "Charging slowly right now (code %@). %@ hasn't seen this one before and keeps watching it.");
MEANING_TEXT(kUnknownChargingSimple, "detail.unknown.charging.simple",
             "Charging slowly right now, for a reason this Mac hasn't explained yet. %@ keeps watching it.");
MEANING_TEXT(kUnknownNotChargingTechnical, "detail.unknown.notCharging.technical",
             "Not charging right now (code %@). %@ hasn't seen this one before and keeps watching it.");
MEANING_TEXT(kUnknownNotChargingSimple, "detail.unknown.notCharging.simple",
             "Not charging right now, for a reason this Mac hasn't explained yet. %@ keeps watching it.");

// By charge phase.
MEANING_TEXT(kChargingTechnical, "detail.charging.technical", "About %@ to the %@ limit, then it holds there.");
// Takes the duration alone, where the technical text takes the duration and then the target. The
// target turns up in the joke, so without the joke the simple wording names no limit.
MEANING_TEXT(kChargingSimple, "detail.charging.simple", "About %@ to go, then it rests.");
MEANING_TEXT(kChargingJoke, "detail.charging.joke", "Stopping at %@ is the whole trick.");
MEANING_TEXT(kNoEstimateTechnical, "detail.chargingNoEstimate.technical",
             "Charging to the %@ limit. No time estimate from macOS yet.");
MEANING_TEXT(kNoEstimateSimple, "detail.chargingNoEstimate.simple", "It stops at %@ and rests.");
MEANING_TEXT(kNoEstimateJoke, "detail.chargingNoEstimate.joke", "Stopping short of full is the whole trick.");
MEANING_TEXT(kNoLimitTechnical, "detail.chargingNoLimit.technical",
             "No limit set, so it charges to 100%. Daily full charges wear a battery faster than anything else "
             "you do.");
MEANING_TEXT(kNoLimitSimple, "detail.chargingNoLimit.simple",
             "Fine now and then. Every day, it wears the battery faster than anything else you do.");
MEANING_TEXT(kHoldingTechnical, "detail.holding.technical",
             "Your Mac runs on the charger and the battery rests. Not charging: at the limit (code %@).");
// The same without a reason code, where the system gives none (Linux never does).
MEANING_TEXT(kHoldingTechnicalNoCode, "detail.holding.technical.noCode",
             "Your Mac runs on the charger and the battery rests. Not charging: at the limit.");
MEANING_TEXT(kHoldingSimple, "detail.holding.simple",
             "That's the healthiest place for it. Your Mac runs on the charger and the battery rests.");
MEANING_TEXT(kHoldingJoke, "detail.holding.joke", "A nap, not a strike.");
MEANING_TEXT(kPausedBelowLimitTechnical, "detail.paused.belowLimit.technical",
             "macOS paused charging at %@ below the limit. It resumes on its own.");
MEANING_TEXT(kPausedSimple, "detail.paused.simple",
             "Your Mac paused charging for now. It picks up again on its own, no nudging needed.");
MEANING_TEXT(kLoweringTechnical, "detail.lowering.technical",
             "Above the %@ limit, so macOS runs the Mac on the charger and lets the battery drain down to it.");
MEANING_TEXT(kLoweringSimple, "detail.lowering.simple",
             "Normal after a full charge. The Mac runs on the charger while the battery drifts down to %@, no "
             "hurry.");
MEANING_TEXT(kFullNoLimit, "detail.fullNoLimit",
             "Long stays at 100% age a battery. Turn the limit on if you're staying plugged in.");
MEANING_TEXT(kPausedNoLimitTechnical, "detail.paused.noLimit.technical",
             "macOS paused charging at %@ with no limit set. It resumes on its own.");

using Kind = Attention::Kind;
using Meaning::localized;

// Within three points of the limit the battery counts as resting there.
bool atLimit(int percent, int limit) { return static_cast<long long>(percent) >= static_cast<long long>(limit) - 3; }

// The sentences for a running full charge, chosen by what started it: a calendar event, a learned
// departure, or else a hand or shortcut. Each case has one wording below 100% and one from 100%
// on, and most end with when the limit comes back.
std::string fullChargeDetail(const Situation& situation, const FullChargeSession& session, const Calendar& calendar,
                             DetailLevel level) {
  using Origin = FullChargeSession::Origin;
  const BatterySnapshot& snapshot = situation.snapshot;
  const bool full = snapshot.percent >= 100;
  const bool technical = level == DetailLevel::technical;
  // Counts from the snapshot's own time, not from a clock read here. The calendar and by-hand
  // cases pass true until the battery is full and false from then on; the technical smart text
  // passes true in both states.
  auto comesBack = [&](bool whenFull) {
    return Meaning::comesBackSentence(Meaning::comesBack(session, snapshot.at, calendar, whenFull));
  };

  if (auto trip = session.origin.as<Origin::Calendar>()) {
    // The event's title is handed over at the technical level only; the simple sentences just
    // speak of a trip.
    if (technical) {
      if (!full) return Meaning::joinSentences({Meaning::calendarChargingDetail(trip->eventTitle), comesBack(true)});
      return Meaning::joinSentences({localized(kCalendarReadyTechnical, {trip->eventTitle}), comesBack(false)});
    }
    if (!full) return Meaning::joinSentences({localized(kCalendarChargingSimple), comesBack(true)});
    return Meaning::joinSentences({localized(kCalendarReadySimple), comesBack(false)});
  }
  if (auto smart = session.origin.as<Origin::Smart>()) {
    const std::string time = Formatting::time(smart->departure, calendar);
    if (technical) {
      // Ready and topping-up texts both take the time as their one argument, so a single call can
      // pick between them.
      return Meaning::joinSentences(
          {localized(full ? kSmartReadyTechnical : kSmartToppingUpTechnical, {time}), comesBack(true)});
    }
    // The simple level closes with a fixed sentence about unplugging instead of a worked-out
    // return, so the departure is the one time it mentions.
    return Meaning::joinSentences(
        {localized(full ? kSmartReadySimple : kSmartToppingUpSimple, {time}), localized(kSmartBackOnUnplug)});
  }
  // Started by hand or by a shortcut.
  if (full) return Meaning::joinSentences({localized(kReadyToGo), comesBack(false)});
  // Once current flows the headline already says that it charges to 100%, so the return of the
  // limit is enough here. Before that, the sentence below explains the wait.
  if (snapshot.charging) return comesBack(true);
  return Meaning::joinSentences({localized(kStarting), comesBack(true)});
}

// For a reason code without a text of its own. Both levels differ by whether the battery is
// charging, but the code itself appears only at the technical level.
std::string unknownReasonDetail(const BatterySnapshot& snapshot, std::uint64_t code, DetailLevel level) {
  const std::string product(AppInfo::name);
  if (level == DetailLevel::technical) {
    // The order matters: the code fills the first placeholder and the product name the second. The
    // simple texts have one placeholder, for the name.
    return localized(snapshot.charging ? kUnknownChargingTechnical : kUnknownNotChargingTechnical,
                     {std::to_string(code), product});
  }
  return localized(snapshot.charging ? kUnknownChargingSimple : kUnknownNotChargingSimple, {product});
}

// The last resort of `detail`, once no alert, session, charger reason or missing limit has claimed
// the text. Goes by the charge phase, then by level, and uses `reason` just for the code shown
// while holding.
std::string phaseDetail(const Situation& situation, const ChargerReason& reason, DetailLevel level) {
  const BatterySnapshot& snapshot = situation.snapshot;
  const int p = snapshot.percent;
  const bool technical = level == DetailLevel::technical;
  // The lighter second sentence: simple wording only, and not while the Mac is hot.
  const bool joke = !technical && (snapshot.thermal == ThermalLevel::nominal || snapshot.thermal == ThermalLevel::fair);
  const ChargePhase phase = snapshot.phase();

  if (auto charging = phase.as<ChargePhase::Charging>()) {
    const std::string target = Formatting::percent(charging->to);
    // Comes before the estimate, so without a limit that is on no duration is shown, even if the
    // snapshot has one.
    if (!snapshot.limit.is<LimitState::On>()) return localized(technical ? kNoLimitTechnical : kNoLimitSimple);
    if (snapshot.minutesToFull) {
      const std::string duration = Formatting::duration(*snapshot.minutesToFull);
      if (technical) return localized(kChargingTechnical, {duration, target});
      // The joke is an optional second sentence: nullopt takes its place at the technical level
      // and when the Mac is warmer than `fair`.
      return Meaning::joinSentences(
          {localized(kChargingSimple, {duration}),
           joke ? std::optional<std::string>(localized(kChargingJoke, {target})) : std::nullopt});
    }
    if (technical) return localized(kNoEstimateTechnical, {target});
    return Meaning::joinSentences({localized(kNoEstimateSimple, {target}),
                                   joke ? std::optional<std::string>(localized(kNoEstimateJoke)) : std::nullopt});
  }
  if (auto holding = phase.as<ChargePhase::Holding>()) {
    // With a limit of 80, 77% still counts as resting and 76% as paused below the limit. The
    // headline makes the same test, so it can't say "resting" over a text about a pause.
    if (atLimit(p, holding->at)) {
      // A code of 0 means that none was given, and the text without the bracket keeps "(code 0)"
      // off the screen.
      if (technical)
        return reason.code == 0 ? localized(kHoldingTechnicalNoCode)
                                : localized(kHoldingTechnical, {std::to_string(reason.code)});
      return Meaning::joinSentences({localized(kHoldingSimple),
                                     joke ? std::optional<std::string>(localized(kHoldingJoke)) : std::nullopt});
    }
    // Reached at 76% or less with a limit of 80: the technical text shows the present percentage,
    // not the limit.
    if (technical) return localized(kPausedBelowLimitTechnical, {Formatting::percent(p)});
    return localized(kPausedSimple);
  }
  if (auto lowering = phase.as<ChargePhase::Lowering>()) {
    // Both levels take the target as their only argument, which lets one call serve both.
    return localized(technical ? kLoweringTechnical : kLoweringSimple, {Formatting::percent(lowering->to)});
  }
  // This phase also occurs below 100%: at 93% the technical text says that charging paused at 93%
  // with no limit set. From 100% on, both levels get the same advice.
  if (phase.is<ChargePhase::Full>()) {
    if (p >= 100) return localized(kFullNoLimit);
    if (technical) return localized(kPausedNoLimitTechnical, {Formatting::percent(p)});
    return localized(kPausedSimple);
  }
  // Phases not handled above, such as running on battery, get their text from the whole situation.
  return Meaning::batteryDetail(situation, level);
}

}  // namespace

namespace Meaning {

// Takes the first match in order of urgency. The percentage comes from the snapshot, while the
// phase comes from the Attention kind.
std::string headline(const Situation& situation) {
  const int p = situation.snapshot.percent;
  const Kind kind = Attention::of(situation).kind;
  if (auto notHolding = kind.as<Kind::NotHolding>()) return Meaning::notHolding(p, notHolding->limit).title;
  if (kind.is<Kind::Calibrating>()) return calibrating().title;
  // Doesn't ask for a session, unlike `detail`: a full charge without one still gets this
  // headline, and the text below then follows the charger's reason or the phase.
  if (kind.is<Kind::FullCharge>()) return localized(p >= 100 ? kFull : kChargingTo100);

  // Phase has to be the one kind left here, because the result of `as` is used without a check. A
  // new Attention kind needs its own return above this line.
  const ChargePhase& phase = kind.as<Kind::Phase>()->phase;
  if (auto charging = phase.as<ChargePhase::Charging>())
    return localized(kChargingTo, {Formatting::percent(charging->to)});
  // The limit decides between the two titles, but both show the present percentage: at 78% with a
  // limit of 80 the battery is resting at 78%, not at 80%.
  if (auto holding = phase.as<ChargePhase::Holding>())
    return atLimit(p, holding->at) ? restingAt(p) : pausedAt(Formatting::percent(p));
  if (auto lowering = phase.as<ChargePhase::Lowering>())
    return localized(kSettling, {Formatting::percent(lowering->to)});
  if (phase.is<ChargePhase::OnBattery>()) return localized(kOnBattery);
  // What remains includes the Full phase, which can stand below 100%; there the title says paused
  // instead of full.
  return p >= 100 ? localized(kFull) : pausedAt(Formatting::percent(p));
}

// A limit that isn't holding and a calibration both count as alerts, whatever the phase. A full
// charge gets the full mood at 100% and up to then the mood of the snapshot's phase.
std::optional<AmbientMood> ambient(const Situation& situation) {
  const Kind kind = Attention::of(situation).kind;
  if (kind.is<Kind::NotHolding>() || kind.is<Kind::Calibrating>()) return AmbientMood::alert;
  if (kind.is<Kind::FullCharge>()) {
    if (situation.snapshot.percent >= 100) return AmbientMood::full;
    return situation.snapshot.phase().ambient();
  }
  return kind.as<Kind::Phase>()->phase.ambient();
}

// Repeats the early exits of `detail` in the same order, and `detail` calls it in turn to decide
// on that sentence. A new exit placed before that call must be added here too, or screens would
// offer the switch without the sentence that explains it.
bool detailSaysLimitUnavailable(const Situation& situation, const ChargerReason& reason) {
  // After every sentence that comes before it in `detail`.
  const Kind kind = Attention::of(situation).kind;
  // A full charge without a session isn't an exit, because `detail` falls through in that case as
  // well.
  if (kind.is<Kind::NotHolding>() || kind.is<Kind::Calibrating>() || (kind.is<Kind::FullCharge>() && situation.session))
    return false;
  if (reason.kind.is<ChargerReason::Kind::Thermal>() || reason.kind.is<ChargerReason::Kind::WeakCharger>()) return false;
  // Either source is enough: the limit read with the snapshot, or the control that would set it.
  return situation.snapshot.limit.is<LimitState::Unavailable>() ||
         situation.control.is<LimitAvailability::Unavailable>();
}

// The first match wins. Heat and a weak charger go before the missing limit switch, and that goes
// before an unknown code, so someone who can't switch the limit reads about that and not about the
// code.
std::string detail(const Situation& situation, const ChargerReason& reason, const Calendar& calendar,
                   DetailLevel level) {
  const BatterySnapshot& snapshot = situation.snapshot;
  const Kind kind = Attention::of(situation).kind;
  if (auto notHolding = kind.as<Kind::NotHolding>()) return Meaning::notHolding(snapshot.percent, notHolding->limit).detail;
  if (kind.is<Kind::Calibrating>()) return localized(kCalibrating);
  // The session test also guards the dereference on the next line.
  if (kind.is<Kind::FullCharge>() && situation.session)
    return fullChargeDetail(situation, *situation.session, calendar, level);

  if (reason.kind.is<ChargerReason::Kind::Thermal>()) return localized(kHotWhileCharging);
  if (reason.kind.is<ChargerReason::Kind::WeakCharger>()) return weakChargerDetail(PowerFlow::from(snapshot));
  if (detailSaysLimitUnavailable(situation, reason)) return localized(kLimitUnavailable);
  if (auto unknown = reason.kind.as<ChargerReason::Kind::Unknown>())
    return unknownReasonDetail(snapshot, unknown->code, level);
  return phaseDetail(situation, reason, level);
}

}  // namespace Meaning
