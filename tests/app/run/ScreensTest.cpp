// The application's windows on screens other than the offscreen platform's one: the layouts
// in tests/fixtures/screens, on which ctest runs each suite below (and TidecapApp's own
// tests): a 1024×600 screen, a 1366×768 laptop with a 1920×1080 monitor to its right, a
// 1440×900 screen, and a 1366×768 laptop at scale 2 under a 1920×1080 monitor.
#include "app/run/AppRig.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <functional>

#include "app/dashboard/DevicesTabReach.hpp"
#include "app/platform/TempDir.hpp"
#include "dashboard/DashboardHost.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/model/DashboardFrame.hpp"
#include "platform/SharedDefaults.hpp"
#include "dashboard/DevicesPage.hpp"
#include "panel/Panel.hpp"
#include "panel/PanelKit.hpp"
#include "shell/PanelHost.hpp"
#include "shell/model/AppDelegate.hpp"
#include "settings/SettingsWindow.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusItem.hpp"
#include "support/QtApp.hpp"
#include "support/UsbmuxStandIn.hpp"

using app_rig::AppRig;

namespace {

/// Whether the process runs on `count` screens, the primary one `primary` large.
bool screensAre(qsizetype count, QSize primary) {
  return QGuiApplication::screens().size() == count && QGuiApplication::primaryScreen()->size() == primary;
}

/// Where a window stands, for a failure's message.
std::string placeOf(const QWidget& window) {
  const QRect g = window.frameGeometry();
  return std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "×" +
         std::to_string(g.height());
}

}  // namespace

// Moved to the monitor and closed, a window opens again where it was left; grown there, it
// stays inside the monitor. Only a window left on a screen that is gone comes to the laptop's
// screen, the primary one, in its middle.
TEST(TidecapAppOnTwoScreens, AWindowOpensAgainOnTheScreenItWasLeftOn) {
  if (!screensAre(2, {1366, 768})) GTEST_SKIP() << "runs on tests/fixtures/screens/two-screens.json";
  const QRect laptop = QGuiApplication::screens().at(0)->availableGeometry();
  const QRect monitor = QGuiApplication::screens().at(1)->availableGeometry();
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/about", "zerith://tab/health"});
  QWidget* settings = app.settings()->window();
  QWidget* dashboard = app.dashboard()->window();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(dashboard, nullptr);
  for (const QWidget* window : {settings, dashboard})
    EXPECT_TRUE(laptop.contains(window->frameGeometry())) << placeOf(*window);
  const auto reopen = [&] {
    app.delegate().openURLs({"zerith://settings/about", "zerith://tab/health"});
    rig.settle();
  };

  // Left on the monitor, closed and opened again.
  settings->move(1666, 200);
  dashboard->move(2300, 300);
  rig.settle();
  saveDesktop("app-two-screens-left-on-the-monitor", {settings, dashboard});
  settings->close();
  dashboard->close();
  rig.settle();
  ASSERT_TRUE(settings->isHidden());
  reopen();
  EXPECT_EQ(settings->pos(), QPoint(1666, 200));
  EXPECT_EQ(dashboard->pos(), QPoint(2300, 300));

  // Low on the monitor, the settings window grows for General and stays inside the monitor.
  const int aboutHeight = settings->height();
  settings->move(1666, monitor.bottom() + 1 - aboutHeight);
  rig.settle();
  app.delegate().openURLs({"zerith://settings/general"});
  ASSERT_TRUE(rig.waitFor([&] { return settings->height() > aboutHeight; }));
  EXPECT_TRUE(monitor.contains(settings->frameGeometry())) << placeOf(*settings);
  EXPECT_EQ(settings->x(), 1666);
  saveDesktop("app-two-screens-grown-on-the-monitor", {settings, dashboard});
  saveScreen(*settings, "app-settings-general-on-the-monitor");

  // Left where a third screen stood, now unplugged: opened again in the middle of the laptop's.
  settings->close();
  dashboard->close();
  rig.settle();
  settings->move(3500, 200);
  dashboard->move(3600, 100);
  reopen();
  for (const QWidget* window : {settings, dashboard}) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_TRUE(laptop.contains(window->frameGeometry())) << placeOf(*window);
    EXPECT_LE(std::abs(window->geometry().center().x() - laptop.center().x()), 1) << placeOf(*window);
  }
  saveDesktop("app-two-screens-screen-gone", {dashboard, settings});
}

// Without a tray the stand-in stands at the top right of the primary screen, the laptop's. Where
// it was left by another layout (the monitor primary, or larger), a change of the screens
// brings it back to that corner, whichever way Qt tells of it.
TEST(TidecapAppOnTwoScreens, TheStandInGoesBackToItsCornerWhenTheScreensChange) {
  if (!screensAre(2, {1366, 768})) GTEST_SKIP() << "runs on tests/fixtures/screens/two-screens.json";
  QScreen* laptop = QGuiApplication::screens().at(0);
  QScreen* monitor = QGuiApplication::screens().at(1);
  const QRect free = laptop->availableGeometry();
  AppRig rig;
  TidecapApp& app = rig.launch();
  ASSERT_FALSE(app.shell()->statusItem().usesTray());
  StandIn& standIn = *app.shell()->statusItem().standIn();
  ASSERT_TRUE(standIn.isVisible());
  const QRect corner = standIn.geometry();
  EXPECT_EQ(corner.top(), free.top() + 4);
  EXPECT_EQ(corner.right(), free.right() - 4);
  struct Change {
    const char* what;
    std::function<void()> tell;
  };
  const std::vector<Change> changes{
      {"a screen plugged in", [&] { Q_EMIT qApp->screenAdded(monitor); }},
      {"a screen unplugged", [&] { Q_EMIT qApp->screenRemoved(monitor); }},
      {"another screen made primary", [&] { Q_EMIT qApp->primaryScreenChanged(laptop); }},
      {"the laptop's screen resized", [&] { Q_EMIT laptop->geometryChanged(laptop->geometry()); }},
      {"the laptop's panels moved", [&] { Q_EMIT laptop->availableGeometryChanged(free); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Where the corner of the monitor was, as primary.
    standIn.move(monitor->availableGeometry().right() - 4 - standIn.width(), 4);
    rig.settle();
    ASSERT_NE(standIn.geometry(), corner);
    change.tell();
    rig.settle();
    EXPECT_EQ(standIn.geometry(), corner) << placeOf(standIn);
  }
  saveDesktop("app-two-screens-stand-in", {&standIn});
}

// A click on the stand-in opens the panel under it, on the screen it stands on: where the X
// server says the click was, though the window system has not yet told Qt the window's place
// (a window manager tells a new window's place late; Qt then holds it at 0,0).
TEST(TidecapAppOnTwoScreens, AClickOnTheStandInOpensThePanelUnderItOnItsScreen) {
  if (!screensAre(2, {1366, 768})) GTEST_SKIP() << "runs on tests/fixtures/screens/two-screens.json";
  QScreen* monitor = QGuiApplication::screens().at(1);
  AppRig rig;
  TidecapApp& app = rig.launch();
  ASSERT_FALSE(app.shell()->statusItem().usesTray());
  StandIn& standIn = *app.shell()->statusItem().standIn();
  ASSERT_TRUE(standIn.isVisible());
  // Where it really stands: the top right of the monitor, the primary screen at login.
  const QRect really(monitor->availableGeometry().right() - 4 - standIn.width() + 1, 4, standIn.width(),
                     standIn.height());
  standIn.move(0, 0);
  rig.settle();
  const QPointF inside(standIn.width() / 2.0, standIn.height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, inside, QPointF(really.topLeft()) + inside, Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&standIn, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, QPointF(really.topLeft()) + inside, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&standIn, &release);
  rig.settle();
  QWidget& panel = app.shell()->panel();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(monitor->availableGeometry().contains(panel.frameGeometry())) << placeOf(panel);
  EXPECT_EQ(panel.geometry().top(), really.bottom() + 1) << placeOf(panel);
  EXPECT_LE(panel.geometry().left(), really.center().x()) << placeOf(panel);
  EXPECT_GE(panel.geometry().right(), really.right()) << placeOf(panel);
  panel.hide();
}

// Opened from the panel on the monitor, the dashboard's first window stands in the middle of the
// monitor, not of the primary screen; closed there and opened again from the panel on the
// laptop, it comes back where it was left.
TEST(TidecapAppOnTwoScreens, TheDashboardOpensOnThePanelsScreen) {
  if (!screensAre(2, {1366, 768})) GTEST_SKIP() << "runs on tests/fixtures/screens/two-screens.json";
  const QRect laptop = QGuiApplication::screens().at(0)->availableGeometry();
  const QRect monitor = QGuiApplication::screens().at(1)->availableGeometry();
  AppRig rig;
  TidecapApp& app = rig.launch();
  PanelWindow& panel = app.shell()->panel();
  const auto openFromPanelAt = [&](QPoint anchor) {
    panel.open(QRect(anchor, QSize(24, 24)));
    rig.settle();
    ASSERT_TRUE(panel.isVisible());
    app.panel()->panel().openButton()->click();
    rig.settle();
  };

  openFromPanelAt({monitor.right() - 200, monitor.top()});
  ASSERT_TRUE(monitor.contains(panel.frameGeometry())) << placeOf(panel);
  QWidget* dashboard = app.dashboard()->window();
  ASSERT_NE(dashboard, nullptr);
  ASSERT_TRUE(dashboard->isVisible());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(monitor.contains(dashboard->frameGeometry())) << placeOf(*dashboard);
  EXPECT_LE(std::abs(dashboard->geometry().center().x() - monitor.center().x()), 1) << placeOf(*dashboard);
  EXPECT_LE(std::abs(dashboard->geometry().center().y() - monitor.center().y()), 1) << placeOf(*dashboard);
  saveDesktop("app-two-screens-dashboard-from-the-panel", {dashboard});

  const QPoint left = dashboard->pos();
  dashboard->close();
  rig.settle();
  openFromPanelAt({laptop.right() - 200, laptop.top()});
  ASSERT_TRUE(dashboard->isVisible());
  EXPECT_EQ(dashboard->pos(), left);
}

// Chosen from the icon's menu on the monitor, the settings window first opens on the monitor,
// not on the primary screen.
TEST(TidecapAppOnTwoScreens, SettingsFromTheIconOpenOnTheIconsScreen) {
  if (!screensAre(2, {1366, 768})) GTEST_SKIP() << "runs on tests/fixtures/screens/two-screens.json";
  const QRect monitor = QGuiApplication::screens().at(1)->availableGeometry();
  AppRig rig;
  TidecapApp& app = rig.launch();
  ASSERT_FALSE(app.shell()->statusItem().usesTray());
  StandIn& standIn = *app.shell()->statusItem().standIn();
  standIn.move(monitor.right() - 4 - standIn.width(), monitor.top() + 4);
  rig.settle();
  app.shell()->menuActions().at(1)->trigger();  // the settings
  rig.settle();
  QWidget* settings = app.settings()->window();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isVisible());
  EXPECT_TRUE(monitor.contains(settings->frameGeometry())) << placeOf(*settings);
  EXPECT_LE(std::abs(settings->geometry().center().x() - monitor.center().x()), 1) << placeOf(*settings);
  saveDesktop("app-two-screens-settings-from-the-icon", {settings});
}

// A 1366×768 laptop at scale 2 is 683×384 points, under a monitor: a dashboard frame saved at
// the top of the laptop's screen on another layout, and the settings, stand inside the
// laptop's screen title bar and all (not on the monitor above), though the dashboard's
// minimum size is taller than the screen.
TEST(TidecapAppOnAScaledLaptop, EveryWindowsFrameStandsInsideTheScreen) {
  if (!screensAre(2, {683, 384})) GTEST_SKIP() << "runs on tests/fixtures/screens/scaled-laptop.json";
  const QRect laptop = QGuiApplication::screens().at(0)->availableGeometry();
  AppRig rig;
  // Saved on another layout, where the laptop's screen stood at scale 1.
  SettingsSuite(SharedDefaults::standardFile(SharedDefaults::currentSuiteInputs()))
      .set(DashboardFrame::settingsKey, DashboardFrame{laptop.x(), laptop.y(), 760, 520}.json());
  TidecapApp& app = rig.launch({"zerith://settings/general", "zerith://tab/now"});
  QWidget* settings = app.settings()->window();
  DashboardHost* dashboard = app.dashboard()->window();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(dashboard, nullptr);
  for (QWidget* window : {settings, static_cast<QWidget*>(dashboard)}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    ASSERT_TRUE(window->isVisible());
    ASSERT_LT(window->frameGeometry().top(), window->geometry().top()) << "the desktop draws no title bar here";
    EXPECT_TRUE(laptop.contains(window->frameGeometry())) << placeOf(*window);
  }
  // Closed and opened again, the dashboard stands where it was, still inside.
  const QRect left = dashboard->geometry();
  dashboard->close();
  rig.settle();
  app.openDashboard(DashboardTab::health);
  rig.settle();
  EXPECT_EQ(dashboard->geometry(), left);
  EXPECT_TRUE(laptop.contains(dashboard->frameGeometry())) << placeOf(*dashboard);
  saveDesktop("app-scaled-laptop-windows", {dashboard, settings});
}

// On a 1024×600 screen every window stays inside: the settings window is as high as the screen
// lets it be and its tab scrolls to its last card; the dashboard, left low at its smallest and
// grown for the sidebar, moves up to keep its bottom on the screen.
TEST(TidecapAppOnASmallScreen, TheWindowsStayInsideTheScreen) {
  if (!screensAre(1, {1024, 600})) GTEST_SKIP() << "runs on tests/fixtures/screens/small-screen.json";
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/general"});
  QWidget* settings = app.settings()->window();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(screen.contains(settings->frameGeometry())) << placeOf(*settings);
  QScrollArea* page = app.settings()->view()->page(SettingsTab::general);
  EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
  page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
  auto* updates = page->findChild<QPushButton*>("checkForUpdates");
  ASSERT_NE(updates, nullptr);
  const QRect seen(updates->mapTo(settings, QPoint(0, 0)), updates->size());
  EXPECT_TRUE(settings->rect().contains(seen)) << seen.y() << "+" << seen.height() << " in " << settings->height();
  saveScreen(*settings, "app-settings-general-1024x600");
  settings->close();

  // The dashboard at its smallest, its bottom on the screen's, on the Now page, whose sidebar
  // is the shortest; the Health page's sidebar adds the battery's percent and headline.
  app.delegate().openURLs({"zerith://tab/now"});
  rig.settle();
  DashboardHost* dashboard = app.dashboard()->window();
  ASSERT_NE(dashboard, nullptr);
  dashboard->resize(dashboard->minimumSize());
  dashboard->move(100, screen.bottom() + 1 - dashboard->height());
  rig.settle();
  const int before = dashboard->height();
  app.delegate().openURLs({"zerith://tab/health"});
  ASSERT_TRUE(rig.waitFor([&] { return dashboard->height() > before; }))
      << "the sidebar asks for " << dashboard->dashboard()->sidebarHeight() << " of " << before;
  EXPECT_TRUE(screen.contains(dashboard->frameGeometry())) << placeOf(*dashboard);
  EXPECT_GE(dashboard->height(), dashboard->dashboard()->sidebarHeight());
  saveDesktop("app-small-screen-dashboard-grown", {dashboard});
}

// Maximised on a 1440×900 screen, the Devices tab shows the phone, its watch and the iPad that
// usbmuxd lists, each tile whole, and scrolls down to its last line.
TEST(TidecapAppOnAWideScreen, TheDevicesTabOfAMaximisedWindowShowsEveryDeviceWhole) {
  if (!screensAre(1, {1440, 900})) GTEST_SKIP() << "runs on tests/fixtures/screens/wide-screen.json";
  TempDir folder;
  standin::Device phone = standin::phoneOnTheCable();
  phone.watches.erase("watch-2");
  standin::UsbmuxStandIn usbmuxd(folder.path, {phone, standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  TidecapApp& app = rig.launch();
  app.poller().lookForDevices();
  rig.runJobs();
  app.openDashboard(DashboardTab::accessories);
  DashboardHost* window = app.dashboard()->window();
  ASSERT_NE(window, nullptr);
  window->showMaximized();
  for (int i = 0; i < 5; ++i) rig.settle();
  EXPECT_GE(window->width(), 1400) << placeOf(*window);
  EXPECT_GE(window->height(), 860) << placeOf(*window);
  auto* page = dynamic_cast<DevicesPage*>(window->dashboard()->page());
  ASSERT_NE(page, nullptr);
  // This computer, the phone, its watch, the iPad, and the keyboard.
  ASSERT_EQ(page->grid()->tiles().size(), 5u);
  for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
  QScrollArea& column = *window->dashboard()->column();
  EXPECT_EQ(devices_reach::faults(column, *page), std::vector<std::string>{});
  column.verticalScrollBar()->setValue(0);
  rig.settle();
  window->setFixedSize(window->size());  // pictured at the size it has, not the one it asks for
  saveScreen(*window, "app-devices-maximised");

  // Opened, the add tile makes the page taller than the window: it scrolls down to its last line.
  page->addTile()->header()->click();
  ASSERT_TRUE(page->addTile()->isOpen());
  rig.settle();
  EXPECT_EQ(devices_reach::faults(column, *page), std::vector<std::string>{});
  EXPECT_GT(column.verticalScrollBar()->maximum(), 0);
  saveScreen(*window, "app-devices-maximised-add-open-end");
}
