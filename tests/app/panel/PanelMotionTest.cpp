#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "PanelHarness.hpp"
#include "panel/FullChargeOptions.hpp"
#include "panel/PanelEnergyCard.hpp"
#include "panel/PanelMotion.hpp"
#include "panel/StatRow.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

using namespace PanelFixtures;

/// Lets the layouts settle: a change can post another layout request.
void settleLayout() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

/// A shown panel that moves, at a reading of `snapshot`.
void open(PanelHarness& h, const BatterySnapshot& snapshot) {
  h.panel->setReduceMotion(false);
  h.panel->setInputs(h.wired(snapshot));
  h.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.panel.get()));
  QApplication::processEvents();
}

BatterySnapshot at(int percent) {
  BatterySnapshot s = resting();
  s.percent = percent;
  return s;
}

TEST(PanelMotion, PercentageRollsItsChangedDigitsOverTheEase) {
  PanelHarness h;
  open(h, at(79));
  RollingLabel* percent = h.panel->percentView();
  const QString before = percent->text();
  EXPECT_FALSE(h.panel->moving());

  h.panel->setInputs(h.wired(at(80)));
  // The new text is the label's at once; the old one rolls out.
  EXPECT_NE(percent->text(), before);
  EXPECT_EQ(percent->leaving(), before);
  EXPECT_TRUE(h.panel->moving());
  EXPECT_NEAR(percent->tween().progress(), 0, 1e-9);

  h.now += 0.175;  // half of 0.35 s: the ease is at its middle
  EXPECT_NEAR(percent->tween().progress(), 0.5, 0.01);
  percent->tween().step();
  EXPECT_TRUE(percent->tween().running());
  // Half way: the changed digits rise out of their line and in from below it.
  saveScreen(*h.panel, "panel_percent_rolling", {.cutWhileMoving = {before, percent->text()}});

  h.now += 0.2;
  percent->tween().step();
  EXPECT_FALSE(percent->tween().running());
  EXPECT_TRUE(percent->leaving().isEmpty());
  EXPECT_FALSE(h.panel->moving());
}

TEST(PanelMotion, NothingMovesWithReduceMotionWhileHiddenOrOnceHidden) {
  PanelHarness h;
  open(h, at(70));
  // Hiding the panel ends what runs.
  h.panel->setInputs(h.wired(at(71)));
  ASSERT_TRUE(h.panel->moving());
  h.panel->hide();
  EXPECT_FALSE(h.panel->moving());
  EXPECT_TRUE(h.panel->percentView()->leaving().isEmpty());

  // Hidden: changes show at once.
  h.panel->setInputs(h.wired(charging()));
  h.panel->setInputs(h.wired(at(72)));
  EXPECT_FALSE(h.panel->moving());

  // Shown with reduce motion: the same.
  h.panel->show();
  h.panel->setReduceMotion(true);
  h.panel->setInputs(h.wired(charging()));
  h.panel->setChoosing(false);
  h.panel->setInputs(h.wired(at(73)));
  h.panel->setChoosing(true);
  EXPECT_FALSE(h.panel->moving());
  EXPECT_TRUE(h.panel->heroFade()->isHidden());
  EXPECT_TRUE(h.panel->percentView()->leaving().isEmpty());
  // Turning reduce motion on mid-way ends the transition.
  h.panel->setChoosing(false);
  h.panel->setReduceMotion(false);
  h.panel->setInputs(h.wired(at(74)));
  ASSERT_TRUE(h.panel->moving());
  h.panel->setReduceMotion(true);
  EXPECT_FALSE(h.panel->moving());
}

TEST(PanelMotion, AChangeOfMoodFadesTheOldHeroOutOverEightTenths) {
  PanelHarness h;
  open(h, resting());
  const Accent before = h.panel->plan().accent;
  h.panel->setInputs(h.wired(charging()));
  ASSERT_NE(h.panel->plan().accent, before);
  CrossFade* fade = h.panel->heroFade();
  EXPECT_FALSE(fade->isHidden());
  EXPECT_DOUBLE_EQ(fade->oldOpacity(), 1);

  h.now += 0.4;
  EXPECT_NEAR(fade->oldOpacity(), 0.5, 0.01);
  saveScreen(*h.panel, "panel_mood_fading");
  // The same mood again starts nothing new: the fade goes on.
  h.panel->setInputs(h.wired(charging()));
  EXPECT_NEAR(fade->oldOpacity(), 0.5, 0.01);

  h.now += 0.41;
  fade->tween().step();
  h.panel->percentView()->tween().step();  // the percentage moved too
  h.panel->videoFade()->step();            // and the mood's movie
  EXPECT_TRUE(fade->isHidden());
  EXPECT_FALSE(h.panel->moving());

  // The percentage alone does not fade the hero.
  h.panel->setInputs(h.wired([] {
    BatterySnapshot s = charging();
    s.percent = 65;
    return s;
  }()));
  EXPECT_TRUE(fade->isHidden());
}

TEST(PanelMotion, LimitCardSpringsToItsNewHeightBothWays) {
  PanelHarness h;
  open(h, resting());
  QWidget* card = h.panel->limitCard();
  const int closed = card->height();

  h.panel->setChoosing(true);
  ASSERT_TRUE(h.panel->choosingSpring()->running());
  settleLayout();
  EXPECT_EQ(card->height(), closed);  // at t = 0 the card keeps its old height

  h.now += 0.12;
  h.panel->choosingSpring()->step();
  settleLayout();
  const int midway = card->height();
  EXPECT_GT(midway, closed);
  // Half open: the card's height springs, so its lower rows are still cut.
  saveScreen(*h.panel, "panel_options_opening",
             {.cutWhileMoving = {QString::fromStdString(Meaning::FullChargeOptions::intro(80, DetailLevel::simple)),
                                 QString::fromStdString(Meaning::FullChargeOptions::cancel(DetailLevel::simple)),
                                 QString::fromStdString(Meaning::FullChargeOptions::start(DetailLevel::simple))}});

  h.now += 30;
  h.panel->choosingSpring()->step();
  settleLayout();
  EXPECT_FALSE(h.panel->moving());
  EXPECT_EQ(card->maximumHeight(), QWIDGETSIZE_MAX);
  const int opened = card->height();
  EXPECT_GT(opened, midway);

  // Closing springs back down from the open height.
  h.panel->setChoosing(false);
  settleLayout();
  EXPECT_EQ(card->height(), opened);
  h.now += 0.12;
  h.panel->choosingSpring()->step();
  settleLayout();
  EXPECT_LT(card->height(), opened);
  EXPECT_GT(card->height(), closed);
  h.now += 30;
  h.panel->choosingSpring()->step();
  settleLayout();
  EXPECT_EQ(card->height(), closed);
  EXPECT_FALSE(h.panel->moving());
}

}  // namespace

namespace {

TEST(PanelMotion, ToastComesAndGoesScaledFromNinetySixHundredthsAndFaded) {
  using Section = PanelPlan::Section;
  PanelHarness h;
  open(h, resting());
  PanelInputs failed = h.wired(resting());
  failed.errorText = "The charge limit could not be written.";
  ScaleFade* effect = h.panel->toastEffect();

  h.panel->setInputs(failed);
  ASSERT_TRUE(h.panel->section(Section::toast));
  EXPECT_NEAR(effect->amount(), 0, 1e-9);
  h.now += 0.175;
  h.panel->toastTween()->step();
  EXPECT_NEAR(effect->amount(), 0.5, 0.01);
  EXPECT_NEAR(effect->scale(), 0.98, 0.001);
  settleLayout();
  // Half way the toast is a scaled picture of itself; the check reads texts from the widgets
  // as they draw without it, and finds none in the toast's place.
  saveScreen(*h.panel, "panel_toast_appearing", {.cutWhileMoving = {"The charge limit could not be written."}});
  h.now += 0.2;
  h.panel->toastTween()->step();
  EXPECT_DOUBLE_EQ(effect->amount(), 1);

  // Leaving: it stays while it fades, even when the panel updates meanwhile.
  h.panel->setInputs(h.wired(resting()));
  ASSERT_TRUE(h.panel->section(Section::toast));
  EXPECT_DOUBLE_EQ(effect->amount(), 1);
  h.now += 0.1;
  h.panel->setInputs(h.wired(resting()));
  h.panel->toastTween()->step();
  EXPECT_TRUE(h.panel->section(Section::toast));
  EXPECT_GT(effect->amount(), 0.5);
  EXPECT_LT(effect->amount(), 1);
  h.now += 0.3;
  h.panel->toastTween()->step();
  EXPECT_FALSE(h.panel->section(Section::toast));
  EXPECT_FALSE(h.panel->moving());

  // With reduce motion it shows and goes at once.
  h.panel->setReduceMotion(true);
  h.panel->setInputs(failed);
  EXPECT_TRUE(h.panel->section(Section::toast));
  EXPECT_DOUBLE_EQ(effect->amount(), 1);
  h.panel->setInputs(h.wired(resting()));
  EXPECT_FALSE(h.panel->section(Section::toast));
  EXPECT_FALSE(h.panel->moving());
}

}  // namespace

namespace {

// The figures of the stat rows, the hours row of the options and the energy card's rates
// roll their changed digits like the percentage, over the same ease.
TEST(PanelMotion, StatValuesHourTitlesAndRatesRollTheirDigits) {
  PanelHarness h;
  open(h, resting());
  RollingLabel* health = h.panel->healthRow()->valueView();
  const QString before = health->text();
  ASSERT_FALSE(before.isEmpty());
  BatterySnapshot older = resting();
  older.fullChargeCapacity = 4050;
  older.nominalChargeCapacity = 4050;
  h.panel->setInputs(h.wired(older));
  ASSERT_NE(health->text(), before);
  EXPECT_EQ(health->leaving(), before);
  EXPECT_TRUE(health->tween().running());
  h.now += 0.4;
  health->tween().step();
  EXPECT_TRUE(health->leaving().isEmpty());

  // The hours row of the technical options.
  h.suite.set("detail.level", "technical");
  PanelInputs technical = h.wired(resting());
  technical.level = DetailLevel::technical;
  h.panel->setInputs(technical);
  h.panel->setChoosing(true);
  h.now += 30;
  FullChargeOptions* options = h.panel->options();
  ASSERT_TRUE(options && options->timerRow());
  RollingLabel* hours = options->timerRow()->titleView();
  const QString eight = hours->text();
  options->stepper()->step(1);
  EXPECT_NE(hours->text(), eight);
  EXPECT_EQ(hours->leaving(), eight);
  EXPECT_TRUE(hours->tween().running());

  // An app's rate, made anew with each reading, rolls from what it showed.
  PanelEnergyCard* card = h.panel->energyCard();
  const auto rate = [&] { return card->findChild<RollingLabel*>("rate"); };
  EnergyRanking::Row app{"Builder", std::nullopt, 9'000, 1, false};
  card->present(std::vector{app}, std::vector<AwakeHolders::Row>{}, std::vector{app});
  ASSERT_TRUE(rate());
  const QString first = rate()->text();
  app.milliwatts = 13'000;
  card->present(std::vector{app}, std::vector<AwakeHolders::Row>{}, std::vector{app});
  ASSERT_TRUE(rate());
  EXPECT_NE(rate()->text(), first);
  EXPECT_EQ(rate()->leaving(), first);
  // With reduce motion a new rate shows at once.
  h.panel->setReduceMotion(true);
  h.panel->setInputs(h.wired(resting()));
  card->present(std::vector{app}, std::vector<AwakeHolders::Row>{}, std::vector{app});
  app.milliwatts = 5'000;
  card->present(std::vector{app}, std::vector<AwakeHolders::Row>{}, std::vector{app});
  EXPECT_NE(rate()->text(), first);
  EXPECT_TRUE(rate()->leaving().isEmpty());
}

}  // namespace
