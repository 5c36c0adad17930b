#include <gtest/gtest.h>

#include "app/notch/model/NotchFakes.hpp"

using Mode = NotchState::Mode;

namespace {

/// The 200 × 32 notch at the top centre of the 1920-point laptop screen: x 860…1060, y 0…32.
constexpr Rect restingFrame{860, 0, 200, 32};
constexpr NotchPoint inNotch{960, 10};

}  // namespace

TEST(NotchController, RestsOverTheDescribedNotchAndMakesNoContent) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  EXPECT_EQ(rig.window->made, 1);
  EXPECT_TRUE(rig.window->shown);
  EXPECT_EQ(rig.window->frame, restingFrame);
  EXPECT_EQ(c.state().notch, (NotchSize{200, 32}));
  EXPECT_EQ(c.pendingJobs(), 0u);
  EXPECT_EQ(rig.source.situations, 0);
}

TEST(NotchController, MomentGrowsThenShrinksBackToRest) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  EXPECT_EQ(c.state().mode, Mode::moment);
  EXPECT_EQ(c.state().size, (NotchSize{356, 62}));
  EXPECT_EQ(c.state().moment, NotchMoment::pluggedIn);
  ASSERT_TRUE(c.state().content);
  EXPECT_EQ(c.state().content->snapshot.percent, 80);
  EXPECT_EQ(rig.window->frame, (Rect{782, 0, 356, 62}));
  EXPECT_TRUE(rig.window->ignoresMouse);
  EXPECT_EQ(rig.window->lastSpring, NotchController::growSpring);
  EXPECT_EQ(rig.window->drawn, c.state());

  rig.scheduler.advance(3.39);
  EXPECT_EQ(rig.mode(), Mode::moment);
  rig.scheduler.advance(0.02);
  EXPECT_EQ(rig.mode(), Mode::idle);
  EXPECT_EQ(c.state().size, (NotchSize{200, 32}));
  EXPECT_EQ(rig.window->lastSpring, NotchController::shrinkSpring);
  // The window keeps the grown size until the shape has shrunk, and the moment stays drawn.
  EXPECT_EQ(rig.window->frame, (Rect{782, 0, 356, 62}));
  EXPECT_TRUE(c.state().content);
  rig.scheduler.advance(0.45);
  EXPECT_FALSE(c.state().content);
  EXPECT_FALSE(c.state().moment);
  EXPECT_EQ(rig.window->frame, restingFrame);
  EXPECT_FALSE(rig.window->ignoresMouse);
  EXPECT_TRUE(rig.window->shown);
  EXPECT_EQ(c.pendingJobs(), 0u);
}

TEST(NotchController, WindowShrinksToTheShapeHalfASecondAfterGrowing) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::hot);  // 420 × 62
  EXPECT_EQ(rig.window->frame, (Rect{750, 0, 420, 62}));
  rig.scheduler.advance(1);
  rig.moment(NotchMoment::low);  // 356 × 62, but the window stays wide while the shape shrinks
  EXPECT_EQ(c.state().size, (NotchSize{356, 62}));
  EXPECT_EQ(rig.window->frame, (Rect{750, 0, 420, 62}));
  rig.scheduler.advance(0.5);
  EXPECT_EQ(rig.window->frame, (Rect{782, 0, 356, 62}));
}

TEST(NotchController, AnotherMomentReplacesTheFirstAndRestartsItsTime) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::unplugged);
  rig.scheduler.advance(2);
  rig.source.reading = pluggedReading(55);
  rig.moment(NotchMoment::hot);
  EXPECT_EQ(c.state().moment, NotchMoment::hot);
  EXPECT_EQ(c.state().size, (NotchSize{420, 62}));
  EXPECT_EQ(c.state().content->snapshot.percent, 55);
  rig.scheduler.advance(3.3);  // 5.3 s after the first: the first's timer is gone
  EXPECT_EQ(rig.mode(), Mode::moment);
  rig.scheduler.advance(0.11);
  EXPECT_EQ(rig.mode(), Mode::idle);
}

TEST(NotchController, ContentIsFixedWhenItOpensNotPerReading) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  EXPECT_EQ(rig.source.situations, 1);
  rig.source.reading = pluggedReading(81);  // readings go on; nothing is rebuilt
  rig.scheduler.advance(1);
  EXPECT_EQ(c.state().content->snapshot.percent, 80);
  EXPECT_EQ(rig.source.situations, 1);
}

TEST(NotchController, NoReadingNoMomentNoCardButTheRestingWindow) {
  NotchRig rig;
  rig.source.reading.reset();
  auto& c = rig.startWithNotch();
  EXPECT_TRUE(rig.window->shown);
  rig.moment(NotchMoment::low);
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(1);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_EQ(rig.source.situations, 0);
}

TEST(NotchController, RestingOnTheNotchOpensTheCardAndLeavingClosesIt) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.source.heatReport = heatReport(25, 12);
  rig.source.devices = {device("Phone", 50), device("Watch", 30, true)};
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.39);
  EXPECT_EQ(rig.mode(), Mode::idle);
  rig.scheduler.advance(0.01);
  EXPECT_EQ(rig.mode(), Mode::card);
  EXPECT_EQ(c.state().size, (NotchSize{400, 230}));
  EXPECT_EQ(c.state().content->devices.size(), 2u);
  EXPECT_FALSE(rig.window->ignoresMouse);
  EXPECT_EQ(rig.window->frame, (Rect{760, 0, 400, 230}));

  // Growing the window under the resting pointer brings a leave without an entry after it:
  // the pointer is still on the card, so it stays open, then and later.
  rig.window->handlers.hover(false);
  rig.scheduler.advance(0.3);
  EXPECT_EQ(rig.mode(), Mode::card);
  rig.scheduler.advance(5);
  EXPECT_EQ(rig.mode(), Mode::card);
  // Out for less than 0.3 s and back: the card stays.
  const NotchPoint below{960, 300};
  rig.pointer = below;
  rig.window->handlers.hover(false);
  rig.scheduler.advance(0.29);
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(1);
  EXPECT_EQ(rig.mode(), Mode::card);
  // Out for 0.3 s: it closes.
  rig.pointer = below;
  rig.window->handlers.hover(false);
  rig.scheduler.advance(0.3);
  EXPECT_EQ(rig.mode(), Mode::idle);
  EXPECT_TRUE(rig.window->ignoresMouse);  // while shrinking
  rig.scheduler.advance(0.45);
  EXPECT_FALSE(rig.window->ignoresMouse);
  EXPECT_EQ(rig.window->frame, restingFrame);
}

TEST(NotchController, CardWithoutHeatOrDevicesAndOnANarrowNotch) {
  NotchRig rig;
  auto& c = rig.startWithNotch("150x32");
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.4);
  EXPECT_EQ(c.state().size, (NotchSize{380, 116}));
}

TEST(NotchController, PassingOverTheNotchOrRestingBesideItOpensNothing) {
  NotchRig rig;
  rig.startWithNotch();
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.2);
  rig.window->handlers.hover(false);
  rig.scheduler.advance(1);
  EXPECT_EQ(rig.mode(), Mode::idle);
  // The window reported an entry, but the pointer is beside the notch when the time is up.
  rig.window->handlers.hover(true);
  rig.pointer = {1060, 10};  // right edge: outside
  rig.scheduler.advance(0.4);
  EXPECT_EQ(rig.mode(), Mode::idle);
  rig.pointer = {960, 32};  // just below
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.4);
  EXPECT_EQ(rig.mode(), Mode::idle);
}

TEST(NotchController, MovingUpBesideTheNotchClosesTheCardAtOnce) {
  NotchRig rig;
  rig.startWithNotch();
  const auto openCard = [&] {
    rig.pointer = inNotch;
    rig.window->handlers.hover(true);
    rig.scheduler.advance(0.4);
    ASSERT_EQ(rig.mode(), Mode::card);
  };
  openCard();  // window at x 760, y 0, 400 wide
  struct Case {
    NotchPoint local;
    Mode after;
  };
  const Case cases[] = {
      {{200, 10}, Mode::card},   // into the notch itself (global x 960)
      {{99, 40}, Mode::card},    // beside it but below the top strip (y 40)
      {{100, 31}, Mode::card},   // global x 860: on the notch's edge, not beyond
      {{99, 31}, Mode::idle},    // global x 859, y 31: in the strip, beside the notch
      {{350, 2}, Mode::idle},    // right of it
  };
  for (const Case& c : cases) {
    if (rig.mode() != Mode::card) openCard();
    rig.window->handlers.moved(c.local);
    EXPECT_EQ(rig.mode(), c.after) << c.local.x << "," << c.local.y;
  }
}

TEST(NotchController, MomentWhileTheCardIsOpenIsDropped) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.4);
  const NotchState card = c.state();
  rig.moment(NotchMoment::unplugged);
  EXPECT_EQ(c.state(), card);
  rig.scheduler.advance(5);  // and nothing comes of it later
  EXPECT_EQ(c.state(), card);
}

TEST(NotchController, RestingDuringAMomentOpensNoCard) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  // The pointer rests on the notch during the moment: no card until it is at rest again.
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.4);
  EXPECT_EQ(rig.mode(), Mode::moment);
  rig.scheduler.advance(3.0);  // the moment ends at 3.4
  rig.scheduler.advance(0.45);
  EXPECT_EQ(rig.mode(), Mode::idle);
  rig.window->handlers.hover(true);
  rig.scheduler.advance(0.4);
  EXPECT_EQ(c.state().mode, Mode::card);
}

TEST(NotchController, TapOpensTheDashboardAndRestsAtOnce) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.window->handlers.tapped();  // resting: nothing
  EXPECT_EQ(rig.source.dashboardOpens, 0);
  rig.moment(NotchMoment::pluggedIn);
  rig.window->handlers.tapped();
  EXPECT_EQ(rig.source.dashboardOpens, 1);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_FALSE(c.state().content);
  EXPECT_EQ(rig.window->lastSpring, std::nullopt);
  EXPECT_EQ(rig.window->frame, restingFrame);
  EXPECT_EQ(rig.window->insideCleared, 1);
  rig.scheduler.advance(5);  // the moment's pending end finds nothing to do
  EXPECT_EQ(c.state().mode, Mode::idle);
}

TEST(NotchController, ScreenChangeMidMomentRestsAtOnceWithTheNewGeometry) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::low);
  rig.scheduler.advance(1);
  rig.screens = {{"eDP-1", {0, 0, 2560, 1600}, {0, 30, 2560, 1570}, true}};
  c.screensChanged();
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_FALSE(c.state().moment);
  EXPECT_EQ(c.geometry().centerX, 1280);
  EXPECT_EQ(rig.window->frame, (Rect{1180, 0, 200, 32}));
  EXPECT_TRUE(rig.window->shown);
  rig.scheduler.advance(3);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_EQ(rig.window->frame, (Rect{1180, 0, 200, 32}));
}

TEST(NotchController, NotchSettingReadsOnUnlessAFlagSaysOff) {
  TempDir dir;
  SettingsSuite settings(dir.path / "s.json");
  EXPECT_TRUE(NotchController::notchOnSetting(settings));
  settings.set(NotchRule::settingsKey, "no");
  EXPECT_TRUE(NotchController::notchOnSetting(settings));
  settings.set(NotchRule::settingsKey, 0);
  EXPECT_TRUE(NotchController::notchOnSetting(settings));
  settings.set(NotchRule::settingsKey, false);
  EXPECT_FALSE(NotchController::notchOnSetting(settings));
}

TEST(NotchController, TurnedOffTheRestingWindowGoesWithin200Milliseconds) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.settings.set(NotchRule::settingsKey, false);
  c.settingsChanged();
  rig.scheduler.advance(0.1);
  c.settingsChanged();  // a burst costs one refresh, 200 ms after its last change
  rig.scheduler.advance(0.19);
  EXPECT_TRUE(rig.window->shown);
  rig.scheduler.advance(0.01);
  EXPECT_FALSE(rig.window->shown);
  // Off: moments are ignored and the card never opens.
  rig.moment(NotchMoment::pluggedIn);
  rig.pointer = inNotch;
  rig.window->handlers.hover(true);
  rig.scheduler.advance(1);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_FALSE(rig.window->shown);
  // On again.
  rig.settings.remove(NotchRule::settingsKey);
  c.settingsChanged();
  rig.scheduler.advance(0.2);
  EXPECT_TRUE(rig.window->shown);
}

TEST(NotchController, TurnedOffDuringAMomentItRunsToItsEndThenHides) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  rig.settings.set(NotchRule::settingsKey, false);
  c.settingsChanged();
  rig.scheduler.advance(0.2);
  EXPECT_EQ(c.state().mode, Mode::moment);
  EXPECT_TRUE(rig.window->shown);
  rig.scheduler.advance(3.2 + 0.45);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_FALSE(rig.window->shown);
}

TEST(NotchController, ANewDescriptionActsAsAScreenChange) {
  NotchRig rig;
  auto& c = rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  rig.settings.set(NotchDescriptor::settingsKey, "300x40");
  c.settingsChanged();
  rig.scheduler.advance(0.2);
  EXPECT_EQ(c.state().mode, Mode::idle);
  EXPECT_EQ(c.state().notch, (NotchSize{300, 40}));
  EXPECT_EQ(rig.window->frame, (Rect{810, 0, 300, 40}));
  // Removed: the fallback, no resting window.
  rig.settings.remove(NotchDescriptor::settingsKey);
  c.settingsChanged();
  rig.scheduler.advance(0.2);
  EXPECT_FALSE(c.geometry().hasNotch);
  EXPECT_FALSE(rig.window->shown);
}

TEST(NotchController, FallbackShowsMomentsAtTheTopCentreThenHides) {
  NotchRig rig;
  auto& c = rig.start();
  // At rest: no window at all, nothing pending, nothing built.
  EXPECT_EQ(rig.window->made, 0);
  EXPECT_EQ(c.pendingJobs(), 0u);
  rig.scheduler.advance(120);
  EXPECT_EQ(rig.source.situations, 0);

  rig.moment(NotchMoment::hot);
  EXPECT_EQ(c.state().size, (NotchSize{244, 54}));
  // Centred on the 1920-point screen, hanging from the top bar's lower edge.
  EXPECT_EQ(rig.window->frame, (Rect{838, 27, 244, 54}));
  EXPECT_TRUE(rig.window->shown);
  // Shown for 3.4 s, shrinking for 0.45 s: gone 3.85 s after it came.
  rig.scheduler.advance(3.84);
  EXPECT_TRUE(rig.window->shown);
  rig.scheduler.advance(0.02);
  EXPECT_FALSE(rig.window->shown);
  EXPECT_EQ(c.state().size, (NotchSize{24, 0}));
  EXPECT_EQ(c.pendingJobs(), 0u);

  // No card without a notch.
  rig.pointer = {960, 30};
  rig.window->handlers.hover(true);
  rig.scheduler.advance(1);
  EXPECT_EQ(c.state().mode, Mode::idle);
}

TEST(NotchController, NoJobOutlivesTheController) {
  NotchRig rig;
  rig.startWithNotch();
  rig.moment(NotchMoment::pluggedIn);
  rig.window->handlers.hover(true);
  rig.controller->settingsChanged();
  EXPECT_GT(rig.scheduler.timerCount(), 0u);
  rig.controller.reset();
  EXPECT_EQ(rig.scheduler.timerCount(), 0u);
  EXPECT_FALSE(rig.source.handler);
}
