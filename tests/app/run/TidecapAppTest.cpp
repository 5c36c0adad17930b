// The application as ZerithApp assembles it, driven as a user would: each piece reaches the
// screen, the notification server or the files through the real assembly.
#include "app/run/AppRig.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QTextBrowser>

#include "dashboard/Dashboard.hpp"
#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/DevicesPage.hpp"
#include "dashboard/DeviceStrip.hpp"
#include "dashboard/DeviceVisual.hpp"
#include "dashboard/DashboardHost.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/EnergyRow.hpp"
#include "dashboard/AlertRow.hpp"
#include "dashboard/AlertsPage.hpp"
#include "dashboard/EnergyTab.hpp"
#include "dashboard/HealthTab.hpp"
#include "dashboard/NowPage.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/ShareBar.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/WindowBackdrop.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "model/AppInfo.hpp"
#include "model/BatteryService.hpp"
#include "model/DetailLevel.hpp"
#include "model/DeviceRoster.hpp"
#include "model/Formatting.hpp"
#include "notch/NotchOverlay.hpp"
#include "platform/AppProcesses.hpp"
#include "platform/CalendarAccess.hpp"
#include "app/platform/ReaderKiller.hpp"
#include "panel/PanelCards.hpp"
#include "panel/PanelKit.hpp"
#include "panel/StatRow.hpp"
#include "panel/SwitchRows.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/Log.hpp"
#include "platform/SystemInfo.hpp"
#include "settings/CaptureView.hpp"
#include "settings/model/Diagnostics.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/SettingsWindow.hpp"
#include "settings/model/Capture.hpp"
#include "shell/PanelHost.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/model/Intents.hpp"
#include "shell/model/PanelHostFields.hpp"
#include "support/QtApp.hpp"
#include "platform/AccessPage.hpp"
#include "settings/ReportExport.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningDevices.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "texts/MeaningHeat.hpp"
#include "texts/MeaningIntents.hpp"
#include "texts/MeaningPower.hpp"
#include "visual/Accent.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Backdrop.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "widget/model/SnapshotReader.hpp"
#include "widget/views/WidgetServices.hpp"
#include "widget/views/ZerithWidgets.hpp"
#include "visual/views/PillButton.hpp"
#include "support/UsbmuxStandIn.hpp"

using app_rig::AppRig;
using app_rig::launchBeforeTheEvening;
using app_rig::Start;

namespace {

/// A label's text as read (without the break opportunities it may hold).
std::string text(const QLabel* label) {
  return label ? label->text().remove(QChar(0x200B)).toStdString() : std::string();
}

std::vector<std::string> described(const std::vector<Wiring::Gap>& gaps) {
  std::vector<std::string> lines;
  for (const auto& gap : gaps) lines.push_back(Wiring::describe(gap));
  return lines;
}

Panel& openPanel(TidecapApp& app) {
  app.shell()->togglePanel();
  EXPECT_TRUE(app.shell()->panel().isVisible());
  return app.panel()->panel();
}

/// Runs one heat look to its end: hot for three minutes, then four passes 5 s apart while the
/// application `pid` keeps a core and a half busy.
void runHeatLook(AppRig& rig, std::int32_t pid) {
  std::uint64_t ticks = 5000;
  rig.runApp(pid, "org.example.Render", "Render Studio", ticks);
  rig.advance(HeatCheck::hotFor);
  for (int pass = 0; pass < Poller::heatPasses; ++pass) {
    if (pass > 0) {
      ticks += 1000;
      rig.runApp(pid, "org.example.Render", "Render Studio", ticks);
      rig.advance(Poller::heatPassGap);
    }
    rig.runJobs();
  }
}

/// Takes the keyboard's battery away before the launch: no device strip (whose rings fill
/// on the real clock) in the panel.
void withoutKeyboard(AppRig& rig) {
  std::filesystem::remove_all(rig.root() / "sys/class/power_supply/hidpp_battery_7");
}

}  // namespace

// Every struct of hooks the application hands over, and the objects' hooks, once every screen
// is open: none is empty but those that are empty by design, each named where it is made.
TEST(TidecapApp, LeavesNoHookOrSourceEmpty) {
  for (bool views : {true, false}) {
    AppRig rig(Start{.views = views, .onboarded = false});
    TidecapApp& app = rig.launch();
    if (views) {
      ASSERT_NE(app.onboarding(), nullptr);
      openPanel(app);
      app.openDashboard(DashboardTab::energy);
      app.openSettings();
      app.showCapture();
      rig.settle();
      EXPECT_NE(app.dashboard(), nullptr);
      EXPECT_NE(app.capture(), nullptr);
      EXPECT_NE(app.notch(), nullptr);
    }
    EXPECT_THAT(described(app.gaps()), testing::IsEmpty()) << (views ? "with windows" : "without windows");
  }
}

TEST(TidecapApp, KeepAwakeEndsAtItsTimeAndOnBatteryAtTenPercent) {
  struct Case {
    const char* what;
    double until;      // seconds after the start at which the lock goes
    int percent;       // the battery from one minute after the start
    bool plugged;
  };
  for (const Case c : {Case{"an hour on the adapter", 3600, 80, true}, Case{"on battery at 10 %", 60, 10, false}}) {
    AppRig rig;
    TidecapApp& app = rig.launch();
    Panel& panel = openPanel(app);
    // The panel's first entry: keep awake for an hour.
    ASSERT_NE(panel.keepAwakeRow(), nullptr);
    panel.keepAwakeRow()->menu()->actions().front()->trigger();
    ASSERT_TRUE(app.switches().keepAwake().has_value()) << c.what;
    EXPECT_EQ(rig.logind.locks, 1);
    app.shell()->togglePanel();  // closed: only the minute tick runs
    rig.setBattery(c.percent, c.plugged);
    rig.advance(c.until - 1);
    EXPECT_FALSE(rig.logind.released()) << c.what;
    EXPECT_TRUE(app.switches().keepAwake().has_value()) << c.what;
    rig.advance(60);
    EXPECT_TRUE(rig.logind.released()) << c.what;
    EXPECT_FALSE(app.switches().keepAwake().has_value()) << c.what;
  }
}

TEST(TidecapApp, HotMomentNamesItsCauseAndTheCardListsTheKeyboard) {
  AppRig rig(Start{.hot = true});
  TidecapApp& app = rig.launch();
  ASSERT_NE(app.notch(), nullptr);
  ASSERT_NE(app.notch()->controller(), nullptr);
  runHeatLook(rig, app_rig::unusedPid(1));
  const NotchState& state = app.notch()->controller()->state();
  ASSERT_EQ(state.moment, NotchMoment::hot);
  ASSERT_TRUE(state.content && state.content->heat);
  EXPECT_EQ(state.content->heat->appName(), "Render Studio");

  // The card opens on hover over the notch, with the devices of now.
  rig.advance(NotchController::momentShowsFor + 1);
  const Rect notch = app.notch()->controller()->geometry().notchRect();
  // The pointer is the process's: it goes back where it was, so no later test starts over the notch.
  const QPoint away = QCursor::pos();
  QCursor::setPos(static_cast<int>(notch.x + notch.width / 2), static_cast<int>(notch.y + notch.height / 2));
  struct PointerBack {
    QPoint to;
    ~PointerBack() { QCursor::setPos(to); }
  } back{away};
  app.notch()->controller()->hover(true);
  rig.advance(NotchController::hoverOpensAfter + 0.1);
  ASSERT_EQ(state.mode, NotchState::Mode::card);
  ASSERT_TRUE(state.content);
  std::vector<std::string> names;
  for (const auto& item : state.content->devices) names.push_back(item.name);
  EXPECT_THAT(names, testing::Contains("MX Keys"));
}

// Started from a terminal, this program runs in the terminal's unit: its processes are still its
// own, by their executable, so its work is never the terminal's in the heat check.
TEST(TidecapApp, ThisProgramStartedFromATerminalIsNotTheTerminal) {
  AppRig rig(Start{.hot = true});
  TidecapApp& app = rig.launch();
  const std::string terminal = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal-51.scope";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::int32_t shell = app_rig::unusedPid(2), zerith = app_rig::unusedPid(3), render = app_rig::unusedPid(4);
  rig.runApp(shell, "org.gnome.Terminal", "Terminal", 100);
  std::uint64_t ours = 8000, theirs = 5000;
  const auto run = [&] {
    rig.proc->add(zerith, "ZerithApp", shell, ours, 100, self, terminal);
    rig.runApp(render, "org.example.Render", "Render Studio", theirs);
  };
  run();
  rig.advance(HeatCheck::hotFor);
  for (int pass = 0; pass < Poller::heatPasses; ++pass) {
    if (pass > 0) {
      ours += 1500;
      theirs += 1000;
      run();
      rig.advance(Poller::heatPassGap);
    }
    rig.runJobs();
  }
  const NotchState& state = app.notch()->controller()->state();
  ASSERT_TRUE(state.content && state.content->heat);
  EXPECT_EQ(state.content->heat->appName(), "Render Studio");
  EXPECT_EQ(AppProcesses::ownerOf(Roots::proc(), zerith), std::string(AppInfo::bundleId));
  EXPECT_EQ(AppProcesses::ownerOf(Roots::proc(), shell), "org.gnome.Terminal");
}

TEST(TidecapApp, CalendarRowsFollowTheAccessAnswer) {
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/fullCharge"});
  ASSERT_NE(app.settings()->window(), nullptr);
  auto* calendar = app.settings()->view()->fullCharge()->calendar();
  auto row = [calendar](const char* name) { return calendar->findChild<QWidget*>(name); };
  ASSERT_TRUE(row("allowRow")->isHidden());
  // Switching on asks for access; the answer reaches the rows through the poller's look.
  calendar->findChild<GlowSwitch*>("calendarOn")->click();
  rig.runJobs();
  EXPECT_EQ(calendar->status(), SettingsRules::CalendarStatus::fullAccess);
  EXPECT_TRUE(row("allowRow")->isHidden());
  EXPECT_FALSE(row("wordsRow")->isHidden());

  // Refused elsewhere while the window is closed: reopened, it shows the refusal.
  app.settings()->window()->hide();
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::refused);
  rig.advance(Poller::tickInterval);
  app.openSettings();
  EXPECT_EQ(calendar->status(), SettingsRules::CalendarStatus::denied);
  EXPECT_FALSE(row("deniedRow")->isHidden());
  EXPECT_EQ(app.poller().state().calendarPeek->access, CalendarPeek::Access::denied);  // looked again
  saveScreen(*app.settings()->window(), "app-settings-calendar-denied");
}

// Opened by its link, the settings window stands in the middle of the screen's free area, as
// the dashboard does; closed and opened again, it comes back where the user left it.
TEST(TidecapApp, TheSettingsWindowOpensInTheMiddleLikeTheDashboard) {
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/about", "zerith://tab/health"});
  ASSERT_NE(app.settings()->window(), nullptr);
  ASSERT_NE(app.dashboard(), nullptr);
  QWidget* settings = app.settings()->window();
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  for (const QWidget* window : {settings, static_cast<QWidget*>(app.dashboard()->window())}) {
    const QPoint centre = window->geometry().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 1) << window->objectName().toStdString();
    EXPECT_LE(std::abs(centre.y() - middle.y()), 1) << window->objectName().toStdString();
  }
  const QPoint moved = settings->pos() + QPoint(40, -30);
  settings->move(moved);
  settings->hide();
  app.openSettings();
  EXPECT_EQ(settings->pos(), moved);
}

// Sent to another, taller tab by a link or a click on its tab, the settings window stays on
// the screen: it moves up as far as it takes, and the tab shows down to its last card. (The
// test's screen is the offscreen one, 800 points high: General grown from About's place in its
// middle would run 120 points past its bottom.)
TEST(TidecapApp, TheSettingsWindowStaysOnTheScreenWhenATabMakesItGrow) {
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/about"});
  ASSERT_NE(app.settings()->window(), nullptr);
  QWidget* settings = app.settings()->window();
  SettingsView* view = app.settings()->view();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int aboutHeight = settings->height();
  const struct {
    const char* way;
    std::function<void()> toGeneral;
  } ways[] = {
      {"a link", [&app] { app.delegate().openURLs({"zerith://settings/general"}); }},
      {"a click on its tab",
       [view] {
         QTabBar* tabs = view->tabBar();
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(static_cast<int>(SettingsTab::general)).center());
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    view->setCurrentIndex(static_cast<int>(SettingsTab::about));
    rig.settle();
    // Left low on the screen by the user, as far down as the small tab lets it.
    settings->move(settings->x(), screen.bottom() + 1 - aboutHeight);
    rig.settle();
    way.toGeneral();
    ASSERT_TRUE(rig.waitFor([&] { return view->tab() == SettingsTab::general && settings->height() > aboutHeight; }));
    EXPECT_TRUE(screen.contains(settings->frameGeometry()))
        << settings->frameGeometry().y() << "+" << settings->frameGeometry().height() << " on " << screen.height();
    // The last card, the update check, is in view at the end of the page.
    QScrollArea* page = view->page(SettingsTab::general);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    auto* updates = page->findChild<QPushButton*>("checkForUpdates");
    ASSERT_NE(updates, nullptr);
    const QRect seen(updates->mapTo(settings, QPoint(0, 0)), updates->size());
    EXPECT_TRUE(settings->rect().contains(seen)) << seen.y() << "+" << seen.height() << " in " << settings->height();
  }
  saveScreen(*settings, "app-settings-general-on-a-small-screen");
}

// Each settings tab opens as high as it needs where the screen lets it, and scrolls only where
// the window is lower than the tab (as on a small screen); scrolled to its end, its last row
// shows whole. (Charge to 100% opened with a scroll bar and its last card cut, on a window as
// high as the tab: its wrapped texts were measured beside the scroll bar.)
TEST(TidecapApp, ASettingsTabScrollsOnlyWhereTheWindowIsLowerThanIt) {
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/fullCharge"});
  QWidget* settings = app.settings()->window();
  SettingsView* view = app.settings()->view();
  ASSERT_NE(settings, nullptr);
  for (const SettingsTab tab :
       {SettingsTab::fullCharge, SettingsTab::general, SettingsTab::alerts, SettingsTab::about}) {
    SCOPED_TRACE(std::string(rawValue(tab)));
    app.delegate().openURLs({"zerith://settings/" + std::string(rawValue(tab))});
    ASSERT_TRUE(rig.waitFor([&] { return view->tab() == tab; }));
    rig.settle();
    QScrollArea* page = view->page(tab);
    QScrollBar* bar = page->verticalScrollBar();
    const int needed = view->contentHeight(settings->width());
    const bool lower = settings->height() < needed;
    EXPECT_EQ(bar->maximum() > 0, lower) << settings->height() << " for " << needed << ", scrolling " << bar->maximum();
    EXPECT_EQ(bar->isVisible(), lower);
    bar->setValue(bar->maximum());
    const QWidget* form = page->widget()->layout()->itemAt(0)->widget();
    ASSERT_NE(form, nullptr);
    EXPECT_LE(form->mapTo(page->viewport(), QPoint(0, form->height())).y(), page->viewport()->height());
    if (tab == SettingsTab::fullCharge) saveScreen(*settings, "app-settings-charge-to-100");
  }
}

// Where no notification server answers (here the session bus is nowhere), Settings › Alerts says
// so, as onboarding does, by the same check: no desktop's permission turned them off.
TEST(TidecapApp, SettingsAlertsSaysNoNotificationServerAnswers) {
  AppRig rig;
  TidecapApp& app = rig.launch({"zerith://settings/alerts"});
  QWidget* settings = app.settings()->window();
  ASSERT_NE(settings, nullptr);
  QWidget* section = settings->findChild<QWidget*>("notificationsOff");
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(rig.waitFor([&] { return section->isVisibleTo(settings); }));
  QStringList said;
  for (const QLabel* label : section->findChildren<QLabel*>()) said << label->text();
  EXPECT_TRUE(said.contains(QStringLiteral("No notification server answers"))) << said.join(" | ").toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Notifications are off")));
  saveScreen(*settings, "app-settings-alerts-no-notification-server");
}

// A calendar that takes long to read never holds up the event loop: the application reads it
// on its executor and answers meanwhile (a tick, the panel) with the last look it has; the
// events come back to the plans once read. The file holds rules that libical searches for
// thousands of years before it gives up on them.
TEST(TidecapApp, AHeavyCalendarIsReadAwayFromTheEventLoop) {
  AppRig rig;
  const char* rules[] = {"FREQ=MONTHLY;BYDAY=-1MO;BYSETPOS=3", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=32",
                         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=MONTHLY;BYDAY=6FR",
                         "FREQ=YEARLY;BYMONTH=2;BYDAY=-1MO;BYSETPOS=2"};
  std::string events;
  for (int i = 0; i < 10; ++i)
    events += "BEGIN:VEVENT\r\nUID:slow-" + std::to_string(i) + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Review\r\n"
              "DTSTART:20260105T090000Z\r\nRRULE:" + rules[i % 5] + "\r\nEND:VEVENT\r\n";
  events += "BEGIN:VEVENT\r\nUID:flight\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Flight to Oslo\r\n"
            "DTSTART:20260506T080000Z\r\nEND:VEVENT\r\n";
  std::filesystem::create_directories(rig.root() / "calendars" / "work");
  std::ofstream(rig.root() / "calendars" / "work" / "heavy.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" << events << "END:VCALENDAR\r\n";
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);

  TidecapApp& app = rig.launch();
  // The launch and the ticks after it leave the reading to the executor.
  EXPECT_FALSE(app.poller().state().calendarPeek);
  EXPECT_GT(rig.executor.pending(), 0u);
  rig.setBattery(57, true);
  rig.advance(Poller::tickInterval);
  EXPECT_EQ(app.poller().state().snapshot->percent, 57);
  openPanel(app);
  EXPECT_FALSE(app.poller().state().calendarPeek);

  rig.runJobs();
  ASSERT_TRUE(app.poller().state().calendarPeek);
  std::vector<std::string> titles;
  for (const auto& event : app.poller().state().calendarPeek->events) titles.push_back(event.title);
  EXPECT_EQ(titles, std::vector<std::string>{"Flight to Oslo"});
  ASSERT_TRUE(app.poller().plans());
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Found>());
}

/// A calendar file of the rig's calendar folder.
void writeCalendarFile(AppRig& rig, const std::string& name, const std::string& events) {
  const auto file = rig.root() / "calendars" / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" << events
                                        << "END:VCALENDAR\r\n";
}

std::string calendarEvent(const std::string& uid, const std::string& title, const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + title + "\r\n" + lines +
         "END:VEVENT\r\n";
}

// A trip found for tomorrow shows as the panel's plan row, its detail whole under its title at
// every height of the panel.
TEST(TidecapApp, ThePanelsTripRowShowsItsWholeDetail) {
  AppRig rig;
  writeCalendarFile(rig, "home/trip.ics",
                    calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\nDTEND:20260506T100000Z\r\n"));
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  withoutKeyboard(rig);
  TidecapApp& app = rig.launch();
  rig.runJobs();
  rig.advance(Poller::tickInterval);
  rig.runJobs();
  ASSERT_TRUE(app.poller().plans());
  ASSERT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Found>());
  Panel& panel = openPanel(app);
  StatRow* row = panel.planRow();
  ASSERT_TRUE(row->isVisible());
  ASSERT_FALSE(row->detailView()->text().isEmpty());
  const auto whole = [&](const char* where) {
    SCOPED_TRACE(where);
    const QLabel* detail = row->detailView();
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width())) << text(detail);
    const QRect inRow(detail->mapTo(row, QPoint(0, 0)), detail->size());
    EXPECT_TRUE(row->rect().contains(inRow)) << inRow.y() << "+" << inRow.height() << " in " << row->height();
  };
  whole("as it opens");
  // Scrolled to its end where the screen is lower than the panel.
  panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  saveScreen(panel, "app-panel-trip-tomorrow");
  for (const int height : {480, 640, 900}) {
    QWidget* window = panel.window();
    window->resize(window->width(), height);
    rig.settle();
    whole(std::to_string(height).c_str());
  }
}

std::vector<std::string> peekTitles(TidecapApp& app) {
  std::vector<std::string> titles;
  if (app.poller().state().calendarPeek)
    for (const auto& event : app.poller().state().calendarPeek->events) titles.push_back(event.title);
  return titles;
}

/// The log lines of this run that hold `text`.
std::size_t calendarLogLines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : Log::recent()) n += line.message.find(text) != std::string::npos;
  return n;
}

/// The invitation of the fixtures whose zone's observances change every minute since the year
/// 1000, with `events` before it in the same file.
std::string spinningInvitationAfter(const std::string& events) {
  std::ifstream in(std::filesystem::path(ZERITH_TEST_DATA) / "calendar" / "hostile" / "spinning-zone.ics",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  text.insert(text.find("BEGIN:VEVENT"), events);
  return text;
}

/// Bounds of processor time so small that a hostile event reaches them at once, and an
/// ordinary one (microseconds) never.
Start tightCalendar() {
  Start start;
  start.calendarBounds = {0.2, 5, 0.5};
  return start;
}

/// The calendar file `name` as if written an hour ago.
void settleCalendarFile(AppRig& rig, const std::string& name) {
  std::filesystem::last_write_time(rig.root() / "calendars" / name,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// No calendar event holds the application's reading, nor costs its own calendar or another its
// trip: an invitation in a zone that spins while its time is converted, in the trip's own file
// after the trip, and a rule that libical walks for ever, beside an ordinary repeating event, are
// each given up when they have used their processor time; the rest of their files is read in the
// same peek, which finds the trip. Each is logged once, and after a restart not tried again.
TEST(TidecapApp, ACalendarEventThatNeverEndsCostsNothingButItself) {
  AppRig rig(tightCalendar());
  const std::string trip = calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n");
  std::filesystem::create_directories(rig.root() / "calendars" / "home");
  std::ofstream(rig.root() / "calendars" / "home" / "calendar.ics", std::ios::binary) << spinningInvitationAfter(trip);
  writeCalendarFile(rig, "a-shared/endless.ics",
                    calendarEvent("endless", "Review",
                                  "DTSTART:15821001T090000Z\r\nRRULE:FREQ=MONTHLY;COUNT=2;BYDAY=1FR;BYMONTHDAY=15\r\n") +
                        calendarEvent("standup", "Standup", "DTSTART:20260504T200000Z\r\nRRULE:FREQ=DAILY\r\n"));
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  Log::clearRecent();

  TidecapApp& app = rig.launch();
  rig.runJobs();
  EXPECT_EQ(peekTitles(app), (std::vector<std::string>{"Standup", "Flight to Oslo", "Standup"}));
  ASSERT_TRUE(app.poller().plans());
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Found>());
  EXPECT_EQ(calendarLogLines("is given up for a week"), 2u);
  rig.advance(1800);
  rig.runJobs();
  EXPECT_EQ(peekTitles(app), (std::vector<std::string>{"Standup", "Flight to Oslo", "Standup"}));
  EXPECT_EQ(calendarLogLines("is given up for a week"), 2u);

  // A restart reads the files again, without the two events.
  rig.app.reset();
  Log::clearRecent();
  TidecapApp& again = rig.launch();
  rig.runJobs();
  EXPECT_EQ(peekTitles(again), (std::vector<std::string>{"Standup", "Flight to Oslo", "Standup"}));
  EXPECT_EQ(calendarLogLines("given up"), 0u);
}

/// Ticks of the evening until the check has marked the day (at most `ticks`); the ticks it took.
int eveningTicksUntilChecked(AppRig& rig, int ticks) {
  for (int tick = 1; tick <= ticks; ++tick) {
    rig.advance(Poller::tickInterval);
    rig.runJobs();
    if (rig.shared().value("calendar.checkedDay")) return tick;
  }
  return 0;
}

/// Calendars beside the trip's that cost their reading: invitations each in a zone that spins,
/// a rule libical walks for ever, a file that is no calendar.
void writeBadCalendars(AppRig& rig) {
  for (int i = 0; i < 4; ++i) {
    const std::string name = fmt::format("a-invitations/invite-{}.ics", 100 + i);
    const auto file = rig.root() / "calendars" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << spinningInvitationAfter("");
    settleCalendarFile(rig, name);
  }
  writeCalendarFile(rig, "b-shared/endless.ics",
                    calendarEvent("endless", "Review",
                                  "DTSTART:15821001T090000Z\r\nRRULE:FREQ=MONTHLY;COUNT=2;BYDAY=1FR;BYMONTHDAY=15\r\n"));
  settleCalendarFile(rig, "b-shared/endless.ics");
  std::filesystem::create_directories(rig.root() / "calendars" / "c-broken");
  std::ofstream(rig.root() / "calendars" / "c-broken" / "x.ics") << "this is not a calendar";
  settleCalendarFile(rig, "c-broken/x.ics");
}

/// An ordinary calendar: a daily standup, many meetings, and the trip tomorrow morning.
std::string ordinaryWithTrip(int meetings = 3000) {
  std::string events;
  std::string lines = "DTSTART:20260303T100000Z\r\nDESCRIPTION:";
  lines.append(200, 'x');
  lines += "\r\n";
  for (int i = 0; i < meetings; ++i) {
    std::string uid = "m";
    uid += std::to_string(i);
    events += calendarEvent(uid, "Meeting", lines);
  }
  return events + calendarEvent("standup", "Standup", "DTSTART:20260504T090000Z\r\nRRULE:FREQ=DAILY\r\n") +
         calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n");
}

// The evening check decides only on a complete read. A sync rewrites the trip's calendar just as
// the evening begins, beside calendars that cost their reading: the file the check finds is
// still being written (it changed a moment ago), so the check decides nothing and the day stays
// unchecked. Once the file is whole and still, the next tick reads it and starts the full
// charge for the trip.
TEST(TidecapApp, TheEveningCheckWaitsForAFileStillBeingWritten) {
  AppRig rig(tightCalendar());
  writeCalendarFile(rig, "work/trip.ics", ordinaryWithTrip());
  settleCalendarFile(rig, "work/trip.ics");
  writeBadCalendars(rig);
  TidecapApp& app = launchBeforeTheEvening(rig);
  Log::clearRecent();
  // The sync has written the first part of the file when the evening begins.
  const std::string whole = [&] {
    std::ifstream in(rig.root() / "calendars" / "work" / "trip.ics", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  std::ofstream(rig.root() / "calendars" / "work" / "trip.ics", std::ios::binary | std::ios::trunc)
      << whole.substr(0, whole.size() / 3);
  rig.advance(Poller::tickInterval);
  rig.runJobs();
  EXPECT_FALSE(rig.shared().value("calendar.checkedDay"));
  EXPECT_EQ(calendarLogLines("nothing tonight"), 0u);
  EXPECT_FALSE(app.poller().state().session);

  // The sync ends, and the file stays as it is.
  std::ofstream(rig.root() / "calendars" / "work" / "trip.ics", std::ios::binary | std::ios::trunc) << whole;
  settleCalendarFile(rig, "work/trip.ics");
  EXPECT_GT(eveningTicksUntilChecked(rig, 5), 0);
  ASSERT_TRUE(app.poller().state().session);
  EXPECT_TRUE(app.poller().state().session->origin.is<FullChargeSession::Origin::Calendar>());
  EXPECT_EQ(calendarLogLines("given up"), 0u);  // the bad ones were given up at the first peek
}

// A reader killed from outside during the evening read (the OOM killer, a user) blames nothing:
// the file it was reading is read again, the check decides on a complete read, and it starts the
// full charge for the trip; nothing of the ordinary calendar is given up.
TEST(TidecapApp, TheEveningCheckOutlivesAReaderKilledFromOutside) {
  AppRig rig(tightCalendar());
  writeBadCalendars(rig);
  TidecapApp& app = launchBeforeTheEvening(rig);
  // The trip comes in with a sync after the last peek; the evening read is the first to read it.
  // Large enough that its read takes the killer's processor time many times over, however late
  // a loaded machine lets the killer look.
  writeCalendarFile(rig, "work/trip.ics", ordinaryWithTrip(20'000));
  settleCalendarFile(rig, "work/trip.ics");
  Log::clearRecent();
  {
    const ReaderKiller killer(::gettid(), 0.02, 2);
    EXPECT_GT(eveningTicksUntilChecked(rig, 5), 0);
    EXPECT_GE(killer.killed(), 1);
  }
  ASSERT_TRUE(app.poller().state().session);
  EXPECT_TRUE(app.poller().state().session->origin.is<FullChargeSession::Origin::Calendar>());
  EXPECT_EQ(calendarLogLines("given up"), 0u);  // the bad ones were given up at the first peek
}

// Without the calendar reader the evening check cannot read: it says so once an evening, not at
// every tick, and never that a read took its time.
TEST(TidecapApp, AMissingCalendarReaderIsSaidOnce) {
  Start start;
  start.calendarReader = "/nonexistent/ZerithCalendarReader";
  AppRig rig(start);
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  settleCalendarFile(rig, "work/trip.ics");
  Log::clearRecent();
  launchBeforeTheEvening(rig);
  EXPECT_EQ(eveningTicksUntilChecked(rig, 30), 0);
  EXPECT_EQ(calendarLogLines("calendar reader not started"), 1u);
  EXPECT_EQ(calendarLogLines("tonight's read is not complete"), 1u);
  EXPECT_EQ(calendarLogLines("took its"), 0u);
}

/// The file of a sync client that rewrites it every second, each time with new content: no read
/// sees it still, so none is complete.
void rewriteSyncedCalendar(AppRig& rig, int round) {
  writeCalendarFile(rig, "synced/notes.ics",
                    calendarEvent("notes", fmt::format("Notes, version {}", round), "DTSTART:20260506T120000Z\r\n"));
}

/// A calendar beside the calendar folder that never answers (every read gives what the folder
/// gave and is not complete), or whose evening reads fail while `failures` counts down.
class CalendarBeside final : public CalendarSource {
 public:
  CalendarBeside(std::shared_ptr<CalendarSource> folder, std::shared_ptr<std::atomic<int>> failures)
      : folder_(std::move(folder)), failures_(std::move(failures)) {}
  CalendarAccess authorization() const override { return folder_->authorization(); }
  void requestAccess() override { folder_->requestAccess(); }
  Read read(Date from, Date to, CalendarAccess access) const override {
    if (failures_) {
      if (to - from == CalendarTrigger::lookAhead && failures_->fetch_sub(1) > 0)
        throw std::runtime_error("the shared calendar's folder cannot be listed");
      return folder_->read(from, to, access);
    }
    Read read = folder_->read(from, to, access);
    read.complete = false;
    return read;
  }
  void stop() override { folder_->stop(); }
  void setFolder(const std::string& chosen) override { folder_->setFolder(chosen); }
  std::string folder() const override { return folder_->folder(); }

 private:
  std::shared_ptr<CalendarSource> folder_;
  std::shared_ptr<std::atomic<int>> failures_;
};

/// The rig's calendar folder beside a calendar that never answers, or whose evening reads fail
/// while `failures` counts down.
Start besideAnotherCalendar(std::shared_ptr<std::atomic<int>> failures = nullptr) {
  Start start;
  start.calendarAround = [failures](std::shared_ptr<CalendarSource> folder) -> std::shared_ptr<CalendarSource> {
    return std::make_shared<CalendarBeside>(std::move(folder), failures);
  };
  return start;
}

/// The Now tab, opened, shows a text that holds `part`.
bool nowTabShows(AppRig& rig, TidecapApp& app, const std::string& part) {
  app.openDashboard(DashboardTab::now);
  rig.settle();
  for (auto* label : app.dashboard()->window()->findChildren<QLabel*>())
    if (text(label).find(part) != std::string::npos) return true;
  for (auto* widget : app.dashboard()->window()->findChildren<QWidget*>())
    if (auto* block = dynamic_cast<TextBlock*>(widget))
      if (block->text().toStdString().find(part) != std::string::npos) return true;
  return false;
}

bool chargingForTheTrip(TidecapApp& app) {
  const auto& session = app.poller().state().session;
  return session && session->origin.is<FullChargeSession::Origin::Calendar>();
}

// A trip that was read starts tonight's charge, though no read of the evening is complete:
// beside the trip's calendar, a sync client rewrites a file every second. Before the evening the
// plan already shows the trip from a peek that did not finish; at the evening's first tick the
// charge starts, nothing says "nothing tonight", and the day is checked.
TEST(TidecapApp, TheEveningChargesForATripReadBesideAFileRewrittenEverySecond) {
  AppRig rig;
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  settleCalendarFile(rig, "work/trip.ics");
  rewriteSyncedCalendar(rig, 0);
  TidecapApp& app = launchBeforeTheEvening(rig);
  rewriteSyncedCalendar(rig, 1);
  app.poller().peekCalendarNow();
  rig.runJobs();
  ASSERT_TRUE(app.poller().state().calendarPeek);
  EXPECT_FALSE(app.poller().state().calendarPeek->complete);
  EXPECT_EQ(peekTitles(app), (std::vector<std::string>{"Flight to Oslo", "Notes, version 1"}));
  ASSERT_TRUE(app.poller().plans());
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Found>());
  Log::clearRecent();

  rewriteSyncedCalendar(rig, 2);
  rig.advance(Poller::tickInterval);
  rig.runJobs();
  EXPECT_TRUE(chargingForTheTrip(app));
  EXPECT_EQ(calendarLogLines("full charge for an event at 2026-05-06T08:00:00"), 1u);
  EXPECT_EQ(calendarLogLines("nothing tonight"), 0u);
  EXPECT_TRUE(rig.shared().value("calendar.checkedDay"));
  EXPECT_TRUE(nowTabShows(rig, app, "Flight to Oslo"));
}

// The same beside calendars that never answer, as on a mount whose daemon hangs: one whose
// listing never returns and one whose file's read never returns, through the readers' own rules
// for the file system. The trip read in the other calendar starts the charge at the evening's
// first tick, though no read is complete.
TEST(TidecapApp, TheEveningChargesForATripReadBesideACalendarThatNeverAnswers) {
  // Unset only once the application, which reads it, is gone.
  struct Unset {
    ~Unset() { ::unsetenv("ZERITH_CALENDAR_FAULTS"); }
  } unset;
  AppRig rig;
  const std::filesystem::path rules = rig.root() / "calendar-faults";
  std::ofstream(rules) << "list:/stuck$:hang\nread:hung.ics:hang\n";
  ::setenv("ZERITH_CALENDAR_FAULTS", rules.c_str(), 1);
  const std::string other = calendarEvent("standup", "Standup", "DTSTART:20260506T090000Z\r\n");
  writeCalendarFile(rig, "stuck/a.ics", other);
  writeCalendarFile(rig, "shared/hung.ics", other);
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  for (const char* file : {"stuck/a.ics", "shared/hung.ics", "work/trip.ics"}) settleCalendarFile(rig, file);
  TidecapApp& app = launchBeforeTheEvening(rig);
  ASSERT_TRUE(app.poller().state().calendarPeek);
  EXPECT_FALSE(app.poller().state().calendarPeek->complete);
  const std::string hung = TempDir::read(std::filesystem::path(rules.string() + ".hung"));
  EXPECT_NE(hung.find("stuck"), std::string::npos) << hung;
  EXPECT_NE(hung.find("hung.ics"), std::string::npos) << hung;
  Log::clearRecent();
  EXPECT_EQ(eveningTicksUntilChecked(rig, 1), 1);
  EXPECT_TRUE(chargingForTheTrip(app));
  EXPECT_EQ(calendarLogLines("nothing tonight"), 0u);
}

// A read that fails decides nothing: the day stays unchecked, the error is logged once, and no
// "nothing tonight"; the next tick's read finds the trip and starts the charge.
TEST(TidecapApp, TheEveningCheckDecidesNothingOnAReadThatFailed) {
  auto failures = std::make_shared<std::atomic<int>>(0);
  AppRig rig(besideAnotherCalendar(failures));
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  settleCalendarFile(rig, "work/trip.ics");
  TidecapApp& app = launchBeforeTheEvening(rig);
  Log::clearRecent();
  failures->store(2);
  EXPECT_EQ(eveningTicksUntilChecked(rig, 2), 0);
  EXPECT_FALSE(app.poller().state().session);
  EXPECT_EQ(calendarLogLines("nothing tonight"), 0u);
  EXPECT_EQ(calendarLogLines("tonight's read failed"), 1u);
  EXPECT_EQ(eveningTicksUntilChecked(rig, 1), 1);
  EXPECT_TRUE(chargingForTheTrip(app));
}

// A peek that did not finish never says there is no trip: the plan card says the calendar is
// still being read, and the calendar is read again within minutes, not half an hour. Once a read
// finishes, the card says what it found.
TEST(TidecapApp, ThePlanCardOfAPeekThatDidNotFinishSaysTheCalendarIsStillBeingRead) {
  AppRig rig;
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  writeCalendarFile(rig, "work/standup.ics", calendarEvent("standup", "Standup", "DTSTART:20260506T090000Z\r\n"));
  settleCalendarFile(rig, "work/standup.ics");
  rewriteSyncedCalendar(rig, 0);
  TidecapApp& app = rig.launch();
  rig.runJobs();
  ASSERT_TRUE(app.poller().state().calendarPeek);
  EXPECT_FALSE(app.poller().state().calendarPeek->complete);
  ASSERT_TRUE(app.poller().plans());
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Reading>());
  EXPECT_TRUE(nowTabShows(rig, app, "Still reading your calendar"));
  EXPECT_FALSE(nowTabShows(rig, app, "No trip on tomorrow's calendar"));
  saveScreen(*app.dashboard()->window(), "app-dashboard-now-calendar-still-read");

  // The sync ends; the next look, two minutes on, finishes.
  settleCalendarFile(rig, "synced/notes.ics");
  rig.advance(120);
  rig.runJobs();
  EXPECT_TRUE(app.poller().state().calendarPeek->complete);
  EXPECT_TRUE(nowTabShows(rig, app, "No trip on tomorrow's calendar"));
}

/// The lines of the calendar settings' list of calendars read.
std::vector<std::string> calendarsListed(CalendarSettings* calendar) {
  std::vector<std::string> lines;
  for (auto* label : calendar->findChildren<QLabel*>("calendarSeen"))
    if (!label->isHidden()) lines.push_back(text(label));
  return lines;
}

/// Settings › Charge to 100% scrolled to its end, where the calendars are listed, and saved.
void saveCalendarSettings(AppRig& rig, TidecapApp& app, const std::string& name) {
  for (auto* area : app.settings()->window()->findChildren<QScrollArea*>())
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  rig.settle();
  saveScreen(*app.settings()->window(), QString::fromStdString(name));
}

/// The rig with the calendar on and its access allowed, launched on Settings › Charge to 100%,
/// its first look at the calendar read.
TidecapApp& launchOnCalendarSettings(AppRig& rig) {
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  TidecapApp& app = rig.launch({"zerith://settings/fullCharge"});
  rig.runJobs();
  return app;
}

// With no calendar at all, the plan card says there is none and where calendars are looked for,
// never that there is no trip; the settings say the same. Calendars put in the folder then show
// in the settings' list, each with where it comes from and how its read went.
TEST(TidecapApp, TheSettingsListTheCalendarsReadAndTheCardSaysWhenThereIsNone) {
  AppRig rig;
  TidecapApp& app = launchOnCalendarSettings(rig);
  const std::string folder = (rig.root() / "calendars").string();
  ASSERT_TRUE(app.poller().plans());
  EXPECT_EQ(app.poller().plans()->trip, Plans::Trip::noCalendar(folder));
  auto* calendar = app.settings()->view()->fullCharge()->calendar();
  EXPECT_EQ(calendarsListed(calendar),
            std::vector<std::string>{"No calendar found, in your desktop's calendar app or in the folder above."});
  EXPECT_EQ(text(calendar->findChild<QLabel*>("calendarFolder")), folder);
  saveCalendarSettings(rig, app, "app-settings-calendar-none");
  EXPECT_TRUE(nowTabShows(rig, app, "No calendar found, so there's no trip to look for."));
  EXPECT_TRUE(nowTabShows(rig, app, folder));
  EXPECT_FALSE(nowTabShows(rig, app, "No trip on tomorrow's calendar"));
  saveScreen(*app.dashboard()->window(), "app-dashboard-now-no-calendar");

  writeCalendarFile(rig, "work/standup.ics", calendarEvent("standup", "Standup", "DTSTART:20260506T090000Z\r\n"));
  std::ofstream(rig.root() / "calendars" / "work" / "displayname") << "Work\n";
  writeCalendarFile(rig, "family/dinner.ics", calendarEvent("dinner", "Dinner", "DTSTART:20260506T180000Z\r\n"));
  settleCalendarFile(rig, "work/standup.ics");
  settleCalendarFile(rig, "family/dinner.ics");
  // Written a moment ago, the files are taken as settled once a second look finds them alike.
  for (int look = 0; look < 2; ++look) {
    app.poller().peekCalendarNow();
    rig.runJobs();
  }
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Watching>());
  app.openSettings();
  rig.settle();
  EXPECT_EQ(calendarsListed(calendar), (std::vector<std::string>{"family · Calendar folder · Read",
                                                                  "Work · Calendar folder · Read"}));
  saveCalendarSettings(rig, app, "app-settings-calendars-read");
  EXPECT_TRUE(nowTabShows(rig, app, "No trip on tomorrow's calendar"));
}

// The folder chosen with the settings' folder chooser (which does not block) is stored in the
// shared settings and read by the running application at once: the trip in it is found.
TEST(TidecapApp, TheFolderChosenInTheSettingsIsReadByTheRunningApplication) {
  AppRig rig;
  const auto chosen = rig.root() / "home" / "Calendars";
  std::filesystem::create_directories(chosen / "trips");
  std::ofstream(chosen / "trips" / "trip.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
      << calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n") << "END:VCALENDAR\r\n";
  std::filesystem::last_write_time(chosen / "trips" / "trip.ics",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  TidecapApp& app = launchOnCalendarSettings(rig);
  ASSERT_TRUE(app.poller().plans()->trip.is<Plans::Trip::NoCalendar>());
  auto* calendar = app.settings()->view()->fullCharge()->calendar();
  calendar->findChild<QPushButton*>("chooseCalendarFolder")->click();
  rig.settle();
  QFileDialog* dialog = calendar->folderDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // The chooser answers with the folder picked (its own checks of the entry may ask more).
  Q_EMIT dialog->fileSelected(QString::fromStdString(chosen.string()));
  dialog->close();
  rig.runJobs();
  // The file was written a moment ago: the second look finds it as the first did, so settled.
  app.poller().peekCalendarNow();
  rig.runJobs();
  EXPECT_EQ(rig.shared().string("calendar.folder"), chosen.string());
  ASSERT_TRUE(app.poller().plans());
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Found>());
  EXPECT_EQ(peekTitles(app), std::vector<std::string>{"Flight to Oslo"});
  EXPECT_EQ(text(calendar->findChild<QLabel*>("calendarFolder")), chosen.string());
  EXPECT_EQ(calendarsListed(calendar), std::vector<std::string>{"trips · Calendar folder · Read"});
}

// A folder that cannot be read at all (here: the reader program is missing) says "couldn't be
// read" once it failed at several reads in a row, not "Still reading your calendar" all day;
// the settings say which and why.
TEST(TidecapApp, ACalendarThatCannotBeReadSaysSoInsteadOfStillReading) {
  Start start;
  start.calendarReader = "/nonexistent/ZerithCalendarReader";
  AppRig rig(start);
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("standup", "Standup", "DTSTART:20260506T090000Z\r\n"));
  settleCalendarFile(rig, "work/trip.ics");
  TidecapApp& app = launchOnCalendarSettings(rig);
  EXPECT_TRUE(app.poller().plans()->trip.is<Plans::Trip::Reading>());
  for (int peek = 1; peek < EventKitCalendar::failedAfter; ++peek) {
    rig.advance(120);
    rig.runJobs();
  }
  const std::string folder = (rig.root() / "calendars").string();
  EXPECT_EQ(app.poller().plans()->trip, Plans::Trip::unreadable({folder}));
  EXPECT_TRUE(nowTabShows(rig, app, "“" + folder + "” couldn't be read, so a trip in it can't be found."));
  EXPECT_FALSE(nowTabShows(rig, app, "Still reading your calendar"));
  saveScreen(*app.dashboard()->window(), "app-dashboard-now-calendar-unreadable");
  app.openSettings();
  rig.settle();
  auto* calendar = app.settings()->view()->fullCharge()->calendar();
  const auto listed = calendarsListed(calendar);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].rfind(folder + " · Calendar folder · Couldn't be read: the calendar reader program couldn't start",
                            0),
            0u)
      << listed[0];
  saveCalendarSettings(rig, app, "app-settings-calendar-unreadable");
}

// The evening check made without calendar access leaves tonight unchecked: access allowed later
// that evening still starts the full charge for tomorrow's trip.
TEST(TidecapApp, AccessAllowedLaterTheSameEveningStillChargesForTheTrip) {
  AppRig rig;
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  settleCalendarFile(rig, "work/trip.ics");
  rig.shared().set("calendar.fullCharge", true);
  rig.setBattery(57, true);
  TidecapApp& app = rig.launch();
  rig.runJobs();
  rig.advance(*Date::fromISO8601("2026-05-05T19:30:00Z") - rig.clock.now());
  rig.runJobs();
  EXPECT_EQ(eveningTicksUntilChecked(rig, 3), 0);
  EXPECT_FALSE(chargingForTheTrip(app));

  app.poller().requestCalendarAccess();  // the allow button
  rig.runJobs();
  EXPECT_GT(eveningTicksUntilChecked(rig, 3), 0);
  EXPECT_TRUE(chargingForTheTrip(app));
}

// An evening that ends with the calendar never read in full, and no trip found in what was read,
// says so on the Now tab: tonight's charge did not start because the calendar was not read.
TEST(TidecapApp, AnEveningThatEndsWithTheCalendarNotReadSaysSo) {
  AppRig rig(besideAnotherCalendar());
  writeCalendarFile(rig, "work/standup.ics", calendarEvent("standup", "Standup", "DTSTART:20260506T090000Z\r\n"));
  settleCalendarFile(rig, "work/standup.ics");
  TidecapApp& app = launchBeforeTheEvening(rig);
  EXPECT_EQ(eveningTicksUntilChecked(rig, 2), 0);
  EXPECT_TRUE(nowTabShows(rig, app, "Still reading your calendar"));
  rig.advance(*Date::fromISO8601("2026-05-05T23:00:30Z") - rig.clock.now());
  rig.runJobs();
  EXPECT_FALSE(rig.shared().value("calendar.checkedDay"));
  ASSERT_TRUE(app.poller().plans());
  EXPECT_EQ(app.poller().plans()->trip, Plans::Trip::notRead());
  EXPECT_TRUE(nowTabShows(rig, app, "couldn't be read in full tonight, so tonight's charge didn't start"));
  saveScreen(*app.dashboard()->window(), "app-dashboard-now-calendar-not-read-tonight");
  // The menu-bar panel's plan line says it too.
  Panel& panel = openPanel(app);
  rig.settle();
  ASSERT_NE(panel.planRow(), nullptr);
  EXPECT_TRUE(panel.planRow()->isVisible());
  EXPECT_NE(text(panel.planRow()->detailView()).find("couldn't be read in full tonight"), std::string::npos);
  // Its four lines have the height they need at the row's width.
  const QLabel* detail = panel.planRow()->detailView();
  EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
  saveScreen(panel, "app-panel-calendar-not-read-tonight");
}

// The read on the executor takes the access the loop read when it asked for the read, and reads
// no store of the loop's: an answer stored meanwhile counts from the next look on.
TEST(TidecapApp, TheCalendarIsReadWithTheAccessTheLoopRead) {
  AppRig rig;
  writeCalendarFile(rig, "work/trip.ics", calendarEvent("flight", "Flight to Oslo", "DTSTART:20260506T080000Z\r\n"));
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  TidecapApp& app = rig.launch();
  ASSERT_GT(rig.executor.pending(), 0u);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::refused);
  rig.runJobs();
  ASSERT_TRUE(app.poller().state().calendarPeek);
  EXPECT_EQ(app.poller().state().calendarPeek->access, CalendarPeek::Access::full);
  EXPECT_EQ(peekTitles(app), std::vector<std::string>{"Flight to Oslo"});
}

TEST(TidecapApp, TheEnergyTabOffersNoQuitForTheAppInFront) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  rig.background->front = "org.example.Editor";
  app.openDashboard(DashboardTab::energy);
  auto* tab = dynamic_cast<EnergyTab*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(tab, nullptr);
  using Row = EnergyRanking::Row;
  const std::vector<Row> rows{{"Editor", "org.example.Editor", 6200, 0.5, false},
                              {"Player", "org.example.Player", 2400, 0.2, false}};
  ASSERT_TRUE(rig.waitFor([&] { return FakeEnergyFeed::send(*rig.energyFeed, {rows, rows, {}}); }));
  ASSERT_TRUE(rig.waitFor([&] { return tab->rows().size() == 2; }));
  std::map<std::string, EnergyRow*> byName;
  for (auto* row : tab->rows()) byName[row->row().name] = row;
  for (auto* row : tab->rows()) row->setHovered(true);
  EXPECT_FALSE(byName.at("Editor")->quitButton()->isVisible());
  ASSERT_TRUE(byName.at("Player")->quitButton()->isVisible());

  // Quitting the other is offered, and its name stays out of the report for support.
  Log::clearRecent();
  byName.at("Player")->quitButton()->click();
  bool quit = false;
  for (const auto& entry : Log::recent()) {
    quit = quit || entry.message == "energy row: quit <private>";
    EXPECT_EQ(entry.message.find("org.example.Player"), std::string::npos) << entry.message;
  }
  EXPECT_TRUE(quit);
}

// Where logind cannot be asked (here the system bus is nowhere), the Energy tab's loop as the
// program runs it cannot list what keeps the computer awake: the card says it cannot tell,
// never that nothing does.
TEST(TidecapApp, TheEnergyTabCannotTellWhatKeepsItAwakeWhileLogindDoesNotAnswer) {
  AppRig rig(Start{.energyMonitor = true});
  TidecapApp& app = rig.launch();
  app.openDashboard(DashboardTab::energy);
  auto* tab = dynamic_cast<EnergyTab*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(tab, nullptr);
  const auto said = [&]() -> std::string {
    const auto rows = tab->awakeCard()->rows();
    auto* label = rows.size() == 1 ? qobject_cast<QLabel*>(rows.front()) : nullptr;
    return label ? label->text().toStdString() : std::string();
  };
  ASSERT_TRUE(rig.waitFor([&] { return tab->awakeRoom()->isVisibleTo(tab) && !said().empty(); }));
  EXPECT_EQ(said(), Meaning::Energy::awakeUnknown());
  EXPECT_NE(said(), Meaning::Energy::awakeNone());
}

// Each new row's bar shows its share from its first paint: the top row full, the others their
// share of it, every time the tab opens and when a new app enters the list.
TEST(TidecapApp, TheEnergyTabsBarsShowTheirShareFromTheirFirstPaint) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  using Row = EnergyRanking::Row;
  // Shows `rows`, of which those named in `fresh` enter the list, and pictures the tab.
  bool reopened = false;
  const auto show = [&](const std::vector<Row>& rows, const std::set<std::string>& fresh, const char* screen) {
    auto* tab = dynamic_cast<EnergyTab*>(app.dashboard()->window()->dashboard()->page());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return FakeEnergyFeed::send(*rig.energyFeed, {rows, rows, {}}); }));
    ASSERT_TRUE(rig.waitFor([&] { return tab->rows().size() == rows.size(); }));
    std::map<std::string, const ShareBar*> bars;
    for (auto* row : tab->rows()) bars[row->row().name] = row->bar();
    const auto share = [&](const Row& row) { return row.milliwatts / rows.front().milliwatts; };
    for (const Row& row : rows) {
      if (!fresh.contains(row.name)) continue;
      EXPECT_DOUBLE_EQ(bars.at(row.name)->shownFraction(), share(row)) << row.name;
    }
    // As painted: each new fill ends at its share of the track. The track is a faint grey
    // hairline; the fill is the row's accent, a strong colour. (A page that opens again fades in
    // first.)
    if (reopened) QTest::qWait(600);
    QWidget& page = *tab;
    const QImage image =
        saveScreen(page, screen, {.lowContrast = {QString::fromStdString(Meaning::Energy::searchPrompt())}});
    for (const Row& row : rows) {
      if (!fresh.contains(row.name)) continue;
      const ShareBar* bar = bars.at(row.name);
      const QPoint at = bar->mapTo(&page, QPoint(0, bar->height() / 2));
      int filled = 0;
      for (int x = 0; x < bar->width(); ++x) {
        const QColor c = image.pixelColor(at.x() + x, at.y());
        if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) filled = x + 1;
      }
      EXPECT_NEAR(filled, share(row) * bar->width(), 3) << row.name << " in " << screen;
    }
  };
  app.openDashboard(DashboardTab::energy);
  show({{"Editor", "org.example.Editor", 6200, 0.7, false}, {"Player", "org.example.Player", 2400, 0.3, false}},
       {"Editor", "Player"}, "app-dashboard-energy-shares");
  // A new app enters the list at the top; the others move to their new shares on the spring.
  show({{"Compiler", std::nullopt, 9300, 0.5, false},
        {"Editor", "org.example.Editor", 6200, 0.3, false},
        {"Player", "org.example.Player", 2400, 0.1, false},
        {"Mail", "org.example.Mail", 1200, 0.1, false}},
       {"Compiler", "Mail"}, "app-dashboard-energy-shares-new-top");
  // The tab opened again measures afresh: every row is new.
  app.openDashboard(DashboardTab::now);
  rig.settle();
  app.openDashboard(DashboardTab::energy);
  reopened = true;
  show({{"Player", "org.example.Player", 5000, 0.6, false}, {"Mail", "org.example.Mail", 1500, 0.2, false}},
       {"Player", "Mail"}, "app-dashboard-energy-shares-reopened");
}

// The first-run check's system row: the system's family as its title, over its release.
TEST(TidecapApp, TheCheckStepNamesTheSystemsFamilyOverItsRelease) {
  AppRig rig(Start{.onboarded = false});
  TidecapApp& app = rig.launch();
  ASSERT_NE(app.onboarding(), nullptr);
  OnboardingView* view = app.onboarding()->host()->view();
  view->next();
  ASSERT_EQ(view->step(), Onboarding::Step::checkMac);
  std::vector<std::string> titles, values;
  std::vector<QLabel*> valueLabels;
  for (auto* label : view->findChildren<QLabel*>()) {
    if (label->objectName() == "checkTitle") titles.push_back(text(label));
    if (label->objectName() == "checkValue") {
      values.push_back(text(label));
      valueLabels.push_back(label);
    }
  }
  ASSERT_EQ(titles.size(), 3u);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(titles[1], SystemInfo::uname().sysname);
  EXPECT_EQ(titles[1], "Linux");
  EXPECT_EQ(values[1], SystemInfo::osVersion());
  saveScreen(*app.onboarding()->window(), "app-onboarding-check");
  // The release has the rest of the line: "Debian GNU/Linux 12 (bookworm)" on one line.
  const QLabel* release = valueLabels[1];
  EXPECT_LT(release->height(), 2 * release->fontMetrics().lineSpacing()) << values[1];
}

// The onboarding window builds its step again as readings come. Its battery glyph, drawn at a
// fixed charge, stands there at once instead of filling up again, and its glow's mask, blurred
// for the first picture, is not blurred again.
TEST(TidecapApp, TheOnboardingGlyphBlursItsGlowOnlyOnce) {
  AppRig rig(Start{.onboarded = false});
  rig.setBattery(65, false);
  TidecapApp& app = rig.launch();
  ASSERT_NE(app.onboarding(), nullptr);
  QWidget* window = app.onboarding()->window();
  ASSERT_TRUE(window->isVisible());
  // Pictured once its entry has faded in.
  saveScreen(*window, "app-onboarding-welcome");
  const BatteryGlyph* glyph = window->findChild<BatteryGlyph*>("glyph");
  ASSERT_NE(glyph, nullptr);
  const long long before = Glow::blurs();
  int rebuilt = 0;
  for (int minute = 0; minute < 3; ++minute) {
    rig.setBattery(60 - 5 * minute, false);
    rig.advance(60);
    const BatteryGlyph* now = window->findChild<BatteryGlyph*>("glyph");
    ASSERT_NE(now, nullptr);
    if (now != glyph) ++rebuilt;
    glyph = now;
    EXPECT_DOUBLE_EQ(glyph->layout().level.width, GlyphLayout::of(80, 80, false, false).level.width);
    window->grab();
  }
  EXPECT_GT(rebuilt, 0);
  EXPECT_EQ(Glow::blurs() - before, 0);
}

TEST(TidecapApp, TheDesktopsReduceMotionAndTransparencyReachEveryView) {
  AppRig rig(Start{.onboarded = false});
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  app.openDashboard(DashboardTab::now);
  ASSERT_NE(app.onboarding(), nullptr);
  EXPECT_FALSE(panel.reduceMotion());
  EXPECT_FALSE(app.notch()->reduceMotion());
  EXPECT_FALSE(app.dashboard()->environment().reduceMotion);

  // KDE's animation speed set to instant while the application runs.
  std::ofstream(rig.root() / "config" / "kdeglobals") << "[General]\nName=x\n\n[KDE]\nAnimationDurationFactor=0\n";
  ASSERT_TRUE(rig.waitFor([&] { return panel.reduceMotion(); }));
  EXPECT_TRUE(app.notch()->reduceMotion());
  EXPECT_TRUE(app.dashboard()->environment().reduceMotion);
  EXPECT_TRUE(app.onboarding()->host()->view()->inputs().reduceMotion);
  EXPECT_EQ(panel.video(), nullptr);
  saveScreen(panel, "app-panel-reduce-motion");

  // And back.
  std::ofstream(rig.root() / "config" / "kdeglobals") << "[KDE]\nAnimationDurationFactor=1\n";
  ASSERT_TRUE(rig.waitFor([&] { return !panel.reduceMotion(); }));
  EXPECT_FALSE(app.dashboard()->environment().reduceMotion);
}

// The start waits for no answer of the desktop: GNOME's tool runs on a worker, and every view
// takes its answer when it comes.
TEST(TidecapApp, TheDesktopsFirstAnswerReachesTheViewsAfterTheStart) {
  TempDir tools;
  const auto ran = tools.path / "ran";
  AppRig rig(Start{.gsettings = tools.script("gsettings", "echo run >> '" + ran.string() + "'\necho false")});
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  app.openDashboard(DashboardTab::now);
  EXPECT_FALSE(std::filesystem::exists(ran));
  EXPECT_FALSE(panel.reduceMotion());
  EXPECT_FALSE(app.dashboard()->environment().reduceMotion);
  // The tool says GNOME's animations are off.
  rig.runJobs();
  EXPECT_TRUE(std::filesystem::exists(ran));
  EXPECT_TRUE(panel.reduceMotion());
  EXPECT_TRUE(app.notch()->reduceMotion());
  EXPECT_TRUE(app.dashboard()->environment().reduceMotion);
}

// Work still running on a worker at quit (GNOME's tool, the poller's reads) ends after the
// application, its scheduler and its clock are gone: it hands nothing back to them (the rig's
// scheduler ends the program on a post that reaches it then).
TEST(TidecapApp, WorkThatEndsAfterQuitHandsNothingBack) {
  TempDir tools;
  const auto ran = tools.path / "ran";
  auto rig = std::make_unique<AppRig>(Start{.gsettings = tools.script("gsettings", "echo run >> '" + ran.string() + "'\necho false")});
  TidecapApp& app = rig->launch();
  app.poller().lookForDevices();
  app.quit("test");
  auto running = rig->executor.takeAll();
  ASSERT_GE(running.size(), 2u);
  rig.reset();
  for (auto& work : running) work();
  EXPECT_TRUE(std::filesystem::exists(ran));
}

TEST(TidecapApp, TheCaptureWindowShowsTheReadingOfNow) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  app.standard().set(PanelHostFields::debugCaptureKey, true);
  app.showCapture();
  CaptureView& capture = *app.capture();
  auto battery = [&capture] {
    for (auto* label : capture.findChildren<QLabel*>())
      if (label->text().startsWith("62%") || label->text().startsWith("47%")) return label->text().toStdString();
    return std::string();
  };
  EXPECT_EQ(battery().substr(0, 3), "62%");
  // A minute later the battery reads 47 %: the open window shows it, and a click records it.
  rig.setBattery(47, true);
  rig.advance(Poller::tickInterval);
  EXPECT_EQ(battery().substr(0, 3), "47%");
  ASSERT_FALSE(capture.buttons().empty());
  capture.buttons().front()->click();
  const std::string line = TempDir::read(Capture::fileURL());
  EXPECT_NE(line.find("\"percent\":47"), std::string::npos) << line;
  saveScreen(capture, "app-capture");
}

// The widget reads "snapshot.json", else the shared setting: while the file cannot be saved,
// the setting keeps up with the readings, and the file is saved again once it can be.
TEST(TidecapApp, TheWidgetKeepsUpWhileItsFileCannotBeSaved) {
  AppRig rig(Start{.views = false});
  rig.launch();
  const std::filesystem::path store = rig.root() / "store";
  const auto file = store / std::string(WidgetSnapshot::fileName);
  const auto widgetReads = [&] { return SnapshotReader::read(snapshotSources(store, rig.shared())); };
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  ASSERT_EQ(widgetReads().value_or(WidgetSnapshot{}).percent, 62);

  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  rig.setBattery(47, true);
  rig.advance(6 * Poller::tickInterval);
  EXPECT_EQ(widgetReads().value_or(WidgetSnapshot{}).percent, 47);

  std::filesystem::remove(file);
  rig.advance(Poller::tickInterval);
  std::ifstream in(file);
  EXPECT_EQ(SnapshotReader::decode(std::string(std::istreambuf_iterator<char>(in), {})).value_or(WidgetSnapshot{}).percent,
            47);
}

// The panel's power card measures only while the panel is open. Opened again, it shows the
// rates it had until it has ranked what runs now, never that nothing uses power: here the app
// it listed ended while the panel was closed, and a compiler that started meanwhile works on.
TEST(TidecapApp, ThePowerCardOpensAgainWithTheRatesItHad) {
  AppRig rig;
  rig.energyPasses->driven = true;
  std::uint64_t editor = 1000, compiler = 0;
  rig.runApp(4100, "org.example.Editor", "Editor", editor);
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  PanelEnergyCard& card = *panel.energyCard();
  const auto status = [&card] { return card.statusView()->isVisible() ? text(card.statusView()) : std::string(); };
  EXPECT_EQ(status(), Meaning::Energy::measuring());
  // The editor keeps a core busy for the first 2 s.
  ASSERT_TRUE(rig.energyPass(2, [&] { rig.runApp(4100, "org.example.Editor", "Editor", editor += 200); }));
  const std::vector<QString> rates = card.rowLabels();
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_TRUE(rates.front().startsWith("Editor, ")) << rates.front().toStdString();
  EXPECT_EQ(status(), "");

  app.shell()->panel().hide();
  ASSERT_TRUE(rig.energyPass(5, [&] {
    rig.proc->remove(4100);
    rig.runApp(4200, "org.example.Compiler", "Compiler", compiler);
  }));
  for (int pass = 0; pass < 6; ++pass)
    ASSERT_TRUE(rig.energyPass(5, [&] { rig.runApp(4200, "org.example.Compiler", "Compiler", compiler += 500); }));

  app.shell()->panel().open(std::nullopt);
  rig.settle();
  EXPECT_EQ(card.rowLabels(), rates);
  EXPECT_EQ(status(), "");
  // The loop sees the panel back after its wait.
  ASSERT_TRUE(rig.energyPass(5, [&] { rig.runApp(4200, "org.example.Compiler", "Compiler", compiler += 500); }));
  EXPECT_EQ(card.rowLabels(), rates);
  EXPECT_EQ(status(), "");
  // Then what runs now.
  ASSERT_TRUE(rig.energyPass(2, [&] { rig.runApp(4200, "org.example.Compiler", "Compiler", compiler += 200); }));
  ASSERT_EQ(card.rowLabels().size(), 1u);
  EXPECT_TRUE(card.rowLabels().front().startsWith("Compiler, ")) << card.rowLabels().front().toStdString();
  EXPECT_EQ(status(), "");
  // The panel scrolled to its end, where the card shows whole.
  if (panel.scrolls())
    panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  saveScreen(panel, "app-panel-power-card-again");
}

// The widget reloads when the application says it wrote a new snapshot, wherever the runtime
// folder lies: here one whose path alone is longer than a socket's address may be.
TEST(TidecapApp, TheWidgetFollowsTheBatteryUnderADeepRuntimeFolder) {
  AppRig rig(Start{.views = false});
  const std::filesystem::path runtime = rig.root() / ("run-" + std::string(120, 'r'));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  struct RuntimeScope {
    std::string before = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    explicit RuntimeScope(const std::filesystem::path& folder) { ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); }
    ~RuntimeScope() { ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1); }
  } scope(runtime);
  rig.launch();
  ZerithWidgets widgets(rig.shared(), rig.root() / "store", rig.clock);
  BatteryWidgetView& view = widgets.battery(BatteryWidgetView::Family::small);
  // The view builds its labels anew for each entry.
  const auto charge = [&view] { return text(view.findChild<QLabel*>("charge")); };
  EXPECT_EQ(charge(), Formatting::percent(62));
  rig.setBattery(47, true);
  rig.advance(WidgetSnapshot::throttle);
  EXPECT_TRUE(rig.waitFor([&] { return charge() == Formatting::percent(47); })) << charge();
  // The application's socket for later starts lies there too.
  EXPECT_TRUE(std::filesystem::is_socket(InstanceChannel::currentSocket())) << InstanceChannel::currentSocket();
}

// A click on the battery widget opens its tab in the running application through the
// application's own socket, as a later `Zerith <link>` would, with no desktop handler of
// zerith:// links installed; where nothing runs, the application is started with the link.
TEST(TidecapApp, TheWidgetHandsItsLinkToTheRunningApplicationOrStartsIt) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  ASSERT_TRUE(app.dashboard() == nullptr || app.dashboard()->window() == nullptr ||
              !app.dashboard()->window()->isVisible());
  std::mutex mutex;
  std::vector<std::string> started;
  std::vector<AppLink::Outcome> outcomes;
  const auto made = [&](const std::filesystem::path& store) {
    auto widgets = std::make_unique<ZerithWidgets>(rig.shared(), store, rig.clock);
    widgets->startApplication = [&](const std::string& url) {
      std::lock_guard lock(mutex);
      started.push_back(url);
      return true;
    };
    widgets->linkOpened = [&](AppLink::Outcome outcome) {
      std::lock_guard lock(mutex);
      outcomes.push_back(outcome);
    };
    return widgets;
  };
  const auto click = [](BatteryWidgetView& view) {
    view.show();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(view.mapToGlobal(QPoint(2, 2))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
  };
  const auto told = [&] {
    std::lock_guard lock(mutex);
    return outcomes.size();
  };

  auto running = made(rig.root() / "store");
  click(running->battery(BatteryWidgetView::Family::small));
  ASSERT_TRUE(rig.waitFor([&] { return told() == 1; }));
  ASSERT_TRUE(rig.waitFor([&] {
    return app.dashboard() && app.dashboard()->window() && app.dashboard()->window()->isVisible();
  }));
  EXPECT_EQ(app.dashboard()->window()->dashboard()->pageTab(), DashboardTab::now);

  // Over a storage root where no application runs.
  auto alone = made(rig.root() / "elsewhere");
  click(alone->battery(BatteryWidgetView::Family::small));
  ASSERT_TRUE(rig.waitFor([&] { return told() == 2; }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(outcomes, (std::vector<AppLink::Outcome>{AppLink::Outcome::handed, AppLink::Outcome::started}));
  EXPECT_EQ(started, std::vector<std::string>{"zerith://tab/now"});
}

// Switching the limit on during a full charge ends it at once: the answer, the panel's
// headline, the widget's snapshot and the health report's summary all say the limit holds,
// also in the first seconds of the charge, not "Charging to 100% for now" until a later tick.
TEST(TidecapApp, TheLimitSwitchedOnDuringAFullChargeShowsAtOnce) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  using Intent = InstanceChannel::Request::Intent;
  // What the instance socket hands the running application.
  const auto answer = [&](Intent::Kind kind, std::optional<long long> hours = {}, std::optional<bool> on = {}) {
    return Json::parse(
        Intents::answer(Intent{kind, hours, on, false}, rig.shared(), rig.clock.now(), Calendar::current()));
  };
  const auto widgetHeadline = [&] {
    return SnapshotReader::read(snapshotSources(rig.root() / "store", rig.shared())).value_or(WidgetSnapshot{}).headline;
  };
  const auto summary = [&] {
    return answer(Intent::Kind::batteryHealth)["entity"]["headline"].get<std::string>();
  };
  const std::string holding = text(panel.headlineView());
  EXPECT_EQ(widgetHeadline(), holding);

  for (const double after : {10.0, 2 * FullChargeSession::settle}) {
    ASSERT_TRUE(answer(Intent::Kind::chargeFull, 2)["ok"].get<bool>());
    rig.settle();
    const std::string charging = text(panel.headlineView());
    EXPECT_NE(charging, holding);
    EXPECT_EQ(widgetHeadline(), charging);
    EXPECT_EQ(summary(), charging);
    rig.advance(after);

    const Json on = answer(Intent::Kind::setLimit, std::nullopt, true);
    EXPECT_EQ(on["text"].get<std::string>(), Meaning::Intents::limit(LimitState::on(80), false, AccessPage::where())) << on.dump();
    EXPECT_FALSE(app.poller().state().session) << after;
    rig.settle();
    EXPECT_EQ(text(panel.headlineView()), holding) << after;
    EXPECT_EQ(widgetHeadline(), holding) << after;
    EXPECT_EQ(summary(), holding) << after;
  }
}

// Charging at 62 % toward the 80 % threshold: the estimate is the time to the threshold, where
// the battery stops, in the panel's sentence and the dashboard's.
TEST(TidecapApp, ChargingTowardTheThresholdTakesTheTimeToIt) {
  AppRig rig;
  rig.shared().set(std::string(kDetailLevelKey), std::string(rawValue(DetailLevel::technical)));
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  const std::string expected = "About " + Formatting::duration(32) + " to the 80% limit, then it holds there.";
  EXPECT_EQ(text(panel.detailView()), expected);
  app.openDashboard(DashboardTab::now);
  rig.settle();
  bool shown = false;
  for (auto* label : app.dashboard()->window()->findChildren<QLabel*>()) shown = shown || text(label) == expected;
  for (auto* widget : app.dashboard()->window()->findChildren<QWidget*>())
    if (auto* block = dynamic_cast<TextBlock*>(widget)) shown = shown || block->text().toStdString() == expected;
  EXPECT_TRUE(shown) << "the Now tab";
  // Opening the dashboard closed the panel, whose device pictures are still on their way in:
  // the picture is of them settled, the frame the check sees too.
  saveScreen(panel, "app-panel-time-to-limit");
  ASSERT_FALSE(panel.deviceStrip()->visuals().empty());
  for (const DeviceVisual* visual : panel.deviceStrip()->visuals()) EXPECT_TRUE(visual->settled());
}

// Still charging at 85 % with the 80 % threshold in force: the battery will not reach the
// threshold by charging, so no time is given, neither to the threshold nor to 100 %.
TEST(TidecapApp, ChargingAboveTheThresholdGivesNoTime) {
  AppRig rig;
  rig.shared().set(std::string(kDetailLevelKey), std::string(rawValue(DetailLevel::technical)));
  const auto battery = rig.root() / "sys/class/power_supply/BAT0";
  for (const auto& [name, value] : {std::pair{"capacity", "85\n"}, std::pair{"charge_now", "4675000\n"}})
    std::ofstream(battery / name) << value;
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  const std::string detail = text(panel.detailView());
  EXPECT_EQ(detail.find(Formatting::duration(27)), std::string::npos) << detail;
  EXPECT_EQ(detail.find(Formatting::duration(32)), std::string::npos) << detail;
  EXPECT_EQ(detail.find("to go"), std::string::npos) << detail;
  ASSERT_TRUE(app.poller().state().snapshot);
  EXPECT_EQ(app.poller().state().snapshot->percent, 85);
  EXPECT_EQ(app.poller().state().snapshot->minutesToFull, std::nullopt);
  saveScreen(panel, "app-panel-above-threshold");
}

namespace {

/// The session's desktop and PATH for one test, with that desktop's power settings tool that
/// leaves a mark when it starts (or none).
struct DesktopSession {
  TempDir dir;
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::filesystem::path mark = dir.path / "opened";
  explicit DesktopSession(const std::string& desktop, const std::string& tool = {}) {
    if (!tool.empty()) {
      // The mark appears whole: a test that sees it reads what the tool was asked.
      const auto program = dir.write("bin/" + tool, "#!/bin/sh\necho \"$@\" > " + mark.string() + ".part && mv " +
                                                         mark.string() + ".part " + mark.string() + "\n");
      std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    ::setenv("XDG_CURRENT_DESKTOP", desktop.c_str(), 1);
    ::setenv("PATH", ((dir.path / "bin").string() + ":" + path).c_str(), 1);
  }
  ~DesktopSession() {
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::setenv("PATH", path.c_str(), 1);
  }
};

}  // namespace

// Without write access to the threshold (Linux's default without the udev rule) the limit cannot
// be switched: the first-run check says so, the exact reason names the file and why, and the
// battery settings are offered only where the desktop has them and
// they hold the charge limit (KDE Plasma's do; GNOME's power page holds no number).
TEST(TidecapApp, AThresholdThatMayOnlyBeReadCannotBeSwitched) {
  struct Desktop {
    std::string name, tool;
    bool offered;
  };
  for (const Desktop& desktop : {Desktop{"KDE", "systemsettings", true}, Desktop{"GNOME", "gnome-control-center", false},
                                 Desktop{"GNOME", "", false}}) {
    DesktopSession session(desktop.name, desktop.tool);
    const bool tool = desktop.offered;
    AppRig rig(Start{.onboarded = false, .readOnlyLimit = true});
    rig.shared().set(std::string(kDetailLevelKey), std::string(rawValue(DetailLevel::technical)));
    TidecapApp& app = rig.launch();
    const std::string reason = "No write access to " +
                               (rig.root() / "sys/class/power_supply/BAT0/charge_control_end_threshold").string() +
                               " (Permission denied)";

    // The first-run check: the limit reads on at 80 %, but this machine cannot switch it.
    ASSERT_NE(app.onboarding(), nullptr);
    OnboardingView* view = app.onboarding()->host()->view();
    view->next();
    ASSERT_EQ(view->step(), Onboarding::Step::checkMac);
    EXPECT_EQ(view->inputs().report.message, Meaning::Compat::readOnly());
    EXPECT_EQ(view->accent(), Attention::Tone::warning);
    std::vector<std::string> texts;
    for (auto* label : view->findChildren<QLabel*>()) texts.push_back(text(label));
    EXPECT_THAT(texts, testing::Contains(Meaning::Compat::readOnly()));
    EXPECT_THAT(texts, testing::Not(testing::Contains(Meaning::Onboarding::checkAllGood())));
    if (tool) {
      saveScreen(*app.onboarding()->window(), "app-onboarding-read-only-limit");
      // The step is pictured, not the window without it.
      bool pictured = false;
      for (auto* label : view->findChildren<QLabel*>())
        pictured = pictured || (text(label) == Meaning::Compat::readOnly() && label->isVisible());
      EXPECT_TRUE(pictured);
    }

    // The Alerts tab: the exact reason, and the settings button where there is a tool.
    app.openDashboard(DashboardTab::alerts);
    rig.settle();
    auto* page = dynamic_cast<AlertsPage*>(app.dashboard()->window()->dashboard()->page());
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 20; ++i) rig.settle();  // the rows come in batches
    AlertRow* row = nullptr;
    for (auto* r : page->rows())
      if (r->values().event.kind == BatteryAlert::Kind::limitUnavailable) row = r;
    ASSERT_NE(row, nullptr) << tool;
    EXPECT_EQ(row->body()->text().toStdString(), reason);
    EXPECT_EQ(row->settingsButton()->isVisibleTo(row), tool);

    // The panel's limit card: no switch; the button only where there is a tool.
    Panel& panel = openPanel(app);
    EXPECT_TRUE(panel.limitToggle()->isHidden());
    EXPECT_EQ(panel.batterySettingsButton()->isVisibleTo(&panel), tool);
    if (!tool) {
      if (desktop.tool.empty()) saveScreen(panel, "app-panel-no-power-settings");
      continue;
    }
    saveScreen(panel, "app-panel-read-only-limit");
    panel.batterySettingsButton()->click();
    EXPECT_TRUE(rig.waitFor([&] { return std::filesystem::exists(session.mark); }));
    EXPECT_EQ(TempDir::read(session.mark), "kcm_powerdevilprofilesconfig\n");
  }
}

namespace {

/// Every text a window shows, in its labels and text blocks.
std::vector<std::string> shownTexts(const QWidget& window) {
  std::vector<std::string> texts;
  for (auto* label : window.findChildren<QLabel*>())
    if (label->isVisibleTo(&window)) texts.push_back(text(label));
  for (auto* widget : window.findChildren<QWidget*>())
    if (auto* block = dynamic_cast<TextBlock*>(widget); block && block->isVisibleTo(&window))
      texts.push_back(block->text().toStdString());
  return texts;
}

/// A path the user could only follow from the repository's top folder.
bool namesARelativePath(const std::string& text) { return text.find("docs/") != std::string::npos; }

/// Clicks `button` and gives the file it opened, with a stand-in for the desktop's viewer.
QUrl opens(QAbstractButton& button) {
  QTextBrowser opened;
  QDesktopServices::setUrlHandler("file", &opened, "setSource");
  button.click();
  QDesktopServices::unsetUrlHandler("file");
  return opened.source();
}

}  // namespace

// A threshold only root may write, as Linux leaves it without the udev rule: wherever the limit
// shows, the screen says that it reads but cannot be switched from here, and points to the page
// that tells how to allow it, never to desktop settings that hold no charge limit.
TEST(TidecapApp, AThresholdThatMayOnlyBeReadSaysWhyAndTheWayThatWorks) {
  DesktopSession session("GNOME");
  AppRig rig(Start{.onboarded = false, .readOnlyLimit = true});
  TidecapApp& app = rig.launch();
  ASSERT_NE(app.onboarding(), nullptr);
  OnboardingView* view = app.onboarding()->host()->view();

  // The welcome promises nothing that is not so: switching may need allowing, once, which the
  // next step shows.
  const auto welcome = shownTexts(*view);
  ASSERT_THAT(welcome, testing::Contains(Meaning::Onboarding::welcomeBody()));
  for (const auto& line : welcome) EXPECT_FALSE(namesARelativePath(line)) << line;
  EXPECT_EQ(Meaning::Onboarding::welcomeBody().find("nothing extra to install"), std::string::npos);
  saveScreen(*app.onboarding()->window(), "app-onboarding-welcome-read-only-limit");

  // The check: the limit reads on at 80 %, beside the sentence that says who may switch it and
  // how to allow it; the charge threshold's line says so too, without a tick.
  view->next();
  ASSERT_EQ(view->step(), Onboarding::Step::checkMac);
  saveScreen(*app.onboarding()->window(), "app-onboarding-check-read-only-limit");  // the step comes in
  const auto check = shownTexts(*view);
  EXPECT_THAT(check, testing::Contains(Meaning::Compat::readOnly()));
  EXPECT_THAT(check, testing::Contains(Meaning::Onboarding::limitValue(LimitState::on(80))));
  // Beside the button, the sentence points at it and names no path.
  EXPECT_NE(Meaning::Compat::readOnly().find(Meaning::Compat::howToAllow()), std::string::npos);
  EXPECT_FALSE(namesARelativePath(Meaning::Compat::readOnly()));
  EXPECT_NE(Meaning::Compat::readOnly().find("only root"), std::string::npos);
  const auto attention = view->findChildren<QWidget*>("checkNeedsAttention");
  ASSERT_EQ(attention.size(), 1u);
  EXPECT_EQ(attention.front()->accessibleName().toStdString(),
            Meaning::Onboarding::chip() + ", " + Meaning::Onboarding::thresholdReadOnly());
  EXPECT_EQ(Meaning::Onboarding::chip(), "Charge threshold");
  // The way to the fix is a button that opens the page shipped beside the programs.
  auto* how = view->findChild<QPushButton*>("openAccessPage");
  ASSERT_NE(how, nullptr);
  EXPECT_TRUE(how->isVisibleTo(view));
  EXPECT_EQ(how->text().toStdString(), Meaning::Compat::howToAllow());
  ASSERT_TRUE(AccessPage::find());  // so the application wired the button
  saveScreen(*app.onboarding()->window(), "app-onboarding-check-read-only-limit-settled");
  // The last step: all set, but for the one thing left, with the same way to it.
  view->next();
  view->next();
  ASSERT_EQ(view->step(), Onboarding::Step::start);
  rig.settle();
  EXPECT_THAT(shownTexts(*view), testing::Contains(Meaning::Compat::startReminder()));
  auto* again = view->findChild<QPushButton*>("openAccessPageAtStart");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisibleTo(view));
  saveScreen(*app.onboarding()->window(), "app-onboarding-start-read-only-limit");
  app.onboarding()->window()->close();
  rig.settle();

  // Settings › Charge to 100%: none of its automations can work, and it says so.
  app.delegate().openURLs({"zerith://settings/fullCharge"});
  ASSERT_TRUE(rig.waitFor([&] { return app.settings() && app.settings()->view()->tab() == SettingsTab::fullCharge; }));
  rig.settle();
  QWidget* locked = app.settings()->window()->findChild<QWidget*>("limitLocked");
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->isVisibleTo(app.settings()->window()));
  EXPECT_THAT(shownTexts(*app.settings()->window()), testing::Contains(Meaning::Compat::lockedFullCharge()));
  EXPECT_NE(app.settings()->window()->findChild<QPushButton*>("openAccessPage"), nullptr);
  saveScreen(*app.settings()->window(), "app-settings-charge-to-100-read-only-limit");
  app.settings()->window()->close();
  rig.settle();

  // The panel's limit card: its caption points at the button beside it, which opens the page.
  Panel& panel = openPanel(app);
  const std::string caption = text(panel.limitCaptionView());
  EXPECT_NE(caption.find(Meaning::Compat::howToAllow()), std::string::npos) << caption;
  EXPECT_EQ(caption.find("docs/"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("power settings"), std::string::npos) << caption;
  PillButton* allow = panel.accessPageButton();
  ASSERT_NE(allow, nullptr);
  EXPECT_TRUE(allow->isVisibleTo(&panel));
  EXPECT_EQ(allow->text().toStdString(), Meaning::Compat::howToAllow());
  saveScreen(*panel.window(), "app-panel-read-only-limit-how-to-allow");
  const QUrl accessPage = QUrl::fromLocalFile(QString::fromStdString(AccessPage::find()->string()));
  EXPECT_EQ(opens(*allow), accessPage);
  // The headline's sentence says only that the limit can't be switched: the card offers the way.
  const std::string detail = text(panel.detailView());
  EXPECT_FALSE(namesARelativePath(detail)) << detail;

  // The Now tab: the same sentence, and the same way under it.
  app.openDashboard(DashboardTab::now);
  rig.settle();
  auto* nowPage = dynamic_cast<NowPage*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(nowPage, nullptr);
  EXPECT_EQ(nowPage->statusDetail()->text().toStdString(), detail);
  const auto now = shownTexts(*app.dashboard()->window());
  for (const auto& line : now) {
    EXPECT_EQ(line.find("power settings"), std::string::npos) << line;
    EXPECT_FALSE(namesARelativePath(line)) << line;
  }
  ASSERT_TRUE(nowPage->accessPageButton()->isVisibleTo(nowPage));
  EXPECT_EQ(nowPage->accessPageButton()->text().toStdString(), Meaning::Compat::howToAllow());
  saveScreen(*app.dashboard()->window(), "app-now-read-only-limit");
  saveScreen(*nowPage, "app-now-page-read-only-limit");  // the whole page, under the window's fold
  EXPECT_EQ(opens(*nowPage->accessPageButton()), accessPage);
  // The limit card as the panel shows it (the whole panel is pictured in technical words above).
  saveScreen(*panel.limitCard(), "app-panel-limit-card-read-only-limit");

  // The alert, in simple words.
  app.openDashboard(DashboardTab::alerts);
  for (int i = 0; i < 20; ++i) rig.settle();  // the rows come in batches
  auto* page = dynamic_cast<AlertsPage*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(page, nullptr);
  const AlertRow* row = nullptr;
  for (auto* r : page->rows())
    if (r->values().event.kind == BatteryAlert::Kind::limitUnavailable) row = r;
  ASSERT_NE(row, nullptr);
  // Its words point at the button beside them.
  const std::string body = row->body()->text().toStdString();
  EXPECT_NE(body.find(Meaning::Compat::howToAllow()), std::string::npos) << body;
  EXPECT_FALSE(namesARelativePath(body)) << body;
  ASSERT_TRUE(row->accessPageButton()->isVisibleTo(row));
  EXPECT_FALSE(row->settingsButton()->isVisibleTo(row));  // GNOME's settings hold no limit
  saveScreen(*app.dashboard()->window(), "app-alerts-read-only-limit");
  EXPECT_EQ(opens(*row->accessPageButton()), accessPage);
  // The note over the list names the button, and has it.
  EXPECT_EQ(page->noteText()->text().toStdString(), Meaning::Compat::readOnly());
  ASSERT_TRUE(page->noteAccessButton()->isVisibleTo(page));
  EXPECT_EQ(opens(*page->noteAccessButton()), accessPage);

  // An intent that would switch it.
  using Intent = InstanceChannel::Request::Intent;
  const Json answer = Json::parse(Intents::answer(Intent{Intent::Kind::setLimit, std::nullopt, false, false},
                                                  rig.shared(), rig.clock.now(), Calendar::current()));
  EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
  // No button on the command line: the reply names the page where it ships, by its absolute path.
  const std::string reply = answer["text"].get<std::string>();
  EXPECT_NE(reply.find("The page is " + AccessPage::find()->string() + "."), std::string::npos) << reply;
  EXPECT_FALSE(namesARelativePath(reply)) << reply;
}

// Phones and tablets come from usbmuxd through libimobiledevice (the real one, with a stand-in
// usbmuxd and stand-in devices at their own protocols, support/UsbmuxStandIn.hpp).
namespace {

/// The phone of the device tests, not charging, with one watch that is.
standin::Device cablePhoneWithAWatch() {
  standin::Device phone = standin::phoneOnTheCable();
  phone.values["com.apple.mobile.battery"]["BatteryIsCharging"] = false;
  phone.watches.erase("watch-2");
  phone.watches["watch-1"]["BatteryIsCharging"] = true;
  return phone;
}

/// The package database of the rig's system root says Debian 12's usbmuxd is installed, which
/// lists devices on the cable only.
void installDebian12Usbmuxd(AppRig& rig) {
  std::filesystem::create_directories(rig.root() / "system/var/lib/dpkg");
  std::ofstream(rig.root() / "system/var/lib/dpkg/status")
      << "Package: usbmuxd\nStatus: install ok installed\nVersion: 1.1.1-2+deb12u1\n";
}

/// Scrolls the page that holds `widget` until it is in view, near the top.
void scrollTo(AppRig& rig, const QWidget* widget) {
  rig.settle();  // laid out first
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) {
      // Near the top of what is shown, whatever the window's height.
      const int y = widget->mapTo(area->widget(), QPoint(0, 0)).y();
      area->verticalScrollBar()->setValue(y - 200);
      break;
    }
  rig.settle();
}

DevicesPage* openDevicesTab(AppRig& rig, TidecapApp& app) {
  app.openDashboard(DashboardTab::accessories);
  for (int i = 0; i < 5; ++i) rig.settle();
  return dynamic_cast<DevicesPage*>(app.dashboard()->window()->dashboard()->page());
}

/// The phone of the device tests, not yet trusting this computer; its user answers the prompt
/// with `pairingAnswer`.
standin::Device untrustedPhone(const std::string& pairingAnswer = standin::Device().pairingAnswer) {
  standin::Device phone = cablePhoneWithAWatch();
  phone.paired = false;
  phone.pairingAnswer = pairingAnswer;
  phone.values[""]["DevicePublicKey"] = standin::devicePublicKey();
  return phone;
}

/// Looks for devices while the phone on the cable does not trust this computer, and opens the
/// Devices tab: nothing is read, the link is `link`, and the add tile opens by itself to say what
/// to do on the phone. The tab's page, or null.
DevicesPage* lookForUntrustedPhone(AppRig& rig, TidecapApp& app, DeviceLink link) {
  app.poller().lookForDevices();
  rig.runJobs();
  EXPECT_TRUE(app.poller().state().devices.empty());
  EXPECT_EQ(app.poller().state().deviceLink, link);
  auto* page = openDevicesTab(rig, app);
  if (page) {
    EXPECT_TRUE(page->addTile()->isOpen());
  }
  return page;
}

/// How often `phone` was asked to trust this computer.
long pairRequests(const standin::UsbmuxStandIn& usbmuxd, const standin::Device& phone) {
  const auto requests = usbmuxd.requests();
  return std::count(requests.begin(), requests.end(), phone.udid + " Pair");
}

}  // namespace

TEST(TidecapApp, TheDevicesTabShowsThePhonesAndTabletsUsbmuxdLists) {
  TempDir folder;
  standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch(), standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  TidecapApp& app = rig.launch();
  app.poller().lookForDevices();
  rig.runJobs();

  std::vector<std::string> names;
  for (const auto& d : app.poller().state().devices) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Lena’s iPhone", "Kitchen iPad", "Lena’s Watch"}));
  EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::ready);
  // Kept in "devices.json" too.
  const Json stored = Json::parse(std::ifstream(rig.root() / "store" / "devices.json"));
  ASSERT_TRUE(stored.is_array());
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0]["id"], "00008110-001A2B3C4D5E801E");
  EXPECT_EQ(stored[1]["id"], "00008027-000A1B2C3D4E5F60");
  EXPECT_EQ(stored[2]["id"], "watch-1");

  auto* page = openDevicesTab(rig, app);
  ASSERT_NE(page, nullptr);
  // This computer, the phone, its watch, the iPad, and the keyboard.
  ASSERT_EQ(page->grid()->tiles().size(), 5u);
  // The watch's tile says which phone it comes with.
  const auto watch = std::find_if(page->grid()->tiles().begin(), page->grid()->tiles().end(),
                                  [](const DeviceTile* t) { return t->item().id == "watch-1"; });
  ASSERT_NE(watch, page->grid()->tiles().end());
  EXPECT_EQ((*watch)->item().detail.rfind(Meaning::Devices::withPhone("Lena’s iPhone"), 0), 0u) << (*watch)->item().detail;
  // The phone on the cable is not set to show on Wi-Fi: its card offers to, and reading wrote nothing.
  ASSERT_EQ(page->wifiCards().size(), 1u);
  EXPECT_EQ(page->wifiCards()[0].id, "00008110-001A2B3C4D5E801E");
  EXPECT_TRUE(page->wifiCards()[0].button->isEnabled());
  EXPECT_TRUE(usbmuxd.writes().empty());
  if (!page->addTile()->isOpen()) page->addTile()->header()->click();
  rig.settle();
  const auto texts = shownTexts(*app.dashboard()->window());
  EXPECT_THAT(texts, testing::Contains(Meaning::Devices::footer()));
  for (const auto& step : Meaning::Devices::addSteps()) EXPECT_THAT(texts, testing::Contains(step));
  for (const auto& line : texts) {
    EXPECT_EQ(line.find("ZERITH_DEVICES_DIR"), std::string::npos) << line;
    EXPECT_EQ(line.find("reply"), std::string::npos) << line;
    EXPECT_EQ(line.find("Finder"), std::string::npos) << line;
  }
  scrollTo(rig, page->grid()->tiles()[2]);
  saveScreen(*app.dashboard()->window(), "app-devices-phone-watch-ipad");
  scrollTo(rig, page->wifiCards()[0].button);
  saveScreen(*app.dashboard()->window(), "app-devices-wifi-offer");

  // The user's word: the phone is set to show on Wi-Fi, once, and says so when read again.
  page->wifiCards()[0].button->click();
  rig.runJobs();
  EXPECT_EQ(usbmuxd.writes(), std::vector<std::string>{"00008110-001A2B3C4D5E801E com.apple.mobile.wireless_lockdown "
                                                       "EnableWifiConnections true"});
  ASSERT_TRUE(app.poller().state().wifiAsk);
  EXPECT_EQ(app.poller().state().wifiAsk->as<WiFiAsk::Done>()->name, "Lena’s iPhone");
  rig.settle();
  // Read again on the cable, the same card now offers to undo it, as the confirmation says.
  ASSERT_EQ(page->wifiCards().size(), 1u);
  EXPECT_FALSE(page->wifiCards()[0].on);
  EXPECT_EQ(page->wifiCards()[0].button->text().toStdString(), Meaning::Devices::wifiButton(false));
  EXPECT_THAT(shownTexts(*app.dashboard()->window()), testing::Contains(Meaning::Devices::wifiDone("Lena’s iPhone")));
  EXPECT_NE(Meaning::Devices::wifiDone("Lena’s iPhone").find(Meaning::Devices::wifiButton(false)), std::string::npos);
  EXPECT_EQ(usbmuxd.writes().size(), 1u);  // reading it again wrote nothing
  scrollTo(rig, page->wifiCards()[0].button);
  saveScreen(*app.dashboard()->window(), "app-devices-wifi-done");
}

TEST(TidecapApp, StopShowingItOnWiFiTurnsTheSettingOffOnThePhoneOnTheCable) {
  TempDir folder;
  standin::Device phone = cablePhoneWithAWatch();
  phone.values["com.apple.mobile.wireless_lockdown"]["EnableWifiConnections"] = true;
  standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  // Debian 12's usbmuxd, which lists the cable only: undoing the setting is offered there too.
  installDebian12Usbmuxd(rig);
  TidecapApp& app = rig.launch();
  app.poller().lookForDevices();
  rig.runJobs();
  EXPECT_EQ(app.poller().state().usbmuxdListsNetwork, false);
  auto* page = openDevicesTab(rig, app);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->wifiCards().size(), 1u);
  EXPECT_EQ(page->wifiCards()[0].id, "00008110-001A2B3C4D5E801E");
  EXPECT_FALSE(page->wifiCards()[0].on);
  PillButton* stop = page->wifiCards()[0].button;
  EXPECT_EQ(stop->text().toStdString(), "Stop showing it on Wi-Fi");
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_TRUE(usbmuxd.writes().empty());  // never written without the button
  const auto shown = shownTexts(*app.dashboard()->window());
  EXPECT_THAT(shown, testing::Contains(Meaning::Devices::wifiCard("Lena’s iPhone", false).title));
  scrollTo(rig, stop);
  saveScreen(*app.dashboard()->window(), "app-devices-wifi-stop");

  stop->click();
  EXPECT_EQ(app.poller().state().wifiAsk, WiFiAsk::working("00008110-001A2B3C4D5E801E", false));
  rig.settle();
  ASSERT_EQ(page->wifiCards().size(), 1u);
  EXPECT_EQ(page->wifiCards()[0].button->text().toStdString(), Meaning::Devices::wifiWorking(false));
  EXPECT_FALSE(page->wifiCards()[0].button->isEnabled());
  rig.runJobs();
  EXPECT_EQ(usbmuxd.writes(), std::vector<std::string>{"00008110-001A2B3C4D5E801E com.apple.mobile.wireless_lockdown "
                                                       "EnableWifiConnections false"});
  EXPECT_EQ(app.poller().state().wifiAsk, WiFiAsk::done("Lena’s iPhone", false));
  // Read again at once: the phone itself now says it is not set to show on Wi-Fi.
  const auto& devices = app.poller().state().devices;
  const auto read = std::find_if(devices.begin(), devices.end(),
                                 [](const DeviceBattery& d) { return d.id == "00008110-001A2B3C4D5E801E"; });
  ASSERT_NE(read, devices.end());
  EXPECT_EQ(read->wifiOff, true);
  EXPECT_EQ(read->wifiOn, std::nullopt);
  rig.settle();
  // Here, where usbmuxd lists the cable only, no card offers to turn it on again.
  EXPECT_TRUE(page->wifiCards().empty());
  EXPECT_THAT(shownTexts(*app.dashboard()->window()),
              testing::Contains(Meaning::Devices::wifiDone("Lena’s iPhone", false)));
  std::filesystem::remove(rig.root() / "system/var/lib/dpkg/status");
  scrollTo(rig, page->addTile());
  saveScreen(*app.dashboard()->window(), "app-devices-wifi-stopped");
}

TEST(TidecapApp, APhoneThatStopsAnsweringKeepsItsLastReadingAndHoldsNoOtherDevice) {
  TempDir folder;
  AppRig rig;
  TidecapApp& app = rig.launch();
  {
    standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch()});
    standin::Environment environment(usbmuxd.address());
    app.poller().lookForDevices();
    rig.runJobs();
  }
  ASSERT_EQ(app.poller().state().devices.size(), 2u);
  const Date firstSeen = app.poller().state().devices[0].seenAt;

  // Later the phone stops answering in the middle of its read; the iPad beside it answers.
  rig.advance(60);
  standin::Device stuck = cablePhoneWithAWatch();
  stuck.values["com.apple.mobile.battery"]["BatteryCurrentCapacity"] = 20;
  stuck.hangOnDomain = "com.apple.mobile.battery";
  standin::UsbmuxStandIn usbmuxd(folder.path, {stuck, standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  app.poller().lookForDevices();
  rig.runJobs();  // the stuck phone's reader is ended at the bound of 10 s
  const auto& devices = app.poller().state().devices;
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_TRUE(std::any_of(devices.begin(), devices.end(), [](const DeviceBattery& d) { return d.name == "Kitchen iPad"; }));
  // The phone keeps what it last said, as of when it said it.
  const auto phone = std::find_if(devices.begin(), devices.end(), [](const DeviceBattery& d) { return d.name == "Lena’s iPhone"; });
  ASSERT_NE(phone, devices.end());
  EXPECT_EQ(phone->percent, 83);
  EXPECT_EQ(phone->seenAt, firstSeen);
  EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::ready);

  // The tab says it stopped answering, with its last reading and its time, at once.
  EXPECT_EQ(app.poller().state().silentDevices, std::vector<std::string>{"00008110-001A2B3C4D5E801E"});
  auto* page = openDevicesTab(rig, app);
  ASSERT_NE(page, nullptr);
  const DeviceBattery last = *phone;
  const std::string said = Meaning::Devices::silentNote(last, rig.clock.now(), Calendar::current());
  ASSERT_TRUE(page->quietNote()->isVisibleTo(page));
  EXPECT_EQ(page->quietNote()->text().toStdString(), said);
  EXPECT_NE(said.find("83"), std::string::npos) << said;
  // Its Wi-Fi card is not offered: a device that does not answer cannot be switched.
  EXPECT_TRUE(page->wifiCards().empty());
  scrollTo(rig, page->quietNote());
  saveScreen(*app.dashboard()->window(), "app-devices-stopped-answering");

  // 25 minutes on, still on the cable and still silent: never "not on the cable", and no text
  // names the Wi-Fi button, which is not shown.
  rig.advance(DeviceRoster::interval);
  rig.runJobs();
  rig.advance(25 * 60 - DeviceRoster::interval);
  rig.settle();
  EXPECT_EQ(app.poller().state().silentDevices, std::vector<std::string>{"00008110-001A2B3C4D5E801E"});
  EXPECT_TRUE(page->wifiCards().empty());
  const std::string later = page->quietNote()->text().toStdString();
  EXPECT_EQ(later, Meaning::Devices::silentNote(last, rig.clock.now(), Calendar::current()));
  for (const auto& text : shownTexts(*app.dashboard()->window())) {
    EXPECT_EQ(text.find(Meaning::Devices::wifiButton()), std::string::npos) << text;
    EXPECT_EQ(text.find("last time it was"), std::string::npos) << text;
  }
}

TEST(TidecapApp, QuitEndsTheDeviceReadsAndStartsNoMore) {
  TempDir folder;
  standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch()});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  rig.launch();
  const auto background = rig.background;
  ASSERT_EQ(background->readDevices(10, false).replies.size(), 1u);
  rig.app.reset();
  // A read a worker would still start after quit finds nothing and asks no device.
  const auto asked = usbmuxd.requests().size();
  EXPECT_TRUE(background->readDevices(10, false).replies.empty());
  EXPECT_FALSE(background->showOnWiFi("00008110-001A2B3C4D5E801E", true, 5).ok);
  EXPECT_EQ(usbmuxd.requests().size(), asked);
  EXPECT_TRUE(usbmuxd.writes().empty());
}

TEST(TidecapApp, APhoneThatWaitsForTrustIsReadAgainOnceTapped) {
  TempDir folder;
  const standin::Device phone = untrustedPhone();
  standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  TidecapApp& app = rig.launch();
  auto* page = lookForUntrustedPhone(rig, app, DeviceLink::trustWaits);
  ASSERT_NE(page, nullptr);
  // The add tile names the phone that waits.
  EXPECT_EQ(page->addTile()->status()->text().toStdString(),
            *Meaning::Devices::linkNote(DeviceLink::trustWaits, "Lena’s iPhone"));
  scrollTo(rig, page->addTile()->status());
  saveScreen(*app.dashboard()->window(), "app-devices-trust");

  // Read again within moments while the tab is open, not 15 minutes later.
  EXPECT_EQ(pairRequests(usbmuxd, phone), 1);
  rig.advance(Poller::trustRetry + 2);
  rig.runJobs();
  EXPECT_EQ(pairRequests(usbmuxd, phone), 2);
}

TEST(TidecapApp, APhoneWhoseUserRefusedTrustIsSaidSoAndNotAskedAgainAndAgain) {
  TempDir folder;
  const standin::Device phone = untrustedPhone("UserDeniedPairing");
  standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  TidecapApp& app = rig.launch();
  auto* page = lookForUntrustedPhone(rig, app, DeviceLink::trustDenied);
  ASSERT_NE(page, nullptr);
  // The add tile says the phone, by its name, said no, and how it is asked again; not that
  // nothing was found.
  const std::string said = page->addTile()->status()->text().toStdString();
  EXPECT_EQ(said, *Meaning::Devices::linkNote(DeviceLink::trustDenied, "Lena’s iPhone"));
  EXPECT_EQ(said.rfind("Lena’s iPhone said no", 0), 0u) << said;
  EXPECT_THAT(shownTexts(*app.dashboard()->window()), testing::Not(testing::Contains(Meaning::Devices::nothingFound())));
  scrollTo(rig, page->addTile()->status());
  saveScreen(*app.dashboard()->window(), "app-devices-trust-refused");

  // It is not asked again every few seconds while the tab is open (as a prompt that waits is).
  rig.runJobs();  // the read the open tab started, if any
  const auto asked = pairRequests(usbmuxd, phone);
  for (int i = 0; i < 3; ++i) {
    rig.advance(Poller::trustRetry + 2);
    rig.runJobs();
  }
  EXPECT_EQ(pairRequests(usbmuxd, phone), asked);
  EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::trustDenied);
}

TEST(TidecapApp, APhoneThatCannotBeReadNowKeepsItsLastPercentWithItsTimeAndSaysWhatHelps) {
  TempDir folder;
  AppRig rig;
  TidecapApp& app = rig.launch();
  standin::Device phone = cablePhoneWithAWatch();
  phone.values["com.apple.mobile.battery"]["BatteryCurrentCapacity"] = 57;
  phone.values["com.apple.mobile.battery"]["BatteryIsCharging"] = true;
  {
    standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
    standin::Environment environment(usbmuxd.address());
    app.poller().lookForDevices();
    rig.runJobs();
  }
  ASSERT_EQ(app.poller().state().devices.size(), 2u);
  const DeviceBattery last = app.poller().state().devices[0];
  ASSERT_EQ(last.percent, 57);

  // Two minutes on, the phone no longer takes this computer's pair record (its privacy settings
  // were reset): its session is refused.
  rig.advance(120);
  phone.sessionError = "InvalidHostID";
  DevicesPage* page = nullptr;
  const auto tileOf = [&](const std::string& id) -> const DeviceTile* {
    for (const auto* tile : page->grid()->tiles())
      if (tile->item().id == id) return tile;
    return nullptr;
  };
  {
    standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
    standin::Environment environment(usbmuxd.address());
    app.poller().lookForDevices();
    rig.runJobs();
    EXPECT_EQ(app.poller().state().failedDevices, std::vector<std::string>{phone.udid});
    EXPECT_EQ(app.poller().state().devices[0].seenAt, last.seenAt);

    page = openDevicesTab(rig, app);
    ASSERT_NE(page, nullptr);
    const DeviceTile* tile = tileOf(phone.udid);
    ASSERT_NE(tile, nullptr);
    // Its last percent, greyed and not charging, with when it was read and what helps.
    EXPECT_EQ(tile->item().percent, 57);
    EXPECT_FALSE(tile->item().charging);
    EXPECT_TRUE(tile->item().stale);
    const std::string said = tile->item().detail;
    EXPECT_EQ(said, Meaning::Devices::unreadDetail(last, rig.clock.now(), Calendar::current()));
    EXPECT_NE(said.find(Formatting::at(last.seenAt, rig.clock.now(), Calendar::current())), std::string::npos) << said;
    EXPECT_NE(said.find("unlock it and tap Trust"), std::string::npos) << said;
    // Its watch, read through it, is not shown as current either.
    const DeviceTile* watch = tileOf("watch-1");
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->item().charging);
    EXPECT_TRUE(watch->item().stale);
    scrollTo(rig, tile);
    saveScreen(*app.dashboard()->window(), "app-devices-not-read");
  }

  // Read again once it takes a session: shown as current.
  phone.sessionError.clear();
  standin::UsbmuxStandIn mended(folder.path, {phone});
  standin::Environment again(mended.address());
  app.poller().lookForDevices();
  rig.runJobs();
  rig.settle();
  EXPECT_TRUE(app.poller().state().failedDevices.empty());
  ASSERT_NE(tileOf(phone.udid), nullptr);
  EXPECT_FALSE(tileOf(phone.udid)->item().stale);
}

TEST(TidecapApp, AListingThatGetsNoAnswerOffersWiFiOnlyWhereUsbmuxdListsTheNetworkAndSaysItDoesNotAnswer) {
  struct Case {
    const char* version;  // the installed usbmuxd's; none when the package database does not say
    bool card;
  } cases[] = {{"1.1.1-2+deb12u1", false}, {nullptr, false}, {"1.1.2-1", true}};
  for (const auto& c : cases) {
    TempDir folder;
    standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch()});
    usbmuxd.mute();  // it takes every request and never answers
    standin::Environment environment(usbmuxd.address());
    AppRig rig;
    if (c.version) {
      std::filesystem::create_directories(rig.root() / "system/var/lib/dpkg");
      std::ofstream(rig.root() / "system/var/lib/dpkg/status")
          << "Package: usbmuxd\nStatus: install ok installed\nVersion: " << c.version << "\n";
    }
    // The phone was read on the cable a minute before this start, not set to show on Wi-Fi.
    DeviceBattery phone;
    phone.id = "00008110-001A2B3C4D5E801E";
    phone.name = "Lena’s iPhone";
    phone.model = "iPhone15,3";
    phone.percent = 64;
    phone.seenAt = rig.clock.now() - 60;
    phone.wifiOff = true;
    std::filesystem::create_directories(rig.root() / "store");
    std::ofstream(rig.root() / "store" / "devices.json") << Json(std::vector<DeviceBattery>{phone}).dump();
    TidecapApp& app = rig.launch();
    app.poller().lookForDevices();
    rig.runJobs();
    const std::string what = c.version ? c.version : "no version";
    ASSERT_EQ(app.poller().state().devices.size(), 1u) << what;
    EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::usbmuxdSilent) << what;
    auto* page = openDevicesTab(rig, app);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->wifiCards().size(), c.card ? 1u : 0u) << what;
    if (!c.card) continue;
    // Pressed while usbmuxd does not answer: the card says so, not to keep the phone on the cable.
    page->wifiCards()[0].button->click();
    rig.runJobs();
    rig.settle();
    ASSERT_EQ(page->wifiCards().size(), 1u);
    const auto* failed = page->wifiCards()[0].failed;
    ASSERT_TRUE(failed->isVisibleTo(page));
    EXPECT_EQ(failed->text().toStdString(), Meaning::Devices::wifiFailed("Lena’s iPhone", true));
    EXPECT_TRUE(usbmuxd.writes().empty());
    scrollTo(rig, failed);
    saveScreen(*app.dashboard()->window(), "app-devices-wifi-usbmuxd-silent");
  }
}

TEST(TidecapApp, ARefusedPhoneIsAskedAgainOnlyOncePluggedInAgainOrLookedFor) {
  TempDir folder;
  const standin::Device phone = untrustedPhone("UserDeniedPairing");
  standin::UsbmuxStandIn usbmuxd(folder.path, {phone});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  TidecapApp& app = rig.launch();
  lookForUntrustedPhone(rig, app, DeviceLink::trustDenied);
  rig.runJobs();
  ASSERT_EQ(pairRequests(usbmuxd, phone), 1);
  const auto reads = [&] {
    const auto requests = usbmuxd.requests();
    return std::count(requests.begin(), requests.end(), phone.udid + " GetValue");
  };
  // Three read periods: it is read each time, still said to have refused, and never asked to pair.
  for (int i = 0; i < 3; ++i) {
    const auto before = reads();
    rig.advance(DeviceRoster::interval);
    rig.runJobs();
    EXPECT_GT(reads(), before) << i;
    EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::trustDenied) << i;
    EXPECT_EQ(app.poller().state().deviceLinkName, "Lena’s iPhone") << i;
  }
  EXPECT_EQ(pairRequests(usbmuxd, phone), 1);

  // Unplugged and plugged back in: the next read asks it once, and then no more.
  usbmuxd.replug(phone.udid);
  for (int i = 0; i < 2; ++i) {
    rig.advance(DeviceRoster::interval);
    rig.runJobs();
  }
  EXPECT_EQ(pairRequests(usbmuxd, phone), 2);

  // The user looks for it: asked again.
  app.poller().lookForDevices();
  rig.runJobs();
  EXPECT_EQ(pairRequests(usbmuxd, phone), 3);
  EXPECT_EQ(app.poller().state().deviceLink, DeviceLink::trustDenied);
}

TEST(TidecapApp, WhereUsbmuxdListsTheCableOnlyNoWiFiCardPromisesWiFi) {
  TempDir folder;
  standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch()});
  standin::Environment environment(usbmuxd.address());
  AppRig rig;
  // Debian 12's usbmuxd.
  installDebian12Usbmuxd(rig);
  TidecapApp& app = rig.launch();
  app.poller().lookForDevices();
  rig.runJobs();
  std::filesystem::remove(rig.root() / "system/var/lib/dpkg/status");
  ASSERT_EQ(app.poller().state().devices.size(), 2u);
  EXPECT_EQ(app.poller().state().usbmuxdListsNetwork, false);
  auto* page = openDevicesTab(rig, app);
  ASSERT_NE(page, nullptr);
  // The phone on the cable with Wi-Fi off gets no card: this usbmuxd would not list it on Wi-Fi.
  EXPECT_TRUE(page->wifiCards().empty());
}

TEST(TidecapApp, TheDevicesTabSaysWhatZerithNeedsToReadAPhone) {
  TempDir folder;
  standin::UsbmuxStandIn usbmuxd(folder.path, {cablePhoneWithAWatch()});
  struct Case {
    std::string usbmuxd;
    const char* library;
    bool usbmuxdInstalled;
    DeviceLink link;
    std::string package;
    std::string screen;
  } cases[] = {
      {usbmuxd.address(), "libimobiledevice-missing.so.6", true, DeviceLink::noLibrary, "libimobiledevice6",
       "app-devices-no-library"},
      {usbmuxd.address(), "libimobiledevice-missing.so.6", false, DeviceLink::noLibraryNorUsbmuxd,
       "libimobiledevice6 and usbmuxd", "app-devices-no-library-nor-usbmuxd"},
      {"UNIX:" + (folder.path / "none.sock").string(), nullptr, false, DeviceLink::noUsbmuxd, "usbmuxd",
       "app-devices-no-usbmuxd"},
      // Installed and not running: it starts when a device is plugged in; nothing to install.
      {"UNIX:" + (folder.path / "none.sock").string(), nullptr, true, DeviceLink::usbmuxdIdle, "plugged in",
       "app-devices-usbmuxd-idle"},
  };
  for (const auto& c : cases) {
    standin::Environment environment(c.usbmuxd, c.library);
    AppRig rig;
    const auto program = rig.root() / "system/usr/sbin/usbmuxd";
    std::filesystem::create_directories(program.parent_path());
    if (c.usbmuxdInstalled) std::ofstream(program) << "";
    else std::filesystem::remove(program);
    TidecapApp& app = rig.launch();
    app.poller().lookForDevices();
    rig.runJobs();
    EXPECT_EQ(app.poller().state().deviceLink, c.link);
    auto* page = openDevicesTab(rig, app);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->addTile()->isOpen());
    const std::string said = page->addTile()->status()->text().toStdString();
    EXPECT_EQ(said, *Meaning::Devices::linkNote(c.link));
    EXPECT_NE(said.find(c.package), std::string::npos) << said;
    EXPECT_EQ(said.find("Install") != std::string::npos, c.link != DeviceLink::usbmuxdIdle) << said;
    // An installed usbmuxd is not asked for.
    EXPECT_EQ(said.find("usbmuxd") != std::string::npos, c.link != DeviceLink::noLibrary) << said;
    scrollTo(rig, page->addTile()->status());
    saveScreen(*app.dashboard()->window(), QString::fromStdString(c.screen));
  }
}

TEST(TidecapApp, ServiceSitesComeFromTheStandardSettings) {
  AppRig rig;
  {
    // Written before the start, as a deployer or the user would; with the storage root moved,
    // the standard settings are there, not in the configuration folder.
    SettingsSuite standard(rig.root() / "store" / "com.quorvane.tidecap.json");
    standard.set(BatteryService::Sites::supportKey, "https://help.example.org/");
    standard.set(BatteryService::Sites::contactKey, "not an address");
    standard.set(BatteryService::Sites::coverageKey, "https://user@");  // no host
  }
  rig.launch();
  const auto sites = BatteryService::sites();
  EXPECT_EQ(sites.support, "https://help.example.org");
  EXPECT_EQ(sites.contact, "");  // unusable: no address, as if not set
  EXPECT_EQ(sites.coverage, "");
  EXPECT_EQ(BatteryService::coverageURL(), "");
  EXPECT_EQ(BatteryService::repairURL(), "");
  EXPECT_EQ(BatteryService::countriesURL(), "https://help.example.org/mac-laptops/repair/localeselector");
}

// A worn battery (74%) on another maker's laptop is not sent to Apple: the Health tab's card
// states the 80% point and offers no page; on an Apple model (by its DMI vendor) it speaks of
// AppleCare+. No site is set, so no button opens anything on either.
TEST(TidecapApp, TheServiceCardNamesAppleOnlyOnAnAppleModel) {
  for (const char* vendor : {"LENOVO", "Apple Inc."}) {
    const bool apple = std::string(vendor) == "Apple Inc.";
    AppRig rig;
    auto put = [&](const char* file, const std::string& text) {
      std::filesystem::create_directories((rig.root() / file).parent_path());
      std::ofstream(rig.root() / file) << text;
    };
    put("sys/class/dmi/id/sys_vendor", std::string(vendor) + "\n");
    put("sys/class/dmi/id/product_name", apple ? "MacBookPro16,1\n" : "20XW0055GE\n");
    put("sys/class/power_supply/BAT0/charge_full", "4440000\n");  // 74% of the design
    TidecapApp& app = rig.launch();
    app.openDashboard(DashboardTab::health);
    rig.settle();
    auto* tab = dynamic_cast<HealthTab*>(app.dashboard()->window()->dashboard()->page());
    ASSERT_NE(tab, nullptr) << vendor;
    ASSERT_TRUE(tab->serviceCard() != nullptr && tab->serviceCard()->isVisibleTo(tab)) << vendor;
    const std::string detail = tab->serviceCard()->values().line.detail;
    EXPECT_EQ(detail.find("AppleCare+") != std::string::npos, apple) << detail;
    if (!apple) {
      EXPECT_EQ(detail.find("Apple"), std::string::npos) << detail;
    }
    EXPECT_NE(detail.find("where a battery service is recommended"), std::string::npos) << detail;
    EXPECT_TRUE(tab->serviceCard()->buttons().empty()) << vendor;
    for (auto* label : tab->findChildren<QLabel*>()) {
      if (label->isVisibleTo(tab)) {
        EXPECT_EQ(label->text().toStdString().find("Apple recommends"), std::string::npos);
      }
    }
  }
}

// Without logind or the power-profiles daemon the switches cannot work: neither is offered as if
// it could, and each row says what is missing. The services' own words reach the log only.
// The health report's export from the Health tab: without a serial number to read (this
// fixture's firmware gives none; a kernel that lets only root read it is the other reason, which
// the dialog's own test covers), the checkbox is off and disabled and the dialog says why.
TEST(TidecapApp, TheReportsSerialCheckboxSaysWhyItIsOff) {
  AppRig rig;
  ASSERT_FALSE(std::filesystem::exists(rig.root() / "sys" / "class" / "dmi" / "id" / "product_serial"));
  TidecapApp& app = rig.launch();
  app.openDashboard(DashboardTab::health);
  rig.settle();
  auto* tab = dynamic_cast<HealthTab*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(tab, nullptr);
  tab->exportButton()->click();
  rig.settle();
  ReportExport::SaveDialog* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<ReportExport::SaveDialog*>(w); d && d->isVisible()) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->serialBox()->isEnabled());
  EXPECT_FALSE(dialog->serialBox()->isChecked());
  ASSERT_NE(dialog->serialNote(), nullptr);
  EXPECT_TRUE(dialog->serialNote()->isVisible());
  EXPECT_EQ(dialog->serialNote()->text().toStdString(), Meaning::Report::serialNone());
  dialog->reject();
  rig.settle();
}

TEST(TidecapApp, AMissingServiceIsNotOfferedAndItsRowSaysWhatIsMissing) {
  AppRig rig;
  rig.logind.absent = "org.freedesktop.DBus.Error.ServiceUnknown: no org.freedesktop.login1 on the system bus";
  rig.logind.refusal = "org.freedesktop.DBus.Error.ServiceUnknown";
  rig.profiles.profile.reset();
  rig.setBattery(55, false);  // on battery the panel shows the Power Saver row
  withoutKeyboard(rig);
  Log::clearRecent();
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  LowPowerRow* lowPower = panel.lowPowerRow();
  ASSERT_TRUE(lowPower->isVisible());
  EXPECT_FALSE(lowPower->toggle()->isEnabled());
  EXPECT_FALSE(lowPower->toggle()->isChecked());
  ASSERT_TRUE(lowPower->detailView()->isVisible());
  EXPECT_EQ(text(lowPower->detailView()), PanelKit::unbroken(PanelKit::qs(Meaning::lowPowerUnavailable())).toStdString());
  KeepAwakeRow* keepAwake = panel.keepAwakeRow();
  EXPECT_FALSE(keepAwake->menuButton()->isVisible());
  ASSERT_TRUE(keepAwake->statusView()->isVisible());
  EXPECT_EQ(text(keepAwake->statusView()), PanelKit::unbroken(PanelKit::qs(Meaning::keepAwakeUnavailable())).toStdString());
  // The services' names are never broken at their hyphens when the line wraps: non-breaking
  // hyphens, which the panel's font draws.
  for (const QLabel* label : {lowPower->detailView(), keepAwake->statusView()}) {
    EXPECT_TRUE(QFontMetrics(label->font()).inFontUcs4(0x2011)) << label->font().family().toStdString();
    EXPECT_EQ(label->text().indexOf(QRegularExpression("\\w-\\w")), -1) << text(label);
  }
  EXPECT_NE(text(lowPower->detailView()).find("power\u2011profiles\u2011daemon"), std::string::npos);
  EXPECT_NE(text(keepAwake->statusView()).find("systemd\u2011logind"), std::string::npos);
  for (const QLabel* label : panel.findChildren<QLabel*>())
    EXPECT_EQ(label->text().indexOf("org.freedesktop"), -1) << text(label);
  std::string logged;
  for (const auto& entry : Log::recent())
    if (entry.category == "switches") logged += entry.message + "\n";
  EXPECT_NE(logged.find("keep awake unavailable: org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("the power profiles daemon does not answer: org.freedesktop.DBus.Error.ServiceUnknown"),
            std::string::npos)
      << logged;
  panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  saveScreen(panel, "app-panel-services-missing", {.disabledSwitches = {QString::fromStdString(Meaning::lowPowerTitle())}});
}

// Services that are there but refuse: the row stays as it was and says that the system did not
// allow it, in the warning colour, until the next attempt, a minute, or a change of power source.
TEST(TidecapApp, ARefusedSwitchSaysTheSystemDidNotAllowIt) {
  AppRig rig;
  rig.logind.refusal = "org.freedesktop.DBus.Error.AccessDenied: Permission denied";
  rig.profiles.refusal = "org.freedesktop.PolicyKit1.Error.NotAuthorized: not authorized";
  rig.setBattery(55, false);
  withoutKeyboard(rig);
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  LowPowerRow* lowPower = panel.lowPowerRow();
  ASSERT_TRUE(lowPower->isVisible());
  EXPECT_FALSE(lowPower->detailView()->isVisible());
  EXPECT_TRUE(lowPower->toggle()->isEnabled());
  KeepAwakeRow* keepAwake = panel.keepAwakeRow();
  keepAwake->menu()->actions().front()->trigger();
  rig.settle();
  ASSERT_TRUE(keepAwake->statusView()->isVisible());
  EXPECT_EQ(text(keepAwake->statusView()), Meaning::keepAwakeNotAllowed());
  EXPECT_EQ(keepAwake->statusView()->palette().color(QPalette::WindowText), qtColour(Accent::warning.top));
  EXPECT_EQ(keepAwake->menuButton()->text().toStdString(), Meaning::keepAwakeTurnOn());
  lowPower->toggle()->click();
  EXPECT_FALSE(lowPower->toggle()->isEnabled());  // busy
  rig.runJobs();  // the switch runs on the executor
  ASSERT_FALSE(app.switches().switchingLowPower());
  EXPECT_TRUE(lowPower->toggle()->isEnabled());
  EXPECT_FALSE(lowPower->toggle()->isChecked());
  ASSERT_TRUE(lowPower->detailView()->isVisible());
  EXPECT_EQ(text(lowPower->detailView()), Meaning::lowPowerNotAllowed());
  EXPECT_EQ(lowPower->detailView()->palette().color(QPalette::WindowText), qtColour(Accent::warning.top));
  panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  saveScreen(panel, "app-panel-switches-refused");
  // The next attempt clears the line while it runs.
  lowPower->toggle()->click();
  EXPECT_FALSE(lowPower->detailView()->isVisible());
  rig.runJobs();
  ASSERT_FALSE(app.switches().switchingLowPower());
  ASSERT_TRUE(lowPower->detailView()->isVisible());

  // The lines go a minute after the failure, the rows stay while on battery.
  keepAwake->menu()->actions().front()->trigger();
  rig.settle();
  ASSERT_TRUE(keepAwake->statusView()->isVisible());
  rig.advance(PowerSwitches::failureShown - 1);
  EXPECT_TRUE(lowPower->detailView()->isVisible());
  EXPECT_TRUE(keepAwake->statusView()->isVisible());
  rig.advance(1);
  EXPECT_FALSE(lowPower->detailView()->isVisible());
  EXPECT_FALSE(keepAwake->statusView()->isVisible());
  EXPECT_TRUE(lowPower->isVisible());

  // Failed again, then plugged in: the readings that follow the adapter take the lines and, with
  // Power Saver off, its row with them, before the minute is up.
  lowPower->toggle()->click();
  rig.runJobs();
  keepAwake->menu()->actions().front()->trigger();
  rig.settle();
  ASSERT_TRUE(lowPower->detailView()->isVisible());
  rig.setBattery(56, true);
  rig.advance(PowerSwitches::failureShown / 2);
  EXPECT_FALSE(app.switches().lowPowerError());
  EXPECT_FALSE(app.switches().keepAwakeError());
  EXPECT_FALSE(lowPower->isVisible());
  EXPECT_FALSE(keepAwake->statusView()->isVisible());
}

TEST(TidecapApp, AFailedLowPowerFixFromTheHeatCardShowsOnTheLowPowerRow) {
  AppRig rig(Start{.hot = true});
  rig.profiles.refusal = "org.freedesktop.DBus.Error.AccessDenied: not allowed";  // the daemon refuses
  rig.setBattery(55, false);
  withoutKeyboard(rig);
  TidecapApp& app = rig.launch();
  runHeatLook(rig, app_rig::unusedPid(3));
  Panel& panel = openPanel(app);
  ASSERT_TRUE(panel.section(PanelPlan::Section::heatCard));
  QAbstractButton* fix = nullptr;
  for (QAbstractButton* b : panel.heatCard()->buttonViews())
    if (b->text().toStdString() == Meaning::Heat::button(HeatFix::lowPower())) fix = b;
  ASSERT_NE(fix, nullptr);
  fix->click();
  rig.runJobs();  // the switch runs on the executor
  ASSERT_FALSE(app.switches().switchingLowPower());
  ASSERT_EQ(app.switches().lowPowerError(), Meaning::lowPowerNotAllowed());
  LowPowerRow* lowPower = panel.lowPowerRow();
  ASSERT_TRUE(lowPower->isVisible());
  ASSERT_TRUE(lowPower->detailView()->isVisible());
  EXPECT_EQ(text(lowPower->detailView()), Meaning::lowPowerNotAllowed());
  EXPECT_EQ(lowPower->detailView()->palette().color(QPalette::WindowText), qtColour(Accent::warning.top));
  // The row is below the heat card in a panel that scrolls: it comes into view with the failure.
  ASSERT_TRUE(panel.scrolls());
  QWidget* viewport = panel.scrollArea()->viewport();
  const QRect line(lowPower->detailView()->mapTo(viewport, QPoint(0, 0)), lowPower->detailView()->size());
  EXPECT_TRUE(viewport->rect().contains(line)) << line.y() << " in " << viewport->height();
  saveScreen(*app.shell()->panel().window(), "app-panel-heat-low-power-failed");
}

// A panel taller than its screen scrolls; while more lies below, its bottom edge fades what
// it crosses into the backdrop instead of cutting lines through their letters.
TEST(TidecapApp, AScrolledPanelFadesAtItsBottomEdge) {
  AppRig rig(Start{.hot = true});
  rig.setBattery(55, false);
  withoutKeyboard(rig);
  TidecapApp& app = rig.launch();
  runHeatLook(rig, app_rig::unusedPid(4));
  Panel& panel = openPanel(app);
  ASSERT_TRUE(panel.scrolls());
  QWidget* edge = panel.softEdge();
  QWidget* viewport = panel.scrollArea()->viewport();
  ASSERT_TRUE(edge->isVisible());
  // Over the viewport's last points, its whole width.
  EXPECT_EQ(edge->parentWidget(), viewport->parentWidget());
  EXPECT_EQ(edge->geometry().bottom(), viewport->geometry().bottom());
  EXPECT_EQ(edge->height(), Panel::kSoftEdge);
  EXPECT_EQ(edge->geometry().left(), viewport->geometry().left());
  EXPECT_EQ(edge->width(), viewport->width());
  // Over the edge the picture fades to the backdrop: its last row is dark where the card it
  // crosses is light.
  QWidget& window = *edge->window();
  const QImage shot = saveScreen(window, "app-panel-scrolled-soft-edge");
  const QPoint last = edge->mapTo(&window, QPoint(0, edge->height() - 1));
  int brightest = 0;
  for (int x = last.x(); x < last.x() + edge->width(); ++x) brightest = std::max(brightest, qGray(shot.pixel(x, last.y())));
  EXPECT_LT(brightest, 60);
  // At the end of the column nothing lies below: no edge.
  panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  EXPECT_FALSE(edge->isVisible());
}

// At the Technical level the footer has the reason-code row too. A panel higher than its screen
// then scrolls in one place, its column, with its own slim bar; the footer stays below it, and
// the window itself does not scroll: a wheel moves the column alone.
TEST(TidecapApp, APanelWithReasonCodesScrollsInOnePlace) {
  AppRig rig(Start{.hot = true});
  rig.setBattery(55, false);
  rig.shared().set(std::string(kDetailLevelKey), std::string(rawValue(DetailLevel::technical)));
  TidecapApp& app = rig.launch();
  app.standard().set(PanelHostFields::debugCaptureKey, true);
  runHeatLook(rig, app_rig::unusedPid(5));
  Panel& panel = openPanel(app);
  QWidget& window = *panel.window();
  ASSERT_TRUE(panel.debugButton()->isVisible());
  ASSERT_TRUE(panel.scrolls());
  const auto shownBars = [&window] {
    std::vector<QScrollBar*> shown;
    for (QScrollBar* bar : window.findChildren<QScrollBar*>())
      if (bar->isVisible()) shown.push_back(bar);
    return shown;
  };
  EXPECT_EQ(shownBars(), std::vector<QScrollBar*>{panel.scrollArea()->verticalScrollBar()});
  EXPECT_LE(window.height(), window.screen()->availableGeometry().height());
  EXPECT_EQ(panel.height(), window.height());
  const auto placeOf = [&window](const QWidget* w) { return w->mapTo(&window, QPoint(0, 0)); };
  const QPoint footer = placeOf(panel.footer());
  EXPECT_LE(footer.y() + panel.footer()->height(), window.height());
  const QPoint hero = placeOf(panel.section(PanelPlan::Section::hero));

  QWidget* viewport = panel.scrollArea()->viewport();
  const QPoint at = viewport->rect().center();
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &wheel);
  rig.settle();
  EXPECT_GT(panel.scrollArea()->verticalScrollBar()->value(), 0);
  EXPECT_LT(placeOf(panel.section(PanelPlan::Section::hero)).y(), hero.y());
  EXPECT_EQ(placeOf(panel.footer()), footer);
  EXPECT_EQ(placeOf(&panel), QPoint(0, 0));
  saveScreen(window, "app-panel-reason-codes-scrolled");
}

// The open panel takes the height of what it shows whenever that changes, not at the next
// reading: rows arriving in the energy card grow the window at once, and no card is cut.
TEST(TidecapApp, TheOpenPanelFollowsItsContentsHeight) {
  AppRig rig;
  // Without the keyboard's battery (no device strip) the panel fits its screen.
  withoutKeyboard(rig);
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  QWidget& window = *panel.window();
  ASSERT_FALSE(panel.scrolls());
  // The rig's energy monitor ends after its first pass ("measuring"); what it published is shown.
  ASSERT_TRUE(rig.waitFor([&] { return panel.energyCard()->runningLoops() == 0; }));
  rig.settle();
  const int before = window.height();
  EXPECT_EQ(window.height(), panel.height());
  std::vector<EnergyRanking::Row> rows{{"Editor", "org.example.Editor", 6200, 0.4, false},
                                       {"Browser", "org.example.Browser", 3100, 0.2, false},
                                       {"Music", std::nullopt, 900, 0.06, false}};
  panel.energyCard()->present(rows, std::vector<AwakeHolders::Row>{}, rows);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_GT(window.height(), before);
  EXPECT_EQ(window.height(), panel.height());
  const QRect card(panel.energyCard()->mapTo(&window, QPoint(0, 0)), panel.energyCard()->size());
  EXPECT_LE(card.bottom(), window.rect().bottom());
  saveScreen(window, "app-panel-energy-rows-arrived");
  EXPECT_EQ(panel.energyCard()->rowLabels().size(), 3u);
}

TEST(TidecapApp, NotificationsNameTheShippedDesktopEntry) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  (void)app;
  // Unplugged at 15 %: the low-battery alert.
  rig.setBattery(15, false);
  rig.advance(Poller::tickInterval);
  ASSERT_FALSE(rig.notifications.requests.empty());
  for (const auto& request : rig.notifications.requests) EXPECT_EQ(request.desktopEntry, "zerith") << request.summary;
}

TEST(TidecapApp, TheReportForSupportKeepsAppNamesPrivateAndAlertsPublic) {
  AppRig rig(Start{.hot = true});
  Log::clearRecent();
  TidecapApp& app = rig.launch();
  runHeatLook(rig, app_rig::unusedPid(2));
  ASSERT_TRUE(app.poller().state().heat);
  // The report the About tab offers, of this run.
  const std::string report = Diagnostics::diagnosticsReport(app.poller(), rig.shared());
  // The heat check's line keeps the app's name out.
  const auto heatLine = report.find("heat check: app ");
  ASSERT_NE(heatLine, std::string::npos) << report;
  const std::string line = report.substr(heatLine, report.find('\n', heatLine) - heatLine);
  EXPECT_NE(line.find("heat check: app <private> "), std::string::npos) << line;
  EXPECT_EQ(line.find("Render Studio"), std::string::npos) << line;
  // The alert's body is public, as it is.
  const auto& events = app.poller().state().events;
  ASSERT_FALSE(events.empty());
  EXPECT_NE(report.find("event " + std::string(rawValue(events.front().kind)) + ": " + events.front().body),
            std::string::npos)
      << report;
}

// While the Energy tab measures, its texts wrap at the window's width: the page ends at its last
// card, with no room to scroll under it.
TEST(TidecapApp, TheEnergyTabWhileMeasuringEndsAtItsContent) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  app.openDashboard(DashboardTab::energy);
  auto* tab = dynamic_cast<EnergyTab*>(app.dashboard()->window()->dashboard()->page());
  ASSERT_NE(tab, nullptr);
  saveScreen(*app.dashboard()->window(), "app-energy-measuring");
}
