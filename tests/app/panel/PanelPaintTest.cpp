// A live tick that brings the panel nothing new costs nothing: no paint, no running timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "PanelHarness.hpp"
#include "support/PaintCounter.hpp"

using namespace PanelFixtures;

TEST(PanelPaint, ALiveTickThatBringsNothingNewRepaintsNothing) {
  for (const BatterySnapshot& first : {resting(), charging()}) {
    PanelHarness h;  // reduce motion: no movie, no pulse
    BatterySnapshot reading = first;
    h.panel->setInputs(h.wired(reading));
    h.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.panel.get()));
    // The energy card has sampled and shown what it found; every spring has settled.
    QTRY_VERIFY(*h.listings >= 2);
    h.settle();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QTest::qWait(50);

    PaintCounter counter(h.panel.get());
    for (int tick = 1; tick <= 3; ++tick) {
      reading.at = reading.at + 2.0;
      h.now += 2;
      h.panel->setInputs(h.wired(reading));
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0) << reading.percent;
    EXPECT_TRUE(runningTimers(h.panel.get()).empty()) << reading.percent;

    // A new figure does repaint.
    reading.percent -= 1;
    h.panel->setInputs(h.wired(reading));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << reading.percent;
  }
}
