// The application as ZerithApp assembles it, driven as a user would: each piece reaches the
// screen, the notification server or the files through the real assembly.
#include "app/run/AppRig.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "dashboard/Dashboard.hpp"
#include "dashboard/DashboardHost.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/EnergyRow.hpp"
#include "dashboard/EnergyTab.hpp"
#include "dashboard/WindowBackdrop.hpp"
#include "model/BatteryService.hpp"
#include "notch/NotchOverlay.hpp"
#include "platform/CalendarAccess.hpp"
#include "panel/SwitchRows.hpp"
#include "platform/Log.hpp"
#include "settings/CaptureView.hpp"
#include "settings/model/Diagnostics.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/SettingsWindow.hpp"
#include "settings/model/Capture.hpp"
#include "shell/PanelHost.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/model/PanelHostFields.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningEnergy.hpp"
#include "visual/views/Backdrop.hpp"
#include "visual/views/GlowSwitch.hpp"

using app_rig::AppRig;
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
  QCursor::setPos(static_cast<int>(notch.x + notch.width / 2), static_cast<int>(notch.y + notch.height / 2));
  app.notch()->controller()->hover(true);
  rig.advance(NotchController::hoverOpensAfter + 0.1);
  ASSERT_EQ(state.mode, NotchState::Mode::card);
  ASSERT_TRUE(state.content);
  std::vector<std::string> names;
  for (const auto& item : state.content->devices) names.push_back(item.name);
  EXPECT_THAT(names, testing::Contains("MX Keys"));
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

TEST(TidecapApp, ServiceSitesComeFromTheStandardSettings) {
  AppRig rig;
  {
    // Written before the start, as a deployer or the user would.
    SettingsSuite standard(SharedDefaults::standardFile(SharedDefaults::currentSuiteInputs()));
    standard.set(BatteryService::Sites::supportKey, "https://help.example.org/");
    standard.set(BatteryService::Sites::contactKey, "not an address");
  }
  rig.launch();
  const auto sites = BatteryService::sites();
  EXPECT_EQ(sites.support, "https://help.example.org");
  EXPECT_EQ(sites.contact, BatteryService::Sites{}.contact);  // unusable: the default serves
  EXPECT_EQ(sites.coverage, BatteryService::Sites{}.coverage);
  EXPECT_EQ(BatteryService::countriesURL(), "https://help.example.org/mac-laptops/repair/localeselector");
}

TEST(TidecapApp, AMissingServiceSaysWhyOnItsRow) {
  AppRig rig;
  rig.logind.refusal = "org.freedesktop.DBus.Error.ServiceUnknown";
  rig.profiles.profile.reset();
  rig.setBattery(55, false);  // on battery the panel shows the Low Power Mode row
  TidecapApp& app = rig.launch();
  Panel& panel = openPanel(app);
  LowPowerRow* lowPower = panel.lowPowerRow();
  ASSERT_TRUE(lowPower->isVisible());
  EXPECT_TRUE(lowPower->detailView()->isVisible());
  EXPECT_EQ(text(lowPower->detailView()), *app.switches().lowPowerUnavailable());
  EXPECT_FALSE(lowPower->toggle()->isEnabled());
  // Keep-awake asks logind only when chosen; then the row says why nothing started.
  KeepAwakeRow* keepAwake = panel.keepAwakeRow();
  EXPECT_FALSE(keepAwake->statusView()->isVisible());
  keepAwake->menu()->actions().front()->trigger();
  rig.settle();
  EXPECT_TRUE(keepAwake->statusView()->isVisible());
  EXPECT_EQ(text(keepAwake->statusView()), *app.switches().keepAwakeUnavailable());
  // Each reason wraps within the panel's width and shows whole.
  for (QWidget* row : {static_cast<QWidget*>(keepAwake), static_cast<QWidget*>(lowPower)})
    EXPECT_GE(row->height(), row->heightForWidth(row->width())) << row->metaObject()->className();
  // The panel scrolled to its end, where the two rows are.
  panel.scrollArea()->verticalScrollBar()->setValue(panel.scrollArea()->verticalScrollBar()->maximum());
  saveScreen(panel, "app-panel-services-missing");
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
