// Values the pages derive from the dashboard's data, and the plan rows' colours.
#include <gtest/gtest.h>

#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "dashboard/model/DashboardSource.hpp"
#include "dashboard/model/DashboardTabs.hpp"
#include "model/BatteryService.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningDevices.hpp"
#include "texts/MeaningHabits.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Palette.hpp"

namespace {

// A calendar event exactly one day (86,400 s) after the fixtures' fixed moment, so no case depends
// on the real clock.
CalendarTrigger::Event trip() {
  CalendarTrigger::Event event;
  event.id = "trip@1";
  event.title = "Flight";
  event.start = Date(fixtures::kNow + 86'400);
  return event;
}

// Smart charging is off unless given, so a trip case varies the trip alone. Smart cases pass
// Trip::off() for the same reason.
Plans plansWith(Plans::Trip trip, Plans::Smart smart = Plans::Smart::off()) {
  Plans plans;
  plans.trip = std::move(trip);
  plans.smart = std::move(smart);
  return plans;
}

// Both capacities get the same value against a design of 5000, so one percent is 50 units: a
// `full` of 4200 means 84% by either measure.
HealthTrend::Sample healthSample(const std::string& day, long long full) {
  HealthTrend::Sample sample;
  sample.day = day;
  sample.fullChargeCapacity = full;
  sample.designCapacity = 5000;
  sample.nominalChargeCapacity = full;
  sample.cycleCount = 300;
  return sample;
}

}  // namespace

TEST(DashboardDerived, PlanTintByFeatureAndState) {
  // The three tints a plan row can have in this table: active for a plan that is set or running,
  // attention for one that needs the user, quiet for the rest.
  const Colour active = Accent::charging.top, attention = Accent::warning.top, quiet = Palette::textSecondary;
  // One session serves both the trip and the smart charging case. Its origin is the calendar, yet
  // the smart row must still come out active.
  const auto session = FullChargeSession::make(Date(fixtures::kNow), std::nullopt, FullChargeSession::Origin::calendar("Flight"),
                                               true, true, 80);
  // `plans` carries the state of both features, and `feature` picks the row whose tint is asked
  // for.
  struct Case {
    const char* name;
    Plans::Feature feature;
    Plans plans;
    Colour tint;
  };
  // A found trip is tinted by its window: evening, before evening and today are active, while
  // after evening and checked ask for attention.
  std::vector<Case> cases{
      {"trip found evening", Plans::Feature::trip, plansWith(Plans::Trip::found(trip(), Plans::Window::evening)), active},
      {"trip found before evening", Plans::Feature::trip,
       plansWith(Plans::Trip::found(trip(), Plans::Window::beforeEvening)), active},
      {"trip found today", Plans::Feature::trip, plansWith(Plans::Trip::found(trip(), Plans::Window::today)), active},
      {"trip found after evening", Plans::Feature::trip,
       plansWith(Plans::Trip::found(trip(), Plans::Window::afterEvening)), attention},
      {"trip found checked", Plans::Feature::trip, plansWith(Plans::Trip::found(trip(), Plans::Window::checked)),
       attention},
      {"trip charging", Plans::Feature::trip, plansWith(Plans::Trip::charging(session)), active},
      {"trip not asked", Plans::Feature::trip, plansWith(Plans::Trip::notAsked()), attention},
      {"trip no access", Plans::Feature::trip, plansWith(Plans::Trip::noAccess()), attention},
      {"trip watching", Plans::Feature::trip, plansWith(Plans::Trip::watching(Date(0))), quiet},
      {"trip limit off", Plans::Feature::trip, plansWith(Plans::Trip::limitOff(trip())), quiet},
      {"trip restored", Plans::Feature::trip, plansWith(Plans::Trip::restored(Date(0), 80)), quiet},
      {"smart next", Plans::Feature::smart, plansWith(Plans::Trip::off(), Plans::Smart::next(Date(0), Date(0), 60)),
       active},
      {"smart window", Plans::Feature::smart, plansWith(Plans::Trip::off(), Plans::Smart::window(Date(0), 60)), active},
      {"smart charging", Plans::Feature::smart, plansWith(Plans::Trip::off(), Plans::Smart::charging(session)), active},
      {"smart learning", Plans::Feature::smart, plansWith(Plans::Trip::off(), Plans::Smart::learning(3)), quiet},
      {"smart skipped", Plans::Feature::smart, plansWith(Plans::Trip::off(), Plans::Smart::skippedToday(std::nullopt)),
       quiet},
      // The drain watch is quiet even beside an active trip.
      {"drain", Plans::Feature::drain, plansWith(Plans::Trip::found(trip(), Plans::Window::evening)), quiet},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, since the colours alone would not tell which row went
    // wrong.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tint(c.feature, c.plans), c.tint);
  }
}

TEST(DashboardDerived, AccentTakesTheMarkerBeforeTheTone) {
  auto data = fixtures::dataOf(fixtures::pluggedReading(62));
  const Attention attention = Attention::of(situation(data));
  // The expected accent is built from the same situation, so the test holds the order, marker
  // first and tone as the fallback, without fixing which of the two this reading gives.
  EXPECT_EQ(accent(data), Accent::of(attention.marker.value_or(attention.tone)));
  // A limit that does not hold marks the accent, whatever the charge phase.
  data.watchdog = LimitWatchdog::Verdict::notHolding(Date(fixtures::kNow - 600));
  // Attention is worked out from the data as it was at the call, so it has to be taken again once
  // the verdict has changed.
  const Attention notHolding = Attention::of(situation(data));
  // Makes sure the verdict really reached the attention; otherwise the next check would only
  // repeat the first one.
  ASSERT_TRUE(notHolding.isNotHolding());
  EXPECT_EQ(accent(data), Accent::of(notHolding.marker.value_or(notHolding.tone)));
}

TEST(DashboardDerived, WeeklyNoteIsTheNewestOne) {
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  EXPECT_EQ(weeklyNote(data), std::nullopt);
  // Listed newest first. The hot alert is newer than both notes, so taking the first event
  // whatever its kind would fail.
  data.events = {fixtures::alertOf(BatteryAlert::Kind::hot, 300, "hot"),
                 fixtures::alertOf(BatteryAlert::Kind::weeklyNote, 200, "newer"),
                 fixtures::alertOf(BatteryAlert::Kind::weeklyNote, 100, "older")};
  const auto note = weeklyNote(data);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->label, Meaning::weeklyNoteLabel());
  // The body is compared with the alert's row at the same detail level, not with the raw text
  // "newer", because the note shows what the row shows.
  EXPECT_EQ(note->body, Meaning::alertRow(data.events[1], data.level).body);
}

TEST(DashboardDerived, ServiceLineShowsBelow85OrWhen80IsNear) {
  // Seven days of the same health: the shown figure is that health, and a flat line projects nothing.
  auto at = [](int percent) {
    auto reading = fixtures::pluggedReading();
    // 50 units to a percent of the 5000 design: 84 gives 4200. The nominal capacity is set too,
    // because the fixture's 4600 would otherwise stand for 92%.
    reading.fullChargeCapacity = 50 * percent;
    reading.nominalChargeCapacity = 50 * percent;
    auto data = fixtures::dataOf(reading);
    // Samples for the six days before, oldest first; the reading itself is the seventh day.
    for (int day = 6; day >= 1; --day)
      data.health.push_back(healthSample(Formatting::day(Date(fixtures::kNow - 86'400.0 * day), data.calendar),
                                         50 * percent));
    return data;
  };
  // The bound is strict: with a flat trend, 85% shows no line and 84% does. A reading without
  // capacities shows none either.
  EXPECT_FALSE(serviceLine(at(85)));
  EXPECT_TRUE(serviceLine(at(84)));
  EXPECT_FALSE(serviceLine(fixtures::dataOf(BatterySnapshot{})));
}

// A worn battery of another maker is not sent to Apple: the card states the 80% point and the
// computer's own warranty; Apple's cover and prices are named for an Apple model only.
TEST(DashboardDerived, ServiceLineNamesAppleOnlyForAnAppleModel) {
  // 3700 of 5000 is 74%, well under the 80% point, so the line is there at every detail level and
  // only its words are in question.
  auto reading = fixtures::pluggedReading();
  reading.fullChargeCapacity = 50 * 74;
  reading.nominalChargeCapacity = 50 * 74;
  auto data = fixtures::dataOf(reading);
  data.macModel = "Mac15,7";
  data.region = "US";
  for (DetailLevel level : kAllDetailLevels) {
    data.level = level;
    // The model identifier stays the same in both halves of the loop; only this flag changes, so
    // the flag alone must decide whether Apple is named.
    data.appleModel = false;
    const auto elsewhere = serviceLine(data);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->detail.find("Apple"), std::string::npos) << elsewhere->detail;
    EXPECT_NE(elsewhere->detail.find("The computer's warranty may cover a new battery"), std::string::npos)
        << elsewhere->detail;
    data.appleModel = true;
    const auto apple = serviceLine(data);
    ASSERT_TRUE(apple);
    EXPECT_NE(apple->detail.find("AppleCare+"), std::string::npos) << apple->detail;
  }
  // The loop ends at the last level with the flag on, so both are set again before the whole
  // sentence is compared.
  data.level = DetailLevel::simple;
  data.appleModel = false;
  EXPECT_EQ(serviceLine(data)->detail,
            "Health is under 80%, where a battery service is recommended. The computer's warranty may cover a new "
            "battery, so check it with its maker first. Authorized shops set their own price, so ask for a quote "
            "before you book.");
}

TEST(DashboardDerived, ServiceLineAt90DependsOnTheProjection) {
  // A steady fall over two months: the health projection decides.
  auto falling = [](double perDay) {
    auto data = fixtures::dataOf(fixtures::pluggedReading());
    for (int day = 60; day >= 1; --day) {
      const double percent = 90 + perDay * day;
      data.health.push_back(healthSample(Formatting::day(Date(fixtures::kNow - 86'400.0 * day), data.calendar),
                                         static_cast<long long>(std::llround(50 * percent))));
    }
    data.snapshot.fullChargeCapacity = 4500;
    // The fixture's nominal 4600 would put today at 92%, off the line the samples draw, so both
    // capacities are set to 90%.
    data.snapshot.nominalChargeCapacity = 4500;
    return data;
  };
  // 10 points in 6 months (about 30.4 days a month): 80 is about 6 months away.
  auto fast = falling(10.0 / (6 * 30.44));
  auto projection = HealthTrend::projection(fast.health, fast.now, fast.calendar);
  ASSERT_TRUE(projection);
  // This fall sits right at the six-month bound, where rounding to whole units can tip it either
  // way. The expectation therefore follows the projection instead of a fixed answer.
  EXPECT_EQ(serviceLine(fast).has_value(), projection->monthsTo80 <= 6);
  auto slow = falling(10.0 / (12 * 30.44));
  auto later = HealthTrend::projection(slow.health, slow.now, slow.calendar);
  ASSERT_TRUE(later);
  // Confirms that the slower fall really projects past six months, so the missing line below is
  // due to the distance and not to a missing projection.
  EXPECT_GT(later->monthsTo80, 6);
  EXPECT_FALSE(serviceLine(slow));
  // Three months lies far enough inside the bound for rounding not to matter, so here the line is
  // required outright.
  auto faster = falling(10.0 / (3 * 30.44));
  EXPECT_TRUE(serviceLine(faster));
}

TEST(DashboardDerived, DeviceServicesForWornPhonesAndTablets) {
  auto device = [](std::string id, std::string model, std::optional<int> health) {
    DeviceBattery d;
    d.id = std::move(id);
    d.name = d.id;
    d.model = std::move(model);
    d.percent = 50;
    d.health = health;
    d.seenAt = Date(fixtures::kNow);
    return d;
  };
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  // One device for each way in or out: 84 is in and 85 is out, a watch is left out however worn,
  // and a phone with unknown health is skipped.
  data.devices = {device("tablet84", "iPad14,1", 84), device("tablet85", "iPad14,1", 85),
                  device("watch70", "Watch6,1", 70), device("phone79", "iPhone15,2", 79),
                  device("phoneUnknown", "iPhone15,2", std::nullopt)};
  const auto services = deviceServices(data);
  // Stops the test on a wrong count, because the lines below index both entries.
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].id, "tablet84");
  // Being listed and being `below` are separate: 84% is worn enough for a card but not below,
  // while 79% is both.
  EXPECT_FALSE(services[0].below);
  EXPECT_EQ(services[1].id, "phone79");
  EXPECT_TRUE(services[1].below);
  // No site is built in: without one the card has no page to open.
  EXPECT_EQ(services[1].url, "");
  // The sites are shared by the whole process, so the earlier ones are kept and put back at the
  // end for the tests that follow.
  const auto before = BatteryService::sites();
  BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  // The services are derived again, since the list made earlier keeps the empty address it was
  // built with.
  EXPECT_EQ(deviceServices(data)[1].url, BatteryService::estimateURL("iPhone15,2", data.region));
  // Two empty strings would also be equal, so this proves that an address was really made.
  EXPECT_FALSE(deviceServices(data)[1].url.empty());
  BatteryService::setSites(before);
}

TEST(DashboardDerived, TabsInSidebarOrderWithTheirShortcuts) {
  // Shortcut numbers count from 1 in sidebar order, so moving or inserting a tab shifts those
  // after it and breaks these checks.
  EXPECT_EQ(shortcutNumber(DashboardTab::now), 1);
  EXPECT_EQ(shortcutNumber(DashboardTab::accessories), 5);
  EXPECT_EQ(shortcutNumber(DashboardTab::alerts), 6);
  EXPECT_EQ(symbol(DashboardTab::accessories), "laptopcomputer.and.iphone");
  EXPECT_EQ(title(DashboardTab::accessories), Meaning::Devices::title());
}

TEST(DashboardDerived, LiveViewersOnlyWhileTheirPageIsOnScreen) {
  // The first flag belongs to the now page and the second to accessories. At most one is on,
  // another page such as health sets neither, and off screen both are off whichever tab is chosen.
  EXPECT_EQ(DashboardLive::of(true, DashboardTab::now), (DashboardLive{true, false}));
  EXPECT_EQ(DashboardLive::of(true, DashboardTab::accessories), (DashboardLive{false, true}));
  EXPECT_EQ(DashboardLive::of(true, DashboardTab::health), (DashboardLive{false, false}));
  EXPECT_EQ(DashboardLive::of(false, DashboardTab::now), (DashboardLive{false, false}));
  EXPECT_EQ(DashboardLive::of(false, DashboardTab::accessories), (DashboardLive{false, false}));
}
