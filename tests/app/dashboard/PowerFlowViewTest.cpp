// The flow diagram's moving dashes: one continuous motion per speed, still with reduce motion,
// and no timer while the window is off screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "texts/MeaningCharger.hpp"
#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/PowerFlowView.hpp"
#include "support/QtApp.hpp"

namespace {

struct FlowRig {
  double seconds = 500;
  PowerFlowView view;
  explicit FlowRig(bool reduceMotion = false) : view([this] { return seconds; }, reduceMotion) {
    view.resize(600, static_cast<int>(PowerFlowLayout::kHeight));
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  void set(double chargerW, double batteryW, bool pluggedIn = true) {
    PowerFlow flow;
    flow.fromChargerW = chargerW;
    flow.macUsesW = 10;
    flow.batteryW = batteryW;
    auto reading = pluggedIn ? fixtures::pluggedReading() : fixtures::batteryReading();
    view.setInputs({flow, reading, Accent::charging, DetailLevel::simple});
  }
};

}  // namespace

TEST(PowerFlowView, TheSameSpeedKeepsOneMotionAndANewOneRestartsIt) {
  FlowRig rig;
  rig.set(30, 12);
  auto* dashes = rig.view.batteryDashes();
  EXPECT_TRUE(dashes->isVisible());
  EXPECT_TRUE(dashes->running());
  EXPECT_EQ(dashes->key(), "1.2");
  const double started = dashes->startedAt();
  rig.seconds += 0.25;  // a quarter of a second at 1.2 cycles: 0.3 of a pattern
  EXPECT_NEAR(dashes->phase(), -14 * 0.3, 1e-9);
  // Another update at the same speed: the motion goes on from where it was.
  rig.set(31, 12);
  EXPECT_EQ(dashes->startedAt(), started);
  EXPECT_NEAR(dashes->phase(), -14 * 0.3, 1e-9);
  // 1.3 cycles a second starts afresh with the new speed.
  rig.set(31, 13);
  EXPECT_EQ(dashes->key(), "1.3");
  EXPECT_EQ(dashes->startedAt(), rig.seconds);
  EXPECT_DOUBLE_EQ(dashes->phase(), 0);
  rig.seconds += 1 / 1.3;  // one whole cycle later the pattern is back in place
  EXPECT_NEAR(dashes->phase(), 0, 1e-6);
}

TEST(PowerFlowView, ASlowFlowRepaintsOnlyAsOftenAsItVisiblyMoves) {
  FlowRig rig;
  // 30 W in: 3 cycles (42 points) a second, 30 frames a second.
  rig.set(30, 30);
  EXPECT_EQ(rig.view.batteryDashes()->frameInterval(), 33);
  // 2 W: 0.2 cycles (2.8 points) a second, a frame each point.
  rig.set(30, 2);
  EXPECT_EQ(rig.view.batteryDashes()->frameInterval(), 357);
  EXPECT_TRUE(rig.view.batteryDashes()->running());
  // 6 W: 0.6 cycles, 8.4 points a second.
  rig.set(30, 6);
  EXPECT_EQ(rig.view.batteryDashes()->frameInterval(), 119);
}

TEST(PowerFlowView, NoFlowNoDashesAndNoTimer) {
  FlowRig rig;
  rig.set(0.05, 0.2);
  EXPECT_FALSE(rig.view.chargerDashes()->isVisible());
  EXPECT_FALSE(rig.view.batteryDashes()->isVisible());
  EXPECT_FALSE(rig.view.chargerDashes()->running());
  EXPECT_FALSE(rig.view.batteryDashes()->running());
  // Hidden with the diagram, the dashes stop their timer too.
  rig.set(30, 12);
  EXPECT_TRUE(rig.view.batteryDashes()->running());
  rig.view.hide();
  EXPECT_FALSE(rig.view.batteryDashes()->running());
}

TEST(PowerFlowView, TheDashesRunOnlyWhileTheWindowIsOnScreen) {
  FlowRig rig;
  rig.set(30, 12);
  auto* dashes = rig.view.batteryDashes();
  ASSERT_TRUE(dashes->running());
  const double started = dashes->startedAt();
  rig.view.showMinimized();
  QTest::qWait(10);
  EXPECT_FALSE(dashes->running());
  EXPECT_TRUE(dashes->isVisible());  // minimised, not hidden: only the window state tells
  rig.view.showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view));
  QTest::qWait(10);
  EXPECT_TRUE(dashes->running());
  // The motion goes on where the clock has it, not from the start.
  EXPECT_EQ(dashes->startedAt(), started);
  // Closed: nothing runs either.
  rig.view.close();
  QTest::qWait(10);
  EXPECT_FALSE(dashes->running());
}

TEST(PowerFlowView, ReduceMotionDrawsStillDashesWithADirectionMark) {
  FlowRig rig(true);
  rig.set(0, -8, false);
  auto* dashes = rig.view.batteryDashes();
  EXPECT_TRUE(dashes->isVisible());
  EXPECT_DOUBLE_EQ(dashes->cyclesPerSecond(), 0);
  EXPECT_FALSE(dashes->running());
  rig.seconds += 3;
  EXPECT_DOUBLE_EQ(dashes->phase(), 0);
  // The mark points left: the battery feeds the machine.
  EXPECT_TRUE(rig.view.layout().macAndBattery.pointsLeft());
  EXPECT_TRUE(rig.view.reduceMotion());
  EXPECT_FALSE(rig.view.chargerDashes()->isVisible());
  // Unplugged, the charger's node is drawn faded (at 0.35), its caption with it.
  saveScreen(rig.view, "flow-reduce-motion-on-battery",
             {.lowContrast = {QString::fromStdString(Meaning::notPluggedIn())}});
}

TEST(PowerFlowView, DashesTakeNoClicks) {
  FlowRig rig;
  rig.set(30, 12);
  EXPECT_TRUE(rig.view.chargerDashes()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(rig.view.childAt(rig.view.chargerDashes()->geometry().center()), nullptr);
}
