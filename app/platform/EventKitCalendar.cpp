#include "platform/EventKitCalendar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include <libical/ical.h>
#include <unicode/timezone.h>

#include "model/CivilDays.hpp"
#include "platform/Log.hpp"
#include "platform/StoreRoot.hpp"
#include "rules/BatteryAlert.hpp"

namespace fs = std::filesystem;

std::filesystem::path calendarFolder() {
  const char* value = std::getenv("ZERITH_CALENDAR_ROOT");
  if (value && *value) return fs::absolute(value);
  return storeRoot() / "calendars";
}

namespace {

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct IteratorDeleter {
  void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

// libical steps a rule on the wall clock of its start, field by field. Spans, jumps and ends
// of a rule are reckoned there too: as seconds of the wall clock counted as if it were UTC.

constexpr long long kFirstWall = -62135596800;  // 0001-01-01T00:00:00
constexpr long long kLastWall = 253402300799;   // 9999-12-31T23:59:59

long long wallSeconds(int year, int month, int day, int hour, int minute, int second) {
  return CivilDays::fromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
}

long long wallSeconds(const icaltimetype& t) {
  return t.is_date ? wallSeconds(t.year, t.month, t.day, 0, 0, 0)
                   : wallSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

/// A floating time (no zone) at these wall seconds, kept inside the years 0001–9999.
icaltimetype floatingAt(long long seconds, bool isDate) {
  seconds = std::clamp(seconds, kFirstWall, kLastWall);
  icaltimetype t = icaltime_null_time();
  long long days = seconds / 86400;
  if (seconds % 86400 < 0) --days;
  const long long rest = seconds - days * 86400;
  const CivilDays::YMD date = CivilDays::toCivil(days);
  t.year = static_cast<int>(date.year);
  t.month = static_cast<int>(date.month);
  t.day = static_cast<int>(date.day);
  if (!isDate) {
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
  }
  t.is_date = isDate ? 1 : 0;
  t.zone = nullptr;
  return t;
}

/// Whether a rule has no BY part: then it gives exactly one occurrence per period.
bool withoutByParts(const icalrecurrencetype& rule) {
  for (const short* part : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                            rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos})
    if (part[0] != ICAL_RECURRENCE_ARRAY_MAX) return false;
  return true;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return data.str();
}

std::string firstLine(const fs::path& path) {
  auto text = readFile(path);
  if (!text) return {};
  std::string line = text->substr(0, text->find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(line.begin());
  return line;
}

// Turns wall-clock times of one event into absolute dates: through the file's own
// time zone definition, else the zone database by name (Windows names too), else as
// floating times of the user's calendar.
class Times {
 public:
  explicit Times(const Calendar& user) : user_(user) {}

  struct Zone {
    icaltimezone* defined = nullptr;      // from the file's VTIMEZONE
    const Calendar* named = nullptr;      // from the zone database
  };

  Zone zoneOf(icalproperty* prop, const icaltimetype& resolved) {
    Zone zone;
    if (resolved.zone && resolved.zone != icaltimezone_get_utc_timezone())
      zone.defined = const_cast<icaltimezone*>(resolved.zone);
    if (zone.defined || !prop) return zone;
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!param || !icalparameter_get_tzid(param)) return zone;
    zone.named = named(icalparameter_get_tzid(param));
    return zone;
  }

  std::optional<Date> date(const icaltimetype& tt, const Zone& zone) const {
    if (icaltime_is_null_time(tt) || !icaltime_is_valid_time(tt)) return std::nullopt;
    if (tt.is_date) return user_.date(tt.year, tt.month, tt.day);
    if (icaltime_is_utc(tt)) return Date(static_cast<double>(icaltime_as_timet_with_zone(tt, nullptr)));
    if (zone.defined) return Date(static_cast<double>(icaltime_as_timet_with_zone(tt, zone.defined)));
    const Calendar& c = zone.named ? *zone.named : user_;
    return c.date(tt.year, tt.month, tt.day, tt.hour, tt.minute, tt.second);
  }

  /// The wall clock of an event that starts at `dtstart` at the instant `at`, in wall seconds:
  /// the inverse of `date`.
  long long wallAt(Date at, const Zone& zone, const icaltimetype& dtstart) const {
    if (std::isnan(at.secondsSince1970)) return kFirstWall;
    const double s = std::clamp(at.secondsSince1970, static_cast<double>(kFirstWall) + 2 * 86400.0,
                                static_cast<double>(kLastWall) - 2 * 86400.0);
    if (!dtstart.is_date && icaltime_is_utc(dtstart)) return static_cast<long long>(std::floor(s));
    if (!dtstart.is_date && zone.defined)
      return wallSeconds(icaltime_from_timet_with_zone(static_cast<time_t>(s), 0, zone.defined));
    const Calendar& c = !dtstart.is_date && zone.named ? *zone.named : user_;
    const DateComponents p = c.components(Date(s));
    return wallSeconds(p.year, p.month, p.day, p.hour, p.minute, p.second);
  }

  /// A rule's UNTIL on the same wall clock: an instant (UTC or in a defined zone), a floating
  /// time, or a date (the whole day, for a start with a time of day).
  long long untilWall(const icaltimetype& until, const Zone& zone, const icaltimetype& dtstart) const {
    if (until.is_date) return wallSeconds(until) + (dtstart.is_date ? 0 : 86399);
    if (icaltime_is_utc(until)) return wallAt(Date(static_cast<double>(wallSeconds(until))), zone, dtstart);
    if (until.zone)
      return wallAt(Date(static_cast<double>(icaltime_as_timet_with_zone(until, until.zone))), zone, dtstart);
    return wallSeconds(until);
  }

 private:
  // The zone database's name for a TZID: an IANA name as it stands, or a Windows name.
  static std::optional<std::string> canonicalZone(const std::string& tzid) {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(tzid);
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(id));
    if (*tz != icu::TimeZone::getUnknown()) return tzid;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString windows;
    icu::TimeZone::getIDForWindowsID(id, nullptr, windows, status);
    if (U_FAILURE(status) || windows.isEmpty()) return std::nullopt;
    std::string utf8;
    windows.toUTF8String(utf8);
    return utf8;
  }

  const Calendar* named(const std::string& tzid) {
    auto it = zones_.find(tzid);
    if (it == zones_.end()) {
      std::optional<Calendar> zone;
      if (auto id = canonicalZone(tzid)) zone = Calendar::gregorian(*id);
      it = zones_.emplace(tzid, std::move(zone)).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  const Calendar& user_;
  std::map<std::string, std::optional<Calendar>> zones_;
};

struct CalendarInfo {
  std::string title;
  bool isBirthday = false;
};

using Occurrence = EventKitCalendar::Occurrence;

class Reader {
 public:
  /// Reads for the window [from, to) with `budget` steps in all; `shared` when the budget is
  /// what a call had left rather than a file's own.
  Reader(const Calendar& user, Date from, Date to, std::size_t budget, bool shared)
      : times_(user), from_(from), to_(to), left_(budget), shared_(shared) {}

  std::vector<Occurrence> take() { return std::move(events_); }
  /// The steps taken.
  std::size_t steps() const { return steps_; }
  /// What was read is complete before this instant: a repeating event cut at `maxInstances`
  /// is known only up to its last occurrence kept.
  Date coverage() const { return coverage_; }
  /// Whether an event was given up because the call's steps ran out, so that what was read
  /// depends on the other files and holds for this call only.
  bool starved() const { return starved_; }

  void readFile(const fs::path& file, const CalendarInfo& info) {
    const auto text = ::readFile(file);
    if (!text) {
      Log::category("calendar")->warn("calendar file unreadable: {}", Log::priv(file.string()));
      return;
    }
    Component root(icalparser_parse_string(text->c_str()));
    if (!root) {
      Log::category("calendar")->warn("calendar file not iCalendar: {}", Log::priv(file.string()));
      return;
    }
    // A file is one VCALENDAR, or several VCALENDARs inside an XROOT.
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
      calendars.push_back(root.get());
    } else {
      for (auto* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
           c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    }
    for (auto* vcalendar : calendars) readCalendarComponent(vcalendar, info);
  }

  void readCalendarComponent(icalcomponent* vcalendar, const CalendarInfo& info) {
    std::vector<icalcomponent*> events;
    for (auto* e = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT))
      events.push_back(e);
    // Changed occurrences of a repeating event: the master leaves those starts out.
    std::map<std::string, std::set<double>> replaced;
    for (auto* e : events) {
      if (!icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) continue;
      auto* prop = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
      const auto tt = icalproperty_get_datetime_with_component(prop, e);
      if (auto d = times_.date(tt, times_.zoneOf(prop, tt))) replaced[uid(e)].insert(d->secondsSince1970);
    }
    for (auto* e : events) readEvent(e, info, replaced);
  }

  static std::string uid(icalcomponent* e) {
    const char* u = icalcomponent_get_uid(e);
    return u ? u : "";
  }

  void readEvent(icalcomponent* e, const CalendarInfo& info, const std::map<std::string, std::set<double>>& replaced) {
    if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) return;
    auto* startProp = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    if (!startProp) return;
    const icaltimetype dtstart = icalproperty_get_datetime_with_component(startProp, e);
    const Times::Zone zone = times_.zoneOf(startProp, dtstart);
    const auto start = times_.date(dtstart, zone);
    if (!start) return;

    double length = dtstart.is_date ? 86400 : 0;
    if (auto* endProp = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)) {
      const icaltimetype dtend = icalproperty_get_datetime_with_component(endProp, e);
      if (auto end = times_.date(dtend, times_.zoneOf(endProp, dtend))) length = std::max(0.0, *end - *start);
    } else if (auto* durationProp = icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY)) {
      length = std::max(0, icaldurationtype_as_int(icalproperty_get_duration(durationProp)));
    }

    CalendarTrigger::Event base;
    const char* summary = icalcomponent_get_summary(e);
    base.title = summary ? summary : "";
    base.isAllDay = dtstart.is_date != 0;
    base.calendarTitle = info.title;
    base.isBirthday = info.isBirthday;
    const std::string id = uid(e);

    auto add = [&](Date at) {
      if (!inWindow(at, length)) return;
      CalendarTrigger::Event event = base;
      event.start = at;
      event.id = id + "@" + shortestSeconds(at.secondsSince1970);
      events_.push_back({std::move(event), length});
    };

    auto* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
    const bool isOverride = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    if (isOverride || (!rrule && !icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY))) {
      add(*start);
      return;
    }

    std::set<double> skip;
    if (auto it = replaced.find(id); it != replaced.end()) skip = it->second;
    for (auto* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
      const auto tt = icalproperty_get_datetime_with_component(p, e);
      if (auto d = times_.date(tt, times_.zoneOf(p, tt))) skip.insert(d->secondsSince1970);
    }

    std::set<double> starts;
    // Keeps one occurrence; true when it lies in the window.
    auto occur = [&](const icaltimetype& tt) {
      icaltimetype wall = tt;
      wall.zone = dtstart.zone;
      const auto d = times_.date(wall, zone);
      if (!d || skip.count(d->secondsSince1970)) return false;
      starts.insert(d->secondsSince1970);
      return inWindow(*d, length);
    };
    if (rrule) expand(icalproperty_get_rrule(rrule), dtstart, zone, length, occur);
    else occur(dtstart);  // RDATEs only: the start is the first occurrence
    for (auto* p = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_RDATE_PROPERTY)) {
      const auto rdate = icalproperty_get_rdate(p);
      icaltimetype tt = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
      if (!icaltime_is_utc(tt) && !tt.zone) tt.zone = dtstart.zone;
      occur(tt);
    }
    std::size_t kept = 0;
    for (double s : starts) {
      const Date at(s);
      if (!inWindow(at, length)) continue;
      if (++kept > EventKitCalendar::maxInstances) {
        coverage_ = std::min(coverage_, at);
        break;
      }
      add(at);
    }
  }

  // Starts in the window, or began before it and lasts into it.
  bool inWindow(Date at, double length) const { return at < to_ && (at >= from_ || at + length > from_); }

  // Expands a rule over the window within the steps left. The rule runs from a floating start
  // on the wall clock; it jumps close to the window (a rule with COUNT too, where its
  // occurrences fall evenly), and its UNTIL is set no later than the window's end and the
  // step budget allow, so that no single call into libical searches past them.
  template <class F>
  void expand(icalrecurrencetype rule, const icaltimetype& dtstart, const Times::Zone& zone, double length, F&& occur) {
    const std::size_t budget = std::min(EventKitCalendar::maxSteps, left_);
    const long long interval = std::max<long long>(1, rule.interval);
    long long period = 0;  // an even step on the wall clock; none for months and years
    switch (rule.freq) {
      case ICAL_SECONDLY_RECURRENCE: period = interval; break;
      case ICAL_MINUTELY_RECURRENCE: period = 60 * interval; break;
      case ICAL_HOURLY_RECURRENCE: period = 3600 * interval; break;
      case ICAL_DAILY_RECURRENCE: period = 86400 * interval; break;
      case ICAL_WEEKLY_RECURRENCE: period = 604800 * interval; break;
      default: break;
    }
    const bool withinDays = rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
                            rule.freq == ICAL_HOURLY_RECURRENCE;
    const long long unit = withinDays ? period : 86400;  // the stretch of calendar one step stands for
    // Around the window: the zone's changes of offset for rules within a day, two days for the others.
    const long long margin = withinDays ? 3 * 3600 : 2 * 86400;

    const long long startWall = wallSeconds(dtstart);
    long long end = kLastWall;  // the rule's last occurrence, as far as it is known
    if (!icaltime_is_null_time(rule.until)) end = std::min(end, times_.untilWall(rule.until, zone, dtstart));
    if (rule.count > 0 && period > 0 && withoutByParts(rule)) {
      // One occurrence per period: the last one lies count − 1 periods on.
      const long long n = rule.count - 1;
      if (n <= (kLastWall - startWall) / period) end = std::min(end, startWall + n * period);
      rule.count = 0;
    }
    const long long windowStart = times_.wallAt(from_ - length, zone, dtstart) - margin;
    const long long windowEnd = times_.wallAt(to_, zone, dtstart) + margin;
    if (end < windowStart || startWall > windowEnd) return;  // over before the window, or after it
    if (budget == 0) {
      giveUp(0);
      return;
    }

    icaltimetype start = dtstart;
    start.zone = nullptr;
    long long from = startWall;
    const bool jump = rule.count == 0 && windowStart > startWall;
    if (jump) from = period > 0 ? startWall + (windowStart - startWall) / period * period : windowStart;
    // libical moves the start of a rule that repeats within a day off the rule's own steps, so
    // such a rule starts afresh at the step it jumps to; the others jump through libical.
    const bool restart = jump && withinDays;
    if (restart) start = floatingAt(from, dtstart.is_date);
    const long long budgetEnd = from + static_cast<long long>(budget) * unit;
    const long long bound = std::min({end, windowEnd, budgetEnd});
    rule.until = floatingAt(bound, dtstart.is_date);
    std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(icalrecur_iterator_new(rule, start));
    if (!it) return;
    if (jump && !restart && !icalrecur_iterator_set_start(it.get(), floatingAt(from, dtstart.is_date))) return;

    std::size_t found = 0;
    std::size_t inWindow = 0;
    long long reached = from;
    // The work: each period passed through, or each occurrence where a period gives several.
    auto used = [&] { return std::max(found, static_cast<std::size_t>(std::max(0LL, reached - from) / unit)); };
    bool ended = false;
    while (used() < budget) {
      const icaltimetype tt = icalrecur_iterator_next(it.get());
      if (icaltime_is_null_time(tt)) {
        ended = true;
        // libical searched up to the bound, unless the rule's own count ended it.
        if (!(rule.count > 0 && found >= static_cast<std::size_t>(rule.count))) reached = std::max(reached, bound);
        break;
      }
      ++found;
      const long long wall = wallSeconds(tt);
      reached = std::max(reached, wall);
      if (wall > end || wall > windowEnd) {
        ended = true;
        break;
      }
      if (occur(tt) && ++inWindow >= EventKitCalendar::maxInstances) {
        icaltimetype at = tt;
        at.zone = dtstart.zone;
        if (auto d = times_.date(at, zone)) coverage_ = std::min(coverage_, *d);
        charge(std::min(used(), budget));
        return;
      }
    }
    charge(std::min(used(), budget));
    // Out of steps before the window's end: the rest of this event is given up.
    if (!ended || (bound == budgetEnd && budgetEnd < std::min(end, windowEnd))) giveUp(std::min(used(), budget));
  }

  void charge(std::size_t steps) {
    steps_ += steps;
    left_ -= std::min(left_, steps);
  }

  void giveUp(std::size_t steps) {
    if (shared_) starved_ = true;
    if (!warned_)
      Log::category("calendar")->warn("calendar: a repeating event was given up after {} steps", steps);
    warned_ = true;
  }

  Times times_;
  Date from_;
  Date to_;
  std::size_t left_;
  bool shared_;
  std::size_t steps_ = 0;
  bool starved_ = false;
  bool warned_ = false;
  Date coverage_{std::numeric_limits<double>::infinity()};
  std::vector<Occurrence> events_;
};

std::vector<fs::path> entries(const fs::path& dir, bool folders) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (folders ? it->is_directory(typeError) : it->path().extension() == ".ics" && it->is_regular_file(typeError))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

/// What tells one version of a file from another, or nothing when it cannot be told.
std::optional<std::array<long long, 7>> stampOf(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return std::array<long long, 7>{static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                                  static_cast<long long>(info.st_size),  static_cast<long long>(info.st_mtim.tv_sec),
                                  info.st_mtim.tv_nsec,                  static_cast<long long>(info.st_ctim.tv_sec),
                                  info.st_ctim.tv_nsec};
}

/// Whether the file's last change (content or status) lies more than `seconds` back.
bool settled(const std::array<long long, 7>& stamp, double seconds) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double changed = std::max(static_cast<double>(stamp[3]) + static_cast<double>(stamp[4]) * 1e-9,
                                  static_cast<double>(stamp[5]) + static_cast<double>(stamp[6]) * 1e-9);
  return changed + seconds < static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

EventKitCalendar::EventKitCalendar(fs::path folder, CalendarAccessSetting& access, Calendar calendar, double settled)
    : folder_(std::move(folder)), access_(access), calendar_(std::move(calendar)), settled_(settled) {}

CalendarPeek::Access EventKitCalendar::peekAccess() const {
  switch (authorization()) {
    case CalendarAccess::granted: return CalendarPeek::Access::full;
    case CalendarAccess::refused: return CalendarPeek::Access::denied;
    case CalendarAccess::notAsked: return CalendarPeek::Access::notAsked;
  }
  return CalendarPeek::Access::notAsked;
}

bool EventKitCalendar::requestAccess() {
  switch (authorization()) {
    case CalendarAccess::granted: return true;
    case CalendarAccess::refused: return false;
    case CalendarAccess::notAsked: break;
  }
  access_.save(CalendarAccess::granted);
  return true;
}

std::vector<CalendarTrigger::Event> EventKitCalendar::events(Date from, Date to) const {
  lastSteps_ = 0;
  if (authorization() != CalendarAccess::granted) return {};
  std::size_t callLeft = maxStepsPerCall;
  std::vector<CalendarTrigger::Event> events;
  std::set<fs::path> seen;
  try {
    for (const auto& dir : entries(folder_, true)) {
      CalendarInfo info;
      info.title = firstLine(dir / "displayname");
      if (info.title.empty()) info.title = dir.filename().string();
      info.isBirthday = firstLine(dir / "type") == "birthday";
      for (const auto& file : entries(dir, false)) {
        seen.insert(file);
        const auto stamp = stampOf(file);
        auto cached = cache_.find(file);
        const bool fresh = stamp && cached != cache_.end() && cached->second.stamp == *stamp &&
                           cached->second.from <= from && to <= cached->second.to;
        std::vector<Occurrence> read;
        if (!fresh) {
          // Read once, for a week more than asked, so that the next windows come from memory
          // while the file stays as it is. A file with an event cut at `maxInstances` holds up
          // to that event's last occurrence kept; one whose events ran out of steps holds as
          // read, since a later window fares no better, unless the steps that ran out were
          // the call's, shared with other files.
          const Date until = std::max(to, from + cachedAhead);
          const std::size_t budget = std::min(maxStepsPerFile, callLeft);
          Reader reader(calendar_, from, until, budget, budget < maxStepsPerFile);
          reader.readFile(file, info);
          callLeft -= std::min(callLeft, reader.steps());
          lastSteps_ += reader.steps();
          // A file changed in the last seconds may change again within the same time stamp
          // (file times are coarse), so it is kept only once it has been still for a while.
          if (stamp && !reader.starved() && settled(*stamp, settled_)) {
            cached = cache_.insert_or_assign(file, CachedFile{*stamp, from, std::min(until, reader.coverage()),
                                                              reader.take()}).first;
          } else {
            cache_.erase(file);
            cached = cache_.end();
            read = reader.take();
          }
        }
        const auto& occurrences = cached != cache_.end() ? cached->second.occurrences : read;
        for (const auto& o : occurrences) {
          const Date at = o.event.start;
          if (!(at < to && (at >= from || at + o.length > from))) continue;
          events.push_back(o.event);
          events.back().calendarTitle = info.title;
          events.back().isBirthday = info.isBirthday;
        }
      }
    }
  } catch (const std::exception& e) {
    Log::category("calendar")->warn("calendar folder unreadable: {}", Log::priv(e.what()));
  }
  for (auto it = cache_.begin(); it != cache_.end();) it = seen.count(it->first) ? std::next(it) : cache_.erase(it);
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.start < b.start; });
  return events;
}
