// The calendar reader expands a repeating event to exactly the occurrences libical's own
// iteration gives in the window, however the reader jumps towards the window: checked against a
// plain walk of libical's iterator from the event's start, over a fixed table of rules, starts
// (in UTC, all-day, and in a zone of the file) and windows (near the start, far from it, and
// across both changes of daylight saving time).
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CalendarFileReader.hpp"
#include "platform/EventKitCalendar.hpp"
#include "TempDir.hpp"

namespace calendar_occurrences {

const Calendar kUserCalendar = Calendar::gregorian("Europe/Berlin");

const char* const kBerlinZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

struct OccurrenceCase {
  std::string rule;
  std::string start;  // the DTSTART line's value part, with its parameters
  Date from;
  Date to;
};

std::string fileFor(const OccurrenceCase& c) {
  return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n") + kBerlinZone +
         "BEGIN:VEVENT\r\nUID:r\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:x\r\nDTSTART" + c.start + "\r\nRRULE:" + c.rule +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

/// libical's own walk of the event's rule from its start: every occurrence it gives that
/// overlaps the window, once each, by start, at most `maxInstances`.
std::vector<Date> libicalWalk(const OccurrenceCase& c) {
  const std::string text = fileFor(c);
  std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root(icalparser_parse_string(text.c_str()),
                                                                 icalcomponent_free);
  icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
  icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  const icaltimetype dtstart = icalproperty_get_datetime_with_component(start, event);
  icalrecurrencetype rule = icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
  // An end two days past the window keeps libical from searching on to its last year; it takes
  // nothing from the window.
  const Date bound = c.to + 2 * 86400.0;
  icaltimetype until = icaltime_from_timet_with_zone(static_cast<time_t>(bound.secondsSince1970), dtstart.is_date,
                                                     icaltimezone_get_utc_timezone());
  if (icaltime_is_null_time(rule.until) || icaltime_compare(until, rule.until) < 0) rule.until = until;
  const double length = dtstart.is_date ? 86400 : 0;
  std::set<double> found;
  std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(icalrecur_iterator_new(rule, dtstart),
                                                                        icalrecur_iterator_free);
  for (long n = 0; it && n < 5'000'000; ++n) {
    const icaltimetype tt = icalrecur_iterator_next(it.get());
    if (icaltime_is_null_time(tt)) break;
    Date at;
    if (tt.is_date) at = *kUserCalendar.date(tt.year, tt.month, tt.day);
    else if (icaltime_is_utc(tt)) at = Date(static_cast<double>(icaltime_as_timet_with_zone(tt, nullptr)));
    else at = Date(static_cast<double>(icaltime_as_timet_with_zone(tt, dtstart.zone)));
    if (at < c.to && (at >= c.from || at + length > c.from)) found.insert(at.secondsSince1970);
  }
  std::vector<Date> starts;
  for (double s : found)
    if (starts.size() < CalendarReading::maxInstances) starts.emplace_back(s);
  return starts;
}

std::vector<Date> readerWalk(const OccurrenceCase& c) {
  TempDir dir;
  const auto file = dir.write("c/r.ics", fileFor(c));
  // The walk the reader program makes of one file, here in this process
  // (the table is too long for a program started per case), with the window the application
  // then keeps.
  CalendarReading::Request request;
  request.file = file.string();
  request.from = c.from;
  request.to = c.to;
  std::vector<CalendarReading::EventRead> read;
  CalendarFileReader::Sink sink;
  sink.event = [&](const CalendarReading::EventRead& e) { read.push_back(e); };
  sink.failed = [](const CalendarReading::Failure&) {};
  sink.end = [] {};
  sink.skipped = [](const CalendarReading::Key&) {};
  sink.gaveUp = [](const CalendarReading::GiveUp&) {};
  sink.begin = [](const CalendarReading::Key&, bool) {};
  sink.warning = [](const std::string&) {};
  CalendarFileReader::read(request, kUserCalendar, sink);
  std::vector<Date> starts;
  for (const auto& e : read)
    for (double start : e.starts) {
      const Date at(start);
      if (at < c.to && (at >= c.from || at + e.length > c.from)) starts.push_back(at);
    }
  std::stable_sort(starts.begin(), starts.end());
  return starts;
}

/// The table: every rule from every start, in windows near the start, days and months on, and
/// over the nights the clocks change.
std::vector<OccurrenceCase> occurrenceTable() {
  // Rules that repeat within a day, with and without BY parts of their own unit.
  const std::vector<std::string> withinDays = {
      "FREQ=HOURLY;BYHOUR=9,17",
      "FREQ=HOURLY;INTERVAL=2;BYHOUR=8,10,12",
      "FREQ=MINUTELY;INTERVAL=20;BYHOUR=14",
      "FREQ=HOURLY;BYHOUR=17,9",
      "FREQ=HOURLY;INTERVAL=5",
      "FREQ=HOURLY;INTERVAL=3;BYMINUTE=0,30",
      "FREQ=HOURLY;BYMINUTE=45,15",
      "FREQ=HOURLY;BYDAY=MO,WE",
      "FREQ=HOURLY;INTERVAL=7;BYDAY=TU;BYHOUR=6,18",
      "FREQ=HOURLY;BYMONTHDAY=1,15;BYHOUR=7",
      "FREQ=HOURLY;INTERVAL=4;COUNT=40;BYHOUR=2,10,18",
      "FREQ=HOURLY;INTERVAL=6;UNTIL=20280402T000000Z",
      "FREQ=MINUTELY;INTERVAL=45",
      "FREQ=MINUTELY;INTERVAL=90;BYHOUR=8,9,10",
      "FREQ=MINUTELY;BYMINUTE=0,15;BYHOUR=12",
      "FREQ=MINUTELY;INTERVAL=30;BYDAY=SA,SU;BYHOUR=10",
      "FREQ=MINUTELY;INTERVAL=25;BYSECOND=10",
      "FREQ=SECONDLY;INTERVAL=1800",
      "FREQ=SECONDLY;INTERVAL=600;BYMINUTE=0,10;BYHOUR=9",
      "FREQ=SECONDLY;INTERVAL=700;BYHOUR=5",
  };
  // Rules that libical steps through every second or minute: in windows near their start only,
  // so that the plain walk stays short.
  const std::vector<std::string> dense = {
      "FREQ=SECONDLY;BYSECOND=0;BYMINUTE=0;BYHOUR=6,19",
      "FREQ=SECONDLY;INTERVAL=3;BYSECOND=0,30;BYMINUTE=5;BYHOUR=21",
      "FREQ=MINUTELY;INTERVAL=7;BYDAY=MO;BYHOUR=3",
      "FREQ=SECONDLY;INTERVAL=7;BYMINUTE=5",
      "FREQ=MINUTELY;INTERVAL=7;BYSECOND=5,40;BYHOUR=3",
      "FREQ=MINUTELY",
      "FREQ=SECONDLY;INTERVAL=2",
  };
  // Rules of a day or longer.
  const std::vector<std::string> days = {
      "FREQ=DAILY",
      "FREQ=DAILY;INTERVAL=3;BYHOUR=7,19",
      "FREQ=DAILY;BYHOUR=8,20;BYMINUTE=0,30",
      "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR",
      "FREQ=DAILY;COUNT=30",
      "FREQ=DAILY;UNTIL=20280315T120000Z",
      "FREQ=DAILY;UNTIL=20280315T233000Z",
      "FREQ=WEEKLY;BYDAY=MO,WE,FR",
      "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH",
      "FREQ=WEEKLY;INTERVAL=3",
      "FREQ=WEEKLY;BYDAY=SU;BYHOUR=10,16",
      "FREQ=WEEKLY;COUNT=10;BYDAY=MO,FR",
      "FREQ=MONTHLY;BYDAY=-1FR",
      "FREQ=MONTHLY;BYMONTHDAY=1,15,31",
      "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU",
      "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
      "FREQ=MONTHLY;BYMONTHDAY=-1",
      "FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1SU",
      "FREQ=YEARLY",
      "FREQ=YEARLY;BYYEARDAY=100,300",
  };
  auto at = [](const char* iso) { return *Date::fromISO8601(iso); };
  const std::vector<std::pair<std::string, Date>> starts = {
      {":20280107T015350Z", at("2028-01-07T00:00:00Z")},  // UTC
      {":20280301T233007Z", at("2028-03-01T00:00:00Z")},
      {";VALUE=DATE:20280107", at("2028-01-07T00:00:00Z")},  // all-day
      {";VALUE=DATE:20280229", at("2028-02-29T00:00:00Z")},
      {";TZID=Europe/Berlin:20280107T015350", at("2028-01-07T00:00:00Z")},  // in the file's zone
      {";TZID=Europe/Berlin:20280320T023000", at("2028-03-20T00:00:00Z")},
  };
  const std::vector<Date> windows = {
      at("2028-01-08T09:05:50Z"), at("2028-03-14T06:00:00Z"), at("2028-03-25T20:00:00Z"),
      at("2028-05-14T06:00:00Z"), at("2028-10-28T20:00:00Z"),
  };
  std::vector<OccurrenceCase> table;
  for (const auto* rules : {&withinDays, &days, &dense})
    for (const auto& rule : *rules)
      for (const auto& [start, day] : starts)
        for (Date from : windows)
          if (rules != &dense || (from > day && from - day < 8 * 86400.0))
            table.push_back({rule, start, from, from + 172'800.0});
  return table;
}

TEST(CalendarOccurrences, EveryRuleGivesWhatLibicalGivesInTheWindow) {
  int differ = 0;
  for (const auto& c : occurrenceTable()) {
    const auto expected = libicalWalk(c);
    const auto read = readerWalk(c);
    if (read == expected || ++differ > 20) continue;
    std::string walked, gave;
    for (Date d : expected) walked += d.iso8601() + " ";
    for (Date d : read) gave += d.iso8601() + " ";
    ADD_FAILURE() << c.rule << " from DTSTART" << c.start << ", window " << c.from.iso8601() << " + 48 h\n libical ("
                  << expected.size() << "): " << walked.substr(0, 600) << "\n reader (" << read.size()
                  << "): " << gave.substr(0, 600);
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace calendar_occurrences
