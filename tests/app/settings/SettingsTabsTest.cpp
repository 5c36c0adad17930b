/*
 * Exercises the settings tabs and their window against a settings file in a temporary folder, in
 * both directions: a click or setter must write its stored key, and a key changed elsewhere must
 * reach the controls. What the tabs ask of the system, such as opening at login or calendar
 * access, goes to callbacks that count calls or answer with a state the test sets. Delayed resets
 * run on the fixture's scheduler and are brought on by advancing it. Controls are found by object
 * name, so renaming one breaks its lookup here.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "SettingsFixture.hpp"
#include "mcp/MCP.hpp"
#include "platform/SharedDefaults.hpp"
#include "settings/AboutSettings.hpp"
#include "settings/AlertsSettings.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/GeneralSettings.hpp"
#include "settings/SettingsWindow.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningPlans.hpp"
#include "texts/MeaningReport.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/views/GlowSwitch.hpp"

namespace {
// A missing button gives an empty text, so the comparison fails with a readable message instead of
// a crash.
std::string buttonText(const QWidget& parent, const char* name) {
  auto* b = parent.findChild<QAbstractButton*>(name);
  return b ? b->text().toStdString() : std::string();
}
}  // namespace

TEST(GeneralSettings, MenuBarChoiceWritesOnlyTheStyle) {
  SettingsFixture f;
  // With this flag false and no style set by the test, the selection reads as icon, at index 2 of
  // the picker. Choosing watts must then store the style and leave the flag as it was.
  f.settings.set("menuBar.showPercent", false);
  GeneralSettings tab(f.context, f.inputs);
  // child() records a failure for a missing control but still returns null, so using the result
  // afterwards would crash.
  auto* picker = child<QComboBox>(tab, "menuBarStyle");
  EXPECT_EQ(tab.menuBarSelection(), MenuBarStyle::icon);
  EXPECT_EQ(picker->currentIndex(), 2);
  tab.setMenuBarSelection(MenuBarStyle::watts);
  EXPECT_EQ(f.settings.string("menuBar.style"), "watts");
  EXPECT_EQ(f.settings.flag("menuBar.showPercent"), false);
  EXPECT_EQ(picker->currentIndex(), 3);
}

TEST(GeneralSettings, OverlappingCopiesKeepEachButtonsTwoSeconds) {
  SettingsFixture f;
  GeneralSettings tab(f.context, f.inputs);
  child<QPushButton>(tab, "copyJSON")->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), MCP::configJSON("/opt/zerith/bin/Zerith"));
  EXPECT_EQ(buttonText(tab, "copyJSON"), Meaning::Settings::copied());
  // Counted from the first click, the JSON button is due back at 2 s and the line button, clicked
  // at 1 s, at 3 s. The advances below stop at 2.5 s, when only the first reset has run, and at
  // 3.1 s, after both.
  f.scheduler.advance(1);
  child<QPushButton>(tab, "copyLine")->click();
  EXPECT_EQ(buttonText(tab, "copyLine"), Meaning::Settings::copied());
  // The mark moves rather than spreads: the second copy gives the first button its own text back
  // at once, before its reset is due.
  EXPECT_EQ(buttonText(tab, "copyJSON"), Meaning::Settings::mcpCopyJSON());
  // The first reset falls due now and leaves the second button alone.
  f.scheduler.advance(1.5);
  // A reset that cleared the mark without checking whose it is would leave nothing here.
  EXPECT_EQ(tab.copied(), 2);
  f.scheduler.advance(0.6);
  EXPECT_EQ(tab.copied(), std::nullopt);
  EXPECT_EQ(buttonText(tab, "copyLine"), Meaning::Settings::mcpCopyClaudeCode());
}

TEST(GeneralSettings, FailedLoginChangeShowsTheErrorUntilOneSucceeds) {
  SettingsFixture f;
  GeneralSettings tab(f.context, f.inputs);
  auto* error = child<QWidget>(tab, "loginError");
  EXPECT_TRUE(error->isHidden());
  // The fixture's setLogin now throws before it changes the status, so loginStatus goes on
  // answering off.
  f.loginFails = true;
  child<GlowSwitch>(tab, "openAtLogin")->click();
  EXPECT_FALSE(error->isHidden());
  EXPECT_EQ(tab.loginError(), Meaning::Settings::loginFailed());
  // The switch shows what the system reports, not what was asked.
  EXPECT_FALSE(child<GlowSwitch>(tab, "openAtLogin")->isChecked());
  expectDrawn(tab, "general-login-refused");
  f.loginFails = false;
  // The refused click left the switch off, so this click asks for on again and not for off.
  child<GlowSwitch>(tab, "openAtLogin")->click();
  EXPECT_TRUE(error->isHidden());
  EXPECT_TRUE(child<GlowSwitch>(tab, "openAtLogin")->isChecked());
  expectDrawn(tab, "general-login-on");
}

TEST(GeneralSettings, DetailLevelAndNotchWriteTheirKeysAtOnce) {
  SettingsFixture f;
  GeneralSettings tab(f.context, f.inputs);
  // The test has stored nothing for the notch yet, so this is the default.
  EXPECT_TRUE(child<GlowSwitch>(tab, "notch")->isChecked());
  child<GlowSwitch>(tab, "notch")->click();
  EXPECT_EQ(f.settings.flag("notch.on"), false);
  expectDrawn(tab, "general-notch-off");
  // Written elsewhere (the file changed): the reload shows it, drawn as well as checked.
  f.settings.set("notch.on", true);
  tab.reload();
  // The click above had turned the switch off, so being checked again can only come from the
  // stored key.
  EXPECT_TRUE(child<GlowSwitch>(tab, "notch")->isChecked());
  expectDrawn(tab, "general-notch-reloaded");
  child<QPushButton>(tab, "levelTechnical")->click();
  EXPECT_EQ(f.settings.string("detail.level"), "technical");
  EXPECT_NE(tab.findChild<QLabel*>("detail", Qt::FindChildrenRecursively), nullptr);
  // Updates: no feed, so the button stays off.
  EXPECT_FALSE(child<QPushButton>(tab, "checkForUpdates")->isEnabled());
}

TEST(AlertsSettings, DefaultsLevelsAndTheRefusedNotificationsSection) {
  SettingsFixture f;
  // With 700 of visible screen height the form comes out at 540, which is 160 less.
  f.context.actions.visibleScreenHeight = [] { return std::optional<int>(700); };
  bool denied = true;
  // The answer reads the local variable by reference, so changing it later changes the next check
  // without building the tab again.
  f.context.actions.checkNotifications = [&](std::function<void(bool)> answer) { answer(denied); };
  f.context.actions.openNotificationSettings = [] {};
  f.settings.set(SharedDefaults::lowBatteryLevelKey, 35);
  AlertsSettings tab(f.context);
  EXPECT_EQ(tab.formHeight(), 540);
  // The stored 35 is reported as no level at all, not as the nearest other one.
  EXPECT_EQ(tab.shownLevel(), std::nullopt);
  // Goes through the whole list of kinds, so a kind added to it fails here until it has a switch
  // or joins the exceptions below.
  for (const auto kind : BatteryAlert::allKinds) {
    auto* toggle = tab.findChild<AlertToggle*>(QString::fromStdString("alert." + std::string(rawValue(kind))));
    // These three kinds must have no switch in the tab, while each of the others must have one.
    if (kind == BatteryAlert::Kind::limitTurnedOn || kind == BatteryAlert::Kind::limitUnavailable ||
        kind == BatteryAlert::Kind::insight) {
      EXPECT_EQ(toggle, nullptr);
      continue;
    }
    ASSERT_NE(toggle, nullptr) << rawValue(kind);
    // These three start switched off and the other switches start on. A new kind that should start
    // off has to be added here.
    const bool off = kind == BatteryAlert::Kind::fullChargeRestored || kind == BatteryAlert::Kind::healthMilestone ||
                     kind == BatteryAlert::Kind::powerSource;
    EXPECT_EQ(toggle->on(), !off) << rawValue(kind);
  }
  expectDrawn(tab, "alerts-defaults");
  auto* low = tab.findChild<AlertToggle*>("alert.lowBattery");
  low->setOn(false);
  EXPECT_EQ(f.settings.flag("alert.lowBattery"), false);
  expectDrawn(tab, "alerts-low-off");
  low->setOn(true);
  EXPECT_EQ(f.settings.flag("alert.lowBattery"), true);

  // The callback answers within the call, so the result can be read on the next line. With an
  // answer that came later, the test would have to wait for it.
  tab.checkNotifications();
  EXPECT_TRUE(tab.denied());
  EXPECT_FALSE(child<QWidget>(tab, "notificationsOff")->isHidden());
  denied = false;
  tab.checkNotifications();
  EXPECT_TRUE(child<QWidget>(tab, "notificationsOff")->isHidden());
}

// The test stores nothing beforehand, so everything up to the first change of the hours shows the
// defaults: three switches on and 8 hours.
TEST(FullChargeSettings, DefaultsStepperAndFooter) {
  SettingsFixture f;
  FullChargeSettings tab(f.context, f.inputs);
  for (const char* name : {"fullChargeUnplug", "fullChargeWhenFull", "fullChargeTimer"})
    EXPECT_TRUE(child<GlowSwitch>(tab, name)->isChecked()) << name;
  expectDrawn(tab, "fullcharge-defaults");
  auto* hours = child<QSpinBox>(tab, "fullChargeHours");
  EXPECT_EQ(hours->value(), 8);
  // The hours box ends where the switches above it end, not where their glow room does.
  for (const char* name : {"fullChargeUnplug", "fullChargeWhenFull", "fullChargeTimer"}) {
    auto* toggle = child<GlowSwitch>(tab, name);
    // An integer QRect's topRight() names the last pixel column, one short of the real edge: a box
    // 60 wide gives 59. Adding 1 gives the edge itself, which is what the switch's frame is
    // compared with.
    EXPECT_DOUBLE_EQ(toggle->mapTo(&tab, toggle->switchFrame().topRight()).x(),
                     hours->mapTo(&tab, QPointF(hours->rect().topRight()) + QPointF(1, 0)).x())
        << name;
  }
  EXPECT_EQ(textOf(child<QLabel>(tab, "timerTitle")), Meaning::FullChargeOptions::after(8));

  // The hours are held between 1 and 24 before they are stored: 30 becomes 24 and 0 becomes 1.
  hours->setValue(30);
  EXPECT_EQ(hours->value(), 24);
  EXPECT_EQ(f.settings.integer("fullCharge.hours"), 24);
  hours->setValue(0);
  EXPECT_EQ(f.settings.integer("fullCharge.hours"), 1);
  // A value other than the default 8, so that the checks below can tell a kept value from one that
  // was reset.
  hours->setValue(5);

  // Turning the timer off disables the hours but doesn't forget them: the title still says 5, and
  // the box has 5 when the timer comes back on.
  child<GlowSwitch>(tab, "fullChargeTimer")->click();
  EXPECT_FALSE(hours->isEnabled());
  EXPECT_EQ(textOf(child<QLabel>(tab, "timerTitle")), Meaning::FullChargeOptions::after(5));
  // The timer is already off, so after these two clicks none of the three switches is on, and that
  // brings up the warning. Turning one back on must take it away.
  child<GlowSwitch>(tab, "fullChargeUnplug")->click();
  child<GlowSwitch>(tab, "fullChargeWhenFull")->click();
  EXPECT_NE(tab.findChild<QWidget*>("footerWarning"), nullptr);
  expectDrawn(tab, "fullcharge-nothing-restores");
  child<GlowSwitch>(tab, "fullChargeTimer")->click();
  EXPECT_TRUE(hours->isEnabled());
  EXPECT_EQ(hours->value(), 5);
  // Looked up with findChild because the widget is meant to be gone, and child() would count that
  // as a failure.
  EXPECT_EQ(tab.findChild<QWidget*>("footerWarning"), nullptr);
}

TEST(FullChargeSettings, ForgettingNeedsUnplugsAndTheDestructiveChoice) {
  SettingsFixture f;
  FullChargeSettings empty(f.context, f.inputs);
  EXPECT_FALSE(child<QPushButton>(empty, "forget")->isEnabled());
  // Calls the method directly, past the disabled button, so the method's own refusal to ask about
  // nothing is tested too.
  empty.smart()->askToForget();
  EXPECT_FALSE(empty.smart()->confirming());

  // A single default-made entry is enough to enable the button. The second tab is built after the
  // change, so its inputs already contain it.
  f.inputs.departures.unplugs.push_back({});
  FullChargeSettings tab(f.context, f.inputs);
  ASSERT_TRUE(child<QPushButton>(tab, "forget")->isEnabled());
  tab.smart()->askToForget();
  ASSERT_NE(tab.smart()->confirmation(), nullptr);
  // Rejecting is what Cancel or Escape amounts to: nothing is forgotten, and the question is
  // closed so that it can be asked again.
  tab.smart()->confirmation()->reject();
  EXPECT_EQ(f.forgets, 0);
  EXPECT_FALSE(tab.smart()->confirming());
  tab.smart()->askToForget();
  // Forgetting goes through the button with this name. The fixture counts the call, so exactly one
  // is expected after the earlier rejection.
  tab.smart()->confirmation()->findChild<QAbstractButton*>("forgetConfirm")->click();
  EXPECT_EQ(f.forgets, 1);
}

TEST(CalendarSettings, RowsFollowTheSwitchAndTheAccess) {
  SettingsFixture f;
  FullChargeSettings tab(f.context, f.inputs);
  auto* calendar = tab.calendar();
  for (const char* row : {"allowRow", "deniedRow", "wordsRow"})
    EXPECT_TRUE(child<QWidget>(*calendar, row)->isHidden()) << row;
  // The fixture's status starts as notDetermined, so switching on brings the application forward
  // and asks for access once. The fixture only counts the request and leaves the status alone,
  // which is why the allow row stays up.
  child<GlowSwitch>(*calendar, "calendarOn")->click();
  EXPECT_EQ(f.settings.flag("calendar.fullCharge"), true);
  EXPECT_EQ(f.accessRequests, 1);
  EXPECT_EQ(f.activations, 1);
  EXPECT_FALSE(child<QWidget>(*calendar, "allowRow")->isHidden());
  // The answer arrives through the peek.
  f.calendar = SettingsRules::CalendarStatus::denied;
  calendar->accessChanged();
  EXPECT_TRUE(child<QWidget>(*calendar, "allowRow")->isHidden());
  EXPECT_FALSE(child<QWidget>(*calendar, "deniedRow")->isHidden());
  // Taking in an answer must not start a peek of its own, as the answer has just come from one.
  EXPECT_EQ(f.peeks, 0);
  expectDrawn(tab, "calendar-refused");
  // Switching off and on again with the refusal asks nothing.
  child<GlowSwitch>(*calendar, "calendarOn")->click();
  expectDrawn(tab, "calendar-off");
  child<GlowSwitch>(*calendar, "calendarOn")->click();
  EXPECT_EQ(f.accessRequests, 1);
  // The button beside the refusal says what it does here, as the allow row's does, and grants
  // the access the user now asks for: neither the refusal nor a question comes back.
  auto* allowAgain = child<QPushButton>(*calendar, "allowRefusedCalendar");
  EXPECT_EQ(allowAgain->text().toStdString(), Meaning::Settings::allowCalendar());
  // The fixture answers this by setting full access, so the page has to read the status again
  // after the click for both rows to go.
  allowAgain->click();
  EXPECT_EQ(f.allowals, 1);
  EXPECT_EQ(f.accessRequests, 1);
  for (const char* row : {"allowRow", "deniedRow"})
    EXPECT_TRUE(child<QWidget>(*calendar, row)->isHidden()) << row;
  EXPECT_FALSE(child<QWidget>(*calendar, "wordsRow")->isHidden());
  expectDrawn(tab, "calendar-allowed");
  // A change made elsewhere (a refusal written by hand) shows at activation and forces a peek;
  // no change, no peek.
  f.calendar = SettingsRules::CalendarStatus::denied;
  // The first call finds that full access has turned into a refusal and peeks. The second finds
  // the same refusal and does nothing, so the count stays at 1.
  calendar->refreshStatus();
  calendar->refreshStatus();
  EXPECT_EQ(f.peeks, 1);
  EXPECT_FALSE(child<QWidget>(*calendar, "deniedRow")->isHidden());
}

TEST(CalendarSettings, TripWordsHintAndReset) {
  SettingsFixture f;
  // Access is still undecided in this test. The box, hint and button can be used all the same,
  // since looking up a child doesn't depend on whether it is visible.
  f.settings.set("calendar.fullCharge", true);
  FullChargeSettings tab(f.context, f.inputs);
  auto* calendar = tab.calendar();
  auto* words = child<QPlainTextEdit>(*calendar, "keywords");
  auto* reset = child<QPushButton>(*calendar, "resetKeywords");
  EXPECT_EQ(words->toPlainText().toStdString(), SharedDefaults::defaultKeywordsText());
  EXPECT_EQ(textOf(child<QLabel>(*calendar, "hint")), Meaning::Settings::calendarKeywordsHelp());
  EXPECT_FALSE(reset->isEnabled());
  // Blanks and commas alone contain no word, so the hint warns that nothing counts. The text is
  // stored as typed, without tidying, so the box and the file agree while the user is still
  // writing.
  words->setPlainText(" , ,");
  EXPECT_EQ(f.settings.string("calendar.keywords"), " , ,");
  EXPECT_EQ(textOf(child<QLabel>(*calendar, "hint")), Meaning::Settings::calendarNothingCounts());
  // With the all-day switch on, the same wordless text must lead to a different hint, so the hint
  // depends on both controls and has to be worked out again when either changes.
  child<GlowSwitch>(*calendar, "allDay")->click();
  EXPECT_EQ(textOf(child<QLabel>(*calendar, "hint")), Meaning::Settings::calendarNoKeywords());
  // Clearing the box doesn't bring the default words back by itself; that takes the reset button,
  // which must be enabled here.
  words->clear();
  EXPECT_EQ(f.settings.string("calendar.keywords"), "");
  ASSERT_TRUE(reset->isEnabled());
  reset->click();
  EXPECT_EQ(f.settings.string("calendar.keywords"), SharedDefaults::defaultKeywordsText());
  EXPECT_EQ(words->toPlainText().toStdString(), SharedDefaults::defaultKeywordsText());
  // With the default words back there is nothing left to reset.
  EXPECT_FALSE(reset->isEnabled());
}

TEST(AboutSettings, LinksOnlyWhereTheInformationFileHasThem) {
  SettingsFixture f;
  {
    AboutSettings bare(f.context, f.inputs);
    EXPECT_EQ(bare.findChild<QWidget*>("siteLink"), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>("supportLine"), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>("diagnostics"), nullptr);
    EXPECT_EQ(textOf(child<QLabel>(bare, "version")), Meaning::Settings::version("1.0"));
  }
  f.inputs.siteURL = "https://example.org/zerith";
  {
    AboutSettings site(f.context, f.inputs);
    // The site address brings its own link but not the diagnostics button, which appears below
    // once the support address is there as well.
    EXPECT_NE(site.findChild<QWidget*>("siteLink"), nullptr);
    EXPECT_EQ(site.findChild<QWidget*>("diagnostics"), nullptr);
  }
  f.inputs.supportEmail = "help@example.org";
  f.inputs.supportMailURL = "mailto:help@example.org?subject=Zerith%20support";
  int built = 0;
  std::function<void()> closeSheet;
  // Numbers each report as it is built, so the second click can be seen to build a new one instead
  // of showing the first again.
  f.context.actions.diagnosticsReport = [&] { return "report " + std::to_string(++built); };
  // Shows nothing and keeps the closing callback, so the test decides when the sheet counts as
  // closed. The tab holds its report until then.
  f.context.actions.showDiagnostics = [&](const std::string&, std::function<void()> closed) { closeSheet = closed; };
  AboutSettings about(f.context, f.inputs);
  child<QPushButton>(about, "diagnostics")->click();
  EXPECT_EQ(about.report(), "report 1");
  closeSheet();
  EXPECT_EQ(about.report(), std::nullopt);
  child<QPushButton>(about, "diagnostics")->click();
  EXPECT_EQ(about.report(), "report 2");
  EXPECT_EQ(textOf(child<QLabel>(about, "diagnosticsCaption")), Meaning::Diagnostics::caption("help@example.org"));
}

TEST(SettingsWindow, TabFollowsTheStoredKeyBothWaysAndShowMakesOneWindow) {
  SettingsFixture f;
  // Stored before the window is made, so the first show has to open on this tab.
  f.settings.set("settings.tab", "fullCharge");
  SettingsWindow window(f.context);
  window.show(f.inputs);
  auto* first = window.window();
  EXPECT_EQ(window.view()->tab(), SettingsTab::fullCharge);
  window.view()->setCurrentIndex(1);
  EXPECT_EQ(f.settings.string("settings.tab"), "alerts");
  f.settings.set("settings.tab", "about");
  // Tells the window that the file changed, as the key was written behind its back.
  window.settingsChanged();
  EXPECT_EQ(window.view()->tab(), SettingsTab::about);
  // A name that matches no tab leads to the general tab; the window doesn't just stay on the one
  // it had.
  f.settings.set("settings.tab", "nonsense");
  window.settingsChanged();
  EXPECT_EQ(window.view()->tab(), SettingsTab::general);
  // Showing again must reuse the window, so the pointer is compared and not only the look.
  window.show(f.inputs);
  EXPECT_EQ(window.window(), first);
  EXPECT_EQ(window.window()->width(), 500);
}

// The window is as high as the shown tab, up to the screen, where the tab scrolls; its
// title names the window and the application, whichever tab it shows.
TEST(SettingsWindow, IsAsHighAsTheShownTabUpToTheScreen) {
  SettingsFixture f;
  // A visible height of 700 caps the window at 652, which is 48 less; the checks below depend on
  // that number.
  f.context.actions.visibleScreenHeight = [] { return std::optional<int>(700); };
  f.settings.set("calendar.fullCharge", true);
  f.settings.set("settings.tab", "about");
  SettingsWindow window(f.context);
  window.show(f.inputs);
  QApplication::processEvents();
  QWidget* top = window.window();
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Settings \u2014 Zerith"));
  // Kept to compare with at the end, after a taller tab has been shown in between.
  const int about = top->height();
  EXPECT_EQ(about, window.view()->contentHeight(500));
  // A scroll bar whose maximum is 0 has nothing to scroll.
  EXPECT_FALSE(window.view()->page(SettingsTab::about)->verticalScrollBar()->maximum() > 0);

  window.view()->setCurrentIndex(static_cast<int>(SettingsTab::fullCharge));
  // Lets queued layout and resize events run first, as the heights read below would otherwise be
  // those of the tab before.
  QApplication::processEvents();
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Settings \u2014 Zerith"));
  const int needed = window.view()->contentHeight(500);
  ASSERT_GT(needed, 652);  // taller than the screen leaves room for
  EXPECT_EQ(top->height(), 652);
  // The tab scrolls down to its last row.
  QScrollArea* page = window.view()->page(SettingsTab::fullCharge);
  // The scroll range is the part of the page that doesn't fit: a page 900 high in a 600 high
  // viewport scrolls by 300. A smaller maximum would leave the last rows out of reach.
  EXPECT_EQ(page->verticalScrollBar()->maximum(), page->widget()->height() - page->viewport()->height());
  EXPECT_GT(page->verticalScrollBar()->maximum(), 0);

  // Going back must shrink the window again, so the height follows the shown tab and not the
  // tallest one so far.
  window.view()->setCurrentIndex(static_cast<int>(SettingsTab::about));
  QApplication::processEvents();
  EXPECT_EQ(top->height(), about);
  EXPECT_LT(about, 652);
  EXPECT_EQ(top->width(), 500);
}
