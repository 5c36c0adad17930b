// The shell on the offscreen platform, where no tray runs: the stand-in, the menu, the panel
// pop-up and the requests of later starts.
#include <gtest/gtest.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/platform/TempDir.hpp"
#include "model/MenuBarPlacement.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusItem.hpp"
#include "shell/model/MenuBarLabel.hpp"
#include "support/QtApp.hpp"

namespace {

struct ShellRig {
  PollerRig poller;
  TempDir dir;
  SettingsSuite shared{dir.path / "defaults.json"};
  SettingsSuite standard{dir.path / "standard.json"};
  std::vector<std::string> dashboards;
  int onboardings = 0;

  ShellRig() { shared.set("onboarding.done", true); }

  std::unique_ptr<Shell> make() {
    return std::make_unique<Shell>(Shell::Parts{
        .makePoller = [this] { return poller.make(); },
        .shared = shared,
        .standard = standard,
        .makePanelContent = nullptr,
        .openDashboard = [this](DashboardTab tab,
                                const std::optional<std::string>&) { dashboards.emplace_back(rawValue(tab)); },
        .createNotch = nullptr,
        .showOnboarding = [this](Poller&) { ++onboardings; },
        .requestCalendarAccess = nullptr,
    });
  }
};

/// A launched shell, once its status item has picked the tray or the stand-in.
std::unique_ptr<Shell> launched(ShellRig& rig) {
  auto shell = rig.make();
  shell->launch();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  return shell;
}

QStringList texts(const std::vector<QAction*>& actions) {
  QStringList out;
  for (auto* a : actions) out << a->text();
  return out;
}

}  // namespace

TEST(Shell, WithoutATrayTheStandInShowsTheWholeLabelAtTheTopRight) {
  ShellRig rig;
  auto shell = launched(rig);
  ASSERT_FALSE(shell->statusItem().usesTray());
  StandIn& standIn = *shell->statusItem().standIn();
  ASSERT_TRUE(standIn.isVisible());
  EXPECT_EQ(standIn.label().text(), "80%");
  EXPECT_EQ(standIn.label().symbol(), "battery.75percent");
  EXPECT_TRUE(standIn.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(standIn.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(standIn.windowFlags() & Qt::FramelessWindowHint);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(standIn.geometry().top(), area.top() + 4);
  EXPECT_EQ(standIn.geometry().right(), area.right() - 4);
  saveScreen(standIn, "shell-stand-in");
  // Its menu comes in the interface's dark look, not the desktop style's light default.
  shell->menu().ensurePolished();
  shell->menu().adjustSize();
  const QImage menu = saveScreen(shell->menu(), "shell-stand-in-menu");
  EXPECT_LT(QColor(menu.pixel(4, menu.height() / 2)).lightness(), 60);

  // A new reading with another style changes the label; the launch stored the item position.
  rig.shared.set("menuBar.style", "icon");
  rig.poller.battery->reading = pluggedReading(30);
  shell->delegate().model().tick();
  EXPECT_EQ(standIn.label().text(), std::nullopt);
  EXPECT_EQ(standIn.label().symbol(), "battery.25percent");
  // Pointed at, it says what the tray's tooltip says, in "Icon only" too.
  EXPECT_TRUE(standIn.toolTip().startsWith("Zerith<br/>")) << standIn.toolTip().toStdString();
  EXPECT_TRUE(standIn.toolTip().contains(QString::fromStdString(*MenuBarLabel::inputs(
                  shell->delegate().model().state(), rig.shared).headline).toHtmlEscaped()));
  EXPECT_EQ(rig.standard.value(MenuBarPlacement::key), Json(1.0));
  EXPECT_EQ(rig.onboardings, 0);
  EXPECT_FALSE(shell->panel().isVisible());
}

// A click on the item opens the panel; the menu has no second entry named like "Open Zerith".
TEST(Shell, MenuHasThreeEntriesThatOpenTheDashboardSettingsAndQuit) {
  ShellRig rig;
  auto shell = launched(rig);
  EXPECT_EQ(texts(shell->menuActions()), (QStringList{"Open Zerith", "Settings", "Quit"}));
  const auto shown = shell->menu().actions();
  EXPECT_EQ(texts(std::vector<QAction*>(shown.begin(), shown.end())), texts(shell->menuActions()));

  int opened = 0;
  settingsOpener() = [&] { ++opened; };
  shell->togglePanel();
  EXPECT_TRUE(shell->panel().isVisible());
  shell->menuActions()[0]->trigger();
  EXPECT_FALSE(shell->panel().isVisible());  // leaving the panel for another window closes it
  EXPECT_EQ(rig.dashboards, (std::vector<std::string>{"now"}));
  shell->menuActions()[1]->trigger();
  EXPECT_EQ(opened, 1);
  QSignalSpy quit(shell.get(), &Shell::quitRequested);
  shell->menuActions()[2]->trigger();
  EXPECT_EQ(quit.count(), 1);
  settingsOpener() = nullptr;
}

TEST(Shell, ThePanelToggles340WideAtItsLevelAndIsLiveOnlyWhileShown) {
  ShellRig rig;
  auto shell = launched(rig);
  Poller& poller = shell->delegate().model();
  PanelWindow& panel = shell->panel();

  shell->togglePanel();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.width(), 340);
  EXPECT_EQ(panel.property(PanelWindow::levelProperty).toInt(), 101);
  EXPECT_TRUE(panel.windowFlags() & Qt::Popup);
  EXPECT_TRUE(poller.isLive());
  EXPECT_TRUE(poller.panelVisible());
  // Under the stand-in, inside the screen.
  const QRect anchor = shell->statusItem().standIn()->frameGeometry();
  EXPECT_EQ(panel.geometry().top(), anchor.bottom() + 1);
  EXPECT_LE(panel.geometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right());
  EXPECT_LE(panel.height(), QGuiApplication::primaryScreen()->availableGeometry().height() - 40);
  saveScreen(panel, "shell-panel");

  shell->togglePanel();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(poller.isLive());

  // Escape closes it too; the reading taken while hidden shows at the next open.
  QTest::qWait(300);  // past the guard against reopening on the closing click
  shell->togglePanel();
  ASSERT_TRUE(panel.isVisible());
  QTest::keyClick(&panel, Qt::Key_Escape);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(poller.isLive());
  closePanelWindows();
}

TEST(Shell, ANoReadingPanelIsTheLoneSentenceButTheMenuKeepsItsEntries) {
  ShellRig rig;
  rig.poller.battery->reading.reset();
  auto shell = launched(rig);
  shell->togglePanel();
  auto& content = dynamic_cast<PlaceholderPanel&>(shell->panel().content());
  EXPECT_EQ(content.shownText(), "No battery found on this computer.");
  EXPECT_EQ(shell->statusItem().standIn()->label().symbol(), "battery.0percent");
  EXPECT_EQ(texts(shell->menuActions()), (QStringList{"Open Zerith", "Settings", "Quit"}));
  saveScreen(shell->panel(), "shell-panel-no-battery");
  closePanelWindows();
}

TEST(Shell, RequestsBeforeTheLaunchRunAfterItInOrder) {
  ShellRig rig;
  auto shell = rig.make();
  shell->handle(InstanceChannel::Request::open({"zerith://tab/energy", "zerith://settings/about"}));
  shell->handle(InstanceChannel::Request::reopen());
  EXPECT_TRUE(rig.dashboards.empty());
  EXPECT_FALSE(shell->delegate().hasModel());
  shell->launch();
  EXPECT_EQ(rig.dashboards, (std::vector<std::string>{"energy", "now"}));
  EXPECT_EQ(rig.shared.string("settings.tab"), "about");
  shell->handle(InstanceChannel::Request::open({"zerith://tab/health"}));
  EXPECT_EQ(rig.dashboards.back(), "health");
}
