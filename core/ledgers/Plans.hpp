#pragma once
// What the application is going to do about full charges: the calendar trip, the
// smart top-up before the usual departure and the background-drain watch. Pure:
// the controller gathers the inputs and calls `Plans::make` whenever a view asks.
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ledgers/CalendarPeek.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "ledgers/DepartureLedger.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "ledgers/SmartTopUp.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Route.hpp"
#include "rules/BatteryAlert.hpp"

struct Plans {
  /// When the charge for a found trip happens.
  enum class Window { beforeEvening, evening, checked, afterEvening, today };

  /// The state of the calendar trip plan.
  struct Trip {
    struct Watching {
      Date readAt;
      bool operator==(const Watching&) const = default;
    };
    struct Found {
      CalendarTrigger::Event _0;
      Window window = Window::beforeEvening;
      bool operator==(const Found&) const = default;
    };
    struct LimitOff {
      CalendarTrigger::Event _0;
      bool operator==(const LimitOff&) const = default;
    };
    struct Skipped {
      CalendarTrigger::Event _0;
      bool operator==(const Skipped&) const = default;
    };
    struct Charging {
      FullChargeSession _0;
      bool operator==(const Charging&) const = default;
    };
    struct Restored {
      Date at;
      int limit = 0;
      bool operator==(const Restored&) const = default;
    };
    struct Off {
      bool operator==(const Off&) const = default;
    };
    struct NotAsked {
      bool operator==(const NotAsked&) const = default;
    };
    struct NoAccess {
      bool operator==(const NoAccess&) const = default;
    };
    /// No trip in what was read so far, but the calendar's last read did not finish.
    struct Reading {
      Date readAt;
      bool operator==(const Reading&) const = default;
    };
    /// Tonight's window closed before the calendar was read in full, and no trip was found.
    struct NotRead {
      bool operator==(const NotRead&) const = default;
    };
    /// The calendar was read in full and holds no calendar at all; `folder` is where calendar
    /// folders are looked for, beside the desktop's calendars.
    struct NoCalendar {
      std::string folder;
      bool operator==(const NoCalendar&) const = default;
    };
    /// No trip in what was read, and these calendars could not be read over several reads.
    struct Unreadable {
      std::vector<std::string> calendars;
      bool operator==(const Unreadable&) const = default;
    };
    std::variant<Watching, Found, LimitOff, Skipped, Charging, Restored, Off, NotAsked, NoAccess, Reading, NotRead,
                 NoCalendar, Unreadable>
        value;

    static Trip watching(Date readAt) { return {Watching{readAt}}; }
    static Trip found(CalendarTrigger::Event e, Window w) { return {Found{std::move(e), w}}; }
    static Trip limitOff(CalendarTrigger::Event e) { return {LimitOff{std::move(e)}}; }
    static Trip skipped(CalendarTrigger::Event e) { return {Skipped{std::move(e)}}; }
    static Trip charging(const FullChargeSession& s);
    static Trip restored(Date at, int limit) { return {Restored{at, limit}}; }
    static Trip off() { return {Off{}}; }
    static Trip notAsked() { return {NotAsked{}}; }
    static Trip noAccess() { return {NoAccess{}}; }
    static Trip reading(Date readAt) { return {Reading{readAt}}; }
    static Trip notRead() { return {NotRead{}}; }
    static Trip noCalendar(std::string folder) { return {NoCalendar{std::move(folder)}}; }
    static Trip unreadable(std::vector<std::string> calendars) { return {Unreadable{std::move(calendars)}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Trip&) const = default;
  };

  /// The state of the smart top-up plan.
  struct Smart {
    struct Learning {
      int days = 0;
      bool operator==(const Learning&) const = default;
    };
    struct Next {
      Date departure;
      Date startsAt;
      int lead = 0;  // minutes
      bool operator==(const Next&) const = default;
    };
    struct Window {
      Date departure;
      int lead = 0;
      bool operator==(const Window&) const = default;
    };
    struct SkippedToday {
      std::optional<Date> next;
      bool operator==(const SkippedToday&) const = default;
    };
    struct Charging {
      FullChargeSession _0;
      bool operator==(const Charging&) const = default;
    };
    struct Restored {
      Date at;
      int limit = 0;
      bool operator==(const Restored&) const = default;
    };
    struct Off {
      bool operator==(const Off&) const = default;
    };
    std::variant<Learning, Next, Window, SkippedToday, Charging, Restored, Off> value;

    static Smart learning(int days) { return {Learning{days}}; }
    static Smart next(Date departure, Date startsAt, int lead) { return {Next{departure, startsAt, lead}}; }
    static Smart window(Date departure, int lead) { return {Window{departure, lead}}; }
    static Smart skippedToday(std::optional<Date> next) { return {SkippedToday{next}}; }
    static Smart charging(const FullChargeSession& s);
    static Smart restored(Date at, int limit) { return {Restored{at, limit}}; }
    static Smart off() { return {Off{}}; }

    bool isLearning() const { return is<Learning>(); }
    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Smart&) const = default;
  };

  /// The three plan lines, in this order.
  enum class Feature { trip, smart, drain };

  /// Everything a plan decision needs, gathered by the controller.
  struct Input {
    bool tripOn = false;                      // "calendar.fullCharge"
    bool includeAllDay = false;               // "calendar.allDay"
    std::vector<std::string> keywords;        // the trip words of "calendar.keywords"
    std::set<std::string> dismissed;          // the event ids of "calendar.dismissed"
    std::optional<CalendarPeek> peek;         // the published calendar peek
    bool smartOn = false;                     // "smartTopUp.on"
    DepartureLedger ledger;
    SmartTopUp smart;
    bool drainOn = false;                     // the background-drain alert is switched on
    BatterySnapshot snapshot;                 // the latest reading
    std::optional<FullChargeSession> session; // the running full charge
    std::vector<BatteryAlert> events;         // the alert history
    bool eveningChecked = false;              // "calendar.checkedDay" is today
    std::optional<std::string> startedEvent;  // "calendar.sessionEvent"
    /// Tonight's window has closed and the evening check never read the calendar in full.
    bool eveningUnread = false;
    /// The folder of calendar folders the calendar is read from, beside the desktop's calendars.
    std::string calendarFolder;
  };

  /// A restored limit is reported this long after a full charge ended.
  static constexpr double restoredFor = 43'200;
  /// A restore counts only when it followed its start alert within this.
  static constexpr double restoreFollows = 86'400;

  Trip trip = Trip::off();
  Smart smart = Smart::off();
  bool drainWatch = false;  // the background-drain watch runs now

  bool operator==(const Plans&) const = default;

  /// The plans when nothing is known.
  static Plans none() { return {}; }
  /// Where the empty plans card leads.
  static Route emptyRoute() { return Route::settings(SettingsTab::fullCharge); }

  static Plans make(const Input& input, Date now, const Calendar& calendar);
  static Trip tripPlan(const Input& input, Date now, const Calendar& calendar);
  static Smart smartPlan(const Input& input, Date now, const Calendar& calendar);
  struct RecentRestore {
    Date at;
    int limit = 0;
    bool operator==(const RecentRestore&) const = default;
  };
  /// The limit restore that ended a recent full charge started with an alert of `kind`.
  static std::optional<RecentRestore> recentRestore(BatteryAlert::Kind kind, const Input& input, Date now);

  /// The one plan the menu-bar panel mentions, if any.
  std::optional<Feature> panelFeature(Date now) const;
  /// Where a tap on a plan line leads.
  Route route(Feature feature) const;
  /// The lines the Now tab lists, in order.
  std::vector<Feature> nowFeatures() const;
};
