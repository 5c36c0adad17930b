/*
 * Drives an EnergyTab with values from a fake feed and checks what it then shows: the ranking, its
 * total, the search, the quit buttons and the cards for usage, sleep and what keeps the computer
 * awake. EnergyHarness ties the tab to the test: the feed's state is shared between them, and quit
 * requests and the app in front go through plain members. Values reach the tab only once its feed
 * loop runs, which needs inputs marked visible, so a test shows the tab, sends values and then
 * looks at the widgets. Several states are also saved as pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "FakeEnergyFeed.hpp"
#include "dashboard/EnergyTab.hpp"
#include "dashboard/TextBlock.hpp"
#include "model/DashboardFixtures.hpp"
#include "support/QtApp.hpp"
#include "visual/views/BundledFonts.hpp"
#include "texts/MeaningEnergy.hpp"

namespace {

/// The empty search field shows its prompt in the placeholder's faint colour, on purpose.
ScreenMarks searchPrompt() { return {.lowContrast = {QString::fromStdString(Meaning::Energy::searchPrompt())}}; }

using Row = EnergyRanking::Row;

// The callbacks set up in the constructor hold this harness's address, so it must not be copied or
// moved, and it is declared before the tab so that it outlives it.
struct EnergyHarness {
  DashboardActions actions;
  DashboardEnvironment environment;
  std::shared_ptr<FakeEnergyFeed::Shared> feed = std::make_shared<FakeEnergyFeed::Shared>();
  std::optional<std::string> front;
  std::vector<std::string> quits;

  EnergyHarness() {
    environment.reduceMotion = true;
    // The lambda keeps its own share of the feed's state, so a feed made later by the tab reports
    // to the same object that runs() and send() use.
    environment.energyFeed = [shared = feed] { return std::make_unique<FakeEnergyFeed>(shared); };
    // Read at the time of the call, so a test may set `front` after the harness is built.
    environment.frontmost = [this] { return front; };
    actions.quitApp = [this](const std::string& id) { quits.push_back(id); };
  }
  DashboardPageContext context() { return {actions, environment}; }
  // Counts the loop starts over the harness's whole life, not per tab: a second tab on the same
  // harness brings it to 2. The count is read under the feed's lock.
  int runs() {
    std::lock_guard guard(feed->lock);
    return feed->runs;
  }
  /// Waits until the feed's loop has been started `n` times.
  bool runsReach(int n) {
    // At least `n` rather than exactly `n`. qWaitFor keeps the event loop turning meanwhile and
    // gives false when its time runs out, so callers assert on the result.
    return QTest::qWaitFor([&] { return runs() >= n; });
  }

  /// Sends values to the running loop and lets the tab take them.
  void send(const EnergyFeed::Values& values) {
    // Tried again until the fake accepts the values, since a loop that has just been asked for may
    // not be running yet. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FakeEnergyFeed::send(*feed, values); }));
    QTest::qWait(0);
    QCoreApplication::processEvents();
  }
};

// Six rows measured, five shown: the first four as they are, and the last two folded into one. The
// folded row carries their sums, 400 + 300 = 700 mW and 0.04 + 0.03 = 0.07, so the shown rows add
// up to the same 11400 mW as the full list. Mailer and Clock appear by name only in the full list,
// which the search test relies on.
EnergyFeed::Values ranked() {
  const std::vector<Row> all{{"Editor", "org.example.Editor", 6200, 0.5, false},
                             {"Coder", "org.example.Coder", 2400, 0.2, true},
                             {"Helper", "org.example.Helper", 1200, 0.1, true},
                             {Meaning::Energy::system(), std::nullopt, 900, 0.08, false},
                             {"Mailer", "org.example.Mailer", 400, 0.04, false},
                             {"Clock", std::nullopt, 300, 0.03, false}};
  std::vector<Row> rows(all.begin(), all.begin() + 4);
  rows.push_back({EnergyRanking::everythingElse(), std::nullopt, 700, 0.07, false});
  return {rows, all, std::vector<AwakeHolders::Row>{{"Player", {AwakeHolders::Reason::video}, 1800, false}}};
}

// Holds more than the cards show, so that their limits are tested. The seven apps fall from 6300
// to 900 in steps of 900. The six sleeps run from oldest to newest, from seven days back to two,
// seven hours long each; they lose 3 points from 80, except the newest, which loses 10.
DashboardData energyData() {
  auto d = fixtures::dataOf(fixtures::batteryReading(54, 9));
  UsageLedger usage(d.now - 4 * 3600, 90);
  for (int i = 0; i < 7; ++i) usage.groups["app" + std::to_string(i)] = {"App " + std::to_string(i), std::nullopt, false, 900.0 * (7 - i)};
  d.usage = usage;
  for (int i = 0; i < 6; ++i)
    d.sleeps.push_back({d.now - (7 - i) * 86400.0, d.now - (7 - i) * 86400.0 + 7 * 3600, 80, 80 - (i == 5 ? 10 : 3), 2});
  return d;
}

TEST(EnergyTab, MeasuresWhileVisibleAndShowsMeasuringNothingAndTheRanking) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, false, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  // A tab whose inputs say it is not visible must not start the feed, even though the widget
  // itself has been shown.
  EXPECT_FALSE(tab.sampling());
  EXPECT_EQ(h.runs(), 0);

  tab.setInputs({data, true, std::nullopt});
  EXPECT_TRUE(tab.sampling());
  ASSERT_TRUE(h.runsReach(1));
  // Measuring: the spinner and its line, no search field, no total.
  EXPECT_TRUE(tab.measuring()->isVisibleTo(&tab));
  EXPECT_TRUE(tab.measuring()->spinner()->isVisibleTo(&tab));
  EXPECT_EQ(tab.measuring()->text()->text().toStdString(), Meaning::Energy::measuring());
  EXPECT_FALSE(tab.searchRoom()->isVisibleTo(&tab));
  EXPECT_FALSE(tab.total()->isVisibleTo(&tab));
  saveScreen(tab, "energy-measuring");

  // Lists that are present but empty are a finished measurement that found nothing, which must
  // read differently from no values having come yet.
  h.send({std::vector<Row>{}, std::vector<Row>{}, std::vector<AwakeHolders::Row>{}});
  EXPECT_FALSE(tab.measuring()->spinner()->isVisibleTo(&tab));
  EXPECT_EQ(tab.measuring()->text()->text().toStdString(), Meaning::Energy::nothing());
  EXPECT_TRUE(tab.searchRoom()->isVisibleTo(&tab));
  EXPECT_FALSE(tab.total()->isVisibleTo(&tab));
  EXPECT_TRUE(tab.awakeRoom()->isVisibleTo(&tab));
  saveScreen(tab, "energy-nothing", searchPrompt());

  h.send(ranked());
  EXPECT_FALSE(tab.measuring()->isVisibleTo(&tab));
  ASSERT_EQ(tab.rows().size(), 5u);
  EXPECT_EQ(tab.rows()[0]->row().id, "org.example.Editor");
  EXPECT_TRUE(tab.agents()->isVisibleTo(&tab));
  EXPECT_TRUE(tab.total()->isVisibleTo(&tab));
  // The sum is 11400 mW. The folded 700 is part of it, so the total covers the apps that are not
  // named as well.
  EXPECT_EQ(tab.totalValue()->text().toStdString(),
            Meaning::Energy::perHour(6200 + 2400 + 1200 + 900 + 700, data.snapshot));
  // The catch-all row has no level; rows keep their widgets when new values come.
  EXPECT_FALSE(tab.rows()[4]->showsLevel());
  // The address is kept to prove that new values update the row in place; a rebuilt row would be
  // another widget.
  EnergyRow* editor = tab.rows()[0];
  auto again = ranked();
  (*again.rows)[0].milliwatts = 6300;
  h.send(again);
  EXPECT_EQ(tab.rows()[0], editor);
  saveScreen(tab, "energy-ranked-agents", searchPrompt());
  // At the technical level the footer says what is counted on Linux: the display server under
  // Linux itself, no Mac's window server.
  auto technical = data;
  technical.level = DetailLevel::technical;
  tab.setInputs({technical, true, std::nullopt});
  h.send(ranked());
  saveScreen(tab, "energy-ranked-technical", searchPrompt());
  tab.setInputs({data, true, std::nullopt});
  h.send(again);

  // Hiding the window stops the loop; showing it again starts from measuring.
  tab.setInputs({data, false, std::nullopt});
  EXPECT_FALSE(tab.sampling());
  tab.setInputs({data, true, std::nullopt});
  // The count goes on from the first start, so 2 means the loop was started afresh. The earlier
  // ranking must not linger, hence the measuring line again.
  ASSERT_TRUE(h.runsReach(2));
  EXPECT_TRUE(tab.measuring()->isVisibleTo(&tab));
}

// The total, in the largest type, gives way (down to half its size) before the title wraps; where
// there is room it keeps its full size.
TEST(EnergyTab, TheTotalGivesWayBeforeTheTitleWraps) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.show();
  h.send(ranked());
  // The size the total has when nothing squeezes it, used as the upper bound; half of it, rounded
  // down, is the lower one.
  const int full = BundledFonts::font(Fonts::hero).pixelSize();
  // Only the ends are pinned: at 440 the total must have shrunk, at 700 it must not. The widths
  // between need only stay within the bounds and keep the title on one line.
  for (int width : {440, 480, 520, 700}) {
    SCOPED_TRACE(width);
    tab.setFixedWidth(width);
    // Pending layout requests are delivered first, as the line count, font size and label width
    // below are only meaningful once the new width has been laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    EXPECT_EQ(tab.header()->title()->lineCount(), 1);
    EXPECT_GE(tab.totalValue()->font().pixelSize(), full / 2);
    EXPECT_LE(tab.totalValue()->font().pixelSize(), full);
    if (width == 700) {
      EXPECT_EQ(tab.totalValue()->font().pixelSize(), full);
    }
    if (width == 440) {
      EXPECT_LT(tab.totalValue()->font().pixelSize(), full);
    }
    // The whole figure shows.
    EXPECT_LE(QFontMetrics(tab.totalValue()->font()).horizontalAdvance(tab.totalValue()->text()),
              tab.totalValue()->width());
  }
  tab.setFixedWidth(480);
  QApplication::processEvents();
  saveScreen(tab, "energy-ranked-480-wide", searchPrompt());
}

// The search field's own menu (cut, copy, paste) pops up in the dark look, as the other menus.
TEST(EnergyTab, TheSearchFieldsMenuIsDark) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  h.send(ranked());
  tab.searchField()->setText("mail");
  // Emitting the signal stands in for a right click. The lookup below runs straight after it, so
  // the menu has to pop up without blocking.
  Q_EMIT tab.searchField()->customContextMenuRequested(QPoint(4, 4));
  QMenu* menu = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->actions().isEmpty());
  EXPECT_LT(menu->palette().color(QPalette::Window).lightness(), 60);
  EXPECT_GT(menu->palette().color(QPalette::WindowText).lightness(), 200);
  // The palette only says which colours are asked for; a pixel near the left edge, halfway down,
  // shows what was really painted.
  const QImage shown = menu->grab().toImage();
  EXPECT_LT(QColor(shown.pixel(4, shown.height() / 2)).lightness(), 60);
  // Pictured on its own, as it pops up, then given back to its field.
  QWidget* owner = menu->parentWidget();
  // The flags are handed to setParent both times because reparenting without them would reset them
  // and the menu would stop being a popup.
  const Qt::WindowFlags flags = menu->windowFlags();
  menu->setParent(nullptr, flags);
  saveScreen(*menu, "energy-search-field-menu");
  menu->setParent(owner, flags);
  menu->close();
}

// Mailer is folded into the last row, so finding it by "mail" shows that the search goes through
// the full list and ignores case.
TEST(EnergyTab, SearchFindsFoldedAppsAndSaysWhenNothingMatches) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  h.send(ranked());
  const QString total = tab.totalValue()->text();
  tab.searchField()->setText("mail");
  ASSERT_EQ(tab.rows().size(), 1u);
  EXPECT_EQ(tab.rows()[0]->row().name, "Mailer");
  EXPECT_EQ(tab.totalValue()->text(), total);  // the search leaves the total alone
  tab.searchField()->setText("zzz");
  EXPECT_TRUE(tab.rows().empty());
  ASSERT_TRUE(tab.noMatch());
  EXPECT_EQ(tab.noMatch()->text().toStdString(), Meaning::Energy::searchNone());
  QCoreApplication::processEvents();
  saveScreen(tab, "energy-no-match");
  // Spaces alone count as no search, so the five ranked rows come back.
  tab.searchField()->setText("  ");
  EXPECT_EQ(tab.rows().size(), 5u);
}

TEST(EnergyTab, CtrlFFocusesTheSearchAndEscapeClearsIt) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.show();
  // Keyboard focus goes only to a widget in the active window, so the test waits for activation
  // before pressing any key.
  tab.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.isActiveWindow(); }));
  h.send(ranked());
  EXPECT_FALSE(tab.searchField()->hasFocus());
  QTest::keyClick(&tab, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return tab.searchField()->hasFocus(); }));
  QTest::keyClicks(tab.searchField(), "cod");
  EXPECT_EQ(tab.rows().size(), 1u);
  QTest::keyClick(tab.searchField(), Qt::Key_Escape);
  EXPECT_EQ(tab.searchField()->text(), "");
  EXPECT_FALSE(tab.searchField()->hasFocus());
  EXPECT_EQ(tab.rows().size(), 5u);
}

// Coder is in front and so may not be quit, although it has an id like Editor. Rows 3 and 4 have
// no id at all, so there is nothing to quit.
TEST(EnergyTab, QuitOnlyOnHoverOverAnAppThatMayBeQuit) {
  EnergyHarness h;
  h.front = "org.example.Coder";
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  h.send(ranked());
  auto rows = tab.rows();
  for (auto* row : rows) EXPECT_FALSE(row->quitButton()->isVisible());
  rows[0]->setHovered(true);
  EXPECT_TRUE(rows[0]->quitButton()->isVisible());
  rows[0]->quitButton()->click();
  EXPECT_EQ(h.quits, std::vector<std::string>{"org.example.Editor"});
  // The app in front, Linux itself and the catch-all row are never offered.
  for (size_t i : {1, 3, 4}) {
    rows[i]->setHovered(true);
    EXPECT_FALSE(rows[i]->quitButton()->isVisible()) << i;
  }
}

// Nothing listed and no listing at all are told apart: the first says the computer can sleep,
// the second that it cannot be told.
TEST(EnergyTab, TheAwakeCardSaysNothingKeepsItAwakeOnlyWhenTheListingWasRead) {
  EnergyHarness h;
  const auto data = energyData();
  EnergyTab tab({data, true, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  // Gives the card's only line, or an empty string when there is not exactly one row, so a wrong
  // count fails the comparison instead of reading a missing row. The cast relies on that row being
  // a label.
  const auto said = [&] {
    const auto rows = tab.awakeCard()->rows();
    return rows.size() == 1 ? static_cast<QLabel*>(rows.front())->text().toStdString() : std::string();
  };
  auto values = ranked();
  // Both cases send the same empty list; only the flag differs, so the wording has to come from
  // the flag.
  values.awake.emplace();
  values.awakeUnknown = true;
  h.send(values);
  EXPECT_EQ(said(), Meaning::Energy::awakeUnknown());
  saveScreen(tab, "energy-awake-unknown", searchPrompt());
  values.awakeUnknown = false;
  h.send(values);
  EXPECT_EQ(said(), Meaning::Energy::awakeNone());
}

TEST(EnergyTab, UsageAwakeAndSleepCards) {
  EnergyHarness h;
  auto data = energyData();
  {
    EnergyTab tab({data, true, std::nullopt}, h.context());
    tab.setFixedWidth(620);
    tab.show();
    h.send(ranked());
    // The lead, five apps and the rest.
    EXPECT_EQ(tab.usageCard()->rows().size(), 7u);
    EXPECT_EQ(tab.usageTitle()->text().toStdString(), Meaning::Energy::usageTitle(false));
    // Five of the six sleeps are shown, newest first: row 0 is the one that lost 10 points and
    // warns, row 1 lost 3 and does not.
    ASSERT_EQ(tab.sleepCard()->rows().size(), 5u);
    auto* newest = static_cast<TwoLineRow*>(tab.sleepCard()->rows()[0]);
    EXPECT_TRUE(newest->warn());
    EXPECT_FALSE(static_cast<TwoLineRow*>(tab.sleepCard()->rows()[1])->warn());
    EXPECT_EQ(tab.awakeCard()->rows().size(), 1u);
    saveScreen(tab, "energy-usage-on-battery", searchPrompt());
  }
  data.snapshot = fixtures::pluggedReading(70);
  // The ledger is closed ten minutes before now, which together with the plugged-in reading gives
  // the title its other wording.
  data.usage->closedAt = data.now - 600;
  data.sleeps.clear();
  {
    EnergyTab tab({data, true, std::nullopt}, h.context());
    tab.setFixedWidth(620);
    tab.show();
    // The first tab is gone with its block but its start still counts, so waiting for 2 makes sure
    // the values go to this tab's loop.
    ASSERT_TRUE(h.runsReach(2));
    h.send(ranked());
    EXPECT_EQ(tab.usageTitle()->text().toStdString(), Meaning::Energy::usageTitle(true));
    ASSERT_EQ(tab.sleepCard()->rows().size(), 1u);
    EXPECT_EQ(static_cast<QLabel*>(tab.sleepCard()->rows()[0])->text().toStdString(), Meaning::Energy::sleepNone());
    saveScreen(tab, "energy-usage-after-plugging-in", searchPrompt());
  }

  // A reading without capacities words rates in watts.
  data.snapshot.fullChargeCapacity = 0;
  // With both capacity and voltage at zero there is nothing to work out a share of the battery
  // from, so the rate falls back to watts.
  data.snapshot.voltageMilliV = 0;
  EnergyTab bare({data, true, std::nullopt}, h.context());
  bare.setFixedWidth(620);
  bare.show();
  ASSERT_TRUE(h.runsReach(3));
  h.send(ranked());
  ASSERT_FALSE(bare.rows().empty());
  EXPECT_EQ(bare.rows()[0]->row().rate, Meaning::Energy::perHour(6200, data.snapshot));
  saveScreen(bare, "energy-no-capacity", searchPrompt());
}

}  // namespace
