// The poller's fakes name a member "signals": they come before any Qt header.
#include "app/notch/model/NotchFakes.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include "notch/NotchPanel.hpp"
#include "notch/NotchView.hpp"
#include "notch/model/NotchLooks.hpp"
#include "support/QtApp.hpp"

namespace {

/// A reading as the moments show it.
BatterySnapshot reading(int percent, bool plugged, bool charging, std::optional<int> minutesToEmpty = std::nullopt) {
  BatterySnapshot s = pluggedReading(percent);
  s.pluggedIn = plugged;
  s.charging = charging;
  s.minutesToEmpty = minutesToEmpty;
  return s;
}

NotchContent contentOf(const BatterySnapshot& snapshot, std::optional<HeatCheck::Report> heat = std::nullopt,
                       std::vector<DeviceItem> devices = {}) {
  Situation situation;
  situation.snapshot = snapshot;
  return NotchContent::make(situation, Calendar::gregorian("Europe/Berlin"), DetailLevel::simple, std::move(heat),
                            devices);
}

struct Scene {
  double now = 100;
  NotchView view{[this] { return now; }};

  void show(NotchState::Mode mode, const NotchSize& notch, std::optional<NotchMoment> moment, NotchContent content) {
    NotchState s;
    s.mode = mode;
    s.notch = notch;
    s.moment = moment;
    s.content = std::move(content);
    s.size = mode == NotchState::Mode::card ? NotchSizes::card(notch, *s.content)
                                            : NotchSizes::moment(notch, *moment);
    view.setState(s, NotchController::growSpring);
  }
};

}  // namespace

TEST(NotchView, MomentsRenderAtTheirSizes) {
  const HeatCheck::Report hot = heatReport(31, 12);
  struct Case {
    const char* name;
    NotchMoment moment;
    BatterySnapshot snapshot;
    std::optional<HeatCheck::Report> heat;
  };
  const Case cases[] = {
      {"plugged-charging", NotchMoment::pluggedIn, reading(64, true, true), std::nullopt},
      {"unplugged-time-left", NotchMoment::unplugged, reading(80, false, false, 185), std::nullopt},
      {"low", NotchMoment::low, reading(9, false, false, 25), std::nullopt},
      {"hot-report", NotchMoment::hot, reading(70, true, false), hot},
      {"hot-no-report", NotchMoment::hot, reading(70, true, false), std::nullopt},
  };
  const std::pair<const char*, NotchSize> notches[] = {{"notch", {200, 32}}, {"fallback", NotchGeometry::fallbackNotch}};
  for (const auto& [where, notch] : notches) {
    for (const Case& c : cases) {
      Scene scene;
      scene.show(NotchState::Mode::moment, notch, c.moment, contentOf(c.snapshot, c.heat));
      // Counting up: nothing for 0.15 s, part-way after 0.8 s, the reading after 1.45 s.
      EXPECT_EQ(scene.view.shownFill(), 0);
      scene.now += 0.8;
      EXPECT_GT(scene.view.shownFill(), 0);
      EXPECT_LT(scene.view.shownFill(), c.snapshot.percent / 100.0);
      EXPECT_TRUE(scene.view.animating());
      scene.now += 1;
      EXPECT_DOUBLE_EQ(scene.view.shownFill(), c.snapshot.percent / 100.0);
      EXPECT_FALSE(scene.view.animating()) << c.name;
      const NotchSize expected = NotchSizes::moment(notch, c.moment);
      EXPECT_EQ(scene.view.shownSize(), expected);
      const QImage image = saveScreen(scene.view, QString("notch-moment-%1-%2").arg(where, c.name));
      EXPECT_EQ(image.size(), QSize(int(expected.width), int(expected.height))) << c.name;
    }
  }
}

TEST(NotchView, CardsRenderWithAndWithoutHeatAndDevices) {
  auto phone = device("Annabel’s <b>Phone</b>", 42);
  phone.age = "now";
  auto watch = device("Watch", 15, true);
  watch.symbol = "applewatch";
  watch.age = "2 h ago";
  const NotchSize notch{200, 32};
  {
    Scene scene;
    scene.show(NotchState::Mode::card, notch, std::nullopt,
               contentOf(reading(80, true, false), heatReport(31, 12), {phone, watch}));
    scene.now += 2;
    EXPECT_EQ(scene.view.shownSize(), (NotchSize{400, 230}));
    EXPECT_EQ(scene.view.accessibleName(), "Paused at 80%; Annabel’s <b>Phone</b>, 42%; Watch, 15%");
    saveScreen(scene.view, "notch-card-heat-devices");
  }
  {
    Scene scene;
    scene.show(NotchState::Mode::card, notch, std::nullopt, contentOf(reading(57, false, false, 200)));
    scene.now += 2;
    EXPECT_EQ(scene.view.shownSize(), (NotchSize{400, 116}));
    saveScreen(scene.view, "notch-card-plain");
  }
}

TEST(NotchView, ReduceMotionShowsTheReadingAtOnce) {
  Scene scene;
  scene.view.setReduceMotion(true);
  scene.show(NotchState::Mode::moment, {200, 32}, NotchMoment::pluggedIn, contentOf(reading(80, true, true)));
  EXPECT_DOUBLE_EQ(scene.view.shownFill(), 0.8);
}

TEST(NotchView, ShapeFollowsTheSpringAndAnotherMomentCountsUpAgain) {
  Scene scene;
  scene.show(NotchState::Mode::moment, {200, 32}, NotchMoment::pluggedIn, contentOf(reading(80, true, true)));
  scene.now += 0.1;
  const NotchSize mid = scene.view.shownSize();
  EXPECT_GT(mid.width, 0);
  EXPECT_LT(mid.width, 356);
  scene.now += 3;
  EXPECT_EQ(scene.view.shownSize(), (NotchSize{356, 62}));
  scene.show(NotchState::Mode::moment, {200, 32}, NotchMoment::low, contentOf(reading(9, false, false)));
  EXPECT_EQ(scene.view.shownFill(), 0);
}

TEST(NotchView, TapsOnlyWhileGrown) {
  Scene scene;
  int taps = 0;
  scene.view.onTap = [&] { ++taps; };
  scene.view.resize(400, 100);
  NotchState resting;
  resting.size = {200, 32};
  scene.view.setState(resting, std::nullopt);
  QTest::mouseClick(&scene.view, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(taps, 0);
  scene.show(NotchState::Mode::moment, {200, 32}, NotchMoment::pluggedIn, contentOf(reading(80, true, true)));
  QTest::mouseClick(&scene.view, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(taps, 1);
}

TEST(NotchPanel, NeverTakesFocusAndLetsThePointerThroughWhenAsked) {
  NotchPanel panel({});
  const Qt::WindowFlags flags = panel.windowFlags();
  for (Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                              Qt::WindowDoesNotAcceptFocus, Qt::X11BypassWindowManagerHint})
    EXPECT_TRUE(flags.testFlag(flag)) << flag;
  EXPECT_EQ(panel.property("level").toInt(), 27);
  EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
  panel.setFrame({860, 0, 200, 32});
  panel.orderFront();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.geometry(), QRect(860, 0, 200, 32));
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
  panel.setIgnoresMouse(true);
  ASSERT_TRUE(panel.windowHandle());
  EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel.isVisible());  // changing it does not hide the window
  panel.setIgnoresMouse(false);
  EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  panel.orderOut();
  EXPECT_FALSE(panel.isVisible());
}
