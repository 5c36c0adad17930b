// The dashboard window: one window, its frame, what the host builds and which live viewers run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "app/dashboard/FakeDashboardSource.hpp"
#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/NowPage.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningCharger.hpp"

namespace {

struct TempSettings {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("zerith-dashboard-" + std::to_string(::getpid()) + "-" +
                               testing::UnitTest::GetInstance()->current_test_info()->name());
  TempSettings() { std::filesystem::create_directories(dir); }
  ~TempSettings() { std::filesystem::remove_all(dir); }
  SettingsSuite suite{dir / "standard.json"};
};

/// Lets queued visibility updates run.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

int dashboardWindows() {
  int count = 0;
  for (auto* w : QApplication::topLevelWidgets())
    if (dynamic_cast<DashboardHost*>(w)) ++count;
  return count;
}

}  // namespace

TEST(DashboardWindow, OneWindowMadeOnFirstShowAndKept) {
  TempSettings settings;
  FakeDashboardSource source;
  DashboardWindow window(source, settings.suite);
  EXPECT_EQ(window.window(), nullptr);
  const int before = dashboardWindows();
  window.show(DashboardTab::now, std::nullopt);
  settle();
  auto* first = window.window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Zerith");
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
  first->close();
  settle();
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(window.state().visible);
  window.show(DashboardTab::health, std::nullopt);
  settle();
  EXPECT_EQ(window.window(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(dashboardWindows(), before + 1);
}

TEST(DashboardWindow, WithoutDataEveryTabSaysThereIsNoBattery) {
  TempSettings settings;
  FakeDashboardSource source;
  DashboardWindow window(source, settings.suite);
  window.show(DashboardTab::alerts, std::nullopt);
  settle();
  auto* dashboard = window.window()->dashboard();
  EXPECT_EQ(dashboard->page(), nullptr);
  EXPECT_TRUE(dashboard->noBattery()->isVisible());
  EXPECT_EQ(dashboard->noBattery()->text().toStdString(), Meaning::noBattery());
  EXPECT_FALSE(dashboard->sidebar()->status()->isVisible());
  EXPECT_TRUE(dashboard->sidebar()->settingsDoor()->isVisible());
  EXPECT_EQ(dashboard->sidebar()->mark()->accent(), Accent::battery);
}

TEST(DashboardWindow, FrameScreens) {
  TempSettings settings;
  FakeDashboardSource source;
  DashboardWindow window(source, settings.suite);
  window.show(DashboardTab::now, std::nullopt);
  settle();
  auto* host = window.window();
  host->setFixedSize(760, 520);
  saveScreen(*host, "dashboard-no-battery");
  host->setMinimumSize(680, 460);
  host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  source.publish(fixtures::dataOf(fixtures::pluggedReading()));
  window.show(DashboardTab::health, std::nullopt);
  settle();
  host->setFixedSize(760, 520);
  saveScreen(*host, "dashboard-frame-health");
}
