// The tips under the battery: which ones apply now, which one shows, the insight ledger and
// the user's answers.
#include <algorithm>

#include "ledgers/UsualDrain.hpp"
#include "model/Attention.hpp"
#include "model/ChargerReport.hpp"
#include "model/DeviceRoster.hpp"
#include "model/Situation.hpp"
#include "platform/SharedDefaults.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningInsights.hpp"
#include "texts/MeaningSmart.hpp"

// The tips are worked out afresh from the current state at each call, in a fixed order, and only
// the chosen kind is kept. stepInsights hands the list to Insights::pick together with the saved
// ledger and stores that kind. currentInsight rebuilds the list at the wanted level of detail to
// find the words for it, so a tip whose grounds have gone shows nothing. answerInsight writes the
// answer to the ledger and steps again, so the next choice already counts it.
std::vector<Insight> Poller::insightCandidates(bool technical) const {
  std::vector<Insight> candidates;
  if (!state_.snapshot) return candidates;
  const BatterySnapshot& snapshot = *state_.snapshot;
  const DetailLevel level = technical ? DetailLevel::technical : DetailLevel::simple;

  // Measured from the reading's own time. An unknown plug-in time does not count as settling.
  const bool settling = state_.pluggedInAt && snapshot.at - *state_.pluggedInAt < chargerSettle;
  if (!settling && snapshot.adapter) {
    // No machine model of this kind is known here, so there are no shipped-adapter figures.
    if (auto report = ChargerReport::make(snapshot, state_.chargers, "")) {
      const int best = snapshot.adapter->bestWatts;
      // The charger must offer less than three quarters of the biggest seen: with 100 W seen, 60 W
      // qualifies and 75 W does not. If the power report is known, the charger must also fall
      // short of what it wants.
      if (report->biggestSeenW && *report->biggestSeenW * 0.75 > best && (!report->power || best < report->power->wants))
        candidates.push_back({InsightKind::chargerSlower,
                              Meaning::Insights::chargerSlower(best, *report->biggestSeenW),
                              Meaning::Insights::seeTheCharger()});
    }
  }

  if (openStretch_ && !snapshot.pluggedIn) {
    // The minimums keep a short or tiny loss from being scaled up to an alarming hourly rate.
    if (auto usual = UsualDrain::rate(state_.stretches);
        usual && openStretch_->awakeMinutes >= UsualDrain::minAwakeMinutes && openStretch_->lost >= UsualDrain::fastLost) {
      const double rate = openStretch_->lost / openStretch_->awakeMinutes * 60;
      // Both tests must hold. Against a very low usual rate a slight rise is already a large
      // ratio, so the margin asks for a real difference as well.
      if (rate >= UsualDrain::fastRatio * *usual && rate >= *usual + UsualDrain::fastMargin) {
        std::optional<Meaning::Insights::DrainApp> app;
        if (auto top = UsualDrain::topApp(drainRule_.ticks)) {
          // drainNames_ holds just the latest sample, while the ticks reach further back; an app
          // that has since gone is shown by its key.
          auto named = drainNames_.find(top->key);
          app = Meaning::Insights::DrainApp{named != drainNames_.end() ? named->second : top->key, top->watts};
        }
        candidates.push_back({InsightKind::drainFast,
                              Meaning::Insights::drainFast(*openStretch_, *usual,
                                                           UsualDrain::basedOn(state_.stretches), app, level),
                              Meaning::Insights::seeTheApps()});
      }
    }
  }

  // No detail means there is no offer to make at present.
  if (auto detail = smartOfferDetail(level))
    candidates.push_back({InsightKind::smartOffer, {Meaning::Smart::offerTitle(), *detail}, Meaning::Smart::turnOn()});

  if (auto kinds = DeviceRoster::pairedNotRead(state_.pairedNames, state_.devices); !kinds.empty())
    candidates.push_back(
        {InsightKind::devicesTip, Meaning::Insights::devicesTip(kinds), Meaning::Insights::showMeHow()});
  return candidates;
}

std::optional<Insight> Poller::currentInsight(bool technical) const {
  if (!state_.insightKind) return std::nullopt;
  for (auto& candidate : insightCandidates(technical))
    if (candidate.kind == *state_.insightKind) return candidate;
  return std::nullopt;
}

std::vector<BatteryAlert> Poller::stepInsights(Date now) {
  if (!state_.snapshot) return {};
  const Situation situation{*state_.snapshot, state_.watchdog.state, state_.session, state_.calibration.state,
                            state_.control};
  const Attention attention = Attention::of(situation);
  const auto& kind = attention.kind;
  // A full charge by itself is no reason for attention here; it becomes one once the alert about a
  // failed restore was sent.
  const bool restoreAlerted = state_.session && state_.session->restoreAlertSent;
  const bool needsAttention = kind.is<Attention::Kind::NotHolding>() || kind.is<Attention::Kind::Calibrating>() ||
                              ((kind.is<Attention::Kind::Phase>() || kind.is<Attention::Kind::FullCharge>()) &&
                               restoreAlerted);

  const auto candidates = insightCandidates(false);
  std::string kinds;
  for (const auto& candidate : candidates) {
    if (!kinds.empty()) kinds += ',';
    kinds += rawValue(candidate.kind);
  }
  // Logged only when the list changes, or each tick would repeat the same line.
  if (kinds != loggedCandidates_) {
    loggedCandidates_ = kinds;
    log_->info("insight candidates: [{}]", kinds);
  }

  // A running full charge holds tips back even when nothing needs attention.
  const bool blocked = state_.session.has_value() || needsAttention;
  auto pick = Insights::pick(candidates, insightLedger_, blocked, now);
  if (!(pick.ledger == insightLedger_)) {
    insightLedger_ = std::move(pick.ledger);
    save(insightStore_, insightLedger_);
  }
  std::optional<InsightKind> chosen;
  if (pick.insight) chosen = pick.insight->kind;
  // Done before the early return below, so a tip that no longer applies is taken down even when no
  // new one follows.
  if (chosen != state_.insightKind) state_.insightKind = chosen;
  // A tip that merely stays on screen raises no second alert.
  if (!pick.isNew || !pick.insight) return {};
  log_->info("insight shown: {}", rawValue(pick.insight->kind));
  return {BatteryAlert{BatteryAlert::Kind::insight, now, pick.insight->line.title, pick.insight->line.detail,
                       std::nullopt}};
}

std::optional<Route> Poller::answerInsight(InsightKind kind, bool acted) {
  const Date now = services_.clock.now();
  insightLedger_ = acted ? Insights::acted(kind, insightLedger_, now) : Insights::notNow(kind, insightLedger_, now);
  save(insightStore_, insightLedger_);
  log_->info("insight {}: {}", rawValue(kind), acted ? "acted" : "not now");
  // Only the answered kind is cleared: a late answer to an earlier tip leaves the one now showing
  // in place.
  if (state_.insightKind == kind) state_.insightKind.reset();

  std::optional<Route> route;
  switch (kind) {
    case InsightKind::chargerSlower:
      if (acted) route = Route::tab(DashboardTab::now);
      break;
    case InsightKind::drainFast:
      if (acted) route = Route::tab(DashboardTab::energy);
      break;
    case InsightKind::smartOffer:
      // Unlike the other tips, this one passes on a refusal too.
      answerSmartOffer(acted);
      break;
    case InsightKind::devicesTip:
      if (acted) {
        state_.devicesAddOpen = true;
        lookForDevices();
        route = Route::tab(DashboardTab::accessories);
      }
      break;
    case InsightKind::nightDrain:
      break;
  }
  // Comes after the switch, so the candidates are rebuilt from the state the answer has just
  // changed.
  recordAlerts(stepInsights(now), now);
  return route;
}
