/*
 * Checks the sentences of the "Coming up" card and of the calendar list in settings, word for
 * word. A plan state, a battery reading, a fixed "now", a calendar and a detail level go in, and
 * an optional title and detail come out, with no value when a feature has nothing to say. Most
 * cases sit in tables that a loop runs through the same call, so a new wording usually means a new
 * row. Times are built in one fixed zone, and relative words such as "tomorrow" are measured from
 * kNow, so moving kNow changes many expected strings at once.
 */
#include <gtest/gtest.h>

#include "texts/MeaningPlans.hpp"

namespace Meaning {
// GoogleTest finds this printer through the argument's namespace, so it has to stay in Meaning
// beside Line. Without it a failed comparison of two lines would show raw bytes instead of the
// title and detail.
void PrintTo(const Line& line, std::ostream* os) { *os << "{\"" << line.title << "\", \"" << line.detail << "\"}"; }
}  // namespace Meaning

namespace {

using DetailLevel::simple;
using DetailLevel::technical;
using Trip = Plans::Trip;
using SmartPlan = Plans::Smart;
using W = Plans::Window;
using Meaning::Line;

// A named zone keeps the expected clock times the same on a machine in any zone. It has to stay
// above kNow, because objects at namespace scope are initialised in the order they are written and
// at() reads this one.
const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
// The year is fixed at 2026 and the result is dereferenced unchecked, so pass only dates and times
// that exist in Berlin; an hour skipped by the spring clock change would be a poor choice.
Date at(int m, int d, int h, int mi = 0) { return *kBerlin.date(2026, m, d, h, mi); }
// Every "today" and "tomorrow" below counts from here: 5 May is today, 6 May is tomorrow, and 8
// May is far enough off to be written as a date.
const Date kNow = at(5, 5, 7);  // Tuesday 5 May 2026, 7 AM

// The defaults describe a battery resting at its limit of 80%, which is where the "80%" in most
// expected sentences comes from. Tests pass a limit or a percentage only when the wording depends
// on it.
BatterySnapshot reading(bool plugged, LimitState limit = LimitState::on(80), int percent = 80) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.limit = limit;
  s.percent = percent;
  return s;
}

// The fields are filled by position, so a change in the order of the event's members has to be
// followed here. Title, start and the all-day mark are what the tests vary; the rest is the same
// for each event.
CalendarTrigger::Event event(const std::string& title, Date start, bool allDay = false) {
  return {"e", title, allDay, start, "Work", false};
}

// Covers each trip state with its sentence, at both detail levels where they differ. The window is
// handed in with the state and not worked out from the clock, which is why rows for the evening
// and for after 11 PM can run with kNow at 7 AM.
TEST(MeaningPlans, TripLineByStateWindowAndPlug) {
  const auto standup = event("Standup trip", at(5, 5, 9));
  const auto flight = event("Flight", at(5, 6, 8));
  // An all-day event starts at midnight, but its sentence must say just "tomorrow", without "at
  // 12:00 AM".
  const auto conference = event("Conference", at(5, 6, 0), true);
  const auto later = event("Flight", at(5, 8, 8));
  // One row per wording: the state, whether the charger is in, the detail level, and the line
  // expected. The plug matters for a trip found today or in the evening window, where "Charging to
  // 100% now" turns into "Plug in and it charges". The restored rows carry 75 while the reading
  // has its limit at 80, so they also show that the figure there comes from the trip state. In the
  // unreadable rows a calendar without a name is called "your calendar", with a capital when it
  // opens the sentence.
  const struct {
    Trip trip;
    bool plugged;
    DetailLevel level;
    Line line;
  } cases[] = {
      {Trip::found(standup, W::today), true, technical,
       {"Trip today",
        "“Standup trip” today at 9:00 AM. Full charge now while plugged in, limit 80% back on unplug or at 9:00 AM."}},
      {Trip::found(standup, W::today), false, technical,
       {"Trip today",
        "“Standup trip” today at 9:00 AM. Full charge as soon as it's plugged in, limit 80% back on unplug or at "
        "9:00 AM."}},
      {Trip::found(standup, W::today), true, simple,
       {"Trip today", "Found “Standup trip” today at 9:00 AM. Charging to 100% now. Back to 80% when you unplug."}},
      {Trip::found(standup, W::today), false, simple,
       {"Trip today",
        "Found “Standup trip” today at 9:00 AM. Plug in and it charges to 100% right away. Back to 80% when you "
        "unplug."}},
      {Trip::found(conference, W::beforeEvening), true, simple,
       {"Trip tomorrow",
        "Found “Conference” tomorrow. Tonight after 7 PM it charges to 100%, as long as your computer is plugged "
        "in. Back to 80% when you unplug."}},
      {Trip::found(flight, W::beforeEvening), true, technical,
       {"Trip tomorrow",
        "“Flight” tomorrow at 8:00 AM. Full charge window 7 to 11 PM while plugged in, limit 80% restored on unplug "
        "or at the event."}},
      {Trip::found(flight, W::evening), true, simple,
       {"Trip tomorrow",
        "Found “Flight” tomorrow at 8:00 AM. Charging to 100% starts in a moment. Back to 80% when you unplug."}},
      {Trip::found(flight, W::evening), false, simple,
       {"Trip tomorrow",
        "Found “Flight” tomorrow at 8:00 AM. Plug in and it charges to 100% tonight. Back to 80% when you unplug."}},
      {Trip::found(flight, W::checked), true, simple,
       {"Trip tomorrow",
        "Found “Flight” tomorrow at 8:00 AM, after tonight's check, so it won't start a charge on its own. Use "
        "Charge to 100% once if you want it full."}},
      {Trip::found(flight, W::checked), true, technical,
       {"Trip tomorrow", "“Flight” tomorrow at 8:00 AM. Tonight's check already ran, so no full charge starts on its own."}},
      {Trip::found(flight, W::afterEvening), true, simple,
       {"Trip tomorrow",
        "Found “Flight” tomorrow at 8:00 AM, but it's past 11 PM, so tonight's charge didn't start. Use Charge to "
        "100% once if you want it full."}},
      {Trip::found(flight, W::afterEvening), true, technical,
       {"Trip tomorrow", "“Flight” tomorrow at 8:00 AM. The 7 to 11 PM window closed with no full charge started."}},
      // A day after tomorrow: the date is written out, and the title still says tomorrow.
      {Trip::found(later, W::beforeEvening), true, simple,
       {"Trip tomorrow",
        "Found “Flight” on May 8 at 8:00 AM. Tonight after 7 PM it charges to 100%, as long as your computer is "
        "plugged in. Back to 80% when you unplug."}},
      {Trip::limitOff(flight), true, simple,
       {"Trip tomorrow", "Found “Flight” tomorrow at 8:00 AM. The limit is off, so the battery fills to 100% on its own."}},
      {Trip::skipped(flight), true, simple,
       {"Trip tomorrow", "Skipping “Flight”, as you asked. The limit stays at 80%."}},
      {Trip::skipped(flight), true, technical,
       {"Trip tomorrow", "“Flight” skipped for 24 hours after Not tonight. Limit 80% stays on."}},
      {Trip::notAsked(), true, simple,
       {"Allow calendar access", "To find a trip, Zerith needs to read your calendar. Nothing leaves your computer."}},
      {Trip::notAsked(), true, technical,
       {"Allow calendar access", "To find a trip, Zerith needs to read your calendar. Nothing leaves your computer."}},
      {Trip::noAccess(), true, technical, {"Before a trip", "Calendar access is off, so there's nothing to check."}},
      {Trip::watching(at(5, 5, 6, 45)), true, technical,
       {"Before a trip",
        "Nothing tomorrow before 2 PM matches your trip words. Last read 6:45 AM, read again within 30 minutes."}},
      {Trip::watching(at(5, 5, 6, 45)), true, simple,
       {"Before a trip",
        "No trip on tomorrow's calendar. Zerith looks again through the day and charges to 100% the night before "
        "one."}},
      {Trip::reading(at(5, 5, 6, 45)), true, technical,
       {"Before a trip",
        "Nothing read so far matches your trip words, but the read of 6:45 AM didn't finish. Read again within 2 "
        "minutes."}},
      {Trip::reading(at(5, 5, 6, 45)), true, simple,
       {"Before a trip",
        "Still reading your calendar, and no trip so far. Zerith looks again in a few minutes and charges to 100% "
        "the night before one."}},
      {Trip::notRead(), true, technical,
       {"Before a trip",
        "The 7 to 11 PM window closed before the calendar was read in full. Nothing read matches your trip words, no "
        "full charge started."}},
      {Trip::notRead(), true, simple,
       {"Before a trip",
        "Your calendar couldn't be read in full tonight, so tonight's charge didn't start. Use Charge to 100% once if "
        "you want it full."}},
      {Trip::noCalendar("/home/ada/cals"), true, technical,
       {"Before a trip",
        "No calendar in the desktop's calendar store (evolution-data-server), and no calendar folder in "
        "/home/ada/cals."}},
      {Trip::noCalendar("/home/ada/cals"), true, simple,
       {"Before a trip",
        "No calendar found, so there's no trip to look for. Zerith reads the calendars of your desktop's calendar app "
        "(GNOME Calendar, Evolution) and the calendar folders in /home/ada/cals."}},
      {Trip::unreadable({"Work", ""}), true, technical,
       {"Before a trip", "“Work”, your calendar failed at every read for a while. Nothing else read matches your "
                         "trip words."}},
      {Trip::unreadable({""}), true, simple,
       {"Before a trip",
        "Your calendar couldn't be read, so a trip in it can't be found. Zerith keeps trying, and Settings shows why."}},
      {Trip::unreadable({"Work"}), true, simple,
       {"Before a trip",
        "“Work” couldn't be read, so a trip in it can't be found. Zerith keeps trying, and Settings shows why."}},
      {Trip::restored(at(5, 5, 6, 10), 75), true, technical, {"Your trip", "Trip charge ended at 6:10 AM. Limit 75% back on."}},
      {Trip::restored(at(5, 5, 6, 10), 75), true, simple, {"Your trip", "Charged for your trip. The limit is back at 75%."}},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::Plans::trip(c.trip, reading(c.plugged), kNow, kBerlin, c.level);
    // The line is dereferenced just below, so a missing one has to end the test here. The rows
    // after it then don't run, and the expected detail is printed to tell which row stopped it.
    ASSERT_TRUE(line) << c.line.detail;
    EXPECT_EQ(line->title, c.line.title);
    EXPECT_EQ(line->detail, c.line.detail);
  }
  // A trip feature that is off gives no line at all, not an empty one, so a caller has to test the
  // result before reading it.
  EXPECT_EQ(Meaning::Plans::trip(Trip::off(), reading(true), kNow, kBerlin, simple), std::nullopt);
  // The evening window's technical sentence does not follow the plug.
  EXPECT_EQ(Meaning::Plans::trip(Trip::found(flight, W::evening), reading(true), kNow, kBerlin, technical),
            Meaning::Plans::trip(Trip::found(flight, W::evening), reading(false), kNow, kBerlin, technical));
}

// The skipped state carries no limit of its own, so the percentage has to come from the reading. A
// limit that is on or off with a number gives that number, as off(75) gives "75%"; one that is off
// without a number, or unavailable, reads as 80%.
TEST(MeaningPlans, BackToLimitFromTheReading) {
  const auto flight = event("Flight", at(5, 6, 8));
  const struct {
    LimitState limit;
    const char* text;
  } cases[] = {{LimitState::off(), "80%"}, {LimitState::off(75), "75%"}, {LimitState::unavailable("x"), "80%"},
               {LimitState::on(90), "90%"}};
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::Plans::trip(Trip::skipped(flight), reading(true, c.limit), kNow, kBerlin, simple)->detail,
              std::string("Skipping “Flight”, as you asked. The limit stays at ") + c.text + ".");
}

TEST(MeaningPlans, TripChargingSaysWhenTheLimitComesBack) {
  // The session begins at 11:02 PM the evening before kNow and ends at 8:00 AM, an hour after it.
  // Both times show up in the technical sentence, while the simple one keeps the end and drops the
  // start.
  const auto s = FullChargeSession::make(at(5, 4, 23, 2), at(5, 5, 8), FullChargeSession::Origin::calendar("Flight"),
                                         true, false, 80);
  EXPECT_EQ(Meaning::Plans::trip(Trip::charging(s), reading(true), kNow, kBerlin, technical),
            (Line{"Your trip",
                  "Full charge for “Flight” since 11:02 PM. The limit comes back on when you unplug or at 8:00 AM."}));
  EXPECT_EQ(Meaning::Plans::trip(Trip::charging(s), reading(true), kNow, kBerlin, simple)->detail,
            "Charging to 100% for “Flight”. The limit comes back on when you unplug or at 8:00 AM.");
  // The same session with its origin changed to the user has no event title to quote. The trip
  // line is still given, with nothing between the quotation marks, whereas the smart line further
  // down gives no value for such a session.
  auto byHand = s;
  byHand.origin = FullChargeSession::Origin::user();
  EXPECT_EQ(Meaning::Plans::trip(Trip::charging(byHand), reading(true), kNow, kBerlin, technical)->detail,
            "Full charge for “” since 11:02 PM. The limit comes back on when you unplug or at 8:00 AM.");
}

// Covers the states of the top-up before a usual departure. Unlike a trip, the title is the same
// in each of them, so the table holds details alone and the loop checks the title once per row.
TEST(MeaningPlans, SmartLineByState) {
  // Tomorrow at 8:30 AM. Taking off 5400 seconds, the 90 minutes of lead, gives the 7:00 AM start
  // in the "next" rows; the lead is passed separately, so the two have to be kept in step by hand.
  const Date dep = at(5, 6, 8, 30);
  const struct {
    SmartPlan smart;
    bool plugged;
    DetailLevel level;
    // Learning counts days up to 4. With 2 the line shows the count, and with 4 it gives the other
    // reason for waiting, that the times lie more than 45 minutes apart. An open window mentions
    // the plug in its simple wording alone, so both technical rows expect one sentence. A skipped
    // day names the next departure only in technical wording and only when one is known; otherwise
    // both levels fall back to the same words.
    const char* detail;
  } cases[] = {
      {SmartPlan::learning(2), true, simple, "Learning when you unplug: 2 of 4 days so far."},
      {SmartPlan::learning(4), true, technical,
       "Learning when you unplug. Your times so far are more than 45 minutes apart."},
      {SmartPlan::next(dep, dep - 5400, 90), true, technical,
       "Next usual unplug tomorrow at 8:30 AM. Top-up starts tomorrow at 7:00 AM (lead 90 min), limit 80% back on "
       "unplug."},
      {SmartPlan::next(dep, dep - 5400, 90), true, simple,
       "Topping up to 100% tomorrow at 7:00 AM for your usual 8:30 AM departure. Back to 80% when you unplug."},
      {SmartPlan::window(dep, 75), true, technical,
       "Window open for the 8:30 AM unplug (lead 75 min). Starts on the next check while plugged in."},
      {SmartPlan::window(dep, 75), false, technical,
       "Window open for the 8:30 AM unplug (lead 75 min). Starts on the next check while plugged in."},
      {SmartPlan::window(dep, 75), true, simple, "Topping up for your 8:30 AM departure starts in a moment."},
      {SmartPlan::window(dep, 75), false, simple, "Plug in and it tops up to 100% for your 8:30 AM departure."},
      {SmartPlan::skippedToday(dep), true, technical, "Skipped today. Next usual unplug tomorrow at 8:30 AM."},
      {SmartPlan::skippedToday(std::nullopt), true, technical,
       "Not today, as you asked. Back for your next usual departure."},
      {SmartPlan::skippedToday(dep), true, simple, "Not today, as you asked. Back for your next usual departure."},
      {SmartPlan::restored(at(5, 5, 6, 40), 80), true, technical, "Top-up ended at 6:40 AM. Limit 80% back on."},
      {SmartPlan::restored(at(5, 5, 6, 40), 80), true, simple, "Topped up before you left. The limit is back at 80%."},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::Plans::smart(c.smart, reading(c.plugged), kNow, kBerlin, c.level);
    // As in the trip table, a missing line stops the test before it is dereferenced, and the
    // expected detail names the row.
    ASSERT_TRUE(line) << c.detail;
    EXPECT_EQ(line->title, "Before you usually leave");
    EXPECT_EQ(line->detail, c.detail);
  }
  EXPECT_EQ(Meaning::Plans::smart(SmartPlan::off(), reading(true), kNow, kBerlin, simple), std::nullopt);
}

TEST(MeaningPlans, SmartChargingOnlyForItsOwnSession) {
  const Date dep = at(5, 5, 8, 30);
  // The session ends 3600 seconds after the departure, at 9:30 AM. The technical sentences name
  // both times, 8:30 for the unplug and 9:30 for the return of the limit, so mixing them up would
  // fail.
  const auto s = FullChargeSession::make(at(5, 5, 6, 50), dep + 3600, FullChargeSession::Origin::smart(dep), true,
                                         false, 80);
  // The switch from "Topping up" to "Ready" or "Full" comes at exactly 100%, so 99 and 100 stand
  // on either side of it. The limit is off in these readings, as it has to be for the battery to
  // fill past 80%.
  const struct {
    int percent;
    DetailLevel level;
    const char* detail;
  } cases[] = {
      {99, simple, "Topping up for your 8:30 AM departure. The limit comes back on when you unplug."},
      {100, simple, "Ready for your 8:30 AM departure. The limit comes back on when you unplug."},
      {99, technical,
       "Topping up to 100% for your usual 8:30 AM unplug. The limit comes back on when you unplug or at 9:30 AM."},
      {100, technical, "Full at 100% for the 8:30 AM unplug. The limit comes back on when you unplug or at 9:30 AM."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::Plans::smart(SmartPlan::charging(s), reading(true, LimitState::off(80), c.percent), kNow,
                                    kBerlin, c.level)
                  ->detail,
              c.detail);
  // A full charge started by the user must not be presented as one for the usual departure, so the
  // smart line stays absent even though a session is running.
  auto byHand = s;
  byHand.origin = FullChargeSession::Origin::user();
  EXPECT_EQ(Meaning::Plans::smart(SmartPlan::charging(byHand), reading(true), kNow, kBerlin, simple), std::nullopt);
}

TEST(MeaningPlans, CardTitleEmptyAndLines) {
  EXPECT_EQ(Meaning::Plans::title(), "Coming up");
  EXPECT_EQ(Meaning::Plans::empty(),
            (Line{"Coming up",
                  "Nothing planned. Zerith can charge to 100% the night before a trip, or before you usually leave. "
                  "Both are off."}));
  // line() picks the wording by feature. With no plans the trip has none, but the drain line is
  // there regardless, and it must carry the same title as drain() called directly.
  const Plans nothing = Plans::none();
  const auto drain = Meaning::Plans::line(Plans::Feature::drain, nothing, reading(true), kNow, kBerlin, technical);
  ASSERT_TRUE(drain);  // whatever drainWatch says
  EXPECT_EQ(drain->title, "App draining the battery in the background");
  EXPECT_EQ(drain->title, Meaning::Plans::drain(simple).title);
  EXPECT_EQ(Meaning::Plans::line(Plans::Feature::trip, nothing, reading(true), kNow, kBerlin, simple), std::nullopt);
  // A plan with the trip off and one day learned shows that asking for the smart feature reads the
  // smart part.
  const Plans learning{Trip::off(), SmartPlan::learning(1), false};
  EXPECT_EQ(Meaning::Plans::line(Plans::Feature::smart, learning, reading(true), kNow, kBerlin, simple)->detail,
            "Learning when you unplug: 1 of 4 days so far.");
  EXPECT_EQ(Meaning::Settings::calendarHeader(), "Before a trip");
  EXPECT_EQ(Meaning::Settings::allowCalendar(), "Allow calendar access");
  EXPECT_EQ(Meaning::Settings::calendarDenied(), "Calendar access is off, so there's nothing to check.");
}

}  // namespace

namespace {

// Each calendar of the settings' list in one line: its title (with its account where another of
// the desktop's store has the same title), where it comes from, and its state; the store itself,
// when it does not answer, is named as the desktop's calendar service.
TEST(MeaningPlans, ACalendarSeenInOneLine) {
  using O = CalendarSeen::Origin;
  using S = CalendarSeen::State;
  // The fields of each entry go by position: title, origin, state, reason and, last, the account,
  // which is left out where no other store shares the title. A failed entry appends its reason
  // after a colon. The entry without a title stands for the store itself, and its line also drops
  // the origin, which would repeat the service's name.
  const struct {
    CalendarSeen seen;
    std::string line;
  } cases[] = {
      {{"Work", O::folder, S::read, ""}, "Work · Calendar folder · Read"},
      {{"Personal", O::store, S::reading, "", "On This Computer"},
       "Personal (On This Computer) · GNOME Calendar and Evolution · Still reading"},
      {{"Team", O::store, S::failed, "the calendar service couldn't read it"},
       "Team · GNOME Calendar and Evolution · Couldn't be read: the calendar service couldn't read it"},
      {{"", O::store, S::failed, "doesn't answer"},
       "Calendar service (evolution-data-server) · Couldn't be read: doesn't answer"},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Settings::calendarSeen(c.seen), c.line);
  EXPECT_EQ(Meaning::Settings::calendarsFound(), "Calendars");
}

}  // namespace
