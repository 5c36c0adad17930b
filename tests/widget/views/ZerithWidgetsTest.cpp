// The widget program's assembly: its figures are written in the user's locale, as the
// application's are.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/platform/TempDir.hpp"
#include "model/Formatting.hpp"
#include "support/LocaleScope.hpp"
#include "support/QtApp.hpp"
#include "widget/views/ZerithWidgets.hpp"

TEST(ZerithWidgets, FiguresAreWrittenInTheUsersLocale) {
  LocaleScope scope;
  scope.set("LANG", "de_DE.UTF-8");
  scope.texts("de_DE");
  TempDir store;
  SettingsSuite settings(store.path / "defaults.json");
  const Date now(1'800'000'000);
  ManualClock clock(now);
  WidgetSnapshot snapshot;
  snapshot.at = now - 60;
  snapshot.percent = 61;
  snapshot.limit = 80;
  snapshot.mood = Attention::Tone::holding;
  snapshot.headline = "Resting at 80%. Nothing to do.";
  store.write("snapshot.json", Json(snapshot).dump());

  ZerithWidgets widgets(settings, store.path, clock);
  BatteryWidgetView& view = widgets.battery(BatteryWidgetView::Family::small);
  auto* charge = view.findChild<QLabel*>("charge");
  ASSERT_NE(charge, nullptr);
  // German numbers: a space before the sign.
  EXPECT_EQ(charge->text().toStdString(), "61\u00a0%");
  saveScreen(view, "widget-de-DE");
}

// Each window of the program opens in its own place on the screen: the two families of the
// battery widget on the desktop's left, one under the other, the toggle at the top right.
TEST(ZerithWidgets, EachWindowOpensInItsOwnPlace) {
  TempDir store;
  SettingsSuite settings(store.path / "defaults.json");
  ManualClock clock(Date(1'800'000'000));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ZerithWidgets small(settings, store.path, clock);
  ZerithWidgets medium(settings, store.path, clock);
  ZerithWidgets toggle(settings, store.path, clock);
  const QRect frames[] = {small.battery(BatteryWidgetView::Family::small).geometry(),
                          medium.battery(BatteryWidgetView::Family::medium).geometry(),
                          toggle.control().geometry()};
  EXPECT_EQ(frames[0].topLeft(), screen.topLeft() + QPoint(16, 16));
  EXPECT_EQ(frames[1].topLeft(), screen.topLeft() + QPoint(16, 16 + 170 + 16));
  EXPECT_EQ(frames[2].right(), screen.right() - 16);
  EXPECT_EQ(frames[2].top(), screen.top() + 40);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(screen.contains(frames[i])) << i;
    for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " and " << j;
  }
}
