/*
 * Two kinds of measurement share one lazily made QApplication and the same synthetic data.
 * MakeAndPaint builds, sizes and renders a new tab on each iteration, so construction and
 * destruction are timed too. ApplyRanking keeps one tab alive and times only the change from one
 * ranking to another, with the events that follow. Both call app() before they touch a widget,
 * since Qt needs the application object first.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <cstdlib>
#include <memory>

#include "dashboard/EnergyTab.hpp"
#include "dashboard/HabitsTab.hpp"
#include "dashboard/HealthTab.hpp"
#include "ledgers/UsageLedger.hpp"
#include "model/Formatting.hpp"
#include "visual/views/BundledFonts.hpp"

// The dashboard's Health, Habits and Energy tabs made and painted offscreen with a year of
// data, and a 200-row ranking applied to a shown Energy tab.

namespace {

// The arguments are static because QApplication refers to them for its whole life. The platform
// variable has to be set before the constructor, which picks the platform plugin; the fonts follow
// once the application exists.
QApplication& app() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> instance = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto a = std::make_unique<QApplication>(argc, argv);
    BundledFonts::install();
    return a;
  }();
  return *instance;
}

DashboardData yearOfData() {
  DashboardData d;
  d.calendar = Calendar::gregorian("Europe/Berlin");
  d.now = *d.calendar.date(2027, 1, 15, 9);
  BatterySnapshot& s = d.snapshot;
  s.at = d.now;
  s.percent = 54;
  s.fullChargeCapacity = 4400;
  s.nominalChargeCapacity = 4450;
  s.designCapacity = 5000;
  s.remainingCapacity = 2400;
  s.cycleCount = 310;
  s.designCycleCount = 1000;
  s.voltageMilliV = 12'300;
  s.systemLoadMilliW = 9'000;
  for (int i = 365; i >= 1; --i) {
    // Oldest day first: full falls by one a day, from 4700 at i = 365 to 4336 at i = 1, while the
    // cycle count climbs from 128 to 310.
    const long long full = 4700 - (365 - i);
    d.health.push_back({Formatting::day(d.calendar.addingDays(d.now, -i), d.calendar), full, 5000, 310 - i / 2, full + 40});
  }
  for (int i = 399; i >= 0; --i)
    d.ledger.days.push_back({Formatting::day(d.calendar.addingDays(d.now, -i), d.calendar), 30.0 + i % 90, 10.0 * (i % 4),
                             120.0 + 7 * (i % 40), 1000});
  UsageLedger usage(d.now - 5 * 3600, 95);
  for (int i = 0; i < 40; ++i) usage.groups["app" + std::to_string(i)] = {"App " + std::to_string(i), std::nullopt, false, 50.0 * (40 - i)};
  d.usage = usage;
  for (int i = 0; i < 120; ++i)
    d.sleeps.push_back({d.now - (121 - i) * 86400.0, d.now - (121 - i) * 86400.0 + 8 * 3600, 90, 85, 3});
  d.macModel = "Mac15,9";
  d.region = "US";
  return d;
}

struct Context {
  DashboardActions actions;
  DashboardEnvironment environment;
  Context() {
    environment.reduceMotion = true;
    environment.energyFeed = nullptr;
    actions.exportReport = [](const DashboardData&) {};
    actions.quitApp = [](const std::string&) {};
  }
};

template <class Tab>
void MakeAndPaint(benchmark::State& state) {
  app();
  const DashboardData data = yearOfData();
  Context c;
  QImage image(620, 1600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    Tab tab({data, true, std::nullopt}, {c.actions, c.environment});
    tab.setFixedWidth(620);
    tab.resize(620, tab.sizeHint().height());
    tab.render(&image);
  }
}
BENCHMARK_TEMPLATE(MakeAndPaint, HealthTab)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeAndPaint, HabitsTab)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MakeAndPaint, EnergyTab)->Unit(benchmark::kMillisecond);

EnergyFeed::Values ranking(int rows, int shift) {
  std::vector<EnergyRanking::Row> all;
  for (int i = 0; i < rows; ++i) {
    // The shift rotates the names while the values stay with the position: with 200 rows and a
    // shift of 7, row 0 is App 7 and row 193 is App 0.
    const int n = (i + shift) % rows;
    all.push_back({"App " + std::to_string(n), "org.example.app" + std::to_string(n), 8000.0 / (1 + i), 0, n % 7 == 0});
  }
  return {all, all, std::vector<AwakeHolders::Row>{}};
}

// A ranking of 200 rows (every row shown, as a search through all of them would), applied to
// a tab shown in a window-sized scroll view, whose rows came in another order.
void ApplyRanking(benchmark::State& state) {
  app();
  const DashboardData data = yearOfData();
  Context c;
  QScrollArea scroll;
  scroll.resize(660, 800);
  scroll.setWidgetResizable(true);
  // The scroll area owns the page after setWidget, so nothing deletes it here. Being declared
  // last, scroll is destroyed with its page before c and data.
  auto* page = new EnergyTab({data, true, std::nullopt}, {c.actions, c.environment});
  EnergyTab& tab = *page;
  scroll.setWidget(page);
  scroll.show();
  const auto a = ranking(200, 0), b = ranking(200, 7);
  bool flip = false;
  tab.apply(a);
  QApplication::processEvents();
  for (auto _ : state) {
    // Ranking a is already applied, so the first timed pass applies b; flipping makes each pass
    // change the order.
    tab.apply(flip ? a : b);
    QApplication::processEvents();
    flip = !flip;
  }
}
BENCHMARK(ApplyRanking)->Unit(benchmark::kMillisecond);

}  // namespace
