// The dashboard host: the live viewers, building data only while shown, the sidebar and its
// shortcuts, and pages made per tab.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/model/DashboardTabs.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningNow.hpp"
#include "dashboard/model/DashboardDerived.hpp"

namespace {

using Viewer = Poller::LiveViewer;

}  // namespace

// `live` holds the last state told for a viewer and `liveCalls` the calls in order, so the test
// can check both where things stand and how often they were told.
TEST(DashboardHost, LiveViewersFollowThePageOnScreen) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
  rig.open(DashboardTab::now);
  EXPECT_TRUE(rig.source.live[Viewer::now]);
  EXPECT_FALSE(rig.source.live[Viewer::devices]);
  // Stricter than the line above: the panel must not have been reported at all, not even as off.
  EXPECT_FALSE(rig.source.live.contains(Viewer::panel));

  // Another page: the Now page's live tick stops.
  rig.dashboard().sidebar()->pageButton(DashboardTab::health)->click();
  // Visibility updates are queued, so the flags are read after the event loop has run.
  settle();
  EXPECT_FALSE(rig.source.live[Viewer::now]);
  EXPECT_EQ(rig.window->state().tab, DashboardTab::health);

  // The devices page runs its own, until the window is minimised.
  rig.dashboard().sidebar()->pageButton(DashboardTab::accessories)->click();
  settle();
  EXPECT_TRUE(rig.source.live[Viewer::devices]);
  rig.host().showMinimized();
  settle();
  EXPECT_FALSE(rig.window->state().visible);
  EXPECT_FALSE(rig.source.live[Viewer::devices]);

  // Opening again on Now from the minimised window.
  rig.open(DashboardTab::now);
  EXPECT_TRUE(rig.window->state().visible);
  EXPECT_TRUE(rig.source.live[Viewer::now]);
  EXPECT_FALSE(rig.source.live[Viewer::devices]);
  // Closed, nothing stays live; each change was told once.
  rig.host().close();
  settle();
  EXPECT_FALSE(rig.source.live[Viewer::now]);
  int nowOn = 0;
  for (const auto& [viewer, on] : rig.source.liveCalls)
    if (viewer == Viewer::now && on) ++nowOn;
  // Once for the first opening and once for the return from the minimised window. A higher count
  // would mean that the same state was told again.
  EXPECT_EQ(nowOn, 2);
}

// Data published to a closed window must cost no build, yet the newest of it must be on screen
// when the window opens again.
TEST(DashboardHost, AHiddenWindowBuildsNoDataUntilShown) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading(60));
  rig.open();
  rig.host().close();
  settle();
  // Counted after the close has settled, so builds from opening and closing are not mistaken for
  // builds made while hidden.
  const int builds = rig.host().builds();
  for (int percent = 61; percent < 66; ++percent) rig.source.publish(fixtures::dataOf(fixtures::pluggedReading(percent)));
  EXPECT_EQ(rig.host().builds(), builds);
  rig.open();
  EXPECT_GT(rig.host().builds(), builds);
  // The last of the five values published while hidden, 61 to 65.
  EXPECT_EQ(rig.now()->flow()->layout().battery.title, Meaning::Flow::battery(65));
}

// The sidebar leaves out its battery status while the Now page is open and brings it back on
// another page.
TEST(DashboardHost, SidebarStatusOffTheNowPage) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading(62));
  rig.open(DashboardTab::now);
  auto* sidebar = rig.dashboard().sidebar();
  EXPECT_FALSE(sidebar->status()->isVisible());
  rig.open(DashboardTab::habits);
  EXPECT_TRUE(sidebar->status()->isVisible());
  EXPECT_EQ(sidebar->statusPercent()->text().toStdString(), Formatting::percent(62));
  EXPECT_EQ(sidebar->statusHeadline()->text().toStdString(), Meaning::headline(situation(*rig.source.current)));
  EXPECT_TRUE(sidebar->pageButton(DashboardTab::habits)->selected());
  EXPECT_FALSE(sidebar->pageButton(DashboardTab::now)->selected());
}

TEST(DashboardHost, ShortcutsChooseThePages) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
  rig.open();
  // Qt matches a window's shortcuts while that window is active, so without this the key presses
  // below could go unheard.
  rig.host().activateWindow();
  QTest::keyClick(&rig.host(), Qt::Key_5, Qt::ControlModifier);
  settle();
  EXPECT_EQ(rig.window->state().tab, DashboardTab::accessories);
  auto* devices = rig.dashboard().sidebar()->pageButton(DashboardTab::accessories);
  EXPECT_TRUE(devices->selected());
  // The number in the hint has to be the digit that was pressed to get here.
  EXPECT_EQ(devices->accessibleDescription().toStdString(), Meaning::Tabs::shortcutHint(5));
  EXPECT_EQ(devices->text().toStdString(), title(DashboardTab::accessories));
  QTest::keyClick(&rig.host(), Qt::Key_1, Qt::ControlModifier);
  settle();
  EXPECT_EQ(rig.window->state().tab, DashboardTab::now);
  // Ctrl+, opens the general settings through the route action.
  QTest::keyClick(&rig.host(), Qt::Key_Comma, Qt::ControlModifier);
  // Exactly one route: the two page shortcuts before it must not have asked for any.
  ASSERT_EQ(rig.source.routes.size(), 1u);
  EXPECT_EQ(rig.source.routes[0], Route::settings(SettingsTab::general));
}

TEST(DashboardHost, NoRouteActionNoSettingsDoor) {
  DashboardRig rig;
  // Set before open(), since that is where the rig builds its window over the source.
  rig.source.withActions = false;
  rig.open();
  EXPECT_FALSE(rig.dashboard().sidebar()->settingsBlock()->isVisible());
  EXPECT_FALSE(rig.dashboard().sidebar()->settingsDoor()->isVisible());
}

TEST(DashboardHost, TheLevelPickerWritesTheLevel) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
  rig.open();
  // Kept across the change of level: the check of option 1 below reads the same picker, so the
  // sidebar must not be rebuilt.
  auto* picker = rig.dashboard().sidebar()->levelPicker();
  EXPECT_EQ(picker->selected(), 0);
  picker->options()[1]->click();
  settle();
  EXPECT_EQ(rig.source.stored, DetailLevel::technical);
  EXPECT_EQ(picker->selected(), 1);
  // The page already open follows the new level without being opened again.
  EXPECT_TRUE(rig.now()->shows(rig.now()->readings()));
}

TEST(DashboardHost, APageLivesWhileItsTabIsChosen) {
  DashboardRig rig;
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  rig.source.current = data;
  rig.open();
  auto* first = rig.dashboard().page();
  ASSERT_NE(first, nullptr);
  // A QPointer turns null when its widget is destroyed. Comparing addresses would not prove that,
  // as a new page may be given the memory of the old one.
  QPointer<QWidget> watch(first);
  // A new moment updates the same page.
  data.snapshot.percent = 63;
  rig.source.publish(data);
  // Same address and, as the watch was not yet due to be null, the same page: new data is passed
  // to it, not answered with a new page.
  EXPECT_EQ(rig.dashboard().page(), first);
  // Leaving destroys it; coming back makes a new one.
  rig.open(DashboardTab::alerts);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(rig.dashboard().pageTab(), DashboardTab::alerts);
  rig.open(DashboardTab::now);
  // now() casts to NowPage, so this also fails when a page of another type is open.
  EXPECT_NE(rig.now(), nullptr);
}

// The selection belongs to one opening: the next one without a selection clears it and does not
// inherit the old one.
TEST(DashboardHost, SelectionIsKeptForTheAlertsPage) {
  DashboardRig rig;
  rig.source.current = fixtures::dataOf(fixtures::pluggedReading());
  rig.open(DashboardTab::alerts, "hot-1.0");
  EXPECT_EQ(rig.window->state().selectedEvent, "hot-1.0");
  rig.open(DashboardTab::health, std::nullopt);
  EXPECT_EQ(rig.window->state().selectedEvent, std::nullopt);
}

// The sidebar's height depends on its texts, so the least height of the window is the larger of
// 460 and what the sidebar needs. Opened on the health page, where the sidebar shows its status,
// and with a confirmed calibration an hour old.
TEST(DashboardHost, TheWindowIsNeverShorterThanItsSidebar) {
  DashboardRig rig;
  // Calibrating: a headline of two lines under the picker.
  auto data = fixtures::dataOf(fixtures::pluggedReading(62));
  data.calibration = CalibrationDetector::Verdict::confirmed(Date(fixtures::kNow - 3600));
  rig.source.current = data;
  rig.open(DashboardTab::health);
  const int sidebar = rig.dashboard().sidebarHeight();
  EXPECT_GE(rig.host().minimumHeight(), sidebar);
  EXPECT_GE(rig.host().minimumHeight(), 460);
  EXPECT_EQ(rig.host().minimumWidth(), 680);
  // The minimum height is read before the call, which matters because size() begins by setting the
  // window's minimum to 0.
  rig.size(680, rig.host().minimumHeight());
  rig.shoot("dashboard-health-smallest-calibrating");
}
