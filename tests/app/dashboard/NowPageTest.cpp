// The Now page on its window: which blocks show for which moment, its actions, and its screens.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPlans.hpp"
#include "visual/views/QtColour.hpp"

namespace {

DashboardData yearCharging(DetailLevel level = DetailLevel::simple) {
  auto data = fixtures::yearOf(fixtures::pluggedReading(62));
  data.level = level;
  return data;
}

Insight tip() {
  Insight insight;
  insight.kind = InsightKind::smartOffer;
  insight.line = {"Charge before you leave?", "You usually leave at 8:10. Zerith can top up to full just before."};
  insight.action = "Turn on";
  return insight;
}

/// A reading from a charger that only says it is there, as most report on Linux.
BatterySnapshot unreported(BatterySnapshot s) {
  s.systemPowerInMilliW.reset();
  s.systemLoadMilliW.reset();
  return s;
}

}  // namespace

TEST(NowPage, UnpluggedSimpleHasNoPowerSentenceAndExplainsWattsUnderTheFlow) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::batteryReading());
  rig.open();
  auto* page = rig.now();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->shows(page->powerSentence()));
  EXPECT_TRUE(page->shows(page->wattsExplainer()));
  EXPECT_EQ(page->explainerGap(), 12);
  EXPECT_FALSE(page->shows(page->charger()));
  EXPECT_FALSE(page->shows(page->readings()));
}

TEST(NowPage, PluggedInTechnicalShowsTheSentenceAndReadingsButNoExplainer) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
  rig.source.stored = DetailLevel::technical;
  rig.open();
  auto* page = rig.now();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->shows(page->powerSentence()));
  EXPECT_FALSE(page->shows(page->wattsExplainer()));
  EXPECT_TRUE(page->shows(page->readings()));
  EXPECT_TRUE(page->shows(page->charger()));
  EXPECT_EQ(page->readings()->columns().size(), Meaning::Now::readings(rig.source.current->snapshot).size());
  // Plugged in at the simple level the explainer follows the sentence closely.
  rig.source.setLevel(DetailLevel::simple);
  settle();
  EXPECT_TRUE(page->shows(page->wattsExplainer()));
  EXPECT_EQ(page->explainerGap(), 4);
  EXPECT_EQ(rig.now(), page);  // a level change updates the page in place
}

// Plugged in to a charger that only says it is there: the sentence claims no input, no use and
// no running on the battery, and the diagram shows no figure for the charger or the machine.
TEST(NowPage, PluggedInWithTheInputUnknown) {
  struct Case {
    DetailLevel level;
    const char* sentence;
  };
  for (const auto& c : {Case{DetailLevel::simple, "The charger runs the computer and fills the battery."},
                        Case{DetailLevel::technical, "Charger input not reported; 33 W to the battery."}}) {
    DashboardRig rig;
    rig.source.current = fixtures::dataOf(unreported(fixtures::pluggedReading(62, std::nullopt)));
    rig.source.stored = c.level;
    rig.open();
    auto* page = rig.now();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->shows(page->powerSentence()));
    EXPECT_EQ(page->powerSentence()->text().toStdString(), c.sentence);
    const auto& layout = page->flow()->layout();
    EXPECT_EQ(layout.charger.value, std::nullopt);
    EXPECT_EQ(layout.mac.value, std::nullopt);
    EXPECT_EQ(layout.battery.value, "33 W");
    EXPECT_TRUE(layout.chargerToMac.flowing());
  }
}

TEST(NowPage, HistoryLineOnlyWhileTheHistoryIsFilling) {
  DashboardRig rig;
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  data.history = fixtures::history(1);
  rig.source.current = data;
  rig.open();
  auto* page = rig.now();
  EXPECT_TRUE(page->shows(page->history()));
  EXPECT_TRUE(page->shows(page->historyFilling()));
  data.history = fixtures::history(2);
  rig.source.publish(data);
  EXPECT_TRUE(page->shows(page->history()));
  EXPECT_FALSE(page->shows(page->historyFilling()));
}

TEST(NowPage, HotTemperatureTitleTurnsAmber) {
  DashboardRig rig;
  auto reading = fixtures::pluggedReading();
  reading.thermal = ThermalLevel::serious;
  rig.source.current = fixtures::dataOf(reading);
  rig.open();
  const QColor amber = rig.now()->thermalTitle()->palette().color(QPalette::WindowText);
  EXPECT_EQ(amber, qtColour(Accent::warning.top));
  reading.thermal = ThermalLevel::fair;
  rig.source.publish(fixtures::dataOf(reading));
  EXPECT_EQ(rig.now()->thermalTitle()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(NowPage, PlanCardsOpenTheirRouteOnlyWhenTheActionIsThere) {
  for (bool withActions : {true, false}) {
    SCOPED_TRACE(withActions);
    DashboardRig rig;
    rig.source.withActions = withActions;
    rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
    rig.open();
    auto* page = rig.now();
    ASSERT_EQ(page->plans().size(), 1u);
    auto* card = page->plans().front();
    EXPECT_TRUE(card->card()->opens());
    // Nothing planned: the block's label reads "Coming up" once; the card under it shows only
    // its detail.
    int comingUp = 0;
    for (const QLabel* label : page->findChildren<QLabel*>())
      if (page->shows(label) && label->text().toStdString() == Meaning::Plans::title()) ++comingUp;
    EXPECT_EQ(comingUp, 1);
    EXPECT_FALSE(page->shows(card->card()->title()));
    EXPECT_TRUE(page->shows(card->card()->detail()));
    EXPECT_EQ(card->accessibleName().toStdString(), Meaning::Plans::title());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    if (withActions) {
      ASSERT_EQ(rig.source.routes.size(), 1u);
      EXPECT_EQ(rig.source.routes[0], Route::settings(SettingsTab::fullCharge));
    } else {
      EXPECT_TRUE(rig.source.routes.empty());
    }
  }
}

TEST(NowPage, TipAnswersGoToTheAnswerAction) {
  DashboardRig rig;
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  data.insight = tip();
  rig.source.current = data;
  rig.open();
  auto* card = rig.now()->insight();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(rig.now()->shows(card));
  EXPECT_EQ(card->icon()->symbol(), "figure.walk.departure");
  card->decline()->click();
  card->accept()->click();
  ASSERT_EQ(rig.source.answers.size(), 2u);
  EXPECT_EQ(rig.source.answers[0], std::pair(InsightKind::smartOffer, false));
  EXPECT_EQ(rig.source.answers[1], std::pair(InsightKind::smartOffer, true));
  // Once answered the next moment carries no tip, and the card goes.
  data.insight.reset();
  rig.source.publish(data);
  EXPECT_FALSE(rig.now()->shows(card));
}

TEST(NowPage, NothingIsCutOffAtTheSmallestWindow) {
  DashboardRig rig;
  auto data = yearCharging(DetailLevel::technical);
  data.insight = tip();
  // A reading that carries a reason code (one recorded elsewhere) has four readings.
  data.snapshot.notChargingReason = 0x1000000;
  rig.source.current = data;
  rig.source.stored = DetailLevel::technical;
  rig.open();
  rig.size(680, 460);
  auto* page = rig.now();
  EXPECT_EQ(page->width(), 680 - Sidebar::kWidth - 1 - 2 * Dashboard::kPadX);
  // The readings wrap onto a second row instead of running past the page.
  EXPECT_EQ(page->readings()->rows(), 2);
  for (auto* column : page->readings()->columns())
    EXPECT_LE(column->mapTo(page, QPoint(column->width(), 0)).x(), page->width());
  // The flow's nodes stay apart.
  const auto& flow = page->flow()->layout();
  EXPECT_LE(flow.charger.centreX + flow.charger.width / 2, flow.mac.centreX - flow.mac.width / 2 + 1e-9);
  // The window is never shorter than its sidebar.
  EXPECT_GE(rig.host().minimumHeight(), rig.dashboard().sidebarHeight());
  rig.shoot("now-technical-680x460");
  // The whole page at the narrowest width, readings wrapped.
  rig.size(680, 1000);
  rig.shoot("now-technical-680-wide-whole-page");
}

TEST(NowPage, Screens) {
  struct Shot {
    const char* name;
    DashboardData data;
    DetailLevel level;
  };
  auto emptyLedgers = fixtures::dataOf(fixtures::pluggedReading(62));
  auto onBattery = fixtures::yearOf(fixtures::batteryReading(54, 8));
  auto atLimit = fixtures::yearOf(fixtures::pluggedReading(80));
  auto charging = yearCharging();
  charging.insight = tip();
  auto noAdapter = fixtures::dataOf(fixtures::pluggedReading(71, std::nullopt));
  noAdapter.history = fixtures::history(20, 52);
  auto inputUnknown = fixtures::dataOf(unreported(fixtures::pluggedReading(71, std::nullopt)));
  inputUnknown.history = fixtures::history(20, 52);
  auto restingUnknown = fixtures::yearOf(unreported(fixtures::pluggedReading(80)));
  std::vector<Shot> shots{
      {"now-empty-ledgers", emptyLedgers, DetailLevel::simple},
      {"now-year-charging-simple", charging, DetailLevel::simple},
      {"now-year-charging-technical", yearCharging(DetailLevel::technical), DetailLevel::technical},
      {"now-on-battery", onBattery, DetailLevel::simple},
      {"now-at-limit", atLimit, DetailLevel::technical},
      {"now-plugged-no-adapter-details", noAdapter, DetailLevel::simple},
      {"now-input-unknown-charging-simple", inputUnknown, DetailLevel::simple},
      {"now-input-unknown-charging-technical", inputUnknown, DetailLevel::technical},
      {"now-input-unknown-resting-technical", restingUnknown, DetailLevel::technical},
  };
  for (auto& shot : shots) {
    SCOPED_TRACE(shot.name);
    DashboardRig rig;
    rig.source.current = shot.data;
    rig.source.stored = shot.level;
    rig.open();
    rig.size(760, 900);
    ASSERT_NE(rig.now(), nullptr);
    // Unplugged, the charger's node is drawn faded (at 0.35), its caption with it.
    ScreenMarks marks;
    if (!shot.data.snapshot.pluggedIn) marks.lowContrast << QString::fromStdString(Meaning::notPluggedIn());
    rig.shoot(shot.name, marks);
  }
}
