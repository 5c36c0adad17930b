// What Qt draws in one look for the whole application comes in the interface's dark one once
// the application is assembled: the tooltips, the tray stand-in's among them.
#include "app/run/AppRig.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolTip>

#include "shell/Shell.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusItem.hpp"
#include "support/QtApp.hpp"

using app_rig::AppRig;

TEST(TidecapApp, TheStandInsTooltipComesDark) {
  AppRig rig;
  TidecapApp& app = rig.launch();
  StandIn& standIn = *app.shell()->statusItem().standIn();
  ASSERT_FALSE(standIn.toolTip().isEmpty());
  QToolTip::showText(standIn.mapToGlobal(QPoint(4, standIn.height())), standIn.toolTip(), &standIn);
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  ASSERT_NE(tip, nullptr);
  EXPECT_LT(tip->palette().color(QPalette::ToolTipBase).lightness(), 60);
  EXPECT_GT(tip->palette().color(QPalette::ToolTipText).lightness(), 200);
  const QImage shown = tip->grab().toImage();
  // Beside its text, inside its edge.
  EXPECT_LT(QColor(shown.pixel(2, shown.height() / 2)).lightness(), 60);
  // Pictured where it stands (the screen check reads plain-text labels; a tooltip is rich text).
  saveDesktop("app-stand-in-tooltip", {&standIn, tip});
  QToolTip::hideText();
}
