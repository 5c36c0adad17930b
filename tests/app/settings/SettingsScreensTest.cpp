// Every tab and onboarding step rendered to build/screens/settings-*.png from fixtures.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include "SettingsFixture.hpp"
#include "settings/AboutSettings.hpp"
#include "settings/AlertsSettings.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/GeneralSettings.hpp"
#include "settings/OnboardingView.hpp"
#include "settings/SettingsForm.hpp"
#include "settings/SettingsWindow.hpp"
#include "support/QtApp.hpp"

namespace {
void screen(QWidget& widget, const char* name) {
  SettingsForm::applyLook(widget);
  SettingsForm::styleControls(widget);
  widget.setFixedWidth(500);
  widget.show();
  QCoreApplication::processEvents();
  if (widget.hasHeightForWidth()) widget.setFixedHeight(widget.heightForWidth(500));
  const QImage image = saveScreen(widget, QString("settings-") + name);
  EXPECT_FALSE(image.isNull()) << name;
}

Compatibility::Report report(bool silicon, bool message) {
  Compatibility::Report r;
  r.appleSilicon = silicon;
  r.macOSAtLeast26_4 = true;
  r.osVersion = "Debian GNU/Linux 12 (bookworm)";
  if (message) r.message = "This machine can only be watched: its battery has no charge limit.";
  return r;
}
}  // namespace

TEST(SettingsScreens, Tabs) {
  SettingsFixture f;
  {
    GeneralSettings general(f.context, f.inputs);
    screen(general, "general");
  }
  {
    f.context.actions.checkNotifications = [](std::function<void(bool)> answer) { answer(true); };
    f.context.actions.openNotificationSettings = [] {};
    f.context.actions.visibleScreenHeight = [] { return std::optional<int>(1100); };
    AlertsSettings alerts(f.context);
    alerts.checkNotifications();
    screen(alerts, "alerts-denied");
  }
  {
    FullChargeSettings off(f.context, f.inputs);
    screen(off, "fullcharge-calendar-off");
  }
  f.settings.set("calendar.fullCharge", true);
  {
    FullChargeSettings notAsked(f.context, f.inputs);
    screen(notAsked, "fullcharge-calendar-not-asked");
  }
  {
    // The calendars of a read: two of one title told apart by their account, one that failed,
    // and the desktop's calendar service itself stuck.
    f.calendar = SettingsRules::CalendarStatus::fullAccess;
    using O = CalendarSeen::Origin;
    using S = CalendarSeen::State;
    f.inputs.calendars = std::vector<CalendarSeen>{
        {"Personal", O::store, S::read, "", "On This Computer"},
        {"Personal", O::store, S::reading, "", "jane.doe@example.org"},
        {"Team rota", O::store, S::failed, "the calendar service couldn't read it"},
        {"", O::store, S::failed, "doesn't answer"},
        {"trips", O::folder, S::read, ""}};
    FullChargeSettings calendars(f.context, f.inputs);
    screen(calendars, "fullcharge-calendars");
    f.inputs.calendars.reset();
  }
  f.calendar = SettingsRules::CalendarStatus::denied;
  f.settings.set("fullCharge.unplug", false);
  f.settings.set("fullCharge.whenFull", false);
  f.settings.set("fullCharge.timer", false);
  {
    FullChargeSettings refused(f.context, f.inputs);
    screen(refused, "fullcharge-calendar-refused-pick-one");
  }
  {
    AboutSettings bare(f.context, f.inputs);
    screen(bare, "about-no-support");
  }
  f.inputs.siteURL = "https://example.org/zerith";
  f.inputs.supportEmail = "help@example.org";
  f.inputs.supportMailURL = "mailto:help@example.org";
  {
    AboutSettings support(f.context, f.inputs);
    screen(support, "about-support");
  }
  SettingsWindow window(f.context);
  window.show(f.inputs);
  saveScreen(*window.window(), "settings-window");
}

// The settings window's own pieces that Qt draws in its style come dark too: the open
// drop-down of "Tray icon shows", and no light base line under the tabs.
TEST(SettingsScreens, TheOpenDropDownAndTheTabsAreDark) {
  SettingsFixture f;
  SettingsWindow window(f.context);
  window.show(f.inputs);
  QApplication::processEvents();
  auto* picker = window.window()->findChild<QComboBox*>("menuBarStyle");
  ASSERT_NE(picker, nullptr);
  picker->showPopup();
  QWidget* popup = picker->view()->window();
  // It grows open from the field: pictured once it holds the four entries.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->height() >= 4 * picker->view()->sizeHintForRow(0); }, 2000));
  ASSERT_TRUE(popup->isVisible());
  saveScreen(*picker->view(), "settings-tray-icon-drop-down-entries");
  saveDesktop("settings-tray-icon-drop-down", {window.window(), popup});
  const QImage open = popup->grab().toImage();
  // Its frame and the chosen entry's: no light grey or white anywhere on its edges (the chosen
  // entry may be lit in the accent colour).
  const auto lightNeutral = [&](int x, int y) {
    const QColor c(open.pixel(x, y));
    return c.lightness() > 90 && c.hslSaturation() < 60;
  };
  for (int x = 0; x < open.width(); ++x)
    for (int y : {0, 1, open.height() - 1}) EXPECT_FALSE(lightNeutral(x, y)) << x << "," << y;
  for (int y = 0; y < open.height(); ++y)
    for (int x : {0, 1, open.width() - 1}) EXPECT_FALSE(lightNeutral(x, y)) << x << "," << y;
  picker->hidePopup();
  // The closed drop-down's arrow button is no light box either.
  const QImage closed = picker->grab().toImage();
  const int arrowX = closed.width() - 6;
  EXPECT_LT(QColor(closed.pixel(arrowX, 3)).lightness(), 90);

  // Under the tabs, across the window's width: no line lighter than the window.
  QTabBar* tabs = window.view()->tabBar();
  const QImage shown = window.window()->grab().toImage();
  const int below = tabs->mapTo(window.window(), QPoint(0, tabs->height())).y();
  for (int y = below - 2; y <= below + 1; ++y) {
    int light = 0;
    for (int x = 0; x < shown.width(); ++x) light += QColor(shown.pixel(x, y)).lightness() > 90;
    EXPECT_LT(light, shown.width() / 4) << "row " << y;
  }
}

TEST(SettingsScreens, OnboardingSteps) {
  struct Case {
    const char* name;
    bool silicon;
    bool message;
    LimitState limit;
    SettingsRules::NotificationAnswer notifications;
    int steps;
  };
  using N = SettingsRules::NotificationAnswer;
  const Case cases[] = {
      {"welcome", true, false, LimitState::on(80), N::notAsked, 0},
      {"check-limit-on", true, false, LimitState::on(80), N::notAsked, 1},
      {"check-limit-off", true, false, LimitState::off(), N::notAsked, 1},
      {"check-limit-unavailable", true, false, LimitState::unavailable("no threshold"), N::notAsked, 1},
      {"check-report-message", false, true, LimitState::off(), N::notAsked, 1},
      {"alerts-not-asked", true, false, LimitState::on(80), N::notAsked, 2},
      {"alerts-allowed", true, false, LimitState::on(80), N::allowed, 2},
      {"alerts-denied", true, false, LimitState::on(80), N::denied, 2},
      {"start", true, false, LimitState::on(80), N::allowed, 3},
      {"start-watch-only", false, true, LimitState::off(), N::allowed, 3},
  };
  for (const auto& c : cases) {
    OnboardingInputs in;
    in.report = report(c.silicon, c.message);
    in.limit = c.limit;
    in.notifications = c.notifications;
    in.systemName = "Linux";
    in.reduceMotion = true;
    OnboardingActions actions;
    actions.openBatterySettings = [] {};
    // A clock that has always moved on: springs are settled whenever they are read.
    OnboardingView view(in, actions, nullptr, [t = 0.0]() mutable { return t += 10; });
    for (int i = 0; i < c.steps; ++i) view.next();
    view.show();
    saveScreen(view, QString("settings-onboarding-") + c.name);
  }
}
