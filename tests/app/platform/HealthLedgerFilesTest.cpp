// The health, habit, sleep and stretch ledgers survive a save and a load through the store,
// and a file that does not decode is set aside, leaving the caller an empty start.
#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "ledgers/BatteryStretch.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/SleepDrain.hpp"
#include "ledgers/WeeklyNote.hpp"
#include "platform/JSONFileStore.hpp"

namespace {

// Each test makes its own Files, so it starts with an empty folder and a clock that stands still.
struct Files {
  TempDir dir;
  ManualClock clock{Date(1'780'000'000)};

  template <class Value>
  std::optional<Value> roundTrip(const char* name, const Value& value) {
    JSONFileStore<Value> store(dir.path / name, clock);
    store.save(value);
    // A second store on the same path does the load, so the value has to come from the file and
    // not from anything the first store kept.
    return JSONFileStore<Value>(dir.path / name, clock).load();
  }
};

TEST(HealthLedgerFiles, RoundTrip) {
  Files files;
  // The last field is empty in one sample and set in the other, so both forms of the optional are
  // covered.
  const std::vector<HealthTrend::Sample> health{{"2026-05-01", 4300, 5000, 120, std::nullopt},
                                                {"2026-05-02", 4290, 5000, 121, 4350}};
  EXPECT_EQ(files.roundTrip("health.json", health), health);

  const HighChargeLedger highCharge{{{"2026-05-01", 90.5, 12.25, 300, 1440}, {"2026-05-02", 0, 0, 0, 0.5}}};
  EXPECT_EQ(files.roundTrip("highcharge.json", highCharge), highCharge);

  // The first stretch lasts 28800 s, which is eight hours, and has no last value; the second has
  // one.
  const std::vector<SleepDrain::Stretch> sleeps{{Date(1'780'000'000), Date(1'780'028'800), 80, 71, std::nullopt},
                                                {Date(1'780'086'400), Date(1'780'110'000), 70, 69, 4}};
  EXPECT_EQ(files.roundTrip("sleeps.json", sleeps), sleeps);

  const std::vector<BatteryStretch> stretches{{Date(1'780'000'000), Date(1'780'007'200), 90, 78, 118.5, 12, {}, {}}};
  EXPECT_EQ(files.roundTrip("stretches.json", stretches), stretches);

  EXPECT_EQ(files.roundTrip("weeklyNote.json", WeeklyNote{"2026-W18"}), WeeklyNote{"2026-W18"});
  // This saves over the note just written. The empty note must come back as a value, since a load
  // that returned nothing would not compare equal to it.
  EXPECT_EQ(files.roundTrip("weeklyNote.json", WeeklyNote{}), WeeklyNote{});
}

TEST(HealthLedgerFiles, AHealthFileMissingAKeyIsSetAside) {
  Files files;
  // The text is valid JSON, so parsing succeeds and it is decoding the row that fails: it gives
  // only three of a sample's five values.
  files.dir.write("health.json", R"([{"day":"2026-05-01","fullChargeCapacity":4300,"designCapacity":5000}])");
  JSONFileStore<std::vector<HealthTrend::Sample>> store(files.dir.path / "health.json", files.clock);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(files.dir.path / "health.json"));
}

}  // namespace
