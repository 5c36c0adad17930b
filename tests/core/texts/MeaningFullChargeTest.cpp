/*
 * Checks the texts about the charge limit and about a single charge to 100%: titles, details,
 * option labels, alerts and the choice of banner. A helper builds a session whose origin and
 * deadline select the wording, and a UTC calendar turns its dates into clock times and weekdays.
 * The current time is a fixed constant, so words such as today and tomorrow come out the same on
 * every run. The banner test instead varies one hot, plugged-in situation and checks which of
 * several competing messages wins.
 */
#include <gtest/gtest.h>

#include "model/ChargerReason.hpp"
#include "model/Situation.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;
using Origin = FullChargeSession::Origin;

// 2026-03-10 09:05 UTC, a Tuesday.
constexpr Date kNow(1'773'133'500);

// Builds a session that gives the limit back on unplugging. restoreWhenFull is left at its
// default, and the alerts below do not mention a full battery until a test sets it. The deadline
// is optional because several texts change when there is none.
FullChargeSession session(Origin origin, std::optional<Date> deadline = std::nullopt) {
  FullChargeSession s;
  s.startedAt = kNow - 10 * 3600 - 3 * 60;  // 11:02 PM the evening before
  s.deadline = deadline;
  s.origin = std::move(origin);
  s.restoreOnUnplug = true;
  s.limit = 80;
  return s;
}

TEST(MeaningFullCharge, LimitTitleAndDetail) {
  // The title carries the number just while the limit is on. Switched off, the remembered 80 is
  // left out.
  EXPECT_EQ(Meaning::limitTitle(LimitState::on(80)), "Stop charging at 80%");
  EXPECT_EQ(Meaning::limitTitle(LimitState::off(80)), "Charge limit off");
  EXPECT_EQ(Meaning::limitTitle(LimitState::unavailable("no SMC")), "Charge limit");

  const auto available = LimitAvailability::available();
  const auto missing = LimitAvailability::unavailable("Intel");
  struct Case {
    LimitState state;
    LimitAvailability control;
    const char* detail;
  };
  // The order of the checks shows in the last four rows. An unavailable state gives its own
  // sentence whatever the control says; after that, missing control replaces both the on and the
  // off wording. With control present, an off limit names its number if it remembers one, here 75,
  // and otherwise speaks of staying below 100%.
  const Case cases[] = {
      {LimitState::off(), available, "Turn it on so the battery rests below 100%."},
      {LimitState::off(75), available, "Turn it on to rest the battery at 75%."},
      {LimitState::on(80), available, "To change the number, write it to the battery's charge_control_end_threshold."},
      {LimitState::unavailable("x"), available, "This computer can't switch it from here."},
      {LimitState::unavailable("x"), missing, "This computer can't switch it from here."},
      {LimitState::on(80), missing, "Zerith reads it but may not write it on this computer. “How to allow it” "
                                    "gives the udev rule that lets it."},
      {LimitState::off(75), missing, "Zerith reads it but may not write it on this computer. “How to allow it” "
                                     "gives the udev rule that lets it."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::limitDetail(c.state, c.control), c.detail);

  EXPECT_EQ(Meaning::limitUnavailable(""), (Meaning::Line{"Limit switch not available", ""}));
  // The reason handed in is shown as the detail word for word.
  EXPECT_EQ(Meaning::limitUnavailable("Needs macOS 26.4").detail, "Needs macOS 26.4");
}

TEST(MeaningFullCharge, OptionsFollowTheLevel) {
  namespace O = Meaning::FullChargeOptions;
  // The simple intro names the limit that will return, so the number passed in matters there. The
  // technical one introduces a list of conditions and leaves the number out.
  EXPECT_EQ(O::intro(80, simple),
            "Your computer fills up to 100% this one time. Your 80% limit comes back on by itself.");
  EXPECT_EQ(O::intro(80, technical), "Put the limit back on at the first of these:");
  EXPECT_EQ(O::start(simple), "Charge to 100%");
  EXPECT_EQ(O::start(technical), "Start");
  EXPECT_EQ(O::cancel(simple), "Not now");
  EXPECT_EQ(O::cancel(technical), "Cancel");
  EXPECT_EQ(O::after(1), "After 1 hours");
  EXPECT_EQ(O::hours(1), "1 hours");
  EXPECT_EQ(O::title(), "Charge to 100% once");
}

TEST(MeaningFullCharge, PausedDetailByOriginAndLevel) {
  const auto cal = Calendar::gregorian("UTC");
  // The departure lies before kNow, which does no harm here: limitPausedDetail is given no current
  // time and formats the dates it finds in the session.
  const Date departure = kNow - 80 * 60;  // 7:45 AM
  // The same moment serves as departure and as deadline, so 7:45 AM appears twice in the technical
  // text.
  const auto smart = session(Origin::smart(departure), departure);
  EXPECT_EQ(Meaning::limitPausedDetail(smart, cal, technical),
            "Timed for your 7:45 AM departure. Started 11:02 PM, deadline 7:45 AM.");
  EXPECT_EQ(Meaning::limitPausedDetail(smart, cal, simple), "Timed for your 7:45 AM departure.");
  // Without a deadline the technical level drops the start time as well and reads like the simple
  // one.
  EXPECT_EQ(Meaning::limitPausedDetail(session(Origin::smart(departure)), cal, technical),
            "Timed for your 7:45 AM departure.");
  EXPECT_EQ(Meaning::limitPausedDetail(session(Origin::user()), cal, technical), "Then it rests at 80% again.");
  EXPECT_EQ(Meaning::limitPausedDetail(session(Origin::shortcut()), cal, simple), "Then it rests at 80% again.");
  // The event's own title is not used at this level: Flight becomes your trip.
  EXPECT_EQ(Meaning::limitPausedDetail(session(Origin::calendar("Flight")), cal, simple),
            "For your trip. Then it rests at 80% again.");
}

TEST(MeaningFullCharge, SmartAndCalendarAlerts) {
  const auto cal = Calendar::gregorian("UTC");
  // Tuesday 9:05 AM plus 22.5 hours is Wednesday 7:35 AM. The weekday in the alert therefore has
  // to come from the departure date, not from today.
  const Date departure = kNow + 22.5 * 3600;  // Wednesday 7:35 AM
  auto smart = Meaning::smartFullCharge(session(Origin::smart(departure)), cal);
  EXPECT_EQ(smart.title, "Topping up for 7:35 AM");
  EXPECT_EQ(smart.detail,
            "Your computer usually leaves around 7:35 AM on Wednesdays, so the battery is charging to 100%. The limit "
            "comes back on when you unplug.");
  // A session of another origin has no departure to name, so the alert falls back to a general
  // title.
  EXPECT_EQ(Meaning::smartFullCharge(session(Origin::user()), cal), (Meaning::Line{"Charging to 100%", ""}));

  // Three hours after 9:05 AM is 12:05 PM on the same day, which selects today and a bare clock
  // time.
  auto today = Meaning::calendarFullCharge(session(Origin::calendar("Flight to Lisbon"), kNow + 3 * 3600), kNow, cal);
  EXPECT_EQ(today.title, "Charging to 100% for your trip");
  EXPECT_EQ(today.detail,
            "You have “Flight to Lisbon” today. The limit comes back on when you unplug or at 12:05 PM.");
  // A deadline 24 hours ahead falls on the next calendar day. That changes the title to the
  // evening wording and puts tomorrow before the clock time, so 9:05 AM can't be mistaken for this
  // morning.
  auto tonight =
      Meaning::calendarFullCharge(session(Origin::calendar("Flight to Lisbon"), kNow + 24 * 3600), kNow, cal);
  EXPECT_EQ(tonight.title, "Charging to full tonight");
  EXPECT_EQ(tonight.detail,
            "You have “Flight to Lisbon” tomorrow. The limit comes back on when you unplug or tomorrow at 9:05 AM.");
  // The alert names "when it's full" as soon as the session restores the limit then.
  auto whenFull = session(Origin::calendar("Flight to Lisbon"), kNow + 3 * 3600);
  whenFull.restoreWhenFull = true;
  EXPECT_EQ(Meaning::calendarFullCharge(whenFull, kNow, cal).detail,
            "You have “Flight to Lisbon” today. The limit comes back on when it's full, when you unplug or at "
            "12:05 PM.");
  // No deadline: always the evening wording, even on the day of the event.
  auto noDeadline = Meaning::calendarFullCharge(session(Origin::calendar("Flight")), kNow, cal);
  EXPECT_EQ(noDeadline.title, "Charging to full tonight");
  // This origin carries no event title, so a trip stands in for it between the same quotation
  // marks.
  EXPECT_EQ(Meaning::calendarFullCharge(session(Origin::shortcut()), kNow, cal).detail,
            "You have “a trip” tomorrow. The limit comes back on when you unplug.");
}

TEST(MeaningFullCharge, BannerPrecedence) {
  // The starting point is hot on purpose. Every variant below copies it, so a different banner
  // proves that its rule comes before the heat, and no banner proves that the heat was ruled out.
  Situation base;
  base.snapshot.pluggedIn = true;
  base.snapshot.percent = 80;
  base.snapshot.limit = LimitState::on(80);
  base.snapshot.thermal = ThermalLevel::serious;
  const ChargerReason atLimit{ChargerReason::Kind::atLimit(), 0};
  const ChargerReason thermal{ChargerReason::Kind::thermal(), 0};
  const Meaning::Line whyThisHappens{
      "Why this happens",
      "Either the firmware reset the threshold when the computer started or woke, another tool wrote a new one, or "
      "the battery's charge type isn't set to Custom."};

  EXPECT_EQ(Meaning::banner(base, atLimit), Meaning::hot());
  // When heat is the charger's own reason, the banner stays away; the detail sentence tested in
  // MeaningHeadlineTest speaks of the heat in that case.
  EXPECT_EQ(Meaning::banner(base, thermal), std::nullopt);
  auto unplugged = base;
  unplugged.snapshot.pluggedIn = false;
  EXPECT_EQ(Meaning::banner(unplugged, atLimit), std::nullopt);
  auto cool = base;
  // Fair is not warm enough: the heat banner shows at serious and not here.
  cool.snapshot.thermal = ThermalLevel::fair;
  EXPECT_EQ(Meaning::banner(cool, atLimit), std::nullopt);

  auto notHolding = base;
  // The copy is still at serious heat, so this also shows that a limit that isn't holding is
  // reported before the heat.
  notHolding.snapshot.charging = true;
  notHolding.watchdog = LimitWatchdog::Verdict::notHolding(kNow);
  EXPECT_EQ(Meaning::banner(notHolding, atLimit), whyThisHappens);

  auto calibrating = base;
  calibrating.calibration = CalibrationDetector::Verdict::confirmed(kNow);
  EXPECT_EQ(Meaning::banner(calibrating, atLimit),
            (Meaning::Line{"Nothing is broken", "The battery is fine. The firmware resetting the threshold when the "
                                                "computer starts or wakes, or another battery tool, usually causes it."}));

  // A restore that keeps failing wins over everything else.
  auto failing = notHolding;
  // This copy brings along both the heat and the verdict that the limit isn't holding, which makes
  // it a test of the top rank. The sent alert on the session is what marks the restore as failing.
  failing.session = session(Origin::user());
  failing.session->restoreAlertSent = true;
  EXPECT_EQ(Meaning::banner(failing, atLimit), Meaning::restoreFailed());
  // A full charge under way on power is no reason for a banner, unless it is hot.
  auto charging = base;
  charging.session = session(Origin::user());
  EXPECT_EQ(Meaning::banner(charging, atLimit), Meaning::hot());
  charging.snapshot.thermal = ThermalLevel::nominal;
  EXPECT_EQ(Meaning::banner(charging, atLimit), std::nullopt);
}

}  // namespace
