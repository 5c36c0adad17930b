// The widget program's assembly: its figures are written in the user's locale, as the
// application's are.
#include <gtest/gtest.h>

#include <QLabel>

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
