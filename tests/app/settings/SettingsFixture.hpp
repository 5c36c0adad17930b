#pragma once
// A settings file in a temporary folder, a manual clock with its scheduler, and actions that
// count their calls, for the settings tabs and onboarding.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <string>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "platform/SettingsSuite.hpp"
#include "settings/SettingsContext.hpp"
#include "settings/SettingsForm.hpp"
#include "support/QtApp.hpp"

struct SettingsFixture {
  TempDir dir;
  SettingsSuite settings{dir.path / "defaults.json"};
  ManualClock clock{Date(1'790'000'000)};
  FakeScheduler scheduler{clock};
  SettingsContext context{settings, scheduler, {}};
  SettingsInputs inputs;

  LoginItem::Status login = LoginItem::Status::off;
  bool loginFails = false;
  int loginCalls = 0;
  SettingsRules::CalendarStatus calendar = SettingsRules::CalendarStatus::notDetermined;
  int accessRequests = 0;
  int activations = 0;
  int peeks = 0;
  int forgets = 0;
  int allowals = 0;

  SettingsFixture() {
    inputs.now = clock.now();
    inputs.executable = "/opt/zerith/bin/Zerith";
    auto& a = context.actions;
    a.loginStatus = [this] { return login; };
    a.setLogin = [this](bool on) {
      ++loginCalls;
      if (loginFails) throw std::runtime_error("refused");
      login = on ? LoginItem::Status::on : LoginItem::Status::off;
    };
    a.calendarStatus = [this] { return calendar; };
    a.requestCalendarAccess = [this] { ++accessRequests; };
    a.activate = [this] { ++activations; };
    a.peekCalendar = [this](bool) { ++peeks; };
    a.forgetDepartures = [this] { ++forgets; };
    a.allowRefusedCalendar = [this] {
      ++allowals;
      calendar = SettingsRules::CalendarStatus::fullAccess;
    };
  }
};

/// The child named `name` of type T; fails the test when missing.
template <class T>
T* child(const QWidget& parent, const char* name) {
  auto* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

/// Whether `widget` would be shown with its window (every parent up to `top` visible).
inline bool shown(const QWidget* widget, const QWidget* top) {
  for (auto* w = widget; w && w != top; w = w->parentWidget())
    if (w->isHidden()) return false;
  return widget != nullptr;
}

inline std::string textOf(const QLabel* label) { return label ? label->text().toStdString() : std::string(); }

/// Draws `tab` as the settings window does, 500 wide and as high as it needs, and holds it to
/// the screen check: every switch must be drawn on the side of its state, however the state
/// was set (a click, a reload from the settings, an answer from outside), and every text must
/// fit and read. Saved as `settings-state-<name>`.
inline void expectDrawn(QWidget& tab, const char* name) {
  SettingsForm::applyLook(tab);
  SettingsForm::styleControls(tab);
  // 500 wide; saveScreen makes it as high as it needs at that width.
  tab.setFixedWidth(500);
  saveScreen(tab, QString("settings-state-") + name);
}
