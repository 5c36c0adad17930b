// The real window under a private X server (notch-under-x.sh starts one and sets
// ZERITH_NOTCH_UNDER_X): a program of its own that only the ctest entry NotchUnderX runs;
// started by hand on the offscreen platform, it skips and says why.
// The poller's fakes name a member "signals": they come before any Qt header.
#include "app/notch/model/NotchFakes.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>

#include "notch/NotchOverlay.hpp"
#include "notch/NotchPanel.hpp"

namespace {

bool underX() { return std::getenv("ZERITH_NOTCH_UNDER_X") && QGuiApplication::platformName() == "xcb"; }

}  // namespace

TEST(NotchUnderX, AMomentMapsTheWindowAtTheTopCentreUntilItEnds) {
  if (!underX()) GTEST_SKIP() << "needs the private X server of notch-under-x.sh";
  TempDir dir;
  SettingsSuite settings(dir.path / "defaults.json");
  ManualClock clock(Date(1'800'000'000));
  FakeScheduler scheduler(clock);
  CountingSource source;
  source.reading = pluggedReading(80);
  NotchOverlay overlay(source, scheduler, settings);
  ASSERT_TRUE(overlay.controller());
  // At rest without a notch: no window.
  EXPECT_EQ(overlay.controller()->window(), nullptr);

  source.handler(NotchMoment::pluggedIn);
  auto* panel = dynamic_cast<NotchPanel*>(overlay.controller()->window());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, 5000));
  // The private server's screen is 1280 wide, with no top panel: 640 - 180 / 2.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
  EXPECT_EQ(panel->geometry(), QRect(550, 0, 180, 54));
  EXPECT_EQ(panel->windowHandle()->position(), QPoint(550, 0));
  EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);

  scheduler.advance(3.84);
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel->isVisible());
  scheduler.advance(0.02);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->windowHandle()->isExposed(); }, 5000));
  EXPECT_EQ(overlay.controller()->pendingJobs(), 0u);
}
