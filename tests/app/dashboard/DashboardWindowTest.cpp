// The dashboard window: one window, its frame, what the host builds and which live viewers run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include <QGuiApplication>
#include <QScreen>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "texts/MeaningCharger.hpp"

namespace {

// Top-level widgets include hidden ones, so a window that was closed but kept still counts. The
// cast picks out the dashboard's own host type from whatever other windows the test process holds.
int dashboardWindows() {
  int count = 0;
  for (auto* w : QApplication::topLevelWidgets())
    if (dynamic_cast<DashboardHost*>(w)) ++count;
  return count;
}

}  // namespace

// The pointer from the first show is compared after a close and a second show, so closing has to
// hide the host rather than delete it.
TEST(DashboardWindow, OneWindowMadeOnFirstShowAndKept) {
  DashboardRig rig;
  // Taken after the rig is built and compared as a difference, so hosts that exist already do not
  // disturb the count.
  const int before = dashboardWindows();
  DashboardWindow window(rig.source, rig.frames, rig.environment);
  // Constructing the DashboardWindow builds no host; the first show does.
  EXPECT_EQ(window.window(), nullptr);
  window.show(DashboardTab::now, std::nullopt);
  settle();
  auto* first = window.window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Zerith");
  // With Qt's default, closing the last window would end the whole application.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
  // The window system reports a window as shown in its own time, so the state is polled for up to
  // 5 s instead of being read once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.state().visible; }, 5000));
  first->close();
  settle();
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(window.state().visible);
  window.show(DashboardTab::health, std::nullopt);
  settle();
  EXPECT_EQ(window.window(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(window.state().tab, DashboardTab::health);
  EXPECT_EQ(dashboardWindows(), before + 1);
}

// The rig's source is left without data. There is then no page to show, whichever tab was asked
// for, but the sidebar keeps its buttons, level picker and settings door usable; only the status
// goes.
TEST(DashboardWindow, WithoutDataEveryTabSaysThereIsNoBattery) {
  DashboardRig rig;
  rig.open(DashboardTab::alerts);
  auto& dashboard = rig.dashboard();
  EXPECT_EQ(dashboard.page(), nullptr);
  EXPECT_TRUE(dashboard.noBattery()->isVisible());
  EXPECT_EQ(dashboard.noBattery()->text().toStdString(), Meaning::noBattery());
  auto* sidebar = dashboard.sidebar();
  EXPECT_FALSE(sidebar->status()->isVisible());
  EXPECT_TRUE(sidebar->settingsDoor()->isVisible());
  EXPECT_TRUE(sidebar->levelPicker()->isVisible());
  EXPECT_EQ(sidebar->mark()->accent(), Accent::battery);
  for (auto tab : kAllDashboardTabs) EXPECT_TRUE(sidebar->pageButton(tab)->isVisible());
  rig.size(760, 520);
  rig.shoot("dashboard-no-battery");
}

TEST(DashboardWindow, FrameIsSavedAndPutBackOnAScreenThatIsThere) {
  DashboardRig rig;
  const auto* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect available = screen->availableGeometry();
  {
    // No saved frame: the default size, centred.
    DashboardRig fresh;
    // This rig has a frame store of its own with nothing in it, so the store filled further down
    // cannot affect the default placement.
    fresh.open();
    const QRect g = fresh.host().geometry();
    EXPECT_EQ(g.size(), QSize(760, 520));
    // One pixel of play, because centring an odd difference in whole pixels has to round.
    EXPECT_NEAR(g.center().x(), available.center().x(), 1);
    EXPECT_NEAR(g.center().y(), available.center().y(), 1);
    EXPECT_EQ(fresh.host().minimumSize(), QSize(680, 460));
  }
  // Stored before the window opens, since opening is when the frame is put back. 700 × 480 is
  // above the minimum of 680 × 460, so it must come back unchanged.
  rig.frames.set(DashboardFrame::settingsKey, DashboardFrame{available.x() + 10, available.y() + 20, 700, 480}.json());
  rig.open();
  EXPECT_EQ(rig.host().geometry(), QRect(available.x() + 10, available.y() + 20, 700, 480));
  // A move is saved.
  rig.host().setGeometry(available.x() + 30, available.y() + 40, 720, 500);
  settle();
  // Saves on demand, so the check does not depend on when a move would be written by itself.
  rig.window->saveFrameNow();
  EXPECT_EQ(DashboardFrame::read(rig.frames.value(DashboardFrame::settingsKey)),
            (DashboardFrame{available.x() + 30, available.y() + 40, 720, 500}));
}

TEST(DashboardWindow, PlacingASavedFrame) {
  // Two screens side by side: the second begins at x 1920, where the first ends, and is 56 lower
  // in height.
  const std::vector<Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* name;
    std::optional<DashboardFrame> saved;
    DashboardFrame placed;
  };
  // Centred on the first screen means x (1920 − 760) / 2 = 580 and y (1080 − 520) / 2 = 280; a
  // frame that cannot be used falls back to the same place. Moved back onto the first screen means
  // x 1920 − 800 = 1120 and y 1080 − 600 = 480. The height of 1200 is cut to the second screen's
  // 1024, which leaves only y 0.
  const std::vector<Case> cases{
      {"none: centred on the first screen", std::nullopt, {580, 280, 760, 520}},
      {"on the second screen", DashboardFrame{2000, 100, 800, 600}, {2000, 100, 800, 600}},
      {"too small: grown to the minimum", DashboardFrame{100, 100, 300, 200}, {100, 100, 680, 460}},
      {"on a screen that is gone", DashboardFrame{4000, 100, 800, 600}, {580, 280, 760, 520}},
      {"title bar above every screen", DashboardFrame{100, -300, 800, 600}, {580, 280, 760, 520}},
      {"past its screen's bottom right: moved back onto it", DashboardFrame{1500, 700, 800, 600},
       {1120, 480, 800, 600}},
      {"taller than its screen: as tall as the screen", DashboardFrame{2000, 100, 800, 1200}, {2000, 0, 800, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DashboardFrame::place(c.saved, screens), c.placed);
  }
  // Reading is strict: a fractional width or a value that is not an object gives no frame at all,
  // not a partly filled one. Negative positions are valid and survive the round trip.
  EXPECT_EQ(DashboardFrame::read(Json{{"x", 1}, {"y", 2}, {"width", 3.5}, {"height", 4}}), std::nullopt);
  EXPECT_EQ(DashboardFrame::read(Json("nonsense")), std::nullopt);
  EXPECT_EQ(DashboardFrame::read(DashboardFrame{-5, 7, 800, 600}.json()), (DashboardFrame{-5, 7, 800, 600}));
}

// With the frame the desktop draws round the window, the title bar stands inside the screen
// too, and a screen lower or narrower than the minimum size holds the window all the same.
TEST(DashboardWindow, PlacingASavedFrameWithTheDesktopsFrame) {
  // The second value is the title bar's 30 at the top; the other three sides take 1 each.
  const WindowFit::Frame frame{1, 30, 1, 1};
  struct Case {
    const char* name;
    Rect screen;
    std::optional<DashboardFrame> saved;
    DashboardFrame placed;
  };
  // Placed frames exclude the desktop's frame, so the topmost y is the screen's y + 30 and the
  // leftmost x is its x + 1. On 683 × 384 that leaves 683 − 1 − 1 = 681 by 384 − 30 − 1 = 353, and
  // the height goes below the minimum of 460 rather than off the screen.
  const std::vector<Case> cases{
      {"saved at the screen's top: moved down by the title bar", {0, 0, 1920, 1080}, DashboardFrame{100, 0, 800, 600},
       {100, 30, 800, 600}},
      {"saved on a screen below another", {0, 1080, 1366, 768}, DashboardFrame{0, 1080, 760, 520}, {1, 1110, 760, 520}},
      {"683×384 (1366×768 at scale 2): smaller than the minimum", {0, 0, 683, 384}, DashboardFrame{100, 0, 760, 520},
       {1, 30, 681, 353}},
      {"683×384, nothing saved", {0, 0, 683, 384}, std::nullopt, {1, 30, 681, 353}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DashboardFrame::place(c.saved, {c.screen}, frame), c.placed);
  }
}

// The window's glow and the sidebar's mark take the attention's tone; the marker (red while
// the limit does not hold, amber while calibrating) is the status dot's alone.
TEST(DashboardWindow, GlowAndMarkTakeTheToneNotTheMarker) {
  struct Case {
    const char* name;
    bool calibrating;
  };
  for (const Case c : {Case{"limit not holding", false}, Case{"calibrating", true}}) {
    SCOPED_TRACE(c.name);
    DashboardRig rig;
    auto data = fixtures::dataOf(fixtures::pluggedReading(62));
    data.snapshot.limit = LimitState::on(80);
    // Each case sets just one of the two verdicts, so the marker has a single cause.
    if (c.calibrating) data.calibration = CalibrationDetector::Verdict::confirmed(Date(fixtures::kNow - 3600));
    else data.watchdog = LimitWatchdog::Verdict::notHolding(Date(fixtures::kNow - 600));
    rig.source.current = data;
    rig.open(DashboardTab::health);
    // The expected tone is worked out from the same data the window was given, so no colour is
    // written into the test.
    const Attention attention = Attention::of(situation(data));
    // Both are preconditions: the marker must exist before it is dereferenced, and its accent must
    // differ from the tone's, or the checks below would pass whichever of the two was used.
    ASSERT_TRUE(attention.marker);
    ASSERT_NE(Accent::of(*attention.marker), Accent::of(attention.tone));
    EXPECT_EQ(rig.dashboard().backdrop()->accent(), Accent::of(attention.tone));
    EXPECT_EQ(rig.dashboard().sidebar()->mark()->accent(), Accent::of(attention.tone));
  }
}
