// The widget's record: what it says, when it is written, and what a failed write leaves.
#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "model/Formatting.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningWidget.hpp"

namespace {

const Date kStart(1'800'000'000);

struct BridgeRig {
  TempDir root;
  ManualClock clock{kStart};
  MemorySettings settings;
  std::vector<std::string> postedSignals;
  WidgetBridge bridge{root.path, clock, settings, [this](std::string_view name) { postedSignals.emplace_back(name); }};

  static DashboardData data(Date at, int percent = 80, LimitState limit = LimitState::on(80)) {
    DashboardData d;
    d.snapshot = pluggedReading(percent);
    d.snapshot.at = at;
    d.snapshot.limit = limit;
    d.now = at;
    return d;
  }
  std::filesystem::path file() const { return root.path / std::string(WidgetSnapshot::fileName); }
};

}  // namespace

TEST(WidgetBridge, TheThrottleOverTime) {
  struct Step {
    double at;  // seconds after the start
    int percent;
    LimitState limit;
    bool written;
    const char* why;
  };
  const auto on = LimitState::on(80);
  const auto off = LimitState::off(80);
  const Step steps[] = {
      {0, 80, on, true, "first after launch"},
      {60, 80, on, false, "only the time changed"},
      {120, 78, on, false, "a percent change within five minutes"},
      {299, 78, on, false, "still within five minutes"},
      {300, 78, on, true, "a percent change five minutes on"},
      {310, 78, off, true, "the limit switched off"},
      {400, 77, off, false, "a percent change within five minutes"},
      {7200, 78, off, false, "only the time changed, before two hours"},
      {310 + 7200, 78, off, true, "two hours since the last write"},
  };
  BridgeRig rig;
  // The mood stays the same through the percent changes, so only the limit moves it.
  ASSERT_EQ(WidgetBridge::makeSnapshot(BridgeRig::data(kStart, 80)).mood,
            WidgetBridge::makeSnapshot(BridgeRig::data(kStart, 78)).mood);
  std::optional<Date> lastWrite;
  for (const auto& step : steps) {
    const Date now = kStart + step.at;
    rig.postedSignals.clear();
    rig.bridge.publish(BridgeRig::data(now, step.percent, step.limit), now);
    if (step.written) lastWrite = now;
    EXPECT_EQ(rig.bridge.lastWriteAt(), lastWrite) << step.why;
    EXPECT_EQ(rig.postedSignals.size(), step.written ? 2u : 0u) << step.why;
  }
  // What was written last is on disk and in the settings, the same record.
  std::ifstream in(rig.file());
  const auto onDisk = Json::parse(in).get<WidgetSnapshot>();
  EXPECT_EQ(onDisk, *rig.bridge.last());
  EXPECT_EQ(onDisk.percent, 78);
  EXPECT_FALSE(onDisk.limit);
  EXPECT_EQ(Json::parse(rig.settings.values.at(std::string(WidgetSnapshot::defaultsKey)).get<std::string>()),
            Json(onDisk));
  EXPECT_EQ(rig.postedSignals, (std::vector<std::string>{std::string(CrossSignal::widgetReload),
                                                   std::string(CrossSignal::controlReload)}));
}

TEST(WidgetBridge, TheFirstPublishWritesEvenOverTheSameRecord) {
  BridgeRig rig;
  const auto same = WidgetBridge::makeSnapshot(BridgeRig::data(kStart));
  JSONFileStore<WidgetSnapshot>(rig.file(), rig.clock).save(same);
  rig.bridge.publish(BridgeRig::data(kStart), kStart);
  EXPECT_EQ(rig.bridge.lastWriteAt(), kStart);
  EXPECT_EQ(rig.postedSignals.size(), 2u);
}

TEST(WidgetBridge, AFailedSaveHoldsNothingBackAndOnlyTheSaveIsTriedAgain) {
  BridgeRig rig;
  rig.bridge.publish(BridgeRig::data(kStart, 80), kStart);
  const std::string key(WidgetSnapshot::defaultsKey);
  const auto copyPercent = [&] { return Json::parse(rig.settings.values.at(key).get<std::string>())["percent"]; };
  const auto errors = [] {
    int n = 0;
    for (const auto& line : Log::recent())
      n += line.message.find("snapshot.json") != std::string::npos && line.level == spdlog::level::err;
    return n;
  };

  // "snapshot.json" cannot be replaced while a folder stands in its place.
  std::filesystem::remove(rig.file());
  std::filesystem::create_directory(rig.file());
  Log::clearRecent();
  rig.postedSignals.clear();
  const int writesBefore = rig.settings.writes;

  // A change five minutes on is due: the settings copy, the bookkeeping and the reloads follow
  // the throttle as if the file had been saved.
  const Date due = kStart + 300;
  rig.bridge.publish(BridgeRig::data(due, 70), due);
  EXPECT_EQ(rig.bridge.lastWriteAt(), due);
  ASSERT_TRUE(rig.bridge.last());
  EXPECT_EQ(rig.bridge.last()->percent, 70);
  EXPECT_EQ(copyPercent(), 70);
  EXPECT_EQ(rig.settings.writes, writesBefore + 1);
  EXPECT_EQ(rig.postedSignals.size(), 2u);

  // The readings within five minutes write no settings and post no reloads; the save is tried
  // at each of them and its error logged once.
  for (int minute = 1; minute <= 4; ++minute) {
    const Date at = due + 60 * minute;
    rig.bridge.publish(BridgeRig::data(at, 70 - minute), at);
    EXPECT_EQ(rig.bridge.lastWriteAt(), due);
  }
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(rig.settings.writes, writesBefore + 1);
  EXPECT_EQ(copyPercent(), 70);
  EXPECT_EQ(rig.postedSignals.size(), 2u);

  // Once the file can be written the next reading saves the record last written (the one the
  // settings hold), still within the five minutes, and the widgets reload to read it; after
  // that the readings wait for the throttle again.
  std::filesystem::remove(rig.file());
  rig.bridge.publish(BridgeRig::data(due + 270, 65), due + 270);
  {
    std::ifstream in(rig.file());
    EXPECT_EQ(Json::parse(in).get<WidgetSnapshot>(), *rig.bridge.last());
  }
  EXPECT_EQ(rig.bridge.last()->percent, 70);
  EXPECT_EQ(rig.bridge.lastWriteAt(), due);
  EXPECT_EQ(rig.settings.writes, writesBefore + 1);
  EXPECT_EQ(rig.postedSignals.size(), 4u);
  rig.bridge.publish(BridgeRig::data(due + 280, 64), due + 280);
  EXPECT_EQ(rig.postedSignals.size(), 4u);

  // A later failure is logged again.
  std::filesystem::remove(rig.file());
  std::filesystem::create_directory(rig.file());
  rig.bridge.publish(BridgeRig::data(due + 600, 60), due + 600);
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(copyPercent(), 60);
}

TEST(WidgetBridge, TheRecordSaysPercentLimitHealthAndHighCharge) {
  auto data = BridgeRig::data(kStart, 64, LimitState::on(85));
  data.snapshot.charging = true;
  data.snapshot.designCapacity = 0;
  // Without a design capacity there is no health, while high charge is always there.
  auto record = WidgetBridge::makeSnapshot(data);
  EXPECT_EQ(record.at, kStart);
  EXPECT_EQ(record.percent, 64);
  EXPECT_EQ(record.limit, 85);
  EXPECT_TRUE(record.charging);
  EXPECT_FALSE(record.health);
  EXPECT_FALSE(record.healthLine);
  EXPECT_EQ(record.highCharge, Formatting::hours(0.0));
  EXPECT_TRUE(record.highChargeLine);
  EXPECT_FALSE(record.headline.empty());

  data.snapshot.designCapacity = 5000;
  data.health = std::vector<HealthTrend::Sample>(7, HealthTrend::Sample::from(data.snapshot, data.calendar));
  record = WidgetBridge::makeSnapshot(data);
  const auto percent = HealthTrend::displayPercent(HealthTrend::Sample::from(data.snapshot, data.calendar), data.health);
  ASSERT_TRUE(percent);
  EXPECT_EQ(record.health, Formatting::percent(*percent));
  EXPECT_EQ(record.healthLine, Meaning::Widget::health(*percent));
}

TEST(WidgetBridge, ThePollerPublishesAtItsFirstTickAndDescribesTheReadingsTime) {
  PollerRig rig;
  auto poller = rig.make();
  EXPECT_TRUE(rig.exists(WidgetSnapshot::fileName));
  EXPECT_EQ(poller->widgets().lastWriteAt(), rig.clock.now());
  EXPECT_EQ(rig.postedSignals, (std::vector<std::string>{std::string(CrossSignal::widgetReload),
                                                   std::string(CrossSignal::controlReload)}));

  auto old = *poller->state().snapshot;
  rig.clock.advance(300);
  const auto data = poller->dashboardData(old);
  EXPECT_EQ(data.now, old.at);
  EXPECT_EQ(data.level, DetailLevel::simple);
}
