/*
 * Checks the plan that is computed from the panel's inputs: which sections appear, in what order
 * and with what padding, and what the banners, cards, rows and routes in them contain. Each test
 * starts from fixture inputs, changes a few fields and passes them through planOf, which adds a
 * fixed calendar. The plan is a plain result, so a test that changes an input has to compute it
 * again before looking. Callbacks in the inputs matter by being set or not: the tests give them
 * empty bodies and look at what the plan then offers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/panel/PanelFixtures.hpp"
#include "model/Calendar.hpp"
#include "model/Formatting.hpp"
#include "panel/model/PanelPlan.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningPowerFlow.hpp"
#include "visual/Palette.hpp"

namespace {

using namespace PanelFixtures;
using Section = PanelPlan::Section;

// A fixed zone keeps the results independent of the machine's own time zone. The calendar is built
// on the first call and shared by the tests, so callers get a const reference.
const Calendar& berlin() {
  static const Calendar c = Calendar::gregorian("Europe/Berlin");
  return c;
}

// The one way these tests compute a plan. It keeps nothing between calls, so inputs may be changed
// and planned again.
PanelPlan planOf(const PanelInputs& in) { return PanelPlan::of(in, berlin()); }

PanelHeat heat() {
  PanelHeat h;
  h.report.watts = 30;
  return h;
}

// The kind can be chosen because the route depends on it: smartOffer leads to a settings tab,
// nightDrain leads nowhere.
PanelInsight insight(InsightKind kind = InsightKind::drainFast) {
  return PanelInsight{Insight{kind, {"Drains fast", "Something drains it."}, "Show me"}, [](bool) {}};
}

// The body is empty because the plan is only tested for offering routes and actions once `open` is
// set; nothing here follows a route.
void openEverything(PanelInputs& in) { in.open = [](const Route&) {}; }

// Turns the sections into one line such as "header/0 hero/4", so that a failed comparison shows
// the whole layout at once. The number is the top padding with any fraction cut off. kNames is
// indexed by the value of Section and has to stay in the order of that enum; a section added there
// needs its name at the same place here.
std::string names(const std::vector<PanelPlan::Placed>& sections) {
  static const char* kNames[] = {"header", "hero",   "headline",    "supportCode", "topBanner",
                                 "limitCard", "toast", "devices",   "planRow",     "heatCard",
                                 "insightCard", "healthPower", "energy", "keepAwake", "bottomBanner"};
  std::string out;
  for (const auto& p : sections) {
    if (!out.empty()) out += " ";
    out += kNames[static_cast<int>(p.section)];
    out += '/';
    out += std::to_string(static_cast<int>(p.topPadding));
  }
  return out;
}

// A keep-awake model is set on purpose: even a card that has its own data stays away when the
// snapshot is missing, and so does the footer.
TEST(PanelPlan, WithoutAReadingThereIsNothingButTheNoBatteryText) {
  PanelInputs in = inputs(resting());
  in.snapshot.reset();
  in.keepAwake = KeepAwakeRowModel{};
  const PanelPlan plan = planOf(in);
  EXPECT_FALSE(plan.hasReading);
  EXPECT_TRUE(plan.sections.empty());
  EXPECT_FALSE(plan.footer);
}

// Each row gives a change to the resting inputs and the full expected layout. Paddings depend on
// the neighbours: the limit card has 20 above it after the headline, but 12 when a top banner with
// 16 comes between them.
TEST(PanelPlan, SectionsAndPaddingsFollowTheTable) {
  const struct {
    const char* name;
    std::function<void(PanelInputs&)> change;
    const char* sections;
  } cases[] = {
      {"resting, simple: health but no power row, no keep-awake card on a charger", [](PanelInputs& in) {
         in.lowPower = LowPowerRowModel{};
       },
       "header/0 hero/4 headline/0 limitCard/20 healthPower/12 energy/12"},
      {"no design capacity, simple: no health and power card", [](PanelInputs& in) { in.snapshot->designCapacity = 0; },
       "header/0 hero/4 headline/0 limitCard/20 energy/12"},
      {"on battery: Low Power shows; error toast, devices, heat wins over the insight",
       [](PanelInputs& in) {
         // Heat and insight are both set, and only the heat card may appear. No keep-awake model
         // is set, yet its section is expected: on battery the Low Power model is enough to bring
         // it, while on the charger in the first row it is not.
         in.snapshot = onBattery();
         in.errorText.emplace("Couldn’t change the limit.");
         DeviceItem phone;
         phone.id = "p";
         phone.name = "Phone";
         phone.percent = 40;
         in.devices = {phone};
         in.heat = heat();
         in.insight = insight();
         in.lowPower = LowPowerRowModel{};
       },
       "header/0 hero/4 headline/0 limitCard/20 toast/8 devices/12 heatCard/12 healthPower/12 energy/12 keepAwake/12"},
      {"insight alone; keep-awake on a charger", [](PanelInputs& in) {
         in.insight = insight();
         in.keepAwake = KeepAwakeRowModel{};
       },
       "header/0 hero/4 headline/0 limitCard/20 insightCard/12 healthPower/12 energy/12 keepAwake/12"},
      {"not holding: top banner, no heat or insight, limit card at 12",
       [](PanelInputs& in) {
         // Heat and insight are set here only to show that the banner suppresses both.
         in.snapshot->percent = 86;
         in.watchdog = LimitWatchdog::Verdict::notHolding(kNow - 600);
         in.heat = heat();
         in.insight = insight();
       },
       "header/0 hero/4 headline/0 topBanner/16 limitCard/12 healthPower/12 energy/12"},
      {"hot on the charger while holding: bottom banner last", [](PanelInputs& in) {
         in.snapshot->thermal = ThermalLevel::serious;
       },
       "header/0 hero/4 headline/0 limitCard/20 healthPower/12 energy/12 bottomBanner/12"},
      {"an unknown reason code: the support-code button", [](PanelInputs& in) {
         in.snapshot->percent = 60;
         in.snapshot->notChargingReason = 0x4;
       },
       "header/0 hero/4 headline/0 supportCode/4 limitCard/20 healthPower/12 energy/12"},
      {"an empty device list shows no strip", [](PanelInputs& in) { in.devices.clear(); },
       "header/0 hero/4 headline/0 limitCard/20 healthPower/12 energy/12"},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so that one row's change cannot reach the next.
    PanelInputs in = inputs(resting());
    c.change(in);
    EXPECT_EQ(names(planOf(in).sections), c.sections) << c.name;
  }
}

TEST(PanelPlan, BannersTakeTheirAccentIconAndAction) {
  // Not holding: the alert accent, the triangle, "what this means" to the Alerts tab.
  PanelInputs in = inputs(resting());
  // Both the level and the verdict are set, so that the snapshot agrees with a limit that is not
  // being held.
  in.snapshot->percent = 86;
  in.watchdog = LimitWatchdog::Verdict::notHolding(kNow - 600);
  openEverything(in);
  auto plan = planOf(in);
  ASSERT_TRUE(plan.topBanner);
  EXPECT_EQ(plan.topBanner->accent, Accent::alert);
  EXPECT_FALSE(plan.topBanner->icon);
  ASSERT_TRUE(plan.topBanner->action);
  EXPECT_EQ(plan.topBanner->action->title, Meaning::actionWhatThisMeans());
  EXPECT_EQ(plan.topBanner->action->route, Route::tab(DashboardTab::alerts));
  // Taking `open` away removes only the action. The banner itself must remain, as the next line
  // reads through it.
  in.open = nullptr;
  EXPECT_FALSE(planOf(in).topBanner->action);

  // Calibrating: its own accent and icon, "what helps".
  in = inputs(resting());
  // openEverything has to be called again after `in` is replaced, or the banner would have no
  // action to read.
  in.calibration = CalibrationDetector::Verdict::confirmed(kNow - 3600);
  openEverything(in);
  plan = planOf(in);
  ASSERT_TRUE(plan.topBanner);
  EXPECT_EQ(plan.topBanner->accent, Accent::calibrating);
  EXPECT_EQ(plan.topBanner->icon, "arrow.triangle.2.circlepath");
  EXPECT_EQ(plan.topBanner->action->title, Meaning::actionWhatHelps());

  // A failed restore wins over calibration: the alert accent and the battery settings,
  // offered even without `open`.
  in = inputs(resting());
  // The argument true makes this the session whose restore failed; session() without it is a full
  // charge that is still running. `open` stays unset after the inputs were replaced, which is what
  // shows that this action does not depend on it.
  in.session = session(true);
  in.calibration = CalibrationDetector::Verdict::confirmed(kNow - 3600);
  plan = planOf(in);
  ASSERT_TRUE(plan.topBanner);
  EXPECT_EQ(plan.topBanner->accent, Accent::alert);
  EXPECT_FALSE(plan.topBanner->icon);
  ASSERT_TRUE(plan.topBanner->action);
  EXPECT_EQ(plan.topBanner->action->title, Meaning::actionOpenBatterySettings());
  // The action has a title but no route, because it does not lead to a place within the app's own
  // tabs.
  EXPECT_FALSE(plan.topBanner->action->route);
  EXPECT_FALSE(plan.bottomBanner);

  // Hot on the charger: the bottom banner in the warning accent, to the alert kind's route.
  in = inputs(resting());
  // The table above uses serious and this test critical; both levels bring the bottom banner, and
  // neither needs a top banner.
  in.snapshot->thermal = ThermalLevel::critical;
  openEverything(in);
  plan = planOf(in);
  EXPECT_FALSE(plan.topBanner);
  ASSERT_TRUE(plan.bottomBanner);
  EXPECT_EQ(plan.bottomBanner->accent, Accent::warning);
  EXPECT_EQ(plan.bottomBanner->action->route, Route::of(BatteryAlert::Kind::hot));
  in.open = nullptr;
  EXPECT_FALSE(planOf(in).bottomBanner->action);
}

// The first half has no marker, so the dot takes the plan's accent. A confirmed calibration then
// supplies a marker, which takes precedence.
TEST(PanelPlan, StatusDotTakesTheMarkerElseTheAttentionsTone) {
  PanelInputs in = inputs(charging());
  auto plan = planOf(in);
  EXPECT_FALSE(plan.markerAccent);
  EXPECT_EQ(plan.dotAccent, plan.accent);
  in.calibration = CalibrationDetector::Verdict::confirmed(kNow - 3600);
  plan = planOf(in);
  ASSERT_TRUE(plan.markerAccent);
  EXPECT_EQ(plan.dotAccent, *plan.markerAccent);
  // Without this the check before it would prove little: if both accents were the same colour, the
  // dot would match whichever one it took.
  EXPECT_NE(plan.dotAccent, plan.accent);
}

// The settings button comes only where the limit cannot be switched, while the caption also
// appears when it is merely off. A full charge is offered only if the limit is on and can be
// switched, the charger is connected, no calibration runs and a start action exists; each of the
// later rows breaks one of these.
TEST(PanelPlan, LimitCardFollowsTheLimitAndWhatCanBeSwitched) {
  const struct {
    const char* name;
    std::function<void(PanelInputs&)> change;
    bool switchable, caption, settingsButton, offersFullCharge;
  } cases[] = {
      {"on, working, plugged in", [](PanelInputs&) {}, true, false, false, true},
      {"unavailable", [](PanelInputs& in) { in.snapshot->limit = LimitState::unavailable("no threshold"); }, false,
       true, true, false},
      {"control unavailable", [](PanelInputs& in) { in.control = LimitAvailability::unavailable("denied"); }, false,
       true, true, false},
      {"off but switchable", [](PanelInputs& in) { in.snapshot->limit = LimitState::off(); }, true, true, false, false},
      {"on while calibrating", [](PanelInputs& in) { in.calibration = CalibrationDetector::Verdict::confirmed(kNow); },
       true, false, false, false},
      {"on battery", [](PanelInputs& in) { in.snapshot = onBattery(); }, true, false, false, false},
      {"no start action", [](PanelInputs& in) { in.startFullCharge = nullptr; }, true, false, false, false},
  };
  for (const auto& c : cases) {
    PanelInputs in = inputs(resting());
    // Set before the row's change, because the last row clears it again. In the opposite order
    // that row would still have its start action.
    in.startFullCharge = [](const FullChargeRequest&) {};
    c.change(in);
    const auto plan = planOf(in);
    ASSERT_TRUE(plan.limitCard) << c.name;
    const auto& card = *plan.limitCard;
    EXPECT_EQ(card.switchable, c.switchable) << c.name;
    EXPECT_EQ(card.caption.has_value(), c.caption) << c.name;
    // The detail is either the caption or the tooltip, never both.
    EXPECT_EQ(card.tooltip.empty(), c.caption) << c.name;
    EXPECT_EQ(card.batterySettingsButton, c.settingsButton) << c.name;
    EXPECT_EQ(card.offersFullCharge, c.offersFullCharge) << c.name;
  }
  PanelInputs in = inputs(resting());
  // A limit of its own shows that the card takes the number from the snapshot.
  in.snapshot->limit = LimitState::on(75);
  EXPECT_EQ(planOf(in).limitCard->limit, 75);
}

TEST(PanelPlan, RunningFullChargeReplacesTheLimitCardAndThePlanRow) {
  PanelInputs in = inputs(resting());
  // A smart plan alone, with no session, brings the plan row. Its window is set an hour after
  // kNow, so it is still ahead.
  Plans plans;
  plans.smart = Plans::Smart::window(kNow + 3600, 90);
  in.plans = plans;
  in.open = [](const Route&) {};
  auto plan = planOf(in);
  ASSERT_TRUE(plan.planRow);
  EXPECT_EQ(plan.planRow->icon, "figure.walk.departure");
  EXPECT_EQ(plan.planFeature, Plans::Feature::smart);
  EXPECT_EQ(plan.planRow->route, Route::settings(SettingsTab::fullCharge));
  // A row without a value has only its label to explain, so the help text repeats the label.
  EXPECT_FALSE(plan.planRow->value);
  EXPECT_EQ(plan.planRow->help, plan.planRow->label);

  // The plans stay in the inputs, so it is the session alone that removes the plan row and puts
  // the full-charge card in place of the limit card.
  in.session = session();
  plan = planOf(in);
  EXPECT_FALSE(plan.planRow);
  EXPECT_FALSE(plan.limitCard);
  ASSERT_TRUE(plan.fullChargeCard);
  EXPECT_EQ(plan.fullChargeCard->title, Meaning::limitPausedTitle());
  EXPECT_FALSE(plan.fullChargeCard->stopButton);
  // The card shows without a stop action; only its stop button depends on the callback.
  in.stopFullCharge = [] {};
  EXPECT_TRUE(planOf(in).fullChargeCard->stopButton);
}

TEST(PanelPlan, HealthAndPowerRows) {
  // 80 % health is white, 79 % the warning colour; no cycles from a count of 0.
  PanelInputs in = inputs(resting());
  // Both capacities get the same value, so the percentage does not depend on which of them is
  // read. 4000 gives 80 %, the last value without the warning colour, and 3950 gives 79 %.
  in.snapshot->fullChargeCapacity = in.snapshot->nominalChargeCapacity = 4000;
  auto plan = planOf(in);
  ASSERT_TRUE(plan.healthRow);
  EXPECT_EQ(plan.healthPercent, 80);
  EXPECT_EQ(plan.healthRow->tint, Palette::textSecondary);
  EXPECT_EQ(plan.healthRow->detail, Meaning::healthPanel(80, 412, DetailLevel::simple));
  EXPECT_FALSE(plan.powerRow);
  in.snapshot->fullChargeCapacity = in.snapshot->nominalChargeCapacity = 3950;
  // A count of 0 is treated as not known: the detail is expected to equal the text built with
  // std::nullopt, not one that speaks of 0 cycles.
  in.snapshot->cycleCount = 0;
  plan = planOf(in);
  EXPECT_EQ(plan.healthRow->tint, Accent::warning.top);
  EXPECT_EQ(plan.healthRow->detail, Meaning::healthPanel(79, std::nullopt, DetailLevel::simple));
  EXPECT_FALSE(plan.healthRow->route);

  // A charger note without a warning: the caption is the detail, the label technical.
  in = inputs(resting());
  // The caption alone brings the power row at the simple level, where the first part of this test
  // found none.
  in.chargerCaption = "This charger is slower than usual.";
  plan = planOf(in);
  ASSERT_TRUE(plan.powerRow);
  EXPECT_EQ(plan.powerRow->detail, "This charger is slower than usual.");
  EXPECT_EQ(plan.powerRow->label, Meaning::powerSource(plan.flow, DetailLevel::technical));
  EXPECT_EQ(plan.powerRow->icon, "powerplug.portrait.fill");

  // With a weak-charger warning the power detail wins over the caption, at the panel's level.
  in.snapshot = charging();
  // The low wattage and the slow-charging reason are set together to get the weak-charger warning,
  // which the ASSERT below confirms before the texts are compared. The caption from above is still
  // set and has to lose.
  in.snapshot->adapter->watts = 20;
  in.snapshot->slowChargingReason = 0x2;
  plan = planOf(in);
  ASSERT_TRUE(plan.flow.warning.is<PowerFlow::Warning::WeakCharger>());
  EXPECT_EQ(plan.powerRow->detail, Meaning::power(plan.flow, std::nullopt, DetailLevel::simple).detail);
  EXPECT_EQ(plan.powerRow->label, Meaning::powerSource(plan.flow, DetailLevel::simple));
  EXPECT_EQ(plan.powerRow->icon, "bolt.fill");

  // On battery the value is what the machine uses, whatever `charging` says.
  in = inputs(onBattery());
  in.level = DetailLevel::technical;
  // A contradictory input on purpose: the snapshot is on battery but says it is charging. The row
  // must still show macUsesW.
  in.snapshot->charging = true;
  plan = planOf(in);
  ASSERT_TRUE(plan.powerRow);
  EXPECT_EQ(plan.powerRow->value, Formatting::watts(plan.flow.macUsesW));
  // The two figures have to differ, or the check above could not tell which of them the row shows.
  EXPECT_NE(plan.flow.macUsesW, plan.flow.fromChargerW);
}

// Plugged in to a charger that only says it is there: the power row names the charger and
// shows no figure; its sentences are the ones for an input that is not reported.
TEST(PanelPlan, PowerRowWithTheInputUnknown) {
  PanelInputs in = inputs(charging());
  in.level = DetailLevel::technical;
  // With both measurements gone the input power cannot be known, so inputKnown turns false and the
  // row has no value. The charger's 65 W is its rating and may appear in the label, but not as a
  // measured figure. The 29 W to the battery is still known and stays in the detail.
  in.snapshot->systemPowerInMilliW.reset();
  in.snapshot->systemLoadMilliW.reset();
  auto plan = planOf(in);
  ASSERT_TRUE(plan.powerRow);
  EXPECT_FALSE(plan.flow.inputKnown);
  EXPECT_EQ(plan.powerRow->value, std::nullopt);
  EXPECT_EQ(plan.powerRow->label, "From a 65 W charger");
  EXPECT_EQ(plan.powerRow->help, "From a 65 W charger");
  EXPECT_EQ(plan.powerRow->detail, "Charger input not reported; 29 W to the battery.");
  // With a charger note at the simple level: the note, still no figure.
  in.level = DetailLevel::simple;
  // The simple level needs the note to have a power row at all.
  in.chargerCaption = "This charger is slower than usual.";
  plan = planOf(in);
  ASSERT_TRUE(plan.powerRow);
  EXPECT_EQ(plan.powerRow->value, std::nullopt);
  EXPECT_EQ(plan.powerRow->label, "From a 65 W charger");
  // Measured, the figure comes back.
  in = inputs(charging());
  // The same fixture with its measurements back gives 41 W, so the missing figure above came from
  // the two resets alone.
  in.level = DetailLevel::technical;
  EXPECT_EQ(planOf(in).powerRow->value, "41 W");
}

// Without `open` the whole set of routes equals a default one, even with an insight that could
// lead somewhere. Once it is set, each route is filled.
TEST(PanelPlan, RoutesNeedOpen) {
  PanelInputs in = inputs(onBattery());
  in.insight = insight(InsightKind::smartOffer);
  auto plan = planOf(in);
  EXPECT_EQ(plan.routes, PanelPlan::Routes{});
  openEverything(in);
  plan = planOf(in);
  EXPECT_EQ(plan.routes.devices, Route::tab(DashboardTab::accessories));
  EXPECT_EQ(plan.routes.heat, Route::tab(DashboardTab::energy));
  EXPECT_EQ(plan.routes.insight, Route::settings(SettingsTab::fullCharge));
  EXPECT_EQ(plan.routes.energy, Route::tab(DashboardTab::energy));
  EXPECT_EQ(plan.routes.footerOpen, Route::tab(DashboardTab::now));
  // Only the smart top-up offer opens anything.
  in.insight = insight(InsightKind::nightDrain);
  EXPECT_FALSE(planOf(in).routes.insight);
}

// Both conditions are needed, so each is tried without the other.
TEST(PanelPlan, DebugRowOnlyAtTheTechnicalLevelWithTheCaptureAction) {
  PanelInputs in = inputs(resting());
  in.openCapture = [] {};
  EXPECT_FALSE(planOf(in).debugRow);
  in.level = DetailLevel::technical;
  EXPECT_TRUE(planOf(in).debugRow);
  in.openCapture = nullptr;
  EXPECT_FALSE(planOf(in).debugRow);
}

// The limit is the panel's height less 70, but at least 0: 760 gives 690, 70 gives 0, and 40 would
// give -30 and is raised to 0.
TEST(PanelPlan, ScrollLimitIsNeverNegative) {
  const struct {
    double maxHeight, limit;
  } cases[] = {{760, 690}, {110, 40}, {70, 0}, {40, 0}, {-10, 0}};
  for (const auto& c : cases) EXPECT_EQ(PanelPlan::scrollLimitFor(c.maxHeight), c.limit) << c.maxHeight;
  PanelInputs in = inputs(resting());
  // The limit is also computed for a plan without a reading, which returns early with no sections:
  // 50 - 70 is again raised to 0.
  in.snapshot.reset();
  in.maxHeight = 50;
  EXPECT_EQ(planOf(in).scrollLimit, 0);
}

}  // namespace
