/*
 * Drives the onboarding steps in process and checks what each one shows, calls and records. View
 * tests build an OnboardingView from inputs plus counting actions, move it with next(), back(),
 * primary() or a key, then look up widgets by object name. The outside world is played by the
 * test: after an action is counted, it changes the inputs itself and hands them over with
 * setInputs(). Host and window tests replace the counters with services from a settings fixture
 * and check that finishing writes "onboarding.done".
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "SettingsFixture.hpp"
#include "settings/OnboardingWindow.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "visual/views/PillButton.hpp"

namespace {
using Step = ::Onboarding::Step;

// The two machines the tests need differ only in the silicon flag and in the message, which is set
// just for the watch-only one.
Compatibility::Report report(bool silicon) {
  Compatibility::Report r;
  r.appleSilicon = silicon;
  r.macOSAtLeast26_4 = true;
  r.osVersion = "Debian GNU/Linux 12 (bookworm)";
  if (!silicon) r.message = "This machine can only be watched.";
  return r;
}

struct Counts {
  int turnOn = 0;
  int ask = 0;
  int finish = 0;
};

// The lambdas keep a reference to `c`, so the Counts must outlive the view; each test declares it
// first for that reason.
OnboardingActions actions(Counts& c) {
  OnboardingActions a;
  a.turnLimitOn = [&c] { ++c.turnOn; };
  a.askNotifications = [&c] { ++c.ask; };
  a.finish = [&c] { ++c.finish; };
  a.openBatterySettings = [] {};
  return a;
}

// Sends the key straight to `w`; tests that press keys show the view first.
void press(QWidget& w, Qt::Key key) { QTest::keyClick(&w, key); }
}  // namespace

// The steps run welcome, checkMac, alerts, start, so three next() calls reach the last. Escape
// stays put on the first step and goes back one from the last.
TEST(OnboardingView, WelcomeHasNoBackAndStartFinishesInPlace) {
  Counts c;
  OnboardingInputs in;
  in.report = report(true);
  in.limit = LimitState::on(80);
  in.reduceMotion = true;
  OnboardingView view(in, actions(c));
  view.show();
  EXPECT_EQ(view.findChild<QWidget*>("back"), nullptr);
  press(view, Qt::Key_Escape);
  EXPECT_EQ(view.step(), Step::welcome);
  view.next();
  view.next();
  view.next();
  ASSERT_EQ(view.step(), Step::start);
  auto* done = view.findChild<PillButton*>("primary");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->text().toStdString(), Meaning::Onboarding::done());
  press(view, Qt::Key_Return);
  // The view only reports the finish and stays on its step; closing is up to whoever owns it.
  EXPECT_EQ(c.finish, 1);
  EXPECT_EQ(view.step(), Step::start);
  press(view, Qt::Key_Escape);
  EXPECT_EQ(view.step(), Step::alerts);
}

TEST(OnboardingView, CheckStepOffersTheLimitOnlyWhereItCanBeSwitched) {
  Counts c;
  OnboardingInputs in;
  in.report = report(true);
  in.limit = LimitState::off();
  in.reduceMotion = true;
  OnboardingView view(in, actions(c));
  view.next();
  ASSERT_EQ(view.step(), Step::checkMac);
  EXPECT_EQ(view.accent(), Attention::Tone::warning);
  EXPECT_NE(view.findChild<QWidget*>("openBatterySettings"), nullptr);
  view.primary();
  // Pressing the button only asks for the limit. The step waits for new inputs that say the limit
  // is on.
  EXPECT_EQ(c.turnOn, 1);
  EXPECT_EQ(view.step(), Step::checkMac);
  // The limit came on: the offer goes, the line turns ok, the step turns green.
  in.limit = LimitState::on(80);
  view.setInputs(in);
  EXPECT_EQ(view.step(), Step::checkMac);
  EXPECT_EQ(view.stepAction(), std::nullopt);
  EXPECT_EQ(view.accent(), Attention::Tone::charging);
  // No events run between setInputs() and this search, so an old line merely queued for deletion
  // under the view would still be counted.
  EXPECT_EQ(view.findChildren<QWidget*>("checkNeedsAttention").size(), 0);
  EXPECT_EQ(view.findChild<PillButton*>("primary")->text().toStdString(), Meaning::Onboarding::next());

  // A machine that can only be watched: no offer, no link, a watch-only lead at the end.
  OnboardingInputs watch;
  watch.report = report(false);
  watch.limit = LimitState::off();
  watch.reduceMotion = true;
  OnboardingView old(watch, actions(c));
  old.next();
  EXPECT_EQ(old.stepAction(), std::nullopt);
  EXPECT_EQ(old.findChild<QWidget*>("openBatterySettings"), nullptr);
  EXPECT_GE(old.findChildren<QWidget*>("checkNeedsAttention").size(), 1);
  old.next();
  old.next();
  EXPECT_NE(old.findChild<QWidget*>("watchOnly"), nullptr);
}

TEST(OnboardingView, AlertsStepAsksOnReturnAndSkipMovesOn) {
  Counts c;
  OnboardingInputs in;
  in.report = report(true);
  in.limit = LimitState::on(80);
  in.reduceMotion = true;
  OnboardingView view(in, actions(c));
  view.show();
  view.next();
  view.next();
  ASSERT_EQ(view.step(), Step::alerts);
  press(view, Qt::Key_Return);
  EXPECT_EQ(c.ask, 1);
  // Asking does not advance the step, because the answer arrives later through setInputs().
  EXPECT_EQ(view.step(), Step::alerts);
  auto* skip = view.findChild<PillButton*>("skip");
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->text().toStdString(), Meaning::Onboarding::skip(Step::alerts));
  skip->click();
  EXPECT_EQ(view.step(), Step::start);
  // Still 1: skipping moves on without asking.
  EXPECT_EQ(c.ask, 1);
  view.back();
  in.notifications = SettingsRules::NotificationAnswer::denied;
  view.setInputs(in);
  EXPECT_NE(view.findChild<QWidget*>("denied"), nullptr);
  // No server answered: the sentence says so, and no link leads to settings that cannot start one.
  EXPECT_EQ(Meaning::Onboarding::denied(),
            "No notification server answers, so alerts can't show yet. They show once your desktop runs one.");
  EXPECT_EQ(view.findChild<QPushButton*>("openNotifications"), nullptr);
  // With an answer already given, Return moves on instead of asking again.
  press(view, Qt::Key_Return);
  EXPECT_EQ(view.step(), Step::start);
}

namespace {
// The services capture `this`, so the fixture must outlive the window built from them. Login calls
// go through the base fixture's actions, which lets a test count them or make them fail.
struct HostFixture : SettingsFixture {
  int turnOn = 0;
  bool granted = false;
  OnboardingServices services() {
    OnboardingServices s;
    s.turnLimitOn = [this] { ++turnOn; };
    // Answers before returning, and with a refusal unless a test sets `granted`, so the result can
    // be checked on the next line.
    s.requestNotifications = [this](std::function<void(bool)> answered) { answered(granted); };
    s.loginStatus = context.actions.loginStatus;
    s.setLogin = context.actions.setLogin;
    return s;
  }
};
}  // namespace

TEST(OnboardingHost, FinishingBringsTheLoginItemInLineThenRecordsDone) {
  struct Case {
    LoginItem::Status status;
    bool openAtLogin;
    bool fails;
    int calls;
  };
  // The login item is set only when it differs from the wish, and needsApproval counts as on:
  // wishing it on makes 0 calls, wishing it off makes 1. In the last case the call fails, yet it
  // is made once and onboarding is still recorded as done.
  const Case cases[] = {
      {LoginItem::Status::on, true, false, 0},  {LoginItem::Status::needsApproval, true, false, 0},
      {LoginItem::Status::off, false, false, 0}, {LoginItem::Status::off, true, false, 1},
      {LoginItem::Status::needsApproval, false, false, 1}, {LoginItem::Status::off, true, true, 1},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case starts the call count and the settings anew.
    HostFixture f;
    f.login = c.status;
    f.loginFails = c.fails;
    OnboardingWindow window(f.services(), f.settings);
    window.show({report(true), std::nullopt, LimitAvailability::available(), {}, {}, true});
    window.host()->complete(c.openAtLogin);
    EXPECT_EQ(f.loginCalls, c.calls) << static_cast<int>(c.status) << c.openAtLogin;
    EXPECT_EQ(f.settings.flag("onboarding.done"), true);
  }
}

TEST(OnboardingWindow, ShowTwiceIsOneWindowAndFinishingClosesIt) {
  HostFixture f;
  OnboardingWindow window(f.services(), f.settings);
  const OnboardingState state{report(true), std::nullopt, LimitAvailability::available(), {}, {}, true};
  window.show(state);
  auto* first = window.window();
  window.host()->view()->next();
  window.show(state);
  EXPECT_EQ(window.window(), first);
  // The second show() keeps the step reached, rather than starting again at welcome.
  EXPECT_EQ(window.host()->view()->step(), Step::checkMac);
  EXPECT_EQ(window.window()->size(), QSize(560, 500));
  // No reading yet: the limit reads off and the machine may switch it on.
  EXPECT_EQ(window.host()->view()->stepAction(), SettingsRules::StepAction::turnLimitOn);
  // Refused notifications show the note.
  window.host()->view()->next();
  window.host()->requestNotifications();
  EXPECT_EQ(window.host()->notifications(), SettingsRules::NotificationAnswer::denied);
  // Closing by the title bar only hides it.
  window.window()->close();
  EXPECT_EQ(window.window(), first);
  // Hiding the window is not finishing, so nothing is recorded yet.
  EXPECT_EQ(f.settings.flag("onboarding.done"), std::nullopt);
  window.host()->finish();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.window(), nullptr);
  EXPECT_EQ(f.settings.flag("onboarding.done"), true);
}

// Each step's content stands in the middle of the room between the dots and the buttons,
// and the prominent buttons take the holding blue.
TEST(OnboardingView, StepsAreCentredAndProminentButtonsBlue) {
  Counts c;
  OnboardingInputs in;
  in.report = report(true);
  in.limit = LimitState::off(80);
  in.control = LimitAvailability::available();
  in.reduceMotion = true;
  // The last argument is a clock that returns 10, 20, 30 and so on, one step further at each call,
  // so time read from it does not depend on how fast the test runs.
  OnboardingView view(in, actions(c), nullptr, [t = 0.0]() mutable { return t += 10; });
  view.show();
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    // Lets pending layout work finish before positions are read.
    QApplication::processEvents();
    QWidget* content = view.content();
    ASSERT_TRUE(content);
    // What the step shows, from its first item's top to its last one's bottom.
    QRect shown;
    // Child positions are relative to `content`, so they are shifted by its own position to
    // compare with the dots and the navigation. Hidden children would stretch the area and are
    // left out.
    for (auto* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(content)) shown |= child->geometry().translated(content->pos());
    ASSERT_FALSE(shown.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, so the free room starts one below it.
    const int top = view.dots()->geometry().bottom() + 1;
    const int bottom = view.navigation()->geometry().top();
    // With room from 50 up to 450 and content on rows 150 to 349, the space above is 100 and below
    // is 450 - 1 - 349 = 100. Two pixels of difference are allowed.
    EXPECT_LE(std::abs((shown.top() - top) - (bottom - 1 - shown.bottom())), 2)
        << "above " << shown.top() - top << ", below " << bottom - 1 - shown.bottom();
    // Not every step has both buttons, so a missing one is passed over.
    for (const char* name : {"primary", "stepAction"})
      if (auto* button = view.findChild<PillButton*>(name)) {
        EXPECT_EQ(button->look().fillTop, Accent::holding.top) << name;
        EXPECT_EQ(button->look().fillBottom, Accent::holding.bottom) << name;
      }
    view.next();
  }
}
