// The health figure, the milestone alert and the weekly note.
#include <gtest/gtest.h>

#include <fstream>

#include "app/poller/PollerFakes.hpp"
#include "model/Formatting.hpp"

namespace fs = std::filesystem;

namespace {

int countOf(const Poller& poller, BatteryAlert::Kind kind) {
  auto kinds = kindsOf(poller.state().events);
  return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
}

}  // namespace

TEST(PollerHealth, WithoutAReadingTheFigureIsTheLastSamplesOrNone) {
  PollerRig rig;
  rig.battery->reading.reset();
  EXPECT_EQ(rig.make()->healthPercent(), std::nullopt);

  PollerRig stored;
  stored.battery->reading.reset();
  JSONFileStore<std::vector<HealthTrend::Sample>>(stored.file(Poller::healthFile))
      .save({{"2027-01-10", 4500, 5000, 90, std::nullopt}, {"2027-01-11", 4000, 5000, 91, std::nullopt}});
  EXPECT_EQ(stored.make()->healthPercent(), 80);
}

// The milestone is read from its file at each check: the first check keeps the figure
// without an alert, a fall raises one and moves the milestone, the same or a higher figure
// changes nothing; a file that does not decode is moved aside and the check starts afresh,
// and one that cannot be read is left alone.
TEST(PollerHealth, TheMilestoneFollowsItsFile) {
  const auto utc = Calendar::gregorian("UTC");
  const Date now = Date(1'800'000'000);
  const Date earlier = now - 30 * 86400.0;
  // Six days of samples before today; today's sample comes from the first reading.
  std::vector<HealthTrend::Sample> health;
  for (int i = 6; i >= 1; --i) health.push_back({Formatting::day(now - i * 86400.0, utc), 4500, 5000, 100, 4600});
  auto withToday = health;
  withToday.push_back(HealthTrend::Sample{Formatting::day(now, utc), 4500, 5000, 100, 4600});
  const auto input = HealthTrend::milestoneInput(withToday);
  ASSERT_TRUE(input);

  enum class File { none, milestone, corrupt, unreadable };
  struct Case {
    const char* name;
    File file;
    int storedPercent;
    bool alert;
    std::optional<HealthMilestone> after;  // the file afterwards; none: left as it was
  };
  const Case cases[] = {
      {"first check", File::none, 0, false, HealthMilestone{*input, now}},
      {"a fall", File::milestone, *input + 3, true, HealthMilestone{*input, now}},
      {"the same", File::milestone, *input, false, HealthMilestone{*input, earlier}},
      {"higher", File::milestone, *input - 2, false, HealthMilestone{*input - 2, earlier}},
      {"undecodable", File::corrupt, 0, false, HealthMilestone{*input, now}},
      {"unreadable", File::unreadable, 0, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PollerRig rig;
    rig.clock.set(now);
    rig.settings.values["health.definition.nominal"] = true;
    JSONFileStore<std::vector<HealthTrend::Sample>>(rig.file(Poller::healthFile)).save(health);
    const fs::path file = rig.file(Poller::milestoneFile);
    switch (c.file) {
      case File::none: break;
      case File::milestone: JSONFileStore<HealthMilestone>(file).save({c.storedPercent, earlier}); break;
      case File::corrupt: std::ofstream(file) << "{\"percent\": "; break;
      case File::unreadable: fs::create_directory(file); break;
    }
    auto poller = rig.make();
    ASSERT_EQ(poller->state().health.size(), 7u);
    EXPECT_EQ(countOf(*poller, BatteryAlert::Kind::healthMilestone), c.alert ? 1 : 0);
    if (c.after) {
      EXPECT_EQ(JSONFileStore<HealthMilestone>(file).load(), c.after);
    } else {
      EXPECT_TRUE(fs::is_directory(file));
    }
    int movedAside = 0;
    for (const auto& entry : fs::directory_iterator(rig.root.path))
      if (entry.path().filename().string().rfind("healthMilestone.unreadable-", 0) == 0) ++movedAside;
    EXPECT_EQ(movedAside, c.file == File::corrupt ? 1 : 0);
  }
}

// The note comes once a week, from 09:00 local on Monday, also in the week after a clock
// change and with the clock set back; a week with fewer than three sampled days stores its
// key without a note.
TEST(PollerHealth, TheWeeklyNoteComesOnceAWeekFromMonday9Local) {
  struct Case {
    const char* zone;
    int y, mo, d;  // a Monday right after a clock change
    const char* week;
    const char* nextWeek;
  };
  const Case cases[] = {{"Europe/Berlin", 2027, 3, 29, "2027-W12", "2027-W13"},
                        {"Europe/Berlin", 2027, 11, 1, "2027-W43", "2027-W44"},
                        {"America/New_York", 2027, 3, 15, "2027-W10", "2027-W11"},
                        {"America/New_York", 2027, 11, 8, "2027-W44", "2027-W45"}};
  for (const auto& c : cases) {
    for (int sampledDays : {2, 3}) {
      SCOPED_TRACE(std::string(c.zone) + " " + c.week + " with " + std::to_string(sampledDays) + " days");
      const auto calendar = Calendar::gregorian(c.zone);
      PollerRig rig;
      rig.zone = c.zone;
      // The last days of the past week, Sunday backwards.
      HighChargeLedger ledger;
      for (int i = sampledDays; i >= 1; --i)
        ledger.days.push_back(
            {Formatting::day(calendar.addingDays(local(c.zone, c.y, c.mo, c.d, 12), -i), calendar), 300, 0, 600, 900});
      JSONFileStore<HighChargeLedger>(rig.file(Poller::ledgerFile)).save(ledger);
      const auto storedWeek = [&] { return JSONFileStore<WeeklyNote>(rig.file(Poller::weeklyFile)).load(); };

      rig.clock.set(local(c.zone, c.y, c.mo, c.d, 8, 59));
      auto poller = rig.make();
      EXPECT_FALSE(storedWeek());

      rig.clock.set(local(c.zone, c.y, c.mo, c.d, 9, 0));
      poller->tick();
      EXPECT_EQ(storedWeek(), WeeklyNote{c.week});
      EXPECT_EQ(countOf(*poller, BatteryAlert::Kind::weeklyNote), sampledDays >= 3 ? 1 : 0);

      // Later that day, and with the clock set back to before nine: nothing more.
      for (int hour : {15, 8, 10}) {
        rig.clock.set(local(c.zone, c.y, c.mo, c.d, hour));
        poller->tick();
      }
      EXPECT_EQ(countOf(*poller, BatteryAlert::Kind::weeklyNote), sampledDays >= 3 ? 1 : 0);
      EXPECT_EQ(storedWeek(), WeeklyNote{c.week});

      // A week on, the week just ended is due.
      rig.clock.set(calendar.addingDays(local(c.zone, c.y, c.mo, c.d, 9, 0), 7));
      poller->tick();
      EXPECT_EQ(storedWeek(), WeeklyNote{c.nextWeek});
    }
  }
}
