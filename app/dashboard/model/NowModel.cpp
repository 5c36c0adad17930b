/*
 * Turns one `DashboardData` into finished texts, colours and flags in a single pass, keeping
 * nothing between calls. The situation is worked out first, since the headline, the attention's
 * tone and the status sentences all depend on it. The power flow is derived before the sentence
 * that describes it. Wording comes from the `Meaning` functions and most colours from `Accent` and
 * `Palette`, so what is decided here is mainly which parts are present and at which detail level.
 */
#include "dashboard/model/NowModel.hpp"

#include "dashboard/model/DashboardDerived.hpp"
#include "model/Attention.hpp"
#include "model/ChargerReason.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPlans.hpp"
#include "texts/MeaningPowerFlow.hpp"
#include "visual/Palette.hpp"

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a verdict is added. The return after it covers a value outside the enumeration.
Colour chargerTint(ChargerVerdict verdict) {
  switch (verdict) {
    case ChargerVerdict::plenty:
    case ChargerVerdict::enough:
      return Accent::charging.top;
    case ChargerVerdict::slow:
    case ChargerVerdict::tooSmall:
    case ChargerVerdict::fallbackSeen:
      return Accent::warning.top;
    case ChargerVerdict::unknown:
      return Palette::textSecondary;
  }
  return Palette::textSecondary;
}

std::string_view planSymbol(Plans::Feature feature) {
  switch (feature) {
    case Plans::Feature::trip: return "suitcase.fill";
    case Plans::Feature::smart: return "figure.walk.departure";
    case Plans::Feature::drain: return "gauge.with.needle.fill";
  }
  // Reached only for a value outside the enumeration; it is the same icon as on the card shown
  // when there are no plans.
  return "calendar.badge.clock";
}

NowModel NowModel::of(const DashboardData& data) {
  const BatterySnapshot& reading = data.snapshot;
  const DetailLevel level = data.level;
  const Situation now = situation(data);
  const Attention attention = Attention::of(now);

  NowModel model;
  model.headline = Meaning::headline(now);
  model.insight = data.insight;
  model.flow = PowerFlow::from(reading);
  model.accent = Accent::of(attention.tone);
  if (reading.pluggedIn) model.powerSentence = Meaning::power(model.flow, reading.minutesToEmpty, level).detail;
  if (level == DetailLevel::simple) {
    model.wattsExplainer = Meaning::Simple::wattsExplainer();
    // The test must stay the same as the one that fills `powerSentence`: the small gap is right
    // only when that sentence stands above.
    model.explainerGap = reading.pluggedIn ? 4 : 12;
  }
  if (const auto report = ChargerReport::make(reading, data.chargers, data.macModel)) {
    // `wants` and `fast` come from the same optional `power`, so the card's text gets both figures
    // or neither.
    const std::optional<int> wants = report->power ? std::optional(report->power->wants) : std::nullopt;
    const std::optional<int> fast = report->power ? std::optional(report->power->fast) : std::nullopt;
    model.charger = ChargerCard{chargerTint(report->verdict),
                                Meaning::chargerCard(report->adapter, report->verdict, data.macName, data.macModel,
                                                     wants, fast, report->biggestSeenW, level)};
  }

  for (const auto feature : data.plans.nowFeatures()) {
    std::optional<Meaning::Line> line;
    switch (feature) {
      case Plans::Feature::trip:
        line = Meaning::Plans::trip(data.plans.trip, reading, data.now, data.calendar, level);
        break;
      case Plans::Feature::smart:
        line = Meaning::Plans::smart(data.plans.smart, reading, data.now, data.calendar, level);
        break;
      case Plans::Feature::drain:
        line = Meaning::Plans::drain(level);
        break;
    }
    // A feature may have nothing to say for this reading; its row is then left out and the
    // remaining ones keep their order.
    if (!line) continue;
    model.plans.push_back(PlanRow{feature, std::string(planSymbol(feature)), tint(feature, data.plans), *line,
                                  data.plans.route(feature)});
  }
  // Tests the rows made, not the features listed: if two features are listed and neither gives a
  // line, this card still appears and the block is never empty.
  if (model.plans.empty())
    model.plans.push_back(PlanRow{std::nullopt, "calendar.badge.clock", Palette::textSecondary,
                                  Meaning::Plans::empty(), Plans::emptyRoute()});

  model.statusDot = ::accent(data).top;
  model.whyTitle = Meaning::whyTitle(reading);
  // Decoded once and used for both the sentences and `limitUnavailable`, so the flag is judged
  // from the same reason as the text it belongs to.
  const ChargerReason reason = ChargerReason::decode(reading);
  model.statusDetail = Meaning::detail(now, reason, data.calendar, level);
  model.limitUnavailable = Meaning::detailSaysLimitUnavailable(now, reason);
  // Where the machine tells nothing of its heat, the card says so rather than calling it cool.
  model.thermal = data.thermalRead ? Meaning::thermal(reading.thermal, reading.pluggedIn, level)
                                   : Meaning::thermalUnknown(level);
  model.thermalWarning = reading.thermal == ThermalLevel::serious || reading.thermal == ThermalLevel::critical;
  if (auto on = reading.limit.as<LimitState::On>()) model.historyLimit = on->percent;
  model.historyFilling = data.history.size() <= 1;
  if (level == DetailLevel::technical) model.readings = Meaning::Now::readings(reading, data.thermalRead);
  return model;
}
