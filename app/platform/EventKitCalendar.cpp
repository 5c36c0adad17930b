#include "platform/EventKitCalendar.hpp"

#include <algorithm>
#include <array>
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
  Reader(const Calendar& user, Date from, Date to) : times_(user), from_(from), to_(to) {}

  std::vector<Occurrence> take() { return std::move(events_); }
  /// Whether some repeating event was cut (at `maxInstances` or `maxSteps`), so that what
  /// was read holds only for this very window.
  bool cut() const { return cut_; }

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
    if (rrule) expand(icalproperty_get_rrule(rrule), dtstart, length, occur);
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
        cut_ = true;
        break;
      }
      add(at);
    }
  }

  // Starts in the window, or began before it and lasts into it.
  bool inWindow(Date at, double length) const { return at < to_ && (at >= from_ || at + length > from_); }

  template <class F>
  void expand(icalrecurrencetype rule, const icaltimetype& dtstart, double length, F&& occur) {
    std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(icalrecur_iterator_new(rule, dtstart));
    if (!it) return;
    // Jump close to the window when the rule allows it; two days of margin cover any zone offset.
    if (rule.count == 0) {
      const auto early = static_cast<time_t>(from_.secondsSince1970 - length - 2 * 86400.0);
      icaltimetype jump = icaltime_from_timet_with_zone(early, dtstart.is_date, nullptr);
      jump.zone = dtstart.zone;
      if (icaltime_compare(jump, dtstart) > 0) icalrecur_iterator_set_start(it.get(), jump);
    }
    std::size_t inWindow = 0;
    for (std::size_t step = 0; step < EventKitCalendar::maxSteps; ++step) {
      const icaltimetype tt = icalrecur_iterator_next(it.get());
      if (icaltime_is_null_time(tt)) return;
      icaltimetype wall = tt;
      wall.zone = dtstart.zone;
      const auto approx = times_.date(wall, {nullptr, nullptr});
      // Past the window (with a day's margin for the zone): done.
      if (approx && *approx > to_ + 86400.0) return;
      if (occur(tt) && ++inWindow >= EventKitCalendar::maxInstances) {
        cut_ = true;
        return;
      }
    }
    cut_ = true;
    Log::category("calendar")->warn("calendar: a repeating event was cut after {} steps",
                                    EventKitCalendar::maxSteps);
  }

  Times times_;
  Date from_;
  Date to_;
  std::vector<Occurrence> events_;
  bool cut_ = false;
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
  if (authorization() != CalendarAccess::granted) return {};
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
          // Read for a week more than asked, so that the next windows come from memory
          // while the file stays as it is. A file whose repeating events were cut holds
          // only for the window asked, and is read for it alone.
          const Date until = std::max(to, from + cachedAhead);
          Reader reader(calendar_, from, until);
          reader.readFile(file, info);
          // A file changed in the last seconds may change again within the same time stamp
          // (file times are coarse), so it is kept only once it has been still for a while.
          if (stamp && !reader.cut() && settled(*stamp, settled_)) {
            cached = cache_.insert_or_assign(file, CachedFile{*stamp, from, until, reader.take()}).first;
          } else {
            cache_.erase(file);
            cached = cache_.end();
            Reader exact(calendar_, from, to);
            exact.readFile(file, info);
            read = exact.take();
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
