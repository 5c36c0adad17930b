// Renders the panel's states to PNG files under build-ci/screens/ to be looked at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <functional>
#include <QVBoxLayout>

#include "PanelHarness.hpp"
#include "panel/FullChargeOptions.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningPower.hpp"

namespace {

using namespace PanelFixtures;

/// Shows the widget for one round of the event loop, as a frame would, then saves it.
QImage render(QWidget& widget, const QString& name, const std::function<void()>& settle = {},
              const ScreenMarks& marks = {}) {
  const bool shown = widget.isVisible();
  widget.show();
  QCoreApplication::processEvents();
  // Animations that start on screen run to their end.
  if (settle) settle();
  QImage image = saveScreen(widget, name, marks);
  if (!shown) widget.hide();
  return image;
}

QImage shoot(PanelHarness& h, const PanelInputs& in, const QString& name, const ScreenMarks& marks = {}) {
  h.panel->setInputs(in);
  h.settle();
  QImage image = render(*h.panel, name, [&] { h.settle(); }, marks);
  EXPECT_EQ(image.width(), 340) << name.toStdString();
  return image;
}

PanelInputs everyday(PanelHarness& h, BatterySnapshot s) {
  PanelInputs in = h.wired(std::move(s));
  in.keepAwake = KeepAwakeRowModel{std::nullopt, [](std::optional<int>) {}, [] {}, std::nullopt, std::nullopt};
  in.lowPower = LowPowerRowModel{false, false, std::nullopt, [](bool) {}, std::nullopt};
  in.maxHeight = 1200;
  return in;
}

TEST(PanelScreens, States) {
  PanelHarness h;
  {
    PanelInputs in = everyday(h, resting());
    in.snapshot.reset();
    const QImage image = shoot(h, in, "panel-no-battery");
    EXPECT_LT(image.height(), 120);
  }
  {
    PanelInputs in = everyday(h, onBattery());
    in.keepAwake->state = KeepAwake::starting(60, kNow - 900);
    DeviceItem phone;
    phone.id = "p";
    phone.name = "Phone <Work>";
    phone.symbol = "iphone";
    phone.percent = 64;
    DeviceItem pods = phone;
    pods.id = "b";
    pods.name = "Earbuds";
    pods.symbol = "airpods";
    pods.percent = 22;
    in.devices = {phone, pods};
    shoot(h, in, "panel-on-battery-simple");
  }
  {
    PanelInputs in = everyday(h, charging());
    in.level = DetailLevel::technical;
    in.lowPower->error = Meaning::lowPowerFailed();
    shoot(h, in, "panel-charging-technical");
  }
  {
    // No logind and no power-profiles daemon: neither switch is offered, each says what is missing.
    PanelInputs in = everyday(h, onBattery());
    in.keepAwake->unavailable = Meaning::keepAwakeUnavailable();
    in.lowPower->unavailable = Meaning::lowPowerUnavailable();
    // Power Saver's switch is drawn as a disabled control.
    shoot(h, in, "panel-switches-unavailable",
          {.disabledSwitches = {QString::fromStdString(Meaning::lowPowerTitle())}});
  }
  {
    // A charger that only says it is there: no figure for what comes in.
    PanelInputs in = everyday(h, charging());
    in.level = DetailLevel::technical;
    in.snapshot->systemPowerInMilliW.reset();
    in.snapshot->systemLoadMilliW.reset();
    in.snapshot->adapter.reset();
    shoot(h, in, "panel-input-unknown-charging-technical");
  }
  {
    PanelInputs in = everyday(h, charging());
    in.snapshot->systemPowerInMilliW.reset();
    in.snapshot->systemLoadMilliW.reset();
    in.chargerCaption = "This charger is slower than usual.";
    shoot(h, in, "panel-input-unknown-charger-note");
  }
  {
    PanelInputs in = everyday(h, resting());
    in.snapshot->limit = LimitState::unavailable("This machine has no charge threshold.");
    in.control = LimitAvailability::unavailable("This machine has no charge threshold.");
    shoot(h, in, "panel-limit-unavailable");
  }
  {
    PanelInputs in = everyday(h, charging());
    in.snapshot->percent = 91;
    in.session = session();
    shoot(h, in, "panel-full-charge-running");
  }
  {
    PanelInputs in = everyday(h, resting());
    in.snapshot->percent = 87;
    in.snapshot->charging = true;
    in.watchdog = LimitWatchdog::Verdict::notHolding(kNow - 900);
    shoot(h, in, "panel-not-holding");
  }
  {
    PanelInputs in = everyday(h, resting());
    in.snapshot->thermal = ThermalLevel::serious;
    shoot(h, in, "panel-hot-on-charger");
  }
  {
    PanelInputs in = everyday(h, resting());
    in.errorText.emplace("Couldn’t change the limit. Use the system’s battery settings for now, or try again in a minute.");
    shoot(h, in, "panel-toast");
  }
  {
    PanelInputs in = everyday(h, onBattery());
    in.level = DetailLevel::technical;
    PanelHeat heat;
    heat.report.watts = 21;
    heat.fixes = {HeatFix::quit("org.example.Editor", "Editor"), HeatFix::lowPower(),
                  HeatFix::restartBrowser("org.example.Browser", "Browser")};
    heat.perform = [](const HeatFix&) {};
    in.heat = heat;
    shoot(h, in, "panel-heat-three-fixes");
  }
  {
    // A worn battery of another maker: the health line states the 80% point, sends it to no maker.
    PanelInputs in = everyday(h, onBattery());
    in.snapshot->fullChargeCapacity = 3700;
    in.snapshot->nominalChargeCapacity = 3700;
    shoot(h, in, "panel-worn-battery");
    QString drawn;
    for (const auto& t : ScreenCheck::texts(*h.panel)) drawn += t.text + ' ';
    drawn = drawn.simplified();
    EXPECT_TRUE(drawn.contains("Below 80%. A battery service is recommended at this point.")) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains("Apple")) << drawn.toStdString();
  }
  {
    PanelInputs in = everyday(h, onBattery());
    in.level = DetailLevel::technical;
    in.maxHeight = 520;
    shoot(h, in, "panel-over-its-limit");
    EXPECT_TRUE(h.panel->scrolls());
  }
}

TEST(PanelScreens, OptionsWithPickOne) {
  PanelHarness h;
  for (auto key : {"fullCharge.unplug", "fullCharge.whenFull", "fullCharge.timer"}) h.suite.set(key, false);
  PanelInputs in = everyday(h, resting());
  in.level = DetailLevel::technical;
  h.panel->setInputs(in);
  h.panel->setChoosing(true);
  ASSERT_TRUE(h.panel->options());
  EXPECT_FALSE(h.panel->options()->pickOneView()->isHidden());
  h.settle();
  // Start stays off until one way back to the limit is picked: a disabled button, faded.
  render(*h.panel, "panel-options-pick-one", {},
         {.lowContrast = {QString::fromStdString(Meaning::FullChargeOptions::start(DetailLevel::technical))}});
}

/// The energy card alone in the panel's column, never shown, so no loop publishes over the
/// figures a test presents.
struct EnergyColumn {
  QWidget column;
  PanelEnergyCard* card;
  explicit EnergyColumn(SettingsSuite& suite) {
    column.setFixedWidth(340);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(18, 12, 18, 12);
    card = new PanelEnergyCard(suite, [](PanelEnergyCard::Publish) {
      static const SystemClock clock;
      return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>("/nonexistent", "/nonexistent"),
                                             clock, EnergyMonitor::Hooks{});
    });
    layout->addWidget(card);
  }
};

TEST(PanelScreens, EnergyCardMeasuringAndFull) {
  PanelHarness h;
  EnergyColumn alone(h.suite);
  QWidget& column = alone.column;
  PanelEnergyCard* card = alone.card;
  const BatterySnapshot battery = onBattery();
  card->set(battery, {SleepDrain::Stretch{kNow - 9 * 3600, kNow - 3600, 78, 66, 14}}, nullptr);
  const auto shot = [&](const QString& name) {
    column.adjustSize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column.adjustSize();
    return saveScreen(column, name);
  };
  shot("panel-energy-measuring");
  EXPECT_FALSE(card->statusView()->isHidden());
  EXPECT_FALSE(card->sampling());
  std::vector<EnergyRanking::Row> rows{{"Editor <Nightly> with a Very Long Process Name Indeed", "org.example.Editor", 6200, 0.4, false},
                                       {"Browser", "org.example.Browser", 3100, 0.2, false},
                                       {"Music", std::nullopt, 900, 0.06, false},
                                       {"Mail", "org.example.Mail", 500, 0.03, false}};
  std::vector<EnergyRanking::Row> all = rows;
  all.push_back({"Agent", "org.example.Agent", 1500, 0.1, true});
  std::vector<AwakeHolders::Row> awake{{"Video Player", {AwakeHolders::Reason::video}, 600, false}};
  card->present(rows, awake, all);
  EXPECT_EQ(card->rowLabels().size(), 3u);
  EXPECT_EQ(card->noteTexts().size(), 3u);
  EXPECT_TRUE(card->statusView()->isHidden());
  shot("panel-energy-full");
  // A name longer than its room ends in an ellipsis before the rate; the row still reads it whole.
  auto* name = card->findChild<QLabel*>(QStringLiteral("appName"));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
  EXPECT_TRUE(card->rowLabels().front().startsWith("Editor <Nightly> with a Very Long Process Name Indeed"));
}

// On a quiet machine the ranking's top row is now the system, now this application's own
// sampling, both under the floor: the card keeps its "nothing" line and its height, so the
// panel's footer stays under the pointer.
TEST(PanelScreens, EnergyCardStaysPutOnAQuietMachine) {
  PanelHarness h;
  EnergyColumn alone(h.suite);
  QWidget& column = alone.column;
  PanelEnergyCard* card = alone.card;
  card->set(onBattery(), {}, nullptr);
  const std::vector<EnergyRanking::Row> ownTop{{"Zerith", "zerith", 24, 0.55, false},
                                               {EnergyRanking::everythingElse(), std::nullopt, 20, 0.45, false}};
  const std::vector<EnergyRanking::Row> systemTop{{Meaning::Energy::system(), std::nullopt, 31, 0.6, false},
                                                  {EnergyRanking::everythingElse(), std::nullopt, 20, 0.4, false}};
  std::optional<int> height;
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    const auto& rows = pass % 2 ? systemTop : ownTop;
    card->present(rows, {}, rows);
    column.adjustSize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column.adjustSize();
    EXPECT_TRUE(card->rowLabels().empty());
    EXPECT_FALSE(card->statusView()->isHidden());
    EXPECT_EQ(card->statusView()->text().toStdString(), Meaning::Energy::nothing());
    if (height) {
      EXPECT_EQ(column.height(), *height);
    }
    height = column.height();
  }
  saveScreen(column, "panel-energy-quiet");
}

}  // namespace
