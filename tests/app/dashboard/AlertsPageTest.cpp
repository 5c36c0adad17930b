/*
 * Tests the alerts page inside a real window: its empty state and note, row dividers and
 * highlight, the settings button, the texts of both detail levels and the making of rows in
 * batches. A test fills the rig's data, then builds a Shown, which hands the page its inputs,
 * shows the window and runs pending events. Later changes to the data are tried with a new Shown
 * or passed on through setInputs. Long lists must be drained with makeNextBatch until pending() is
 * 0 before rows are counted. Several tests also save a picture of the page.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "PageRig.hpp"
#include "dashboard/AlertsPage.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/AlertsModel.hpp"
#include "model/Formatting.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningNow.hpp"

namespace {

// Times count back from the rig's fixed moment, so 5 minutes ago is kNow - 300 whatever the clock
// says. Alerts of one kind and one moment get equal identifiers even when their titles differ, so
// a test that selects by identifier must space its alerts apart.
BatteryAlert alert(BatteryAlert::Kind kind, double minutesAgo, std::string title = "An alert",
                   std::optional<std::string> technical = std::nullopt) {
  BatteryAlert a;
  a.kind = kind;
  a.at = Date(PageRig::kNow - minutesAgo * 60);
  a.title = std::move(title);
  a.body = "What happened, in plain words.";
  a.technicalBody = std::move(technical);
  return a;
}

// A window holding one alerts page. The page is a child of the window and goes with it, so no
// pointer to the page or its rows may outlive this object. The opener counts its calls in `opened`
// through `this`; without it the page gets an empty function, which stands for a desktop with
// nothing to open.
struct Shown {
  QWidget window;
  AlertsPage* page;
  int opened = 0;
  Shown(PageRig& rig, std::optional<std::string> selected = std::nullopt, bool withOpener = true) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(36, 30, 36, 28);
    std::function<void()> opener;
    if (withOpener) opener = [this] { ++opened; };
    page = new AlertsPage(rig.inputs(true, std::move(selected)), rig.context(), &window, opener);
    column->addWidget(page);
    // 620 for the page and 36 for the margin on either side, which gives the 692 used below.
    window.setFixedWidth(620 + 72);
    window.resize(692, 700);
    window.show();
    QApplication::processEvents();
  }
  /// Saves the page as high as it wants at its width.
  void save(const QString& name) {
    // The rows come in batches on the event loop: all of them first, then the height.
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
    // The width is fixed at this point, so the wrapped texts have one definite height to ask for.
    window.setFixedHeight(window.layout()->totalHeightForWidth(window.width()));
    QApplication::processEvents();
    saveScreen(window, name);
  }
};

}  // namespace

// Three pages over one rig: no note, a note with nothing to allow, and a note with a button. The
// inner scopes close a window before the data changes for the next one.
TEST(AlertsPage, EmptyHistoryWithAndWithoutANote) {
  PageRig rig;
  {
    Shown shown(rig);
    EXPECT_EQ(shown.page->header()->title()->text().toStdString(), Meaning::Tabs::alerts());
    EXPECT_TRUE(shown.page->empty()->isVisible());
    EXPECT_FALSE(shown.page->note()->isVisible());
    EXPECT_TRUE(shown.page->rows().empty());
    shown.save("alerts-empty");
  }
  rig.data.compatibility = "Charge limits need a battery driver that offers a charge threshold.";
  int opened = 0;
  // Set before both pages with a note, so the button hidden on the first of them is due to the
  // unavailable limit and not to a missing action.
  rig.actions.openAccessPage = [&opened] { ++opened; };
  {
    // No threshold at all: nothing to allow.
    rig.data.snapshot.limit = LimitState::unavailable("no threshold");
    Shown shown(rig);
    EXPECT_TRUE(shown.page->note()->isVisible());
    EXPECT_TRUE(shown.page->empty()->isVisible());
    EXPECT_LT(shown.page->note()->y(), shown.page->empty()->y());  // the note stands above
    EXPECT_EQ(shown.page->noteText()->text().toStdString(), *rig.data.compatibility);
    EXPECT_FALSE(shown.page->noteAccessButton()->isVisible());
    shown.save("alerts-empty-note");
  }
  // A threshold that reads but may not be written: the note offers the way to allow it.
  rig.data.snapshot.limit = LimitState::on(80);
  rig.data.compatibility = Meaning::Compat::readOnly();
  Shown shown(rig);
  ASSERT_TRUE(shown.page->noteAccessButton()->isVisible());
  EXPECT_EQ(shown.page->noteAccessButton()->text().toStdString(), Meaning::Compat::howToAllow());
  shown.save("alerts-empty-note-read-only");
  QTest::mouseClick(shown.page->noteAccessButton(), Qt::LeftButton);
  EXPECT_EQ(opened, 1);
}

// A divider belongs to a row that has another above it, so the first row goes without: one alert
// gives no divider, three give two.
TEST(AlertsPage, DividersAndHighlight) {
  PageRig rig;
  rig.data.events = {alert(BatteryAlert::Kind::hot, 5, "Running warm")};
  {
    Shown one(rig);
    ASSERT_EQ(one.page->rows().size(), 1u);
    EXPECT_FALSE(one.page->rows()[0]->values().divided);
    EXPECT_FALSE(one.page->empty()->isVisible());
    one.save("alerts-one");
  }
  rig.data.events.push_back(alert(BatteryAlert::Kind::limitNotHolding, 90, "The limit is not holding"));
  rig.data.events.push_back(alert(BatteryAlert::Kind::fullChargeDone, 60 * 26, "Full charge done"));
  const std::string second = rig.data.events[1].id();
  {
    Shown several(rig, second);
    const auto rows = several.page->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0]->values().divided);
    EXPECT_TRUE(rows[1]->values().divided);
    EXPECT_TRUE(rows[2]->values().divided);
    EXPECT_FALSE(rows[0]->values().highlighted);
    EXPECT_TRUE(rows[1]->values().highlighted);
    EXPECT_FALSE(rows[2]->values().highlighted);
    EXPECT_EQ(rows[1]->when()->text().toStdString(),
              Formatting::when(rig.data.events[1].at, rig.data.now, rig.data.calendar));
    several.save("alerts-highlighted");
  }
  // A selection that matches no alert, then no selection: in neither case may some other row be
  // highlighted instead.
  for (const auto& selected : {std::optional<std::string>("hot-0.0"), std::optional<std::string>()}) {
    Shown none(rig, selected);
    for (auto* row : none.page->rows()) EXPECT_FALSE(row->values().highlighted);
  }
}

TEST(AlertsPage, SettingsButtonOnlyForTheLimitKinds) {
  PageRig rig;
  rig.data.events = {alert(BatteryAlert::Kind::limitUnavailable, 1), alert(BatteryAlert::Kind::hot, 2),
                     alert(BatteryAlert::Kind::limitTurnedOff, 3)};
  Shown shown(rig);
  const auto rows = shown.page->rows();
  ASSERT_EQ(rows.size(), 3u);
  // isVisibleTo asks whether the button would show once its row does, so the answer does not
  // depend on the row itself being on screen.
  EXPECT_TRUE(rows[0]->settingsButton()->isVisibleTo(rows[0]));
  EXPECT_FALSE(rows[1]->settingsButton()->isVisibleTo(rows[1]));
  EXPECT_TRUE(rows[2]->settingsButton()->isVisibleTo(rows[2]));
  rows[0]->settingsButton()->click();
  EXPECT_EQ(shown.opened, 1);
  Shown without(rig, std::nullopt, false);  // no power settings tool on this desktop: not offered
  for (auto* row : without.page->rows()) EXPECT_FALSE(row->settingsButton()->isVisibleTo(row));
}

TEST(AlertsPage, TextsFollowTheDetailLevel) {
  PageRig rig;
  // Two alerts bring a technical text and the third does not, so the technical level is also tried
  // where there is none to show.
  rig.data.events = {alert(BatteryAlert::Kind::limitUnavailable, 1, "Limit unavailable", "errno 13 on the threshold"),
                     alert(BatteryAlert::Kind::hot, 2, "Running warm", "38 °C for 12 min"),
                     alert(BatteryAlert::Kind::weeklyNote, 3, "Your week")};
  for (DetailLevel level : {DetailLevel::simple, DetailLevel::technical}) {
    rig.data.level = level;
    Shown shown(rig);
    const auto rows = shown.page->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto expected = Meaning::alertRow(rig.data.events[i], level);
      EXPECT_EQ(rows[i]->body()->text().toStdString(), expected.body) << i;
      EXPECT_EQ(rows[i]->explanation()->isVisibleTo(rows[i]), expected.explanation.has_value()) << i;
    }
    // One known text per level, besides the comparison with alertRow: the technical level shows
    // the alert's technical body word for word, while the simple level replaces the body of an
    // unavailable limit with a standard sentence.
    if (level == DetailLevel::technical) EXPECT_EQ(rows[1]->body()->text().toStdString(), "38 °C for 12 min");
    else EXPECT_EQ(rows[0]->body()->text().toStdString(), Meaning::limitUnavailableSimple());
  }
}

TEST(AlertsPage, FiveHundredAlertsComeInBatchesWithTheHighlightedRowFirst) {
  PageRig rig;
  // The kinds repeat, but the alerts lie ten minutes apart, so number 300 (3000 minutes ago) has
  // an identifier of its own.
  for (int i = 0; i < 500; ++i)
    rig.data.events.push_back(alert(BatteryAlert::allKinds[i % BatteryAlert::allKinds.size()], 10.0 * i));
  const std::string selected = rig.data.events[300].id();
  Shown shown(rig, selected);
  AlertsPage& page = *shown.page;
  // The first screenful and the highlighted row at once; the event loop has since made more.
  EXPECT_GE(page.rows().size(), 301u);
  // Row 300 can be reached by its index because the rows before it exist too: the list handed out
  // has no gaps.
  EXPECT_TRUE(page.rows()[300]->values().highlighted);
  while (page.pending() > 0) page.makeNextBatch();
  ASSERT_EQ(page.rows().size(), 500u);
  EXPECT_EQ(page.rows()[499]->values().event.at, rig.data.events[499].at);

  // A new alert on top keeps every row made so far.
  const auto before = page.rows();
  // One in at the top and one out at the end: the count stays 500 and a row that was at i is now
  // at i + 1.
  rig.data.events.insert(rig.data.events.begin(), alert(BatteryAlert::Kind::lowBattery, 0.5));
  rig.data.events.pop_back();
  page.setInputs(rig.inputs(true, selected));
  const auto after = page.rows();
  ASSERT_EQ(after.size(), 500u);
  // Compares widget pointers: the row has to be the same object, not a new one with equal content.
  EXPECT_EQ(after[1], before[0]);
  // The former top row now has a neighbour above, so a kept row must still take on new values,
  // here its divider.
  EXPECT_TRUE(after[1]->values().divided);
  EXPECT_EQ(after[301], before[300]);
  // The highlight goes with the alert's identifier, not its position: from 300 to 301.
  EXPECT_TRUE(after[301]->values().highlighted);
}

TEST(AlertsPage, AlertsOfOneTickKeepARowEach) {
  PageRig rig;
  rig.data.events = {alert(BatteryAlert::Kind::accessoryLow, 5, "Mouse at 9%"),
                     alert(BatteryAlert::Kind::accessoryLow, 5, "Keyboard at 8%")};
  // The condition this test rests on: with equal identifiers, rows looked up by identifier alone
  // would fold into one.
  ASSERT_EQ(rig.data.events[0].id(), rig.data.events[1].id());
  Shown shown(rig);
  ASSERT_EQ(shown.page->rows().size(), 2u);
  EXPECT_EQ(shown.page->rows()[1]->title()->text(), "Keyboard at 8%");
}

TEST(AlertsPage, EveryKindAtBothLevels) {
  PageRig rig;
  // Goes up by one per alert, so the moments differ and the selection of the fifth alert below
  // names a single row.
  int minutes = 1;
  for (auto kind : BatteryAlert::allKinds)
    rig.data.events.push_back(
        alert(kind, minutes++, std::string(rawValue(kind)), std::string("Technical: ").append(rawValue(kind))));
  for (DetailLevel level : {DetailLevel::simple, DetailLevel::technical}) {
    rig.data.level = level;
    Shown shown(rig, rig.data.events[4].id());
    while (shown.page->pending() > 0) shown.page->makeNextBatch();
    // Taken once the batches are drained. The alerts were added in the order of allKinds, so row i
    // can be held against kind i.
    const auto rows = shown.page->rows();
    ASSERT_EQ(rows.size(), BatteryAlert::allKinds.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i]->symbol(), AlertLook::of(BatteryAlert::allKinds[i]).symbol);
    shown.save(level == DetailLevel::simple ? "alerts-every-kind-simple" : "alerts-every-kind-technical");
  }
}
