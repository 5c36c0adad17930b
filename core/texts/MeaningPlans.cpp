/*
 * Turns the state of the planned full charges into the title and detail of a card line, and words
 * the calendar settings. line picks a feature and passes its state to trip, smart or drain; trip
 * and smart then test which state is held and fill a catalog text with its values. Both come in a
 * technical and a simple wording, chosen by the detail level, and an empty optional means there is
 * no line to show. The helpers in the anonymous namespace supply the parts used by several states:
 * the limit to return to, the event's time and the text for a found trip. Time comes in as now and
 * calendar, so the same input words the same line.
 */
#include "texts/MeaningPlans.hpp"

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningSmart.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

MEANING_TEXT(kTitle, "plans.title", "Coming up");
// "%%" prints as one percent sign, since this text is formatted with the app's name as an
// argument. The texts here that take arguments double the sign; one that takes none writes it
// single.
MEANING_TEXT(kEmpty, "plans.empty",
             "Nothing planned. %@ can charge to 100%% the night before a trip, or before you usually leave. Both are "
             "off.");
MEANING_TEXT(kCalendarHeader, "settings.calendar.header", "Before a trip");
MEANING_TEXT(kAllowCalendar, "settings.calendar.allow", "Allow calendar access");
MEANING_TEXT(kCalendarDenied, "settings.calendar.denied", "Calendar access is off, so there's nothing to check.");
MEANING_TEXT(kCalendarNotAsked, "settings.calendar.notAsked",
             "To find a trip, %@ needs to read your calendar. Nothing leaves your Mac.");

MEANING_TEXT(kCalendarFolder, "settings.calendar.folder", "Calendar folder");
MEANING_TEXT(kCalendarFolderDetail, "settings.calendar.folder.detail",
             "%@ reads the calendars of the Calendar app on this Mac, and the .ics files in this folder, one "
             "sub-folder per calendar:");
MEANING_TEXT(kChooseFolder, "settings.calendar.chooseFolder", "Choose…");
MEANING_TEXT(kFolderDialog, "settings.calendar.folderDialog", "Choose the calendar folder");
MEANING_TEXT(kCalendarsFound, "settings.calendar.found", "Calendars");
MEANING_TEXT(kNoCalendarFound, "settings.calendar.none",
             "No calendar found, in the Calendar app on this Mac or in the folder above.");
MEANING_TEXT(kFromStore, "settings.calendar.fromStore", "Calendar app on this Mac");
// Reads the same in English as kCalendarFolder but has its own key, so a translation can word a
// calendar's origin differently from the settings row.
MEANING_TEXT(kFromFolder, "settings.calendar.fromFolder", "Calendar folder");
MEANING_TEXT(kSeenRead, "settings.calendar.state.read", "Read");
MEANING_TEXT(kSeenReading, "settings.calendar.state.reading", "Still reading");
MEANING_TEXT(kSeenFailed, "settings.calendar.state.failed", "Couldn't be read");
MEANING_TEXT(kSeenFailedWhy, "settings.calendar.state.failedWhy", "Couldn't be read: %@");
MEANING_TEXT(kSeenLine, "settings.calendar.seen", "%@ · %@ · %@");
MEANING_TEXT(kSeenAccount, "settings.calendar.seenAccount", "%@ (%@)");
MEANING_TEXT(kStoreService, "settings.calendar.storeService", "Calendar service (evolution-data-server)");
MEANING_TEXT(kStoreServiceLine, "settings.calendar.storeServiceLine", "%@ · %@");
MEANING_TEXT(kTripToday, "plans.trip.today", "Trip today");
MEANING_TEXT(kTripTomorrow, "plans.trip.tomorrow", "Trip tomorrow");
MEANING_TEXT(kTripYours, "plans.trip.yours", "Your trip");
MEANING_TEXT(kTomorrow, "plans.tomorrow", "tomorrow");
MEANING_TEXT(kTodayAt, "plans.todayAt", "today at %@");
// The hour and the interval are plain words, not arguments. Nothing ties them to the code that
// sets the schedule, so a change of the times there has to be carried into these texts by hand.
// The same goes for the 7 to 11 PM window and the 2 minutes in the texts below.
MEANING_TEXT(kWatchingTechnical, "plans.trip.watching.technical",
             "Nothing tomorrow before 2 PM matches your trip words. Last read %@, read again within 30 minutes.");
MEANING_TEXT(kWatchingSimple, "plans.trip.watching.simple",
             "No trip on tomorrow's calendar. %@ looks again through the day and charges to 100%% the night before "
             "one.");
MEANING_TEXT(kReadingTechnical, "plans.trip.reading.technical",
             "Nothing read so far matches your trip words, but the read of %@ didn't finish. Read again within 2 "
             "minutes.");
MEANING_TEXT(kReadingSimple, "plans.trip.reading.simple",
             "Still reading your calendar, and no trip so far. %@ looks again in a few minutes and charges to 100%% "
             "the night before one.");
MEANING_TEXT(kNotReadTechnical, "plans.trip.notRead.technical",
             "The 7 to 11 PM window closed before the calendar was read in full. Nothing read matches your trip "
             "words, no full charge started.");
// Looked up without arguments, hence the single percent sign, unlike its neighbours.
MEANING_TEXT(kNotReadSimple, "plans.trip.notRead.simple",
             "Your calendar couldn't be read in full tonight, so tonight's charge didn't start. Use Charge to 100% "
             "once if you want it full.");
MEANING_TEXT(kNoCalendarTechnical, "plans.trip.noCalendar.technical",
             "No calendar in the Calendar app on this Mac, and no calendar folder in %@.");
MEANING_TEXT(kNoCalendarSimple, "plans.trip.noCalendar.simple",
             "No calendar found, so there's no trip to look for. %@ reads the calendars of the Calendar app on "
             "this Mac and the calendar folders in %@.");
MEANING_TEXT(kUnreadableTechnical, "plans.trip.unreadable.technical",
             "%@ failed at every read for a while. Nothing else read matches your trip words.");
MEANING_TEXT(kUnreadableSimple, "plans.trip.unreadable.simple",
             "%@ couldn't be read, so a trip in it can't be found. %@ keeps trying, and Settings shows why.");
MEANING_TEXT(kQuoted, "plans.quoted", "“%@”");
MEANING_TEXT(kYourCalendar, "plans.yourCalendar", "Your calendar");
// The lower-case twin of kYourCalendar, for a calendar without a title that comes second or later
// in a list. The capital form opens the sentence.
MEANING_TEXT(kYourCalendarLater, "plans.yourCalendar.later", "your calendar");
MEANING_TEXT(kListSeparator, "plans.listSeparator", ", ");
MEANING_TEXT(kBeforeTechnical, "plans.trip.found.before.technical",
             "“%@” %@. Full charge window 7 to 11 PM while plugged in, limit %@ restored on unplug or at the event.");
MEANING_TEXT(kBeforeSimple, "plans.trip.found.before.simple",
             "Found “%@” %@. Tonight after 7 PM it charges to 100%%, as long as your Mac is plugged in. Back to %@ "
             "when you unplug.");
MEANING_TEXT(kEveningTechnical, "plans.trip.found.evening.technical",
             "“%@” %@. The 7 to 11 PM window is open, the full charge starts on the next check while plugged in.");
MEANING_TEXT(kEveningUnplugged, "plans.trip.found.evening.unplugged.simple",
             "Found “%@” %@. Plug in and it charges to 100%% tonight. Back to %@ when you unplug.");
MEANING_TEXT(kEveningPlugged, "plans.trip.found.evening.plugged.simple",
             "Found “%@” %@. Charging to 100%% starts in a moment. Back to %@ when you unplug.");
MEANING_TEXT(kCheckedTechnical, "plans.trip.found.checked.technical",
             "“%@” %@. Tonight's check already ran, so no full charge starts on its own.");
MEANING_TEXT(kCheckedSimple, "plans.trip.found.checked.simple",
             "Found “%@” %@, after tonight's check, so it won't start a charge on its own. Use Charge to 100%% once "
             "if you want it full.");
MEANING_TEXT(kLateTechnical, "plans.trip.found.late.technical",
             "“%@” %@. The 7 to 11 PM window closed with no full charge started.");
MEANING_TEXT(kLateSimple, "plans.trip.found.late.simple",
             "Found “%@” %@, but it's past 11 PM, so tonight's charge didn't start. Use Charge to 100%% once if you "
             "want it full.");
MEANING_TEXT(kTodayUnpluggedTechnical, "plans.trip.found.today.unplugged.technical",
             "“%@” %@. Full charge as soon as it's plugged in, limit %@ back on unplug or at %@.");
MEANING_TEXT(kTodayPluggedTechnical, "plans.trip.found.today.plugged.technical",
             "“%@” %@. Full charge now while plugged in, limit %@ back on unplug or at %@.");
MEANING_TEXT(kTodayUnpluggedSimple, "plans.trip.found.today.unplugged.simple",
             "Found “%@” %@. Plug in and it charges to 100%% right away. Back to %@ when you unplug.");
MEANING_TEXT(kTodayPluggedSimple, "plans.trip.found.today.plugged.simple",
             "Found “%@” %@. Charging to 100%% now. Back to %@ when you unplug.");
MEANING_TEXT(kLimitOff, "plans.trip.limitOff",
             "Found “%@” %@. The limit is off, so the battery fills to 100%% on its own.");
MEANING_TEXT(kSkippedTechnical, "plans.trip.skipped.technical",
             "“%@” skipped for 24 hours after Not tonight. Limit %@ stays on.");
MEANING_TEXT(kSkippedSimple, "plans.trip.skipped.simple", "Skipping “%@”, as you asked. The limit stays at %@.");
MEANING_TEXT(kChargingTechnical, "plans.trip.charging.technical", "Full charge for “%@” since %@.");
MEANING_TEXT(kTripRestoredTechnical, "plans.trip.restored.technical", "Trip charge ended %@. Limit %@ back on.");
MEANING_TEXT(kTripRestoredSimple, "plans.trip.restored.simple", "Charged for your trip. The limit is back at %@.");

MEANING_TEXT(kSmartHeader, "smart.header", "Before you usually leave");
MEANING_TEXT(kNextTechnical, "plans.smart.next.technical",
             "Next usual unplug %@. Top-up starts %@ (lead %lld min), limit %@ back on unplug.");
MEANING_TEXT(kNextSimple, "plans.smart.next.simple",
             "Topping up to 100%% %@ for your usual %@ departure. Back to %@ when you unplug.");
MEANING_TEXT(kWindowTechnical, "plans.smart.window.technical",
             "Window open for the %@ unplug (lead %lld min). Starts on the next check while plugged in.");
MEANING_TEXT(kWindowPlugged, "plans.smart.window.plugged.simple", "Topping up for your %@ departure starts in a moment.");
MEANING_TEXT(kWindowUnplugged, "plans.smart.window.unplugged.simple",
             "Plug in and it tops up to 100%% for your %@ departure.");
MEANING_TEXT(kSmartSkippedTechnical, "plans.smart.skipped.technical", "Skipped today. Next usual unplug %@.");
MEANING_TEXT(kSmartSkippedSimple, "plans.smart.skipped.simple",
             "Not today, as you asked. Back for your next usual departure.");
MEANING_TEXT(kToppingUpTechnical, "detail.smart.toppingUp.technical", "Topping up to 100%% for your usual %@ unplug.");
MEANING_TEXT(kReadyTechnical, "detail.smart.ready.technical", "Full at 100%% for the %@ unplug.");
MEANING_TEXT(kToppingUpSimple, "detail.smart.toppingUp.simple", "Topping up for your %@ departure.");
MEANING_TEXT(kReadySimple, "detail.smart.ready.simple", "Ready for your %@ departure.");
MEANING_TEXT(kBackOnUnplug, "detail.smart.backOnUnplug", "The limit comes back on when you unplug.");
MEANING_TEXT(kSmartRestoredTechnical, "plans.smart.restored.technical", "Top-up ended %@. Limit %@ back on.");
MEANING_TEXT(kSmartRestoredSimple, "plans.smart.restored.simple", "Topped up before you left. The limit is back at %@.");

using Meaning::localized;
using Meaning::Line;
using Trip = ::Plans::Trip;
using SmartPlan = ::Plans::Smart;
using Window = ::Plans::Window;

// The limit a full charge goes back to: the one on, the stored one, else 80 %.
std::string backTo(const BatterySnapshot& snapshot) {
  // The limit now in force goes first, so a limit of 75 that is on gives "75%" whatever else is
  // known.
  if (auto on = snapshot.limit.as<LimitState::On>()) return Formatting::percent(on->percent);
  // With the limit off, the percent stored for it is used: a stored 70 gives "70%", and with
  // nothing stored value_or falls back to 80.
  if (auto off = snapshot.limit.as<LimitState::Off>()) return Formatting::percent(off->stored.value_or(80));
  // Reached when the limit is neither on nor off. The texts still need a percent for their
  // placeholder, so this must not be an empty string.
  return Formatting::percent(80);
}

// Gives the words that follow the event's title in the trip texts. The all-day test has to come
// first, because such an event has no clock time worth printing; its start is not compared with
// now.
std::string eventTime(const CalendarTrigger::Event& e, Date now, const Calendar& calendar) {
  if (e.isAllDay) return localized(kTomorrow);
  // The day is compared by the calendar passed in, not by elapsed hours. At 11 PM an event at 1 AM
  // is two hours away and yet falls on another day, so it takes this branch.
  if (!calendar.isSameDay(e.start, now)) return Formatting::at(e.start, now, calendar);
  return localized(kTodayAt, {Formatting::time(e.start, calendar)});
}

// Knows just two answers: an event that does not start on the day of now is titled as tomorrow's.
// It therefore relies on getting events of today or tomorrow, and an event further off would get
// the wrong title.
std::string tripTitle(const CalendarTrigger::Event& e, Date now, const Calendar& calendar) {
  return localized(calendar.isSameDay(e.start, now) ? kTripToday : kTripTomorrow);
}

// Words a found trip by where now stands relative to the evening window, which the caller has
// already worked out; no clock is compared here. The time and the limit are prepared up front, but
// not each text uses them both, so the argument list of a case must match the placeholders of its
// own text in number and order.
std::string found(const CalendarTrigger::Event& e, Window window, const BatterySnapshot& snapshot, Date now,
                  const Calendar& calendar, DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  const std::string when = eventTime(e, now, calendar);
  const std::string limit = backTo(snapshot);
  switch (window) {
    case Window::beforeEvening:
      return localized(technical ? kBeforeTechnical : kBeforeSimple, {e.title, when, limit});
    case Window::evening:
      // The technical text names being plugged in as a condition, so it holds in both cases and
      // needs no choice. The simple texts below tell the reader what to do next, which depends on
      // the plug.
      if (technical) return localized(kEveningTechnical, {e.title, when});
      return localized(snapshot.pluggedIn ? kEveningPlugged : kEveningUnplugged, {e.title, when, limit});
    // The limit is left out here and in the next case, since neither text announces a full charge
    // that would have to be undone.
    case Window::checked:
      return localized(technical ? kCheckedTechnical : kCheckedSimple, {e.title, when});
    case Window::afterEvening:
      return localized(technical ? kLateTechnical : kLateSimple, {e.title, when});
    case Window::today:
      // The technical texts take a fourth argument, the event's start as a bare time, because they
      // also name the event as a moment when the limit comes back. The simple ones mention the
      // unplug alone and take three.
      if (technical)
        return localized(snapshot.pluggedIn ? kTodayPluggedTechnical : kTodayUnpluggedTechnical,
                         {e.title, when, limit, Formatting::time(e.start, calendar)});
      return localized(snapshot.pluggedIn ? kTodayPluggedSimple : kTodayUnpluggedSimple, {e.title, when, limit});
  }
  // Reached only for a value outside the listed windows. The switch has no default, so a compiler
  // with switch warnings on can point at a window that was added without a text.
  return {};
}

}  // namespace

namespace Meaning {

namespace Settings {
std::string calendarHeader() { return localized(kCalendarHeader); }
std::string allowCalendar() { return localized(kAllowCalendar); }
std::string calendarDenied() { return localized(kCalendarDenied); }
std::string calendarNotAsked() { return localized(kCalendarNotAsked, {std::string(AppInfo::name)}); }
std::string calendarFolder() { return localized(kCalendarFolder); }
std::string calendarFolderDetail() { return localized(kCalendarFolderDetail, {std::string(AppInfo::name)}); }
std::string chooseCalendarFolder() { return localized(kChooseFolder); }
std::string calendarFolderDialog() { return localized(kFolderDialog); }
std::string calendarsFound() { return localized(kCalendarsFound); }
std::string noCalendarFound() { return localized(kNoCalendarFound); }
// Builds one row of the calendar list. A calendar titled "Work" with the account "Home", read from
// the folder, gives "Work (Home) · Calendar folder · Read". The state is worded first because both
// forms of the row end with it.
std::string calendarSeen(const CalendarSeen& seen) {
  const std::string origin = localized(seen.origin == CalendarSeen::Origin::store ? kFromStore : kFromFolder);
  std::string state;
  switch (seen.state) {
    case CalendarSeen::State::read: state = localized(kSeenRead); break;
    case CalendarSeen::State::reading: state = localized(kSeenReading); break;
    case CalendarSeen::State::failed:
      // Without a reason the short text is used, so the row does not end in a colon with nothing
      // after it.
      state = seen.failure.empty() ? localized(kSeenFailed) : localized(kSeenFailedWhy, {seen.failure});
      break;
  }
  // The store itself, when it does not answer: the desktop's calendar service, by its name.
  if (seen.origin == CalendarSeen::Origin::store && seen.title.empty())
    return localized(kStoreServiceLine, {localized(kStoreService), state});
  // A store entry without a title has already returned, so the fallback name here serves calendars
  // of the folder.
  std::string title = seen.title.empty() ? localized(kYourCalendar) : seen.title;
  // The account is set behind whatever title was chosen, the fallback included, which is why this
  // step comes after it. It tells apart calendars of the same name in different accounts.
  if (!seen.account.empty()) title = localized(kSeenAccount, {title, seen.account});
  return localized(kSeenLine, {title, origin, state});
}
}  // namespace Settings

namespace Plans {

std::string title() { return localized(kTitle); }

Line empty() { return {title(), localized(kEmpty, {std::string(AppInfo::name)})}; }

// Routes one feature to the function that words it, and passes on the full context even where a
// state ignores parts of it. The leading :: separates the plans' data type from the namespace
// Meaning::Plans, which a plain Plans would find here.
std::optional<Line> line(::Plans::Feature feature, const ::Plans& of, const BatterySnapshot& snapshot, Date now,
                         const Calendar& calendar, DetailLevel level) {
  switch (feature) {
    case ::Plans::Feature::trip: return trip(of.trip, snapshot, now, calendar, level);
    case ::Plans::Feature::smart: return smart(of.smart, snapshot, now, calendar, level);
    // drain returns a plain Line, so this feature yields a line whenever it is asked for. Trip and
    // smart can answer with nothing.
    case ::Plans::Feature::drain: return drain(level);
  }
  return std::nullopt;
}

// Tests the states one after another and returns at the first that matches. Off gives no line,
// while missing permission does give one, so the reader learns why no trip is found. A new trip
// state needs its own branch here, or it falls through to the end and shows nothing.
std::optional<Line> trip(const ::Plans::Trip& trip, const BatterySnapshot& snapshot, Date now, const Calendar& calendar,
                         DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  if (trip.is<Trip::Off>()) return std::nullopt;
  if (trip.is<Trip::NotAsked>()) return Line{Settings::allowCalendar(), Settings::calendarNotAsked()};
  if (trip.is<Trip::NoAccess>()) return Line{Settings::calendarHeader(), Settings::calendarDenied()};
  // The two wordings take different arguments: the technical one the time of the last read, the
  // simple one the app's name. That is why each branch makes its own call instead of choosing just
  // the text.
  if (auto w = trip.as<Trip::Watching>()) {
    return Line{Settings::calendarHeader(), technical
                                                ? localized(kWatchingTechnical, {Formatting::time(w->readAt, calendar)})
                                                : localized(kWatchingSimple, {std::string(AppInfo::name)})};
  }
  if (auto r = trip.as<Trip::Reading>()) {
    return Line{Settings::calendarHeader(), technical
                                                ? localized(kReadingTechnical, {Formatting::time(r->readAt, calendar)})
                                                : localized(kReadingSimple, {std::string(AppInfo::name)})};
  }
  if (trip.is<Trip::NotRead>())
    return Line{Settings::calendarHeader(), localized(technical ? kNotReadTechnical : kNotReadSimple)};
  // The order of the arguments matters in the simple text, where the name comes before the folder.
  // Both are strings, so swapping them would still compile and read wrongly.
  if (auto n = trip.as<Trip::NoCalendar>()) {
    return Line{Settings::calendarHeader(), technical ? localized(kNoCalendarTechnical, {n->folder})
                                                      : localized(kNoCalendarSimple,
                                                                  {std::string(AppInfo::name), n->folder})};
  }
  if (auto u = trip.as<Trip::Unreadable>()) {
    // Joins the unreadable calendars into one phrase. An empty names marks the first entry, which
    // gets no separator and, if untitled, the capital form, because both texts begin with this
    // phrase. The titles "Work" and "" give “Work”, your calendar; in the other order they give
    // Your calendar, “Work”.
    std::string names;
    for (const auto& title : u->calendars)
      names += names.empty() ? (title.empty() ? localized(kYourCalendar) : localized(kQuoted, {title}))
                             : localized(kListSeparator) +
                                   (title.empty() ? localized(kYourCalendarLater) : localized(kQuoted, {title}));
    return Line{Settings::calendarHeader(), technical ? localized(kUnreadableTechnical, {names})
                                                      : localized(kUnreadableSimple,
                                                                  {names, std::string(AppInfo::name)})};
  }
  // The title and the detail get the same now and calendar, so they judge the event's day by the
  // same clock. Reading the time again between the two could let them disagree around midnight.
  if (auto f = trip.as<Trip::Found>())
    return Line{tripTitle(f->_0, now, calendar), found(f->_0, f->window, snapshot, now, calendar, level)};
  // One text serves both detail levels. It names no limit to go back to, as there is none in force
  // while the battery fills by itself.
  if (auto o = trip.as<Trip::LimitOff>())
    return Line{tripTitle(o->_0, now, calendar), localized(kLimitOff, {o->_0.title, eventTime(o->_0, now, calendar)})};
  // No charge is planned, so backTo here names the limit that stays, not one that returns.
  if (auto s = trip.as<Trip::Skipped>())
    return Line{tripTitle(s->_0, now, calendar),
                localized(technical ? kSkippedTechnical : kSkippedSimple, {s->_0.title, backTo(snapshot)})};
  if (auto c = trip.as<Trip::Charging>()) {
    // The pointer is null when the session did not begin from a calendar event, so the title is
    // read only after the test. The line is still shown then, with an empty title; smart treats a
    // foreign session differently and returns nothing.
    const auto* origin = c->_0.origin.as<FullChargeSession::Origin::Calendar>();
    const std::string event = origin ? origin->eventTitle : std::string();
    const std::string first = technical
                                  ? localized(kChargingTechnical, {event, Formatting::time(c->_0.startedAt, calendar)})
                                  : calendarChargingDetail(event);
    // The heading does not say today or tomorrow, because this branch works from the session and
    // its stored title, without the event's date. The second sentence tells when the limit
    // returns, worked out from the session and now.
    return Line{localized(kTripYours),
                joinSentences({first, comesBackSentence(comesBack(c->_0, now, calendar, true))})};
  }
  if (auto r = trip.as<Trip::Restored>()) {
    // The percent comes from the plan's own record, not from backTo. A limit changed since then
    // does not alter what this line says was restored.
    const std::string limit = Formatting::percent(r->limit);
    return Line{localized(kTripYours), technical
                                           ? localized(kTripRestoredTechnical,
                                                       {Formatting::at(r->at, now, calendar), limit})
                                           : localized(kTripRestoredSimple, {limit})};
  }
  // Reached when no branch above matched; the caller then has no trip line to show.
  return std::nullopt;
}

// Follows the same pattern as trip, but the states share one heading, since a usual departure has
// no event to name. The state type goes by the alias SmartPlan because Meaning::Smart is a
// namespace of texts, and a plain Smart would find that one here.
std::optional<Line> smart(const ::Plans::Smart& smart, const BatterySnapshot& snapshot, Date now, const Calendar& calendar,
                          DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  const std::string header = localized(kSmartHeader);
  if (smart.is<SmartPlan::Off>()) return std::nullopt;
  // Learning passes on only the days and not the detail level, so both levels read the same.
  if (auto l = smart.as<SmartPlan::Learning>()) return Line{header, Meaning::Smart::learning(l->days)};
  // The two texts put the times in opposite order: the technical one names the departure first and
  // then the start, the simple one the start first. The lead is cast to long long to match its
  // %lld. The simple text prints the departure as a bare time, because it stands inside "your
  // usual … departure".
  if (auto n = smart.as<SmartPlan::Next>()) {
    if (technical)
      return Line{header, localized(kNextTechnical, {Formatting::at(n->departure, now, calendar),
                                                     Formatting::at(n->startsAt, now, calendar),
                                                     static_cast<long long>(n->lead), backTo(snapshot)})};
    return Line{header, localized(kNextSimple, {Formatting::at(n->startsAt, now, calendar),
                                                Formatting::time(n->departure, calendar), backTo(snapshot)})};
  }
  if (auto w = smart.as<SmartPlan::Window>()) {
    const std::string time = Formatting::time(w->departure, calendar);
    if (technical) return Line{header, localized(kWindowTechnical, {time, static_cast<long long>(w->lead)})};
    // Only the simple wording depends on the plug: plugged in, it says that charging is about to
    // start, and otherwise it asks for the plug. The technical text states that condition itself.
    return Line{header, localized(snapshot.pluggedIn ? kWindowPlugged : kWindowUnplugged, {time})};
  }
  if (auto s = smart.as<SmartPlan::SkippedToday>()) {
    // The technical text needs the next departure, which may be unknown. Without it, the technical
    // level falls through to the simple sentence, which names no time, so next is read only where
    // it holds a value.
    if (technical && s->next)
      return Line{header, localized(kSmartSkippedTechnical, {Formatting::at(*s->next, now, calendar)})};
    return Line{header, localized(kSmartSkippedSimple)};
  }
  if (auto c = smart.as<SmartPlan::Charging>()) {
    const auto* origin = c->_0.origin.as<FullChargeSession::Origin::Smart>();
    // A full charge that began for another reason, such as a trip, is not this feature's to
    // report. Leaving here also keeps the null pointer from being read for the departure below.
    if (!origin) return std::nullopt;
    const std::string time = Formatting::time(origin->departure, calendar);
    // The split is at exactly 100: 99 still reads as topping up, 100 as ready. Both belong to the
    // same charging state, since the session goes on after the battery is full, until the limit
    // returns.
    const bool full = snapshot.percent >= 100;
    // The technical level works out from the session when the limit comes back, while the simple
    // level below always closes with the fixed sentence about unplugging.
    if (technical)
      return Line{header, joinSentences({localized(full ? kReadyTechnical : kToppingUpTechnical, {time}),
                                         comesBackSentence(comesBack(c->_0, now, calendar, true))})};
    return Line{header, joinSentences({localized(full ? kReadySimple : kToppingUpSimple, {time}),
                                       localized(kBackOnUnplug)})};
  }
  if (auto r = smart.as<SmartPlan::Restored>()) {
    // As with a finished trip, the restored percent is taken from the plan's record and not from
    // the present snapshot. The time of the end appears at the technical level alone.
    const std::string limit = Formatting::percent(r->limit);
    return Line{header, technical ? localized(kSmartRestoredTechnical, {Formatting::at(r->at, now, calendar), limit})
                                  : localized(kSmartRestoredSimple, {limit})};
  }
  return std::nullopt;
}

}  // namespace Plans
}  // namespace Meaning
