// The poller's fakes name a member "signals": they come before any Qt header.
#include "app/notch/model/NotchFakes.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "notch/NotchOverlay.hpp"
#include "notch/NotchPanel.hpp"
#include "platform/Log.hpp"

namespace {

int fallbackLines() {
  int n = 0;
  for (const auto& e : Log::recent())
    if (e.category == "notch" && e.message.find("notch.geometry") != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(NotchOverlay, UnusableDescriptionFallsBackAndIsLoggedOncePerValue) {
  TempDir dir;
  SettingsSuite settings(dir.path / "defaults.json");
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  Log::clearRecent();
  settings.set(NotchDescriptor::settingsKey, "wide");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(NotchOverlay::currentGeometry(settings).hasNotch);
  EXPECT_EQ(fallbackLines(), 1);
  // Not smaller than the screen: another value, another line.
  settings.set(NotchDescriptor::settingsKey, std::to_string(primary.width()) + "x20");
  EXPECT_FALSE(NotchOverlay::currentGeometry(settings).hasNotch);
  EXPECT_EQ(fallbackLines(), 2);
  // A usable one names the primary screen's full frame.
  settings.set(NotchDescriptor::settingsKey, "200x32");
  const NotchGeometry g = NotchOverlay::currentGeometry(settings);
  EXPECT_TRUE(g.hasNotch);
  EXPECT_EQ(g.screen, (Rect{double(primary.x()), double(primary.y()), double(primary.width()),
                            double(primary.height())}));
  EXPECT_EQ(fallbackLines(), 2);
}

TEST(NotchOverlay, FeedsTheControllerItMadeAndBuildsNoWindowAtRest) {
  TempDir dir;
  SettingsSuite settings(dir.path / "defaults.json");
  ManualClock clock(Date(1'800'000'000));
  FakeScheduler scheduler(clock);
  CountingSource source;
  source.reading = pluggedReading(80);
  NotchOverlay overlay(source, scheduler, settings);
  ASSERT_TRUE(overlay.controller());
  EXPECT_EQ(overlay.controller()->window(), nullptr);
  EXPECT_EQ(scheduler.timerCount(), 0u);
  overlay.showMoment(NotchMoment::low);
  EXPECT_EQ(overlay.controller()->state().moment, NotchMoment::low);
  overlay.settingsChanged();
  scheduler.advance(5);
  EXPECT_EQ(overlay.controller()->state().mode, NotchState::Mode::idle);
  auto* panel = dynamic_cast<NotchPanel*>(overlay.controller()->window());
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->isVisible());  // hidden again after the moment, without a notch
}
