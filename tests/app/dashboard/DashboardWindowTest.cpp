// The dashboard window: one window, its frame, what the host builds and which live viewers run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "app/dashboard/DashboardRig.hpp"
#include "texts/MeaningCharger.hpp"

namespace {

int dashboardWindows() {
  int count = 0;
  for (auto* w : QApplication::topLevelWidgets())
    if (dynamic_cast<DashboardHost*>(w)) ++count;
  return count;
}

}  // namespace

TEST(DashboardWindow, OneWindowMadeOnFirstShowAndKept) {
  DashboardRig rig;
  const int before = dashboardWindows();
  DashboardWindow window(rig.source, rig.frames, rig.environment);
  EXPECT_EQ(window.window(), nullptr);
  window.show(DashboardTab::now, std::nullopt);
  settle();
  auto* first = window.window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Zerith");
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
  EXPECT_TRUE(window.state().visible);
  first->close();
  settle();
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(window.state().visible);
  window.show(DashboardTab::health, std::nullopt);
  settle();
  EXPECT_EQ(window.window(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(window.state().tab, DashboardTab::health);
  EXPECT_EQ(dashboardWindows(), before + 1);
}

TEST(DashboardWindow, WithoutDataEveryTabSaysThereIsNoBattery) {
  DashboardRig rig;
  rig.open(DashboardTab::alerts);
  auto& dashboard = rig.dashboard();
  EXPECT_EQ(dashboard.page(), nullptr);
  EXPECT_TRUE(dashboard.noBattery()->isVisible());
  EXPECT_EQ(dashboard.noBattery()->text().toStdString(), Meaning::noBattery());
  auto* sidebar = dashboard.sidebar();
  EXPECT_FALSE(sidebar->status()->isVisible());
  EXPECT_TRUE(sidebar->settingsDoor()->isVisible());
  EXPECT_TRUE(sidebar->levelPicker()->isVisible());
  EXPECT_EQ(sidebar->mark()->accent(), Accent::battery);
  for (auto tab : kAllDashboardTabs) EXPECT_TRUE(sidebar->pageButton(tab)->isVisible());
  rig.size(760, 520);
  rig.shoot("dashboard-no-battery");
}
