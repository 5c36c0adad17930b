// The widget's two families and the limit toggle, rendered from fixture snapshots.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app/platform/TempDir.hpp"
#include "loop/QtSignalListener.hpp"
#include "model/Formatting.hpp"
#include "platform/CrossSignal.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningIntents.hpp"
#include "texts/MeaningWidget.hpp"
#include "widget/views/BatteryWidgetView.hpp"
#include "widget/views/LimitToggleView.hpp"
#include "widget/views/WidgetHost.hpp"
#include "widget/views/WidgetServices.hpp"

namespace {

// Renders the battery widget and the limit toggle without the application, from snapshots and
// answers built in memory or written to a temporary store. The view tests pass the time in as an
// argument or through a clock pinned to this moment, so a snapshot's age is set by arithmetic and
// not by waiting. Widgets are found by object name, which makes those names part of what is
// checked. The last test joins the whole path: a snapshot file, the host that reads it, the signal
// that asks for a new reading and the label that shows the result.
const Date kAt(1'800'000'000);

// Only the mood picks the headline; its "80%" is fixed text and does not follow the percent or
// limit passed in. The four health and high-charge texts are always set, so a case without them
// has to reset them afterwards.
WidgetSnapshot fixture(int percent, std::optional<int> limit, Attention::Tone mood, bool charging = false) {
  WidgetSnapshot s;
  s.at = kAt;
  s.percent = percent;
  s.limit = limit;
  s.charging = charging;
  s.mood = mood;
  s.headline = mood == Attention::Tone::alert ? "Charging stopped below the limit." : "Resting at 80%. Nothing to do.";
  s.health = "92%";
  s.healthLine = "Normal wear.";
  s.highCharge = "6 h";
  s.highChargeLine = "This month. Plugged in for 212 h.";
  return s;
}

// Searches the whole tree below the root and returns null when no label has that name, so a
// renamed label crashes the callers that use the result unchecked.
QLabel* labelNamed(QWidget& root, const char* name) { return root.findChild<QLabel*>(name); }

}  // namespace

TEST(BatteryWidgetView, EveryLookInBothFamilies) {
  struct Case {
    const char* name;
    std::optional<WidgetSnapshot> snapshot;
    // Seconds between the snapshot's time and the moment shown. The checks below count an age
    // above 10800 as stale, so 10801 is stale by a single second while 600 is fresh.
    double age;
  };
  auto noExtras = fixture(64, 80, Attention::Tone::holding);
  noExtras.health.reset();
  noExtras.healthLine.reset();
  noExtras.highCharge.reset();
  noExtras.highChargeLine.reset();
  const Case cases[] = {
      {"none", std::nullopt, 0},
      {"fresh", fixture(80, 80, Attention::Tone::holding), 600},
      {"stale", fixture(80, 80, Attention::Tone::holding), 10801 + 300},
      {"alert-fresh", fixture(41, 80, Attention::Tone::alert), 600},
      {"alert-stale", fixture(41, 80, Attention::Tone::alert), 10801},
      {"charging", fixture(57, 80, Attention::Tone::charging, true), 60},
      {"no-limit", fixture(93, std::nullopt, Attention::Tone::battery), 60},
      {"percent-3", fixture(3, 80, Attention::Tone::low), 60},
      {"percent-100", fixture(100, std::nullopt, Attention::Tone::battery), 60},
      {"without-health-or-high-charge", noExtras, 60},
  };
  for (auto family : {BatteryWidgetView::Family::small, BatteryWidgetView::Family::medium}) {
    for (const auto& c : cases) {
      const std::string name =
          std::string("widget-") + (family == BatteryWidgetView::Family::small ? "small-" : "medium-") + c.name;
      // Adds the family and case to each failure message, since one test body runs all the
      // combinations.
      SCOPED_TRACE(name);
      BatteryWidgetView view(family);
      const Date now = kAt + c.age;
      view.showEntry({now, c.snapshot}, now);
      saveScreen(view, QString::fromStdString(name));
      EXPECT_EQ(view.size(), family == BatteryWidgetView::Family::small ? QSize(170, 170) : QSize(364, 170));
      // Qt labels guess the format by default, so text that looks like markup would be rendered as
      // markup; plain text has to be set on each label.
      for (auto* label : view.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
      // Without a snapshot only the placeholder may appear. The loop must move on here, because
      // the checks below read through the snapshot.
      if (!c.snapshot) {
        EXPECT_TRUE(view.findChild<QWidget*>("placeholder"));
        EXPECT_FALSE(view.findChild<QWidget*>("glyph"));
        continue;
      }
      auto* detail = labelNamed(view, "detail");
      ASSERT_TRUE(detail);
      const bool stale = c.age > 10800;
      EXPECT_EQ(detail->text().startsWith("Last read "), stale);
      const bool warning = view.findChild<QWidget*>("symbol:exclamationmark.triangle.fill") != nullptr;
      // Staleness outranks the alert: "alert-fresh" at 600 seconds shows the triangle,
      // "alert-stale" at 10801 does not.
      EXPECT_EQ(warning, !stale && c.snapshot->mood == Attention::Tone::alert);
      EXPECT_EQ(labelNamed(view, "charge")->text(), QString::fromStdString(Formatting::percent(c.snapshot->percent)));
      const bool medium = family == BatteryWidgetView::Family::medium;
      EXPECT_EQ(view.findChild<QWidget*>("divider") != nullptr, medium);
      // The health link needs both the medium family and a health value, whereas the habits link
      // below stays even when the high-charge texts are missing.
      EXPECT_EQ(view.findChild<QWidget*>("link:zerith://tab/health") != nullptr, medium && c.snapshot->health);
      EXPECT_EQ(view.findChild<QWidget*>("link:zerith://tab/habits") != nullptr, medium);
    }
  }
}

TEST(BatteryWidgetView, TapsOpenTheirTabs) {
  BatteryWidgetView view(BatteryWidgetView::Family::medium);
  view.showEntry({kAt, fixture(80, 80, Attention::Tone::holding)}, kAt);
  std::vector<std::string> opened;
  view.openURL = [&](const std::string& url) { opened.push_back(url); };
  view.show();
  // Lets the pending show and layout events run, so that the link has its final place before its
  // centre is mapped.
  QApplication::processEvents();
  auto* health = view.findChild<QWidget*>("link:zerith://tab/health");
  ASSERT_TRUE(health);
  const QPoint inHealth = health->mapTo(&view, health->rect().center());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inHealth), QPointF(view.mapToGlobal(inHealth)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // The event goes straight to the view and not to the link widget under the point, so the view
  // itself has to work out from the position which tab to open.
  QApplication::sendEvent(&view, &release);
  // A point near the corner lies outside the links and falls back to the "now" tab.
  QMouseEvent corner(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(view.mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &corner);
  EXPECT_EQ(opened, (std::vector<std::string>{"zerith://tab/health", "zerith://tab/now"}));
}

namespace {

// Plays the settings both sides share: the toggle's request lands in one field, and the test
// places the application's answer in the other. Until then the answer is empty, as if nothing had
// replied.
class MemoryControl final : public ControlSettings {
 public:
  std::optional<Json> request, answer;
  // The comma stores the request first and then returns true, so a write always succeeds.
  bool writeRequest(const Json& r) override { return request = r, true; }
  std::optional<Json> applied() override { return answer; }
};

}  // namespace

// A refusal shows word for word under the toggle; the state stays what the value provider reads.
TEST(LimitToggleView, ARefusalShowsUnderTheToggle) {
  MemoryControl control;
  bool published = true;
  ManualClock clock(kAt);
  // Reads the variable by reference, so changing it later changes what the view finds at its next
  // reload.
  LimitToggleView view([&] { return published; },
                       [&](bool on) { return std::make_unique<ControlWait>(control, nullptr, on, clock.now()); });
  EXPECT_TRUE(view.isOn());
  saveScreen(view, "toggle-on");
  view.toggle();
  ASSERT_TRUE(control.request);
  EXPECT_EQ((*control.request)["on"], false);
  // The answer starts as a copy of the request, so it keeps the request's own fields and differs
  // only by the added refusal.
  Json answer = *control.request;
  answer["refusal"] = "The charge limit can't be switched on this machine.";
  control.answer = answer;
  // The wait checks on its timers, 0.1 s apart.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.message().isEmpty(); }, 10'000));
  EXPECT_EQ(view.message(), QString("The charge limit can't be switched on this machine."));
  EXPECT_TRUE(view.isOn());
  saveScreen(view, "toggle-refused");

  // Once the state changes, the refusal no longer explains it and goes; a reload that
  // changes nothing keeps it.
  view.reload();
  EXPECT_EQ(view.message(), QString("The charge limit can't be switched on this machine."));
  published = false;
  view.reload();
  EXPECT_FALSE(view.isOn());
  EXPECT_TRUE(view.message().isEmpty());
  saveScreen(view, "toggle-off");
}

namespace {

/// A runtime folder with a short path (socket paths are limited to 108 bytes), removed after.
struct SignalRoot {
  // A "signals" folder inside the temporary one, not created here. It stays empty when the
  // temporary folder could not be made, which the test checks before listening.
  std::filesystem::path path;
  SignalRoot() {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char name[] = "/tmp/zs-XXXXXX";
    if (::mkdtemp(name)) path = std::filesystem::path(name) / "signals";
  }
  ~SignalRoot() {
    std::error_code ignored;
    // Removes the parent, which is the folder mkdtemp made, along with everything in it. The error
    // code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path.parent_path(), ignored);
  }
};

}  // namespace

// The widget reads anew only at start and when the application posts the reload: a new
// "snapshot.json" alone changes nothing, the signal repaints it; a fresh snapshot arms the
// one timer that turns it stale, a stale one counts on instead.
TEST(WidgetHost, TheReloadSignalRepaintsANewSnapshot) {
  TempDir store;
  SettingsSuite settings(store.path / "defaults.json");
  const Date now(1'800'000'000);
  ManualClock clock(now);
  auto write = [&](int percent, Date at) {
    auto s = fixture(percent, 80, Attention::Tone::holding);
    // Replaces the fixture's fixed time, so each written snapshot has an age of its own against
    // the clock.
    s.at = at;
    store.write("snapshot.json", Json(s).dump());
  };
  write(61, now - 600);
  const auto sources = snapshotSources(store.path, settings);
  BatteryWidgetView view(BatteryWidgetView::Family::small);
  WidgetHost host(view, [&] { return SnapshotReader::read(sources); }, clock);
  auto charge = [&] { return labelNamed(view, "charge")->text(); };
  // Nothing has called reload yet, so this figure comes from the reading the host makes when it is
  // constructed.
  EXPECT_EQ(charge(), "61%");
  EXPECT_TRUE(host.turnPending());
  EXPECT_FALSE(host.countingOn());

  // Declared before the listener, so it is destroyed after it and the folder outlasts the
  // listening.
  SignalRoot root;
  ASSERT_FALSE(root.path.empty());
  QtSignalListener reloads(CrossSignal::widgetReload, [&] { host.reload(); }, root.path);
  ASSERT_TRUE(reloads.listening());
  // At 20000 seconds old this snapshot is past the 10800 limit, so the same reload checks both the
  // new figure and the change from fresh to stale.
  write(62, now - 20'000);
  QApplication::processEvents();
  EXPECT_EQ(charge(), "61%");
  CrossSignal::post(CrossSignal::widgetReload, root.path);
  // Keeps the event loop running until the label changes, for at most ten seconds, since the
  // signal is handled there and not inside the post.
  EXPECT_TRUE(QTest::qWaitFor([&] { return charge() == "62%"; }, 10'000));
  EXPECT_TRUE(labelNamed(view, "detail")->text().startsWith("Last read "));
  EXPECT_FALSE(host.turnPending());
  EXPECT_TRUE(host.countingOn());
}
