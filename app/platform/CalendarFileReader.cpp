#include "platform/CalendarFileReader.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include <libical/ical.h>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include "model/CivilDays.hpp"
#include <fmt/format.h>

#include "platform/Log.hpp"
#include "platform/CalendarFiles.hpp"
#include "rules/BatteryAlert.hpp"

namespace fs = std::filesystem;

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

/// The values of one BY part, or `fallback` alone when the rule has none.
std::vector<int> byValues(const short* part, std::size_t size, std::optional<int> fallback) {
  std::vector<int> values;
  for (std::size_t i = 0; i < size && part[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) values.push_back(part[i]);
  if (values.empty() && fallback) values.push_back(*fallback);
  return values;
}

/// Whether a monthly or yearly rule can never give an occurrence, judged from the most days its
/// BY parts can pick in one month or year: a BYSETPOS beyond them all, weekdays numbered past
/// the fifth of a month, days of the month that none of its months has. libical gives such a
/// rule no occurrence either, but only after trying every month or year up to the year 20000,
/// which takes seconds.
bool neverOccurs(const icalrecurrencetype& rule) {
  if (rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE) return false;
  if (rule.rscale || rule.skip != ICAL_SKIP_OMIT) return false;  // other calendars, or days moved instead of left out
  const bool monthly = rule.freq == ICAL_MONTHLY_RECURRENCE;
  const auto days = byValues(rule.by_day, ICAL_BY_DAY_SIZE, std::nullopt);
  const auto monthDays = byValues(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, std::nullopt);
  const auto months = byValues(rule.by_month, ICAL_BY_MONTH_SIZE, std::nullopt);
  const auto yearDays = byValues(rule.by_year_day, ICAL_BY_YEARDAY_SIZE, std::nullopt);
  const auto weeks = byValues(rule.by_week_no, ICAL_BY_WEEKNO_SIZE, std::nullopt);
  const auto positions = byValues(rule.by_set_pos, ICAL_BY_SETPOS_SIZE, std::nullopt);

  // Days of the month that exist in none of the rule's months.
  if (!monthDays.empty() && !months.empty() && days.empty() && yearDays.empty() && weeks.empty()) {
    int longest = 0;
    for (int m : months) longest = std::max(longest, m == 2 ? 29 : (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31);
    if (std::all_of(monthDays.begin(), monthDays.end(), [&](int d) { return std::abs(d) > longest; })) return true;
  }
  // Numbered weekdays of a month past the fifth: a month has no sixth Monday.
  if (monthly && !days.empty() && monthDays.empty() &&
      std::all_of(days.begin(), days.end(),
                  [](int d) { return std::abs(icalrecurrencetype_day_position(static_cast<short>(d))) > 5; }))
    return true;
  if (positions.empty()) return false;

  // The most days one period's set can hold.
  long long most = 0;
  auto weekdays = [&](long long perWeekday) {
    long long n = 0;
    for (int d : days) n += icalrecurrencetype_day_position(static_cast<short>(d)) == 0 ? perWeekday : 1;
    return n;
  };
  if (monthly) {
    most = !days.empty() ? weekdays(5) : monthDays.empty() ? 1 : static_cast<long long>(monthDays.size());
    if (!days.empty() && !monthDays.empty()) most = std::min<long long>(most, static_cast<long long>(monthDays.size()));
    most = std::min<long long>(most, 31);
  } else {
    const long long monthCount = months.empty() ? 1 : static_cast<long long>(months.size());
    if (!days.empty()) most = months.empty() ? weekdays(53) : monthCount * weekdays(5);
    else if (!yearDays.empty()) most = static_cast<long long>(yearDays.size());
    else if (!weeks.empty()) most = static_cast<long long>(weeks.size());
    else most = monthCount * (monthDays.empty() ? 1 : static_cast<long long>(monthDays.size()));
    most = std::min<long long>(most, 366);
  }
  return std::all_of(positions.begin(), positions.end(), [&](int p) { return std::abs(p) > most; });
}

// How libical steps a rule from a start with a time zone. libical reckons in the ICU zone its
// start's TZID names: hours, minutes and seconds pass as elapsed time, days as calendar days, and
// a time of day that falls into the hour a zone skips is moved on for good. A start in UTC, a
// floating or all-day start, and a TZID that ICU does not know (libical then reckons in GMT) step
// on the wall clock alone: `zoned()` is false.
class RuleClock {
 public:
  explicit RuleClock(const icaltimetype& dtstart) {
    if (dtstart.is_date || !dtstart.zone || icaltime_is_utc(dtstart)) return;
    const char* tzid = icaltimezone_get_tzid(const_cast<icaltimezone*>(dtstart.zone));
    if (!tzid) return;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(tzid)));
    if (*zone == icu::TimeZone::getUnknown()) return;
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, status);
    if (U_FAILURE(status)) return;
    zone_ = std::move(zone);
    calendar_ = std::move(calendar);
  }

  bool zoned() const { return zone_ != nullptr; }

  /// The instant of a wall time, resolved as libical's calendar resolves it.
  double instant(long long wall) const {
    const icaltimetype t = floatingAt(wall, false);
    calendar_->clear();
    calendar_->set(t.year, t.month - 1, t.day, t.hour, t.minute, t.second);
    UErrorCode status = U_ZERO_ERROR;
    const double ms = calendar_->getTime(status);
    return U_FAILURE(status) ? static_cast<double>(wall) : std::floor(ms / 1000);
  }
  /// The wall time at an instant.
  long long wall(double instant) const { return static_cast<long long>(instant) + offset(instant); }
  /// Whether the zone's offset stays the same from three hours before the instant to three hours
  /// after it: wall times near it are neither skipped nor repeated.
  bool steady(double instant) const { return offset(instant - 3 * 3600) == offset(instant + 3 * 3600); }

  /// Whether one of these times of day (seconds after midnight) falls into an hour the zone skips
  /// between two instants.
  bool skipsAny(double from, double to, const std::vector<long long>& timesOfDay) const {
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone_.get());
    if (!basic) return true;
    icu::TimeZoneTransition transition;
    for (double at = from * 1000; at < to * 1000 && basic->getNextTransition(at, false, transition);
         at = transition.getTime()) {
      const auto* before = transition.getFrom();
      const auto* after = transition.getTo();
      if (!before || !after) continue;
      const long long was = (before->getRawOffset() + before->getDSTSavings()) / 1000;
      const long long is = (after->getRawOffset() + after->getDSTSavings()) / 1000;
      if (is <= was) continue;
      const long long gapFrom = static_cast<long long>(transition.getTime() / 1000) + was;
      const long long gapTo = gapFrom + (is - was);
      const long long day = gapFrom - (((gapFrom % 86400) + 86400) % 86400);
      for (long long time : timesOfDay)
        for (long long wall : {day + time, day + 86400 + time})
          if (wall >= gapFrom && wall < gapTo) return true;
    }
    return false;
  }

 private:
  long long offset(double instant) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(instant * 1000, false, raw, dst, status);
    return (static_cast<long long>(raw) + dst) / 1000;
  }

  std::unique_ptr<icu::TimeZone> zone_;
  std::unique_ptr<icu::Calendar> calendar_;
};

// Turns wall-clock times of one event into absolute dates: through the file's own
// time zone definition, else the zone database by name (Windows names too), else as
// floating times of the user's calendar.
class Times {
 public:
  explicit Times(const Calendar& user) : user_(user) {}
  const Calendar& calendar() const { return user_; }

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
  /// time, or a date (the whole day, for a start with a time of day). For an all-day start,
  /// libical takes the days up to the date an UNTIL with a time of day has in UTC.
  long long untilWall(const icaltimetype& until, const Zone& zone, const icaltimetype& dtstart) const {
    if (until.is_date) return wallSeconds(until) + (dtstart.is_date ? 0 : 86399);
    if (dtstart.is_date)
      return wallSeconds(until.zone && !icaltime_is_utc(until)
                             ? icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone())
                             : until);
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


/// Whether the file at `path` is no longer the version that was opened.
bool changedSince(const fs::path& path, const struct stat& opened) {
  struct stat now {};
  if (CalendarFiles::stat(path.string(), now) != 0) return true;
  return CalendarFiles::stampOf(now) != CalendarFiles::stampOf(opened);
}

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == y; });
}

std::string upper(std::string_view text) {
  std::string name(text);
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

/// The text of a file as its components stand in it, found from its lines alone as libical reads
/// them: the VEVENTs of its VCALENDARs in file order, with the zones they name and what kind of
/// event each is, and the VTIMEZONEs by their TZID. The reader parses one event at a time from it.
struct Texts {
  struct Event {
    std::string_view text;
    std::set<std::string> zones;  // the TZIDs it names
    bool moved = false;           // a changed occurrence of a repeating event (RECURRENCE-ID)
    bool repeating = false;       // RRULE or RDATE
  };
  std::vector<Event> events;
  std::map<std::string, std::string_view> zones;
  bool calendar = false;  // it holds a VCALENDAR
};

Texts textsOf(std::string_view text) {
  Texts texts;
  std::vector<std::string> open;  // the components around the line, outermost first
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  std::optional<std::string> zoneId;
  Texts::Event event;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    const std::size_t next = end + 1;
    if (line.size() > 6 && sameWord(line.substr(0, 6), "BEGIN:")) {
      std::string name = upper(line.substr(6));
      if (name == "VTIMEZONE") zoneId.reset();
      if (name == "VEVENT") event = Texts::Event();
      if (name == "VCALENDAR") texts.calendar = true;
      open.push_back(std::move(name));
      starts.push_back(at);
    } else if (line.size() > 4 && sameWord(line.substr(0, 4), "END:") && !open.empty()) {
      const std::string name = upper(line.substr(4));
      if (name == open.back()) {
        const std::string_view whole = text.substr(starts.back(), std::min(next, text.size()) - starts.back());
        const bool inCalendar = open.size() >= 2 && open[open.size() - 2] == "VCALENDAR";
        if (name == "VEVENT" && inCalendar) {
          event.text = whole;
          texts.events.push_back(std::move(event));
          event = Texts::Event();
        }
        if (name == "VTIMEZONE" && inCalendar && zoneId && !texts.zones.count(*zoneId)) texts.zones[*zoneId] = whole;
        open.pop_back();
        starts.pop_back();
      }
    } else if (!open.empty() && open.back() == "VTIMEZONE" && line.size() > 5 && sameWord(line.substr(0, 5), "TZID:")) {
      zoneId = std::string(line.substr(5));
    } else if (!open.empty() && open.back() == "VEVENT") {
      const std::string head = upper(line.substr(0, std::min<std::size_t>(line.size(), 14)));
      if (head.starts_with("RECURRENCE-ID")) event.moved = true;
      if (head.starts_with("RRULE") || head.starts_with("RDATE")) event.repeating = true;
      // The zones a property names: its TZID parameter, quoted or not.
      const std::string_view params = line.substr(0, line.find(':'));
      for (std::size_t p = 0; (p = params.find(';', p)) != std::string_view::npos; ++p) {
        if (params.size() - p < 6 || !sameWord(params.substr(p + 1, 5), "TZID=")) continue;
        std::string_view value = params.substr(p + 6);
        value = value.substr(0, value.find(';'));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        event.zones.emplace(value);
      }
    }
    at = next;
  }
  return texts;
}

class Reader {
 public:
  /// Reads for the window [from, to). What it finds, what it gives up and its warnings go to
  /// `sink`.
  Reader(const Calendar& user, Date from, Date to, const CalendarFileReader::Sink& sink)
      : times_(user), from_(from), to_(to), sink_(sink) {}

  /// What was read is complete before this instant: a repeating event cut at `maxInstances`
  /// is known only up to its last occurrence kept, and one given up for its steps in this window
  /// says nothing of the next.
  Date coverage() const { return coverage_; }
  /// Whether the file changed while it was read.
  bool changed() const { return changed_; }
  /// The version read.
  const CalendarReading::Stamp& stamp() const { return stamp_; }

  /// Reads the file one event at a time: the time zones it defines, then its changed occurrences,
  /// its single events and its repeating events, each handed to the sink as soon as it is read.
  /// The sink hears of the parse, of each zone and of each event, by its key, before its work
  /// begins, and of its end before what it leaves is freed. The file, the zones and the events
  /// whose keys are in `skip` are left out and named back (an event in a zone left out, with it).
  void readFile(const fs::path& file, const std::vector<CalendarReading::Key>& skipKeys) {
    auto content = CalendarFiles::readAll(file.string(), CalendarReading::maxFileBytes, false);
    if (content.failure) {
      sink_.failed(*content.failure);
      return;
    }
    stamp_ = CalendarFiles::stampOf(content.info);
    if (!readWhole(std::move(content.text), skipKeys)) return;
    changed_ = changedSince(file, content.info);
    if (!parsed_) sink_.warning(fmt::format("calendar file not iCalendar: {}", Log::priv(file.string())));
  }

  /// Reads a calendar's whole text, held in memory, as a file's content is read; false where the
  /// text's key is in `skipKeys` and it was left out.
  bool readWhole(std::string text, const std::vector<CalendarReading::Key>& skipKeys) {
    std::erase(text, '\0');  // it would end libical's text where it stands
    const std::set<CalendarReading::Key> skip(skipKeys.begin(), skipKeys.end());
    const auto key = CalendarReading::Key::of(text);
    if (skip.count(key)) {
      sink_.skipped(key);
      return false;
    }
    sink_.begin(key, true);
    readText(text, skip);
    return true;
  }

 private:
  void readText(const std::string& text, const std::set<CalendarReading::Key>& skip) {
    const Texts texts = textsOf(text);
    parsed_ = texts.calendar;
    // The zones the events name, parsed into one calendar of their own, which each event joins
    // while it is read.
    std::set<std::string> named;
    for (const auto& e : texts.events) named.insert(e.zones.begin(), e.zones.end());
    std::string zonesText = "BEGIN:VCALENDAR\r\n";
    for (const auto& [id, zone] : texts.zones)
      if (named.count(id)) zonesText.append(zone);
    zonesText += "END:VCALENDAR\r\n";
    Component zones(icalparser_parse_string(zonesText.c_str()));
    if (!zones || icalcomponent_isa(zones.get()) != ICAL_VCALENDAR_COMPONENT)
      zones.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    sink_.end();
    // Each zone's changes are worked out once, up to the window, on a bound of its own.
    std::set<std::string> zonesLeftOut;
    for (const auto& [id, zone] : texts.zones) {
      if (!named.count(id)) continue;
      const auto key = CalendarReading::Key::of(zone);
      if (skip.count(key)) {
        sink_.skipped(key);
        zonesLeftOut.insert(id);
        continue;
      }
      sink_.begin(key, false);
      if (icaltimezone* tz = icalcomponent_get_timezone(zones.get(), id.c_str())) {
        const auto until = times_.calendar().components(to_);
        icaltimetype t = icaltime_null_time();
        t.year = std::clamp(until.year + 1, 1, 9999);
        t.month = t.day = 1;
        int daylight = 0;
        icaltimezone_get_utc_offset(tz, &t, &daylight);
      }
      sink_.end();
    }
    std::vector<CalendarReading::Key> keys;
    keys.reserve(texts.events.size());
    std::string named1;
    for (const auto& e : texts.events) {
      named1.assign(e.text);
      for (const auto& zone : e.zones) {
        named1 += '\n';
        named1 += zone;
        if (auto it = texts.zones.find(zone); it != texts.zones.end()) named1.append(it->second);
      }
      keys.push_back(CalendarReading::Key::of(named1));
    }
    std::vector<bool> left(texts.events.size(), false);
    for (std::size_t place = 0; place < texts.events.size(); ++place) {
      const auto& e = texts.events[place];
      if (skip.count(keys[place])) {
        left[place] = true;
        sink_.skipped(keys[place]);
      } else if (std::any_of(e.zones.begin(), e.zones.end(), [&](const auto& z) { return zonesLeftOut.count(z) > 0; })) {
        left[place] = true;
      }
    }
    // Changed occurrences first (the starts they replace are left out of their series), then the
    // single events, then the repeating ones.
    std::map<std::string, std::set<double>> replaced;
    for (int pass = 0; pass < 3; ++pass)
      for (std::uint32_t place = 0; place < texts.events.size(); ++place) {
        const auto& e = texts.events[place];
        const int its = e.moved ? 0 : e.repeating ? 2 : 1;
        if (left[place] || its != pass) continue;
        sink_.begin(keys[place], false);
        Component event(icalparser_parse_string(std::string(e.text).c_str()));
        if (event && icalcomponent_isa(event.get()) == ICAL_VEVENT_COMPONENT) {
          icalcomponent_add_component(zones.get(), event.get());
          readEvent(event.get(), place, keys[place], replaced);
          sink_.end();
          icalcomponent_remove_component(zones.get(), event.get());
        }
        sink_.end();
      }
  }

  static bool isRepeating(icalcomponent* e) {
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) return false;
    return icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY);
  }

  static std::string uid(icalcomponent* e) {
    const char* u = icalcomponent_get_uid(e);
    return u ? u : "";
  }

  /// A UID as an occurrence carries it: one longer than a title may be is cut, with a hash of
  /// the whole so that two such UIDs stay apart.
  static std::string shortId(const std::string& uid) {
    if (uid.size() <= CalendarReading::maxTitleBytes) return uid;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : uid) hash = (hash ^ c) * 1099511628211ull;
    return CalendarReading::cut(uid, CalendarReading::maxTitleBytes - 17) + fmt::format("~{:016x}", hash);
  }

  /// Reads one event of the file; a changed occurrence adds its start to `replaced`.
  void readEvent(icalcomponent* e, std::uint32_t ordinal, const CalendarReading::Key& key,
                 std::map<std::string, std::set<double>>& replaced) {
    if (auto* prop = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
      const auto tt = icalproperty_get_datetime_with_component(prop, e);
      if (auto d = times_.date(tt, times_.zoneOf(prop, tt))) replaced[shortId(uid(e))].insert(d->secondsSince1970);
    }
    if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) return;
    auto* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
    const bool single = !isRepeating(e);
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

    CalendarReading::EventRead read;
    const char* summary = icalcomponent_get_summary(e);
    read.title = CalendarReading::cut(summary ? summary : "", CalendarReading::maxTitleBytes);
    read.isAllDay = dtstart.is_date != 0;
    read.id = shortId(uid(e));
    read.length = length;
    read.ordinal = ordinal;
    const std::string& id = read.id;
    struct Said {
      const CalendarFileReader::Sink& sink;
      CalendarReading::EventRead& read;
      ~Said() {
        if (!read.starts.empty()) sink.event(read);
      }
    } said{sink_, read};

    auto add = [&](Date at) {
      if (inWindow(at, length)) read.starts.push_back(at.secondsSince1970);
    };

    if (single) {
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
      // libical gives a time more than once (an all-day start steps a hidden time of day): each
      // counts once.
      return starts.insert(d->secondsSince1970).second && inWindow(*d, length);
    };
    if (rrule && !expand(icalproperty_get_rrule(rrule), dtstart, zone, length, occur)) {
      // Out of its steps before the window's end: the event gives nothing rather than a part.
      coverage_ = std::min(coverage_, from_);
      read.starts.clear();
      sink_.gaveUp({key, false, CalendarReading::GiveUp::Reason::steps, static_cast<double>(stepsUsed_)});
      return;
    }
    if (!rrule) occur(dtstart);  // RDATEs only: the start is the first occurrence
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
      if (++kept > CalendarReading::maxInstances) {
        coverage_ = std::min(coverage_, at);
        break;
      }
      add(at);
    }
  }

  // Starts in the window, or began before it and lasts into it.
  bool inWindow(Date at, double length) const { return at < to_ && (at >= from_ || at + length > from_); }

  // The instant of a wall time of the event's start's clock.
  Date instantAt(long long wall, const icaltimetype& dtstart, const Times::Zone& zone) const {
    icaltimetype t = floatingAt(wall, dtstart.is_date != 0);
    t.zone = dtstart.zone;
    return times_.date(t, zone).value_or(from_);
  }

  // Expands a rule over the window within the event's steps, to what a plain walk of libical's
  // iterator from the start gives there. The walk jumps close to the window where it can be
  // taken up there exactly (a rule with COUNT too, where its occurrences fall evenly), and its
  // UNTIL is set no later than the window's end and the step budget allow, so that no single
  // call into libical searches past them.
  /// False when the event ran out of its steps before the window's end.
  template <class F>
  bool expand(icalrecurrencetype rule, const icaltimetype& dtstart, const Times::Zone& zone, double length, F&& occur) {
    if (neverOccurs(rule)) return true;
    const std::size_t budget = CalendarReading::maxSteps;
    const RuleClock clock(dtstart);
    const bool isDate = dtstart.is_date != 0;
    const long long interval = std::max<long long>(1, rule.interval);
    long long unitSeconds = 0;  // the unit of a rule that repeats within a day
    long long period = 0;       // an even step on the wall clock; none for months and years
    switch (rule.freq) {
      case ICAL_SECONDLY_RECURRENCE: unitSeconds = 1; break;
      case ICAL_MINUTELY_RECURRENCE: unitSeconds = 60; break;
      case ICAL_HOURLY_RECURRENCE: unitSeconds = 3600; break;
      case ICAL_DAILY_RECURRENCE: period = 86400 * interval; break;
      case ICAL_WEEKLY_RECURRENCE: period = 604800 * interval; break;
      default: break;
    }
    if (unitSeconds > 0) period = unitSeconds * interval;

    const long long startWall = wallSeconds(dtstart);
    long long end = kLastWall;  // the rule's last occurrence, as far as it is known
    if (!icaltime_is_null_time(rule.until)) end = std::min(end, times_.untilWall(rule.until, zone, dtstart));
    if (rule.count > 0 && period > 0 && withoutByParts(rule) && !clock.zoned()) {
      // One occurrence per period: the last one lies count − 1 periods on.
      const long long n = rule.count - 1;
      if (n <= (kLastWall - startWall) / period) end = std::min(end, startWall + n * period);
      rule.count = 0;
    }
    // An all-day start steps a hidden time of day from midnight: with no BY part, a period of a
    // day or less reaches every day, and a period of whole days steps days, as a daily rule does.
    if (unitSeconds > 0 && isDate && withoutByParts(rule) && rule.count == 0 &&
        (period <= 86400 || period % 86400 == 0)) {
      rule.freq = ICAL_DAILY_RECURRENCE;
      rule.interval = static_cast<short>(std::max<long long>(1, period / 86400));
      period = 86400 * rule.interval;
      unitSeconds = 0;
    }
    const bool withinDays = unitSeconds > 0;

    // A rule that repeats within a day goes through the values of its BY parts below its unit
    // like an odometer (those of its own unit, where it has them, stand for its interval), and
    // steps the next unit up after each round: a cycle. libical begins at the start with its
    // hour, minute and second set to the first value of their BY parts, and every cycle after
    // the first begins with each value at its first. A walk begun at a cycle start whose hour
    // and minute are also the first of their BY parts above the unit (which libical sets
    // there too) takes libical's own walk up exactly.
    long long cycle = 86400;     // the stretch of calendar a step stands for, for the others
    long long base = startWall;  // where libical begins
    std::size_t candidates = 1;
    bool dayCycle = false;   // a cycle of calendar days (else of elapsed time)
    long long span = 0;      // how far into a cycle its times reach, in any order
    std::optional<int> fixedHour, fixedMinute;  // BY values above the unit a cycle start must have
    if (withinDays) {
      const auto second = byValues(rule.by_second, ICAL_BY_SECOND_SIZE,
                                   rule.freq == ICAL_SECONDLY_RECURRENCE ? std::nullopt : std::optional(dtstart.second));
      const auto minute = byValues(rule.by_minute, ICAL_BY_MINUTE_SIZE,
                                   rule.freq == ICAL_HOURLY_RECURRENCE ? std::optional(dtstart.minute) : std::nullopt);
      const auto hour = byValues(rule.by_hour, ICAL_BY_HOUR_SIZE, std::nullopt);
      const long long day = startWall - ((startWall % 86400) + 86400) % 86400;
      base = day + (hour.empty() ? dtstart.hour : hour[0]) * 3600LL + (minute.empty() ? dtstart.minute : minute[0]) * 60LL +
             (second.empty() ? dtstart.second : second[0]);
      const std::size_t seconds = std::max<std::size_t>(1, second.size());
      bool own = false;
      switch (rule.freq) {
        case ICAL_SECONDLY_RECURRENCE:
          own = !second.empty();
          std::tie(cycle, candidates) = own ? std::tuple(60LL, seconds) : std::tuple(interval, std::size_t{1});
          if (!minute.empty()) fixedMinute = minute[0];
          if (!hour.empty()) fixedHour = hour[0];
          break;
        case ICAL_MINUTELY_RECURRENCE:
          own = !minute.empty();
          std::tie(cycle, candidates) =
              own ? std::tuple(3600LL, minute.size() * seconds) : std::tuple(60 * interval, seconds);
          if (!hour.empty()) fixedHour = hour[0];
          break;
        default:
          own = !hour.empty();
          std::tie(cycle, candidates) = own ? std::tuple(86400LL, hour.size() * minute.size() * seconds)
                                            : std::tuple(3600 * interval, minute.size() * seconds);
          dayCycle = own;
          break;
      }
      span = own ? cycle : rule.freq == ICAL_SECONDLY_RECURRENCE ? 0 : unitSeconds;
    }
    // The work: a step is one value libical tries, or one stretch of calendar for the others.
    const long long unit = withinDays ? std::max<long long>(1, cycle / static_cast<long long>(candidates)) : 86400;
    // Around the window: the zone's changes of offset for rules within a day, two days for the others.
    const long long margin = withinDays ? 3 * 3600 : 2 * 86400;

    const long long windowStart = times_.wallAt(from_ - length, zone, dtstart) - margin;
    const long long windowEnd = times_.wallAt(to_, zone, dtstart) + margin;
    if (end < windowStart || startWall > windowEnd) return true;  // over before the window, or after it

    // Where the walk starts: the start, or a cycle start (a day for the others) before the window.
    long long from = startWall;
    bool restart = false;   // a new walk from a cycle start
    bool setStart = false;  // libical's own jump, for rules of a day or longer
    if (rule.count == 0 && windowStart > startWall) {
      // The latest cycle start at or before `target` (k cycles after `anchor`) with the fixed
      // hour and minute, on a clock where `wallOf` gives its wall time and `fits` says it can
      // be taken up there.
      auto latest = [&](double anchor, double target, auto wallOf, auto fits) -> std::optional<double> {
        if (target < anchor) return std::nullopt;
        const double step = static_cast<double>(cycle);
        double k = std::floor((target - anchor) / step);
        for (int tries = 0; k >= 0 && tries < 200'000; ++tries, k -= 1) {
          const double at = anchor + k * step;
          const long long wall = wallOf(at);
          const long long time = ((wall % 86400) + 86400) % 86400;
          if ((fixedHour && time / 3600 != *fixedHour) || (fixedMinute && time / 60 % 60 != *fixedMinute)) continue;
          if (fits(at)) return at;
        }
        return std::nullopt;
      };
      auto same = [](double at) { return static_cast<long long>(at); };
      std::optional<double> at;
      if (withinDays && !isDate && !clock.zoned()) {
        at = latest(static_cast<double>(base + cycle), static_cast<double>(windowStart), same, [](double) { return true; });
      } else if (withinDays && !isDate && dayCycle) {
        // Days of the zone's calendar: a cycle start neither skipped nor repeated, nor the day before.
        at = latest(static_cast<double>(base + cycle), static_cast<double>(windowStart), same, [&](double wall) {
          const auto w = static_cast<long long>(wall);
          return clock.steady(clock.instant(w)) && clock.steady(clock.instant(w - 86400));
        });
      } else if (withinDays && !isDate && clock.steady(clock.instant(startWall)) && clock.steady(clock.instant(base))) {
        // Elapsed time in the zone: a cycle start away from its changes of offset.
        const auto instant = latest(clock.instant(base) + static_cast<double>(cycle), clock.instant(windowStart),
                                    [&](double t) { return clock.wall(t); }, [&](double t) { return clock.steady(t); });
        if (instant) at = static_cast<double>(clock.wall(*instant));
      }
      if (at && static_cast<long long>(*at) > startWall) {
        from = static_cast<long long>(*at);
        restart = true;
      } else if (!withinDays) {
        // libical's own jump, unless the zone skips an hour that one of the rule's times of day
        // falls into before the window: libical then moves that time for good.
        bool moved = false;
        if (clock.zoned()) {
          const auto hours = byValues(rule.by_hour, ICAL_BY_HOUR_SIZE, dtstart.hour);
          const auto minutes = byValues(rule.by_minute, ICAL_BY_MINUTE_SIZE, dtstart.minute);
          const auto seconds = byValues(rule.by_second, ICAL_BY_SECOND_SIZE, dtstart.second);
          std::vector<long long> times;
          for (int h : hours)
            for (int m : minutes)
              for (int sec : seconds) times.push_back(h * 3600LL + m * 60LL + sec);
          moved = times.size() > 4096 || clock.skipsAny(clock.instant(startWall), clock.instant(windowStart), times);
        }
        if (!moved) {
          from = period > 0 ? startWall + (windowStart - startWall) / period * period : windowStart;
          setStart = true;
        }
      }
    }

    // libical walks in the start's zone where ICU knows it, else on the wall clock.
    icaltimetype start = restart ? floatingAt(from, isDate) : dtstart;
    start.zone = clock.zoned() ? dtstart.zone : nullptr;
    const long long budgetEnd = from + static_cast<long long>(budget) * unit;
    const long long bound = std::min({end, windowEnd + span, budgetEnd});
    if (!clock.zoned()) {
      rule.until = floatingAt(bound, isDate);
    } else if (bound < end || icaltime_is_null_time(rule.until)) {
      // libical compares a time of a zone with UNTIL in UTC.
      rule.until = icaltime_from_timet_with_zone(static_cast<time_t>(clock.instant(bound)), 0,
                                                 icaltimezone_get_utc_timezone());
    }
    std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(icalrecur_iterator_new(rule, start));
    if (!it) return true;
    if (setStart) {
      icaltimetype jump = floatingAt(from, isDate);
      jump.zone = start.zone;
      if (!icalrecur_iterator_set_start(it.get(), jump)) return true;
    }

    std::size_t found = 0;
    std::size_t kept = 0;
    std::optional<long long> cutAt;  // where the occurrences in the window reached `maxInstances`
    long long reached = from;
    // The work: each stretch passed through, or each occurrence where a stretch gives several.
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
      if (wall > windowEnd + span || (cutAt && wall > *cutAt + span)) {
        ended = true;
        break;
      }
      if (occur(tt) && ++kept == CalendarReading::maxInstances) cutAt = wall;
    }
    stepsUsed_ = std::min(used(), budget);
    // Cut at `maxInstances`: what follows the cut is not known.
    if (cutAt) coverage_ = std::min(coverage_, instantAt(*cutAt, dtstart, zone));
    // Out of steps before the window's end.
    return cutAt || (ended && !(bound == budgetEnd && budgetEnd < std::min(end, windowEnd + span)));
  }

  Times times_;
  Date from_;
  Date to_;
  const CalendarFileReader::Sink& sink_;
  std::size_t stepsUsed_ = 0;
  bool parsed_ = false;
  bool changed_ = false;
  CalendarReading::Stamp stamp_{};
  Date coverage_{std::numeric_limits<double>::infinity()};
};

}  // namespace

CalendarReading::Outcome CalendarFileReader::read(const CalendarReading::Request& request, const Calendar& user,
                                                  const Sink& sink) {
  Reader reader(user, request.from, request.to, sink);
  reader.readFile(request.file, request.skip);
  CalendarReading::Outcome outcome;
  outcome.coverage = reader.coverage();
  outcome.changed = reader.changed();
  outcome.stamp = reader.stamp();
  return outcome;
}

CalendarReading::Outcome CalendarFileReader::readText(const CalendarReading::Request& request, std::string text,
                                                      const Calendar& user, const Sink& sink) {
  Reader reader(user, request.from, request.to, sink);
  reader.readWhole(std::move(text), request.skip);
  CalendarReading::Outcome outcome;
  outcome.coverage = reader.coverage();
  return outcome;
}
