/*
 * Turns one set of panel inputs into a finished plan, without drawing anything. The derived values
 * come first, because the helpers that build rows and banners read them from the partly filled
 * plan. Sections are then appended from top to bottom, followed by the card for the limit or the
 * running full charge, the routes and the debug flag. One banner line serves both banner places,
 * and the banner flag decides between them. Without a snapshot only the scroll limit is set.
 */
#include "panel/model/PanelPlan.hpp"

#include <algorithm>

#include "ledgers/HealthTrend.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPlans.hpp"
#include "texts/MeaningPowerFlow.hpp"
#include "visual/Palette.hpp"

namespace {

using Section = PanelPlan::Section;

// An element without a host action to open places gets no route, so the plan itself says that a
// click leads nowhere.
std::optional<Route> routeIf(const PanelInputs& in, Route route) {
  if (!in.open) return std::nullopt;
  return route;
}

PanelLayout layoutOf(const PanelInputs& in, const BatterySnapshot& s, const PowerFlow& flow) {
  PanelLayout::Facts f;
  f.pluggedIn = s.pluggedIn;
  f.level = in.level;
  f.limitOn = s.limit.is<LimitState::On>();
  // Both sources must agree: the snapshot has to report a limit and the control has to be
  // available.
  f.limitWorking = !s.limit.is<LimitState::Unavailable>() && in.control.is<LimitAvailability::Available>();
  f.chargerNote = in.chargerCaption.has_value();
  f.weakCharger = flow.warning.is<PowerFlow::Warning::WeakCharger>();
  f.lowPowerOn = in.lowPower && in.lowPower->on;
  f.lowPowerError = in.lowPower && in.lowPower->error.has_value();
  return PanelLayout(f);
}

std::optional<PanelPlan::Stat> planRowOf(const PanelInputs& in, const BatterySnapshot& s, const Calendar& calendar) {
  // A running full charge hides the plan row, whatever plans exist.
  if (in.session || !in.plans) return std::nullopt;
  const Plans& plans = *in.plans;
  // The snapshot's own time serves as the present here and in the texts below, so the same inputs
  // give the same row.
  const auto feature = plans.panelFeature(s.at);
  if (!feature) return std::nullopt;
  std::optional<Meaning::Line> line;
  switch (*feature) {
    case Plans::Feature::trip:
      line = Meaning::Plans::trip(plans.trip, s, s.at, calendar, in.level);
      break;
    case Plans::Feature::smart:
      line = Meaning::Plans::smart(plans.smart, s, s.at, calendar, in.level);
      break;
    case Plans::Feature::drain:
      line = Meaning::Plans::drain(in.level);
      break;
  }
  // Without a text there is no row, and the caller then adds no section for it.
  if (!line) return std::nullopt;
  // The colour is the plan's tint, which the view takes from the feature.
  return PanelPlan::Stat{PanelPlan::planIcon(*feature), Palette::textSecondary, line->title, std::nullopt,
                         line->detail, line->title, routeIf(in, plans.route(*feature))};
}

PanelPlan::Stat powerRowOf(const PanelInputs& in, const PanelPlan& plan, const BatterySnapshot& s) {
  const PowerFlow& flow = plan.flow;
  // The charger's caption may take the detail line only while the flow carries no warning;
  // otherwise the warning's text must stay visible.
  const bool note = in.chargerCaption && flow.warning.is<PowerFlow::Warning::None>();
  PanelPlan::Stat row;
  // Charging is tested first: a plugged-in machine that is not charging shows the plug, and only
  // one running on battery shows the battery.
  row.icon = s.charging ? "bolt.fill" : s.pluggedIn ? "powerplug.portrait.fill" : "battery.75percent";
  row.tint = plan.accent.top;
  row.label = Meaning::powerSource(flow, note ? DetailLevel::technical : in.level);
  // No figure from a charger that does not report what it gives.
  if (s.pluggedIn ? flow.inputKnown : flow.loadKnown)
    row.value = Formatting::watts(s.pluggedIn ? flow.fromChargerW : flow.macUsesW);
  // The detail is asked for without the minutes to empty, while the help text below receives them.
  row.detail = note ? *in.chargerCaption : Meaning::power(flow, std::nullopt, in.level).detail;
  row.help = Meaning::power(flow, s.minutesToEmpty, in.level).title;
  row.route = routeIf(in, Route::tab(DashboardTab::now));
  return row;
}

PanelPlan::Stat healthRowOf(const PanelInputs& in, int percent, const BatterySnapshot& s) {
  // A count of zero or less is passed on as unknown, so the texts are not given a figure of 0
  // cycles.
  const std::optional<int> cycles = s.cycleCount > 0 ? std::optional<int>(s.cycleCount) : std::nullopt;
  PanelPlan::Stat row;
  row.icon = "heart.fill";
  // The warning colour starts below 80: 79 gets it, 80 does not.
  row.tint = percent < 80 ? Accent::warning.top : Palette::textSecondary;
  row.label = Meaning::Panel::health();
  row.value = Formatting::percent(percent);
  row.detail = Meaning::healthPanel(percent, cycles, in.level);
  row.help = Meaning::health(percent, cycles, in.level).detail;
  row.route = routeIf(in, Route::tab(DashboardTab::health));
  return row;
}

// Needs `plan.bannerLine` to be set, since it is dereferenced unchecked; `of` tests it before the
// call. A restore alert outranks calibration, so it takes the alert accent and no icon of its own
// even while calibrating.
PanelPlan::Banner topBannerOf(const PanelInputs& in, const PanelPlan& plan) {
  const bool calibratingBanner = plan.calibrating && !plan.restoreAlertSent;
  PanelPlan::Banner b{*plan.bannerLine, calibratingBanner ? Accent::calibrating : Accent::alert,
                      calibratingBanner ? std::optional<std::string>("arrow.triangle.2.circlepath") : std::nullopt,
                      std::nullopt};
  // This action carries no route, so it is offered even when the host gave no `open`; the other
  // two titles need one.
  if (plan.restoreAlertSent)
    b.action = PanelPlan::BannerAction{Meaning::actionOpenBatterySettings(), std::nullopt};
  else if (in.open)
    b.action = PanelPlan::BannerAction{plan.calibrating ? Meaning::actionWhatHelps() : Meaning::actionWhatThisMeans(),
                                       Route::tab(DashboardTab::alerts)};
  return b;
}

// Like the top banner, this relies on the caller having checked `plan.bannerLine`.
PanelPlan::Banner bottomBannerOf(const PanelInputs& in, const PanelPlan& plan) {
  PanelPlan::Banner b{*plan.bannerLine, Accent::warning, std::nullopt, std::nullopt};
  if (in.open) b.action = PanelPlan::BannerAction{Meaning::actionWhatThisMeans(), Route::of(BatteryAlert::Kind::hot)};
  return b;
}

}  // namespace

bool PanelPlan::shows(Section section) const {
  return std::any_of(sections.begin(), sections.end(), [&](const Placed& p) { return p.section == section; });
}

// A section that is not placed also gives 0, the same as the header, so ask `shows` to tell them
// apart.
double PanelPlan::topPadding(Section section) const {
  for (const auto& p : sections)
    if (p.section == section) return p.topPadding;
  return 0;
}

// A height of 760 leaves 690 for the content; a height of 50 gives 0 instead of -20.
double PanelPlan::scrollLimitFor(double maxHeight) { return std::max(0.0, maxHeight - kFooterRoom); }

std::string PanelPlan::planIcon(Plans::Feature feature) {
  switch (feature) {
    case Plans::Feature::trip:
      return "suitcase.fill";
    case Plans::Feature::smart:
      return "figure.walk.departure";
    case Plans::Feature::drain:
      return "gauge.with.needle.fill";
  }
  return "gauge.with.needle.fill";
}

PanelPlan PanelPlan::of(const PanelInputs& in, const Calendar& calendar) {
  PanelPlan plan;
  plan.scrollLimit = scrollLimitFor(in.maxHeight);
  // Everything below reads the snapshot, so the plan ends here with no sections, cards or footer.
  if (!in.snapshot) return plan;
  const BatterySnapshot& s = *in.snapshot;
  plan.hasReading = true;
  plan.footer = true;

  // Derived values.
  plan.situation = Situation{s, in.watchdog, in.session, in.calibration, in.control};
  plan.reason = ChargerReason::decode(s);
  plan.attention = Attention::of(plan.situation);
  plan.accent = Accent::of(plan.attention.tone);
  if (plan.attention.marker) plan.markerAccent = Accent::of(*plan.attention.marker);
  // Must follow the marker accent, which replaces the attention's accent when there is one.
  plan.dotAccent = plan.markerAccent.value_or(plan.accent);
  plan.calibrating = plan.attention.kind.is<Attention::Kind::Calibrating>();
  plan.restoreAlertSent = in.session && in.session->restoreAlertSent;
  // The flag sends the banner to the top, tightens the gap above the limit card and holds back the
  // heat and insight cards.
  if (plan.attention.kind.is<Attention::Kind::NotHolding>() || plan.calibrating)
    plan.bannerFlag = true;
  else
    plan.bannerFlag = plan.restoreAlertSent;
  plan.bannerLine = Meaning::banner(plan.situation, plan.reason);
  plan.flow = PowerFlow::from(s);
  plan.layout = layoutOf(in, s, plan.flow);
  // The current snapshot is turned into a sample of its own and judged together with the stored
  // ones.
  plan.healthPercent = HealthTrend::displayPercent(HealthTrend::Sample::from(s, calendar), in.healthSamples);

  // The main stack.
  auto add = [&](Section section, double top) { plan.sections.push_back({section, top}); };
  // The order of these calls is the order on screen, and each section is added at most once.
  add(Section::header, 0);
  add(Section::hero, 4);
  add(Section::headline, 0);
  if (auto unknown = plan.reason.kind.as<ChargerReason::Kind::Unknown>()) {
    plan.supportCode = unknown->code;
    add(Section::supportCode, 4);
  }
  // The flag alone is not enough: `topBannerOf` dereferences the line.
  if (plan.bannerFlag && plan.bannerLine) {
    plan.topBanner = topBannerOf(in, plan);
    add(Section::topBanner, 16);
  }
  add(Section::limitCard, plan.bannerFlag ? 12 : 20);
  if (in.errorText) add(Section::toast, 8);
  if (plan.layout.showsDevices && !in.devices.empty()) add(Section::devices, 12);
  plan.planRow = planRowOf(in, s, calendar);
  if (plan.planRow) {
    // A plan row exists only when `in.plans` does, so the dereference holds. The same time gives
    // the same feature the row was built from.
    plan.planFeature = in.plans->panelFeature(s.at);
    add(Section::planRow, 12);
  }
  // At most one of the two cards appears: heat goes before the insight, and a raised banner flag
  // hides both.
  if (in.heat && !plan.bannerFlag)
    add(Section::heatCard, 12);
  else if (in.insight && !plan.bannerFlag)
    add(Section::insightCard, 12);
  // The two rows share one section, so either of them is enough to add it, and a missing one
  // simply stays empty.
  if (plan.healthPercent || plan.layout.showsPower) {
    if (plan.layout.showsPower) plan.powerRow = powerRowOf(in, plan, s);
    if (plan.healthPercent) plan.healthRow = healthRowOf(in, *plan.healthPercent, s);
    add(Section::healthPower, 12);
  }
  if (plan.layout.showsEnergy) add(Section::energy, 12);
  // The layout must allow the row and the host must supply its model; the section then appears for
  // either switch.
  const bool lowPowerShown = plan.layout.showsLowPower && in.lowPower;
  if (in.keepAwake || lowPowerShown) {
    plan.keepAwakeRow = in.keepAwake.has_value();
    plan.lowPowerRow = lowPowerShown;
    add(Section::keepAwake, 12);
  }
  // The reverse of the top banner's condition, so the same line never shows twice.
  if (plan.bannerLine && !plan.bannerFlag) {
    plan.bottomBanner = bottomBannerOf(in, plan);
    add(Section::bottomBanner, 12);
  }

  // The limit card.
  if (in.session) {
    // Exactly one of the two cards is set: this one during a session, the limit card otherwise.
    // The stop button needs an action behind it.
    plan.fullChargeCard = FullChargeCard{Meaning::limitPausedTitle(),
                                         Meaning::limitPausedDetail(*in.session, calendar, in.level),
                                         static_cast<bool>(in.stopFullCharge)};
  } else {
    LimitCard card;
    card.switchable = !s.limit.is<LimitState::Unavailable>() && in.control.is<LimitAvailability::Available>();
    // Null unless the limit is on; the percentage is then reported as 0.
    const auto on = s.limit.as<LimitState::On>();
    card.on = on != nullptr;
    card.limit = on ? on->percent : 0;
    card.title = Meaning::limitTitle(s.limit);
    const std::string detail = Meaning::limitDetail(s.limit, in.control);
    // The detail goes to one place only, so the tooltip stays empty while the caption shows it.
    if (plan.layout.showsLimitCaption)
      card.caption = detail;
    else
      card.tooltip = detail;
    card.batterySettingsButton = !card.switchable;
    // Charging to full lifts a limit, so one must be on and switchable; calibration, the layout or
    // a missing start action also withdraws the offer.
    card.offersFullCharge = card.switchable && card.on && !plan.calibrating && plan.layout.showsChargeToFull &&
                            static_cast<bool>(in.startFullCharge);
    plan.limitCard = card;
  }

  // Routes and the footer.
  plan.routes.devices = routeIf(in, Route::tab(DashboardTab::accessories));
  plan.routes.heat = routeIf(in, Route::tab(DashboardTab::energy));
  // Other kinds of insight keep an empty route even when `open` is present.
  if (in.insight && in.insight->insight.kind == InsightKind::smartOffer)
    plan.routes.insight = routeIf(in, Route::settings(SettingsTab::fullCharge));
  plan.routes.energy = routeIf(in, Route::tab(DashboardTab::energy));
  plan.routes.footerOpen = routeIf(in, Route::tab(DashboardTab::now));
  plan.debugRow = in.level == DetailLevel::technical && static_cast<bool>(in.openCapture);
  return plan;
}
