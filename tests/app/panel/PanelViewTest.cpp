#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "PanelHarness.hpp"
#include "panel/AlertBanner.hpp"
#include "panel/FullChargeOptions.hpp"
#include "panel/GearMenu.hpp"
#include "panel/PanelCards.hpp"
#include "panel/PanelKit.hpp"
#include "panel/PanelWindows.hpp"
#include "panel/StatRow.hpp"
#include "panel/SwitchRows.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/views/AmbientVideo.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPower.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/PillButton.hpp"

namespace {

using namespace PanelFixtures;
using Section = PanelPlan::Section;

TEST(Panel, NoReadingShowsOnlyTheNoBatteryText) {
  PanelHarness h;
  PanelInputs in = h.wired(resting());
  in.snapshot.reset();
  h.panel->setInputs(in);
  EXPECT_FALSE(h.panel->noBatteryView()->isHidden());
  EXPECT_EQ(h.panel->noBatteryView()->text().toStdString(), Meaning::noBattery());
  EXPECT_TRUE(h.panel->footer()->isHidden() || h.panel->footer()->parentWidget()->isHidden());
  EXPECT_EQ(h.panel->width(), 340);
  EXPECT_TRUE(h.calls.empty());
}

TEST(Panel, SectionsComeAndGoInPlace) {
  PanelHarness h;
  PanelInputs in = h.wired(resting());
  h.panel->setInputs(in);
  EXPECT_TRUE(h.panel->section(Section::energy));
  EXPECT_FALSE(h.panel->section(Section::topBanner));
  StatRow* health = h.panel->healthRow();

  in.snapshot->percent = 86;
  in.watchdog = LimitWatchdog::Verdict::notHolding(kNow - 600);
  in.heat = PanelHeat{};
  h.panel->setInputs(in);
  EXPECT_TRUE(h.panel->section(Section::topBanner));
  EXPECT_FALSE(h.panel->section(Section::heatCard));
  EXPECT_EQ(h.panel->topBanner()->actionButton()->text().toStdString(), Meaning::actionWhatThisMeans());
  // The same row widget is kept across inputs.
  EXPECT_EQ(h.panel->healthRow(), health);
  // Building called nothing.
  EXPECT_TRUE(h.calls.empty());

  QTest::mouseClick(h.panel->topBanner()->actionButton(), Qt::LeftButton);
  ASSERT_EQ(h.calls.size(), 1u);
  EXPECT_EQ(h.calls[0], "open " + Route::tab(DashboardTab::alerts).url());
}

// The banner of a limit that didn't come back on: the desktop's power settings where it has a
// tool that holds the limit, else the page on allowing the limit to be switched, else nothing.
TEST(Panel, RestoreFailureBannerOffersTheSettingsToolThenTheAccessPage) {
  struct Case {
    bool tool, page;
    std::string title, call;
  };
  for (const Case& c : {Case{true, true, Meaning::actionOpenBatterySettings(), "batterySettings"},
                        Case{false, true, Meaning::Compat::howToAllow(), "accessPage"},
                        Case{false, false, "", ""}}) {
    PanelHarness h(c.tool, c.page);
    PanelInputs in = h.wired(resting());
    in.session = session(true);
    in.open = nullptr;
    h.panel->setInputs(in);
    TextButton* action = h.panel->topBanner()->actionButton();
    if (c.call.empty()) {
      EXPECT_EQ(action, nullptr);  // nothing to open: not offered
      continue;
    }
    ASSERT_TRUE(action) << c.call;
    EXPECT_EQ(action->text().toStdString(), c.title);
    if (c.call == "accessPage") saveScreen(*h.panel, "panel-restore-failed-how-to-allow");
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(h.calls, std::vector<std::string>{c.call});
  }
}

TEST(Panel, LimitToggleAsksAndWaitsForTheReading) {
  PanelHarness h;
  h.panel->setInputs(h.wired(resting()));
  GlowSwitch* toggle = h.panel->limitToggle();
  ASSERT_FALSE(toggle->isHidden());
  EXPECT_TRUE(toggle->isChecked());
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->switchFrame().center().toPoint());
  EXPECT_EQ(h.calls, std::vector<std::string>{"limitOff"});
  // Still on until a reading says otherwise.
  EXPECT_TRUE(toggle->isChecked());
  PanelInputs off = h.wired(resting());
  off.snapshot->limit = LimitState::off(80);
  h.panel->setInputs(off);
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(h.calls.size(), 1u);
  // A limit that cannot be switched: no toggle, the caption and the battery settings button.
  off.snapshot->limit = LimitState::unavailable("no threshold");
  h.panel->setInputs(off);
  EXPECT_TRUE(toggle->isHidden());
  EXPECT_FALSE(h.panel->limitCaptionView()->isHidden());
  EXPECT_FALSE(h.panel->batterySettingsButton()->isHidden());
  EXPECT_TRUE(h.panel->chargeToFullRow()->isHidden());
  // Its capsule starts where the card's texts start, 8 under the caption.
  saveScreen(*h.panel, "panel-limit-unavailable-button");
  PillButton* button = h.panel->batterySettingsButton();
  const QPoint capsule = button->mapTo(h.panel.get(), button->capsule().topLeft().toPoint());
  QLabel* caption = h.panel->limitCaptionView();
  const QPoint text = caption->mapTo(h.panel.get(), caption->contentsRect().topLeft());
  EXPECT_EQ(capsule.x(), text.x());
  EXPECT_EQ(capsule.y(), caption->mapTo(h.panel.get(), QPoint(0, caption->height())).y() + 8);

  // Without a power settings tool on this desktop the button is not offered.
  PanelHarness without(false);
  PanelInputs cannot = without.wired(resting());
  cannot.snapshot->limit = LimitState::unavailable("no threshold");
  without.panel->setInputs(cannot);
  EXPECT_FALSE(without.panel->batterySettingsButton()->isVisibleTo(without.panel.get()));
  EXPECT_FALSE(without.panel->limitCaptionView()->isHidden());
}

TEST(Panel, FullChargeOptionsStartOncePerPressAndCloseFirst) {
  PanelHarness h;
  h.suite.set("fullCharge.hours", 3);
  PanelInputs in = h.wired(resting());
  in.level = DetailLevel::technical;
  bool closedFirst = false;
  in.startFullCharge = [&](const FullChargeRequest& r) {
    closedFirst = !h.panel->choosing() && !h.panel->options();
    h.calls.push_back("start " + std::to_string(r.hours.value_or(0)));
  };
  h.panel->setInputs(in);
  ASSERT_FALSE(h.panel->chargeToFullRow()->isHidden());
  h.panel->chargeToFullRow()->click();
  ASSERT_TRUE(h.panel->choosing());
  FullChargeOptions* options = h.panel->options();
  ASSERT_TRUE(options);
  EXPECT_TRUE(h.panel->chargeToFullRow()->isHidden());
  EXPECT_EQ(options->stepper()->hours(), 3);
  // The stepper and the boxes change this charge only.
  options->stepper()->step(1);
  QTest::mouseClick(options->unplugRow()->box(), Qt::LeftButton);
  EXPECT_FALSE(options->choice().untilUnplug);
  EXPECT_EQ(options->timerRow()->titleView()->text().toStdString(), Meaning::FullChargeOptions::after(4));
  QTest::mouseClick(options->startButton(), Qt::LeftButton, {}, options->startButton()->capsule().center().toPoint());
  EXPECT_EQ(h.calls, std::vector<std::string>{"start 4"});
  EXPECT_TRUE(closedFirst);
  EXPECT_FALSE(h.panel->choosing());
  EXPECT_EQ(h.suite.integer("fullCharge.hours"), 3);
  EXPECT_FALSE(h.suite.value("fullCharge.unplug"));
  // Opened again: the stored values.
  h.panel->chargeToFullRow()->click();
  EXPECT_EQ(h.panel->options()->stepper()->hours(), 3);
  EXPECT_TRUE(h.panel->options()->choice().untilUnplug);
}

// In the options (Technical), the hours stepper ends where the Start button's capsule ends, the
// card's padding from its edge, as every control of the card does.
TEST(Panel, TheOptionsControlsEndOnOneLine) {
  PanelHarness h;
  PanelInputs in = h.wired(resting());
  in.level = DetailLevel::technical;
  h.panel->setInputs(in);
  h.panel->setChoosing(true);
  h.panel->show();
  QCoreApplication::processEvents();
  FullChargeOptions* options = h.panel->options();
  ASSERT_TRUE(options);
  QWidget* card = h.panel->limitCard();
  const auto rightOf = [card](const QWidget* w, const QRectF& r) { return w->mapTo(card, r.topRight()).x(); };
  const double stepper = rightOf(options->stepper(), QRectF(options->stepper()->rect()));
  EXPECT_DOUBLE_EQ(stepper, rightOf(options->startButton(), options->startButton()->capsule()));
  EXPECT_DOUBLE_EQ(card->width() - stepper, 14);
  // The limit's switch above them ends there too; its glow takes the card's padding.
  GlowSwitch* toggle = h.panel->limitToggle();
  ASSERT_TRUE(toggle->isVisible());
  EXPECT_DOUBLE_EQ(rightOf(toggle, toggle->switchFrame()), stepper);
  // The boxes' rows end there too.
  for (const CheckRow* row : {options->unplugRow(), options->fullRow(), options->timerRow()})
    EXPECT_DOUBLE_EQ(rightOf(row, QRectF(row->layout()->contentsRect())), stepper);
}

TEST(Panel, OptionsKeysAndPickOne) {
  PanelHarness h;
  for (auto key : {"fullCharge.unplug", "fullCharge.whenFull", "fullCharge.timer"}) h.suite.set(key, false);
  PanelInputs in = h.wired(resting());
  in.level = DetailLevel::technical;
  h.panel->setInputs(in);
  h.panel->show();
  h.panel->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.panel.get()));
  h.panel->setChoosing(true);
  FullChargeOptions* options = h.panel->options();
  ASSERT_TRUE(options);
  // Nothing ticked: the sentence shows, Start is off and Return does nothing.
  EXPECT_FALSE(options->pickOneView()->isHidden());
  EXPECT_FALSE(options->startButton()->isEnabled());
  EXPECT_FALSE(options->stepper()->isEnabled());
  QTest::keyClick(h.panel.get(), Qt::Key_Return);
  EXPECT_TRUE(h.calls.empty());
  EXPECT_TRUE(h.panel->choosing());
  // One box: Return starts.
  QTest::mouseClick(options->fullRow()->box(), Qt::LeftButton);
  EXPECT_TRUE(options->pickOneView()->isHidden());
  QTest::keyClick(h.panel.get(), Qt::Key_Return);
  EXPECT_EQ(h.calls, std::vector<std::string>{"start 01 -"});
  EXPECT_FALSE(h.panel->choosing());
  // Escape cancels.
  h.panel->setChoosing(true);
  QTest::keyClick(h.panel.get(), Qt::Key_Escape);
  EXPECT_FALSE(h.panel->choosing());
  EXPECT_EQ(h.calls.size(), 1u);
  h.panel->hide();
}

TEST(Panel, SimpleOptionsFallBackToEveryEndAndUnpluggingClosesThem) {
  PanelHarness h;
  for (auto key : {"fullCharge.unplug", "fullCharge.whenFull", "fullCharge.timer"}) h.suite.set(key, false);
  h.suite.set("fullCharge.hours", 5);
  h.panel->setInputs(h.wired(resting()));
  h.panel->setChoosing(true);
  FullChargeOptions* options = h.panel->options();
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->unplugRow());
  EXPECT_TRUE(options->pickOneView()->isHidden());
  options->pressStart();
  EXPECT_EQ(h.calls, std::vector<std::string>{"start 11 8"});

  h.panel->setChoosing(true);
  h.panel->setInputs(h.wired(onBattery()));
  EXPECT_FALSE(h.panel->choosing());
  // Plugging back in leaves it closed.
  h.panel->setInputs(h.wired(resting()));
  EXPECT_FALSE(h.panel->choosing());
  EXPECT_FALSE(h.panel->options());
}

TEST(Panel, ReduceMotionShowsTheGlyphWithoutTheMoodMovie) {
  PanelHarness h;
  h.panel->setReduceMotion(false);
  h.panel->setInputs(h.wired(charging()));
  ASSERT_TRUE(h.panel->video());
  EXPECT_EQ(h.panel->video()->mood(), Meaning::ambient(h.panel->plan().situation));
  h.panel->setReduceMotion(true);
  EXPECT_FALSE(h.panel->video());
  EXPECT_EQ(h.panel->glyph()->state().percent, 64);
}

TEST(HourStepper, ClampsAtOneAndTwentyFour) {
  HourStepper low(1);
  EXPECT_FALSE(low.minus()->isEnabled());
  low.step(-1);
  EXPECT_EQ(low.hours(), 1);
  HourStepper high(24);
  EXPECT_FALSE(high.plus()->isEnabled());
  QTest::mouseClick(high.minus(), Qt::LeftButton);
  EXPECT_EQ(high.hours(), 23);
  EXPECT_TRUE(high.plus()->isEnabled());
}

TEST(KeepAwakeRow, MenuOffersDurationsAndTurnOffWhileOn) {
  std::vector<std::optional<int>> started;
  int stopped = 0;
  KeepAwakeRow row;
  KeepAwakeRowModel model{std::nullopt, [&](std::optional<int> m) { started.push_back(m); }, [&] { ++stopped; },
                          std::nullopt, std::nullopt};
  row.set(model, kNow);
  EXPECT_EQ(row.menu()->actions().size(), 3);
  EXPECT_EQ(row.menuButton()->text().toStdString(), Meaning::keepAwakeTurnOn());
  EXPECT_TRUE(row.statusView()->isHidden());
  row.menu()->actions()[1]->trigger();
  EXPECT_EQ(started, (std::vector<std::optional<int>>{120}));

  // On for 60 minutes since 14 min 30 s: 46 minutes more, rounded up.
  model.state = KeepAwake::starting(60, kNow - 870);
  row.set(model, kNow);
  EXPECT_EQ(row.menuButton()->text().toStdString(), Meaning::on());
  EXPECT_EQ(row.statusView()->text().toStdString(), Meaning::keepAwake(model.state, kNow));
  EXPECT_NE(row.statusView()->text().indexOf("46"), -1);
  const auto actions = row.menu()->actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_TRUE(actions[3]->isSeparator());
  actions[4]->trigger();
  EXPECT_EQ(stopped, 1);
}

TEST(LowPowerRow, SwitchAsksAndShowsTheError) {
  std::vector<bool> asked;
  LowPowerRow row;
  LowPowerRowModel model{false, false, std::nullopt, [&](bool on) { asked.push_back(on); }, std::nullopt};
  row.set(model);
  EXPECT_TRUE(row.detailView()->isHidden());
  QTest::mouseClick(row.toggle(), Qt::LeftButton, {}, row.toggle()->switchFrame().center().toPoint());
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_FALSE(row.toggle()->isChecked());
  model.busy = true;
  row.set(model);
  QTest::mouseClick(row.toggle(), Qt::LeftButton, {}, row.toggle()->switchFrame().center().toPoint());
  EXPECT_EQ(asked.size(), 1u);
  // A failed switch shows its text under the title even while off.
  model = {false, false, Meaning::lowPowerFailed(), model.set, std::nullopt};
  row.set(model);
  EXPECT_FALSE(row.detailView()->isHidden());
  EXPECT_EQ(row.detailView()->text().toStdString(), Meaning::lowPowerFailed());
}

// A switch whose service is missing is not offered as if it could work: keep-awake offers no
// menu, Power Saver's switch is off and disabled, and each says what is missing. A failure line
// wins over the unavailable one while it shows.
TEST(SwitchRows, ASwitchThatCannotWorkSaysWhatIsMissingAndOffersNoFlip) {
  std::vector<bool> asked;
  LowPowerRow power;
  LowPowerRowModel model{false, false, std::nullopt, [&](bool on) { asked.push_back(on); },
                         Meaning::lowPowerUnavailable()};
  power.set(model);
  EXPECT_FALSE(power.toggle()->isEnabled());
  EXPECT_FALSE(power.toggle()->isChecked());
  EXPECT_FALSE(power.detailView()->isHidden());
  EXPECT_EQ(power.detailView()->text(), PanelKit::unbroken(PanelKit::qs(Meaning::lowPowerUnavailable())));
  QTest::mouseClick(power.toggle(), Qt::LeftButton, {}, power.toggle()->switchFrame().center().toPoint());
  EXPECT_TRUE(asked.empty());
  // Drawn as a disabled control: its knob clearly dimmer than a working switch's, and than one
  // that is busy switching.
  const auto knob = [](LowPowerRow& row) {
    row.resize(320, row.sizeHint().height());
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRectF frame = row.toggle()->switchFrame().translated(row.toggle()->mapTo(&row, QPoint(0, 0)));
    int brightest = 0;
    for (int x = static_cast<int>(frame.left()); x < static_cast<int>(frame.right()); ++x) {
      const QColor c = picture.pixelColor(x, static_cast<int>(frame.center().y()));
      brightest = std::max(brightest, std::min({c.red(), c.green(), c.blue()}));
    }
    return brightest;
  };
  LowPowerRow working, busy;
  working.set({false, false, std::nullopt, [](bool) {}, std::nullopt});
  busy.set({false, true, std::nullopt, [](bool) {}, std::nullopt});
  EXPECT_LT(knob(power), knob(busy) * 0.75);
  EXPECT_LT(knob(busy), knob(working) * 0.75);
  model.error = Meaning::lowPowerNotAllowed();
  power.set(model);
  EXPECT_EQ(power.detailView()->text().toStdString(), Meaning::lowPowerNotAllowed());

  KeepAwakeRow awake;
  awake.set(KeepAwakeRowModel{std::nullopt, [](std::optional<int>) {}, [] {}, std::nullopt,
                              Meaning::keepAwakeUnavailable()},
            kNow);
  EXPECT_TRUE(awake.menuButton()->isHidden());
  EXPECT_FALSE(awake.statusView()->isHidden());
  EXPECT_EQ(awake.statusView()->text(), PanelKit::unbroken(PanelKit::qs(Meaning::keepAwakeUnavailable())));
  // Back once logind answers.
  awake.set(KeepAwakeRowModel{std::nullopt, [](std::optional<int>) {}, [] {}, std::nullopt, std::nullopt}, kNow);
  EXPECT_FALSE(awake.menuButton()->isHidden());
  EXPECT_TRUE(awake.statusView()->isHidden());
}

TEST(GearMenu, DetailLevelUpdatesAndSettings) {
  PanelHarness h;
  h.panel->setInputs(h.wired(resting()));
  GearMenu* gear = h.panel->gearMenu();
  gear->refresh();
  EXPECT_TRUE(gear->levelAction(DetailLevel::simple)->isChecked());
  EXPECT_FALSE(gear->updatesAction()->isEnabled());
  gear->levelAction(DetailLevel::technical)->trigger();
  EXPECT_EQ(h.suite.string("detail.level"), "technical");
  // The levels stand under their heading, which no click chooses.
  const auto entries = gear->menu()->actions();
  const auto simpleAt = entries.indexOf(gear->levelAction(DetailLevel::simple));
  ASSERT_GT(simpleAt, 0);
  auto* heading = qobject_cast<QWidgetAction*>(entries[simpleAt - 1]);
  ASSERT_NE(heading, nullptr);
  auto* label = qobject_cast<QLabel*>(heading->defaultWidget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), Meaning::Settings::detailLevel());
  EXPECT_FALSE(heading->isEnabled());

  // The settings entry closes the panel window before the settings open.
  QWidget window;
  window.setProperty(kWindowLevelProperty, kPanelWindowLevel);
  window.show();
  bool closedFirst = false;
  gear->setOpenSettings([&] { closedFirst = window.isHidden(); });
  gear->settingsAction()->trigger();
  EXPECT_TRUE(closedFirst);
}

// The gear menu and the keep-awake menu come in the interface's dark look, not in the desktop
// style's light default.
TEST(PanelMenus, TheGearAndKeepAwakeMenusAreDark) {
  PanelHarness h;
  h.panel->setInputs(h.wired(resting()));
  KeepAwakeRow row;
  row.set(KeepAwakeRowModel{KeepAwake::starting(60, kNow), {}, {}, std::nullopt, std::nullopt}, kNow);
  for (auto [menu, name] : {std::pair{h.panel->gearMenu()->menu(), "panel-gear-menu"},
                            std::pair{row.menu(), "panel-keep-awake-menu"}}) {
    SCOPED_TRACE(name);
    h.panel->gearMenu()->refresh();
    menu->ensurePolished();
    menu->adjustSize();
    // Pictured on its own, as it pops up, then given back to its owner.
    QWidget* owner = menu->parentWidget();
    const Qt::WindowFlags flags = menu->windowFlags();
    menu->setParent(nullptr, flags);
    const QImage image = saveScreen(*menu, name);
    menu->setParent(owner, flags);
    // Beside the entries' texts, in the middle of the menu's height.
    EXPECT_LT(QColor(image.pixel(4, image.height() / 2)).lightness(), 60);
    EXPECT_LT(menu->palette().color(QPalette::Window).lightness(), 60);
    EXPECT_GT(menu->palette().color(QPalette::WindowText).lightness(), 200);
  }
}

TEST(PanelWindows, ClosesOnlyVisibleWindowsAtTheirLevel) {
  QWidget panel, dashboard, notch, hiddenPanel;
  panel.setProperty(kWindowLevelProperty, 101);
  notch.setProperty(kWindowLevelProperty, 27);
  hiddenPanel.setProperty(kWindowLevelProperty, 101);
  EXPECT_TRUE(isPanelHidden());
  closePanelWindows();  // nothing open: nothing to close
  for (QWidget* w : {&panel, &dashboard, &notch}) w->show();
  EXPECT_FALSE(isPanelHidden());
  int ran = 0;
  closePanelThen([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(dashboard.isVisible());
  EXPECT_TRUE(notch.isVisible());
  EXPECT_TRUE(isPanelHidden());
}

TEST(Panel, FooterAndSupportCode) {
  PanelHarness h;
  PanelInputs in = h.wired(resting());
  in.snapshot->percent = 60;
  in.snapshot->notChargingReason = 0x4;
  h.panel->setInputs(in);
  // Simple level: no debug row even with the capture action.
  EXPECT_TRUE(h.panel->debugButton()->parentWidget()->isHidden());
  QGuiApplication::clipboard()->setText("something else");
  QTest::mouseClick(h.panel->supportCodeButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            Meaning::supportLine(4, "Debian GNU/Linux 12 (bookworm)"));
  QTest::mouseClick(h.panel->quitButton(), Qt::LeftButton);
  EXPECT_EQ(h.calls, std::vector<std::string>{"quit"});

  in.level = DetailLevel::technical;
  in.open = nullptr;
  h.panel->setInputs(in);
  EXPECT_FALSE(h.panel->debugButton()->parentWidget()->isHidden());
  EXPECT_TRUE(h.panel->openButton()->isHidden());
  QTest::mouseClick(h.panel->debugButton(), Qt::LeftButton);
  EXPECT_EQ(h.calls.back(), "capture");
}

/// On battery with every row, on a screen that leaves the panel 400 high: it scrolls.
PanelInputs tall(PanelHarness& h) {
  PanelInputs in = h.wired(onBattery());
  in.level = DetailLevel::technical;
  in.keepAwake = KeepAwakeRowModel{};
  in.lowPower = LowPowerRowModel{};
  in.maxHeight = 400;
  return in;
}

TEST(Panel, ContentOverItsLimitScrollsInsideExactlyThatHeight) {
  PanelHarness h;
  PanelInputs in = tall(h);
  const auto openCapture = in.openCapture;
  in.openCapture = nullptr;
  h.panel->setInputs(in);
  EXPECT_TRUE(h.panel->scrolls());
  EXPECT_EQ(h.panel->scrollArea()->height(), 330);
  // The reason-code row makes the footer higher than the room kept for it: the scroll view
  // gives up the difference, so that the panel stays within its 400.
  in.openCapture = openCapture;
  h.panel->setInputs(in);
  ASSERT_TRUE(h.panel->debugButton()->isVisibleTo(h.panel.get()));
  EXPECT_TRUE(h.panel->scrolls());
  EXPECT_LT(h.panel->scrollArea()->height(), 330);
  EXPECT_EQ(h.panel->scrollArea()->height() + h.panel->footer()->sizeHint().height(), 400);
  in.maxHeight = 2000;
  h.panel->setInputs(in);
  EXPECT_FALSE(h.panel->scrolls());
  EXPECT_LT(h.panel->scrollArea()->height(), 1930);
  // A screen under 110 points: no negative height.
  in.maxHeight = 60;
  h.panel->setInputs(in);
  EXPECT_EQ(h.panel->scrollArea()->height(), 0);
}

TEST(Panel, OpensAgainAtItsTop) {
  PanelHarness h;
  h.panel->setInputs(tall(h));
  h.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.panel.get()));
  QScrollBar* bar = h.panel->scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  h.panel->hide();
  h.panel->show();
  EXPECT_EQ(bar->value(), 0);
}

// The mood movie frames the hero 340 × 200 around its centre, from the first opening on,
// behind the header and headline that it reaches under.
TEST(Panel, MoodMovieIsCentredOnTheHeroFromTheFirstOpening) {
  PanelHarness h;
  h.panel->setReduceMotion(false);
  h.panel->setInputs(h.wired(charging()));
  h.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.panel.get()));
  QApplication::processEvents();
  AmbientVideo* video = h.panel->video();
  ASSERT_TRUE(video);
  EXPECT_EQ(video->size(), QSize(340, 200));
  const QPoint hero = h.panel->hero()->mapTo(h.panel.get(), QPoint(h.panel->hero()->width() / 2,
                                                                      h.panel->hero()->height() / 2));
  const QPoint movie = video->mapTo(h.panel.get(), QPoint(170, 100));
  EXPECT_LE(std::abs(movie.x() - hero.x()), 1);
  EXPECT_LE(std::abs(movie.y() - hero.y()), 1);
  // Behind everything else of the panel's column.
  EXPECT_EQ(video->parentWidget()->children().indexOf(video), 0);
  // A new mood fades the old movie out while the new one comes in.
  h.panel->setInputs(h.wired(onBattery()));
  ASSERT_TRUE(h.panel->video());
  ASSERT_TRUE(h.panel->leavingVideo());
  EXPECT_NEAR(h.panel->video()->opacity(), 0, 1e-6);
  EXPECT_NEAR(h.panel->leavingVideo()->opacity(), 1, 1e-6);
  h.now += Panel::kMoodEase.duration + 0.01;
  h.panel->settleMotion();
  EXPECT_FALSE(h.panel->leavingVideo());
  EXPECT_DOUBLE_EQ(h.panel->video()->opacity(), 1);
}

TEST(Panel, NamesFromOutsideStayPlainText) {
  PanelHarness h;
  PanelInputs in = h.wired(resting());
  in.chargerCaption = "<b>Bold</b> charger";
  in.level = DetailLevel::technical;
  h.panel->setInputs(in);
  EXPECT_EQ(h.panel->powerRow()->detailView()->text(), "<b>Bold</b> charger");
  for (QLabel* label : h.panel->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_TRUE(h.panel->powerRow()->toolTip().contains("&lt;") || !h.panel->powerRow()->toolTip().contains("<b>"));
}

TEST(HeatCard, ButtonsByFixesAndStackingWhenNarrow) {
  PanelHeat heat;
  heat.fixes = {HeatFix::quit("org.example.editor", "Editor"), HeatFix::lowPower(),
                HeatFix::restartBrowser("org.example.browser", "Browser")};
  std::vector<std::string> done;
  heat.perform = [&](const HeatFix& f) { done.push_back(f.is<HeatFix::LowPower>() ? "low" : "other"); };
  HeatCard card;
  card.set(heat, [&] { done.push_back("energy"); });
  auto buttons = card.buttonViews();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(static_cast<PillButton*>(buttons[0])->prominent());
  EXPECT_FALSE(static_cast<PillButton*>(buttons[1])->prominent());
  EXPECT_FALSE(card.noteView()->isHidden());
  buttons[1]->click();
  EXPECT_EQ(done, std::vector<std::string>{"low"});
  // In the panel's column two short fixes sit side by side; long ones, or a narrower card, stack.
  PanelHeat two;
  two.fixes = {HeatFix::quit("a", "Editor"), HeatFix::quit("b", "Mail")};
  card.set(two, nullptr);
  EXPECT_FALSE(card.stacked());
  card.setCardWidth(180);
  EXPECT_TRUE(card.stacked());
  card.setCardWidth(304);
  two.fixes = {HeatFix::quit("a", "A Rather Long Application Name"), HeatFix::lowPower()};
  card.set(two, nullptr);
  EXPECT_TRUE(card.stacked());
}

TEST(PanelInsightCard, OnlyTheSmartOfferOpensOnAClick) {
  std::vector<std::string> calls;
  PanelInsight tip{Insight{InsightKind::nightDrain, {"Night", "Drains at night."}, "Show me"},
                   [&](bool yes) { calls.push_back(yes ? "yes" : "no"); }};
  PanelInsightCard card(tip);
  card.set(tip, nullptr);
  EXPECT_FALSE(card.opens());
  QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(calls.empty());
  card.set(tip, [&] { calls.push_back("open"); });
  EXPECT_TRUE(card.opens());
  EXPECT_EQ(card.toolTip().toStdString(), Meaning::Panel::settings());
  QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
  // The answers go through the latest action.
  card.decline()->click();
  EXPECT_EQ(calls.back(), "no");
}

// The card going away (the panel closing at quit) waits for no listing or sample under way: the
// loop sees the stop and ends on its own with the monitor it holds, and what it publishes after
// the card is gone reaches nothing.
TEST(PanelEnergyCard, GoingAwayWaitsForNoPassUnderWay) {
  TempDir dir;
  dir.write("proc/.keep", "");
  SettingsSuite suite{dir.path / "defaults.json"};
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    bool openedInTime = false;
  };
  auto gate = std::make_shared<Gate>();
  std::weak_ptr<EnergyMonitor> monitor;
  const auto proc = dir.path / "proc";
  auto card = std::make_unique<PanelEnergyCard>(suite, [gate, proc, &monitor](PanelEnergyCard::Publish publish) {
    EnergyMonitor::Hooks hooks;
    hooks.sleep = [](double, std::stop_token stop) { return !stop.stop_requested(); };
    // The first pass's listing hangs until the test lets it go (five seconds at most).
    hooks.listing = [gate]() -> std::optional<std::string> {
      std::unique_lock guard(gate->lock);
      gate->entered = true;
      gate->changed.notify_all();
      gate->openedInTime = gate->changed.wait_for(guard, std::chrono::seconds(5), [&] { return gate->open; });
      return std::string();
    };
    hooks.publish = std::move(publish);
    static const SystemClock clock;
    auto made = std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(proc, proc), clock, std::move(hooks));
    monitor = made;
    return made;
  });
  card->show();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    std::lock_guard guard(gate->lock);
    return gate->entered;
  }, 20000));
  card.reset();
  {
    std::lock_guard guard(gate->lock);
    gate->open = true;
    EXPECT_FALSE(monitor.expired());  // the loop still holds it
  }
  gate->changed.notify_all();
  ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.expired(); }, 20000));
  QCoreApplication::processEvents();
  std::lock_guard guard(gate->lock);
  EXPECT_TRUE(gate->openedInTime);
}

TEST(PanelEnergyCard, SamplesOnlyWhileShownAndOpensAgainWithItsRates) {
  PanelHarness h;
  h.panel->setInputs(h.wired(onBattery()));
  PanelEnergyCard* card = h.panel->energyCard();
  EXPECT_FALSE(card->sampling());
  EXPECT_EQ(*h.listings, 0);
  EXPECT_EQ(*h.sleeps, 0);
  h.panel->show();
  EXPECT_TRUE(card->sampling());
  ASSERT_TRUE(QTest::qWaitFor([&] { return *h.listings >= 2; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->statusView()->text().toStdString() == Meaning::Energy::nothing(); }, 20000));
  h.panel->hide();
  EXPECT_FALSE(card->sampling());
  // Hidden, the loop waits without a sample: nothing is listed while it goes round.
  const int listings = *h.listings, sleeps = *h.sleeps;
  ASSERT_TRUE(QTest::qWaitFor([&] { return *h.sleeps >= sleeps + 3; }, 20000));
  EXPECT_EQ(*h.listings, listings);
  EXPECT_EQ(card->runningLoops(), 1);
  // Shown again, the card has the figures it had, not "measuring", and the same loop samples on.
  h.panel->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(card->statusView()->text().toStdString(), Meaning::Energy::nothing());
  EXPECT_TRUE(card->sampling());
  ASSERT_TRUE(QTest::qWaitFor([&] { return *h.listings > listings; }, 20000));
  EXPECT_EQ(card->runningLoops(), 1);
  EXPECT_EQ(card->statusView()->text().toStdString(), Meaning::Energy::nothing());
}

}  // namespace

namespace {

// Without the page beside the programs the limit card offers no "How to allow it", and its words
// name the udev rule instead of that button; with the page, the button stands under words that
// point at it.
TEST(Panel, WithoutThePageTheReadOnlyLimitNamesTheRule) {
  for (const bool page : {true, false}) {
    Meaning::Compat::setPageShipped(page);
    PanelHarness h(false, page);
    PanelInputs in = h.wired(PanelFixtures::resting());
    in.snapshot->limit = LimitState::on(80);
    in.control = LimitAvailability::unavailable("only root may write charge_control_end_threshold");
    h.panel->setInputs(in);
    h.panel->show();
    QCoreApplication::processEvents();
    std::string words;
    for (const auto* label : h.panel->findChildren<QLabel*>())
      if (label->isVisibleTo(h.panel.get())) words += label->text().toStdString() + "\n";
    const auto* button = h.panel->findChild<QWidget*>("openAccessPage");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->isVisibleTo(h.panel.get()), page);
    EXPECT_EQ(words.find("How to allow it") != std::string::npos, page) << words;
    EXPECT_EQ(words.find("packaging/udev/90-zerith-charge-threshold.rules") != std::string::npos, !page) << words;
    if (!page) saveScreen(*h.panel, "panel-limit-read-only-without-page");
  }
  Meaning::Compat::setPageShipped(true);
}

}  // namespace
