#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>

#include "dashboard/EnergyRow.hpp"
#include "dashboard/ShareBar.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningNow.hpp"

namespace {

EnergyPage::Row editor() {
  EnergyPage::Row r;
  r.id = "org.example.Editor";
  r.name = "<b>Editor</b>";  // names are shown as written, never as markup
  r.bundleId = "org.example.Editor";
  r.symbol = "gearshape.2.fill";
  r.milliwatts = 6200;
  r.fraction = 1;
  r.accent = Accent::warning;
  r.rate = "4% an hour";
  r.levelText = "Working hard";
  r.levelWarn = true;
  r.minutesBack = "Quitting it gives back about 12 min";
  r.quit = "org.example.Editor";
  r.accessibleName = "<b>Editor</b>, 4% an hour, Working hard, Quitting it gives back about 12 min";
  return r;
}

TEST(EnergyRow, QuitShowsOnlyWhileHoveredOverARowThatMayBeQuit) {
  std::vector<std::string> quits;
  EnergyRow row(editor(), [&](const std::string& id) { quits.push_back(id); }, true);
  row.setFixedWidth(560);
  row.show();
  EXPECT_EQ(row.nameText(), "<b>Editor</b>");
  EXPECT_FALSE(row.quitButton()->isVisible());
  row.setHovered(true);
  EXPECT_TRUE(row.quitButton()->isVisible());
  saveScreen(row, "energy-row-hover");
  QTest::mouseClick(row.quitButton(), Qt::LeftButton);
  EXPECT_EQ(quits, std::vector<std::string>{"org.example.Editor"});

  // New values in place keep the hover; a row that may not be quit hides the button.
  auto other = editor();
  other.quit.reset();
  row.setRow(other);
  EXPECT_TRUE(row.hovered());
  EXPECT_FALSE(row.quitButton()->isVisible());
  row.setRow(editor());
  row.setHovered(false);
  EXPECT_FALSE(row.quitButton()->isVisible());

  // Without a quit action nothing offers to quit.
  EnergyRow orphan(editor(), {}, true);
  orphan.show();
  orphan.setHovered(true);
  EXPECT_FALSE(orphan.quitButton()->isVisible());
}

TEST(EnergyRow, ReadsAsOneElementWithAQuitAction) {
  std::vector<std::string> quits;
  EnergyRow row(editor(), [&](const std::string& id) { quits.push_back(id); }, true);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&row);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(QAccessible::Name).toStdString(), editor().accessibleName);
  EXPECT_EQ(a->childCount(), 0);
  auto* actions = a->actionInterface();
  ASSERT_TRUE(actions);
  const QString quit = QString::fromStdString(Meaning::Panel::quit());
  EXPECT_TRUE(actions->actionNames().contains(quit));
  actions->doAction(quit);
  EXPECT_EQ(quits.size(), 1u);

  auto rest = editor();
  rest.quit.reset();
  rest.levelText.reset();
  rest.minutesBack.reset();
  row.setRow(rest);
  EXPECT_FALSE(actions->actionNames().contains(quit));
  EXPECT_FALSE(row.showsLevel());
  EXPECT_FALSE(row.showsMinutesBack());
  EXPECT_LT(row.sizeHint().height(), EnergyRow(editor(), {}, true).sizeHint().height());
}

TEST(ShareBar, MovesOnTheSpringUnlessMotionIsReduced) {
  double now = 100;
  ShareBar bar(nullptr, [&] { return now; });
  bar.resize(200, 11);
  bar.show();
  bar.setFraction(1);
  EXPECT_LT(bar.shownFraction(), 0.01);
  now += 0.2;
  EXPECT_GT(bar.shownFraction(), 0.1);
  EXPECT_LT(bar.shownFraction(), 1);
  now += 5;
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1);

  ShareBar still(nullptr, [&] { return now; });
  still.setReduceMotion(true);
  still.show();
  still.setFraction(0.4);
  EXPECT_DOUBLE_EQ(still.shownFraction(), 0.4);
}

// A bar that was never on the screen has no share to move from: its first paint shows its
// share. One hidden while its spring runs ends at the share it was moving to.
TEST(ShareBar, OffTheScreenTakesItsShareAtOnce) {
  double now = 100;
  QWidget page;
  page.resize(240, 40);
  page.show();
  ShareBar bar(nullptr, [&] { return now; });
  bar.setFraction(0.6);
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.6);
  bar.setParent(&page);
  bar.setGeometry(0, 0, 200, 11);
  bar.show();
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.6);

  bar.setFraction(1);
  now += 0.1;
  EXPECT_LT(bar.shownFraction(), 1);
  bar.hide();
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1);
  bar.show();
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1);

  // A row made for a page on the screen, before the page shows it.
  EnergyRow row(editor(), {}, false, &page, [&] { return now; });
  EXPECT_DOUBLE_EQ(row.bar()->shownFraction(), 1);
  row.show();
  EXPECT_DOUBLE_EQ(row.bar()->shownFraction(), 1);
}

}  // namespace
