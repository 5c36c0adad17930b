// The widget program's assembly: its figures are written in the user's locale, as the
// application's are.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTest>

#include "app/platform/TempDir.hpp"
#include "model/ControlRequest.hpp"
#include "model/Formatting.hpp"
#include "support/LocaleScope.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningAlertSettings.hpp"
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

// The toggle's window takes the height its texts need whenever they change: the application's
// refusal, three lines under the toggle, shows whole, and the window shrinks back when the
// refusal goes. Grown, it stays on the screen, at its place under the top panel.
TEST(ZerithWidgets, TheTogglesWindowTakesTheHeightOfItsRefusal) {
  TempDir store;
  SettingsSuite settings(store.path / "defaults.json");
  ManualClock clock(Date(1'800'000'000));
  ZerithWidgets widgets(settings, store.path, clock);
  LimitToggleView& toggle = widgets.control();
  toggle.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int plain = toggle.height();
  const auto needed = [&toggle] { return toggle.layout()->totalHeightForWidth(toggle.width()); };

  toggle.toggle();
  const auto request = settings.value(ControlRequest::requestKey);
  ASSERT_TRUE(request);
  Json answer = *request;
  answer[std::string(ControlRequest::refusalKey)] = Meaning::Intents::cantSwitch("/opt/zerith/share/doc/zerith/charge-limit-access.md");
  settings.set(ControlRequest::appliedKey, answer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle.message().isEmpty(); }, 10'000));
  EXPECT_EQ(toggle.message().toStdString(), Meaning::Intents::cantSwitch("/opt/zerith/share/doc/zerith/charge-limit-access.md"));
  EXPECT_GT(toggle.height(), plain);
  EXPECT_EQ(toggle.height(), needed());
  EXPECT_EQ(toggle.frameGeometry().top(), screen.top() + 40);
  EXPECT_TRUE(screen.contains(toggle.frameGeometry()));
  // The window as it stands on the screen, before saveScreen sizes it for its picture.
  QImage shown(toggle.size(), QImage::Format_ARGB32_Premultiplied);
  shown.fill(Qt::black);
  toggle.render(&shown);
  const auto problems = ScreenCheck::problems(toggle, shown);
  EXPECT_TRUE(problems.empty()) << problems.front();
  saveScreen(toggle, "widget-toggle-refused");

  // Switched elsewhere: the refusal no longer applies and goes.
  WidgetSnapshot snapshot;
  snapshot.at = clock.now();
  snapshot.percent = 61;
  snapshot.limit = 80;
  store.write("snapshot.json", Json(snapshot).dump());
  toggle.reload();
  ASSERT_TRUE(toggle.message().isEmpty());
  EXPECT_EQ(toggle.height(), plain);
  saveScreen(toggle, "widget-toggle-on");
}
