// Full charges the poller starts by itself: the calendar trip (the evening check, the peek
// and the day trigger) and smart top-up before the usual departure; the user's answers to
// them, and the plan summary the views show.
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "ledgers/DepartureModel.hpp"
#include "model/Formatting.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/Log.hpp"
#include "platform/SharedDefaults.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningSmart.hpp"

namespace {

constexpr std::string_view kTripOn = "calendar.fullCharge";
constexpr std::string_view kAllDay = "calendar.allDay";
constexpr std::string_view kKeywords = "calendar.keywords";
constexpr std::string_view kCheckedDay = "calendar.checkedDay";
constexpr std::string_view kDismissed = "calendar.dismissed";
constexpr std::string_view kSessionEvent = "calendar.sessionEvent";
constexpr std::string_view kSessionAlert = "calendar.sessionAlert";

/// A trip declined counts this long.
constexpr double kDismissalLasts = 86'400;
/// Peeks that read events come at most this often unless forced; after one whose read did not
/// finish, this soon.
constexpr double kPeekSpacing = 1'800;
constexpr double kUnfinishedPeekSpacing = 120;
/// The test event of the debug menu, which never starts a charge.
constexpr std::string_view kDebugTrip = "debug-trip";

std::set<std::string> identifiers(const std::map<std::string, Date>& dismissed) {
  std::set<std::string> ids;
  for (const auto& [id, at] : dismissed) ids.insert(id);
  return ids;
}

const char* flag(bool on) { return on ? "true" : "false"; }

/// An alert raised alone outside the evaluate step, stamped at the whole second it is
/// recorded with, so its identity is the one its notification carries.
BatteryAlert alertAt(BatteryAlert::Kind kind, Date now, const Meaning::Line& line) {
  return {kind, Date(std::floor(now.secondsSince1970)), line.title, line.detail, std::nullopt};
}

}  // namespace

bool Poller::settingOn(std::string_view key) const { return services_.settings.boolean(key).value_or(false); }

std::optional<std::string> Poller::settingText(std::string_view key) const {
  auto stored = services_.settings.value(key);
  if (!stored || !stored->is_string()) return std::nullopt;
  return stored->get<std::string>();
}

std::vector<std::string> Poller::calendarKeywords() const {
  return CalendarTrigger::keywords(settingText(kKeywords).value_or(SharedDefaults::defaultKeywordsText()));
}

void Poller::checkCalendarTonight(Date now) {
  const auto& calendar = services_.calendar;
  const std::string today = Formatting::day(now, calendar);
  if (!settingOn(kTripOn) || !state_.snapshot || !state_.snapshot->pluggedIn) return;
  if (!CalendarTrigger::isEvening(now, calendar)) return;
  if (settingText(kCheckedDay) == today) return;
  // With no full charge possible now (the limit off, a session running) the day stays
  // unchecked, so a later tick of the same evening tries again.
  auto limit = fullChargeStartLimit();
  if (!limit) return;

  // The calendar is read on the executor, with the access read here; the decision is taken when
  // its events come back. A trip in any read starts the charge, whether the read is complete
  // (every event of every file read, or given up on its own work) or not. Only "nothing tonight"
  // waits for a complete read: a read that is not complete, or failed, leaves the day unchecked,
  // so a later tick of the same evening reads what was left before it decides. One read at a time.
  auto source = services_.calendarSource;
  if (!source) {
    services_.settings.setValue(kCheckedDay, today);
    decideTonight(now, {}, true);
    return;
  }
  if (eveningReading_) return;
  // Without access nothing is read, and nothing is decided: the day stays unchecked, so access
  // allowed later this evening still charges for tomorrow's trip.
  const CalendarAccess access = source->authorization();
  if (access != CalendarAccess::granted) {
    if (eveningNoAccess_ != today) log_->info("calendar: no access to the calendar, tonight is not checked yet");
    eveningNoAccess_ = today;
    return;
  }
  useCalendarFolder();
  eveningReading_ = true;
  inBackground(
      [source, now, today, access]() -> std::function<void(Poller&)> {
        CalendarSource::Read read;
        try {
          read = source->read(now, now + CalendarTrigger::lookAhead, access);
        } catch (const std::exception& e) {
          return [today, error = std::string(e.what())](Poller& poller) { poller.eveningReadFailed(today, error); };
        }
        return [now, today, read = std::move(read)](Poller& poller) { poller.takeEveningRead(now, today, read); };
      },
      [today](Poller& poller) { poller.eveningReadFailed(today, "unknown error"); });
}

void Poller::takeEveningRead(Date now, const std::string& today, const CalendarSource::Read& read) {
  eveningReading_ = false;
  if (read.complete) {
    services_.settings.setValue(kCheckedDay, today);
    decideTonight(now, read.events, true);
    return;
  }
  // A charge started for a trip in what was read is tonight's decision: the day is checked, so
  // an unplug and a plug later in the evening start no second one.
  if (decideTonight(now, read.events, false)) {
    services_.settings.setValue(kCheckedDay, today);
    return;
  }
  if (eveningIncomplete_ != today)
    log_->info("calendar: tonight's read is not complete yet; it goes on at the next ticks");
  eveningIncomplete_ = today;
}

void Poller::eveningReadFailed(const std::string& today, const std::string& error) {
  // A read that failed decides nothing: the day stays unchecked and the next tick reads again.
  eveningReading_ = false;
  if (eveningFailed_ != today)
    log_->error("calendar: tonight's read failed, it is tried again at the next ticks: {}", Log::priv(error));
  eveningFailed_ = today;
  notify();
}

bool Poller::decideTonight(Date now, const std::vector<CalendarTrigger::Event>& events, bool complete) {
  // Much may have changed while the calendar was read: the feature, the limit, a session.
  if (!settingOn(kTripOn)) return false;
  auto limit = fullChargeStartLimit();
  if (!limit) return false;
  auto event = CalendarTrigger::decision(events, now, services_.calendar, settingOn(kAllDay), calendarKeywords(),
                                         identifiers(dismissedEvents(now)));
  if (!event) {
    if (complete) log_->info("calendar: {} events, nothing tonight", events.size());
    return false;
  }
  beginCalendarFullCharge(*event, services_.clock.now(), *limit);
  notify();
  return state_.session && state_.session->origin.is<FullChargeSession::Origin::Calendar>();
}

void Poller::peekCalendar(Date now, bool forced) {
  if (!settingOn(kTripOn)) {
    state_.calendarPeek.reset();
    peekedAt_.reset();
    peekedSettings_ = calendarSettingsSignature();
    ++peekAsked_;  // a read under way is not taken
    return;
  }
  // A peek whose read did not finish is read again soon: what it did not find says nothing yet.
  const bool finished = !state_.calendarPeek || state_.calendarPeek->complete;
  if (!forced && peekedAt_ && now - *peekedAt_ < (finished ? kPeekSpacing : kUnfinishedPeekSpacing)) return;
  peekedSettings_ = calendarSettingsSignature();
  ++peekAsked_;

  const CalendarAccess access =
      services_.calendarSource ? services_.calendarSource->authorization() : CalendarAccess::notAsked;
  if (peekAccess(access) != CalendarPeek::Access::full) {
    // Without access nothing is read, so the peek is cheap and runs on every tick.
    peekedAt_.reset();
    state_.calendarPeek = CalendarPeek{now, peekAccess(access), {}};
    return;
  }
  peekedAt_ = now;
  useCalendarFolder();
  readPeek(now, access);
}

void Poller::useCalendarFolder() {
  if (services_.calendarSource)
    services_.calendarSource->setFolder(settingText(SharedDefaults::calendarFolderKey).value_or(std::string()));
}

std::string Poller::calendarFolder() const {
  return services_.calendarSource ? services_.calendarSource->folder() : std::string();
}

void Poller::readPeek(Date now, CalendarAccess access) {
  // One read at a time: a peek asked for meanwhile is read once this one is back.
  if (peekReading_) {
    peekAgain_ = true;
    return;
  }
  peekReading_ = true;
  auto source = services_.calendarSource;
  const std::uint64_t asked = peekAsked_;
  inBackground(
      [source, now, asked, access]() -> std::function<void(Poller&)> {
        CalendarSource::Read read;
        try {
          read = source->read(now, now + CalendarTrigger::peekLookAhead, access);
        } catch (const std::exception& e) {
          return [now, asked, error = std::string(e.what())](Poller& poller) {
            poller.takePeek(now, asked, std::nullopt, error);
          };
        }
        return [now, asked, read = std::move(read)](Poller& poller) { poller.takePeek(now, asked, read); };
      },
      [now, asked](Poller& poller) { poller.takePeek(now, asked, std::nullopt, "unknown error"); });
}

void Poller::takePeek(Date readAt, std::uint64_t asked, const std::optional<CalendarSource::Read>& read,
                      const std::string& error) {
  peekReading_ = false;
  // A read overtaken by a later peek (or by the feature switched off) is not published.
  if (asked == peekAsked_) {
    if (read) {
      state_.calendarPeek = CalendarPeek{readAt, CalendarPeek::Access::full, read->events, read->complete,
                                         read->calendars};
      peekFailures_ = 0;
      if (read->complete)
        log_->info("calendar peek: {} events", read->events.size());
      else
        log_->info("calendar peek: {} events so far, the read is not complete", read->events.size());
      peekFailing_ = false;
    } else {
      // A failed read is no empty calendar: the events an earlier peek found stay, and the peek
      // says it did not finish.
      std::vector<CalendarTrigger::Event> kept;
      std::vector<CalendarSeen> calendars;
      if (state_.calendarPeek && state_.calendarPeek->access == CalendarPeek::Access::full) {
        kept = state_.calendarPeek->events;
        calendars = state_.calendarPeek->calendars;
      }
      // A read that fails again and again is no slow read: the calendar could not be read.
      if (++peekFailures_ >= EventKitCalendar::failedAfter) {
        if (calendars.empty()) calendars.push_back({});
        for (auto& calendar : calendars)
          if (calendar.state != CalendarSeen::State::read) {
            calendar.state = CalendarSeen::State::failed;
            calendar.failure = error;
          }
        if (std::none_of(calendars.begin(), calendars.end(),
                         [](const CalendarSeen& c) { return c.state == CalendarSeen::State::failed; }))
          calendars.front() = {calendars.front().title, calendars.front().origin, CalendarSeen::State::failed, error};
      }
      state_.calendarPeek =
          CalendarPeek{readAt, CalendarPeek::Access::full, std::move(kept), false, std::move(calendars)};
      if (!peekFailing_) log_->error("calendar peek failed, it is read again in a few minutes: {}", Log::priv(error));
      peekFailing_ = true;
    }
    // The day trigger acts on the new events at once, as it does at a tick.
    triggerCalendarFullCharge(services_.clock.now());
    notify();
  }
  if (peekAgain_) {
    peekAgain_ = false;
    peekCalendar(services_.clock.now(), true);
  }
}

void Poller::triggerCalendarFullCharge(Date now) {
  if (!settingOn(kTripOn) || !state_.calendarPeek || state_.calendarPeek->access != CalendarPeek::Access::full)
    return;
  auto limit = fullChargeStartLimit();
  if (!limit) return;
  std::vector<CalendarTrigger::Event> events;
  for (const auto& event : state_.calendarPeek->events)
    if (event.id != kDebugTrip) events.push_back(event);
  auto event = CalendarTrigger::today(events, now, services_.calendar, calendarKeywords());
  if (!event) return;
  if (dismissedEvents(now).count(event->id)) return;
  if (settingText(kSessionEvent) == event->id) return;
  beginCalendarFullCharge(*event, now, *limit);
}

void Poller::beginCalendarFullCharge(const CalendarTrigger::Event& event, Date now, int limit) {
  beginFullCharge(CalendarTrigger::session(event, now, limit));
  if (!state_.session || !state_.session->origin.is<FullChargeSession::Origin::Calendar>()) return;
  services_.settings.setValue(kSessionEvent, event.id);
  log_->info("calendar: full charge for an event at {}", event.start.iso8601());
  auto alert = alertAt(BatteryAlert::Kind::calendarFullCharge, now,
                       Meaning::calendarFullCharge(*state_.session, now, services_.calendar));
  services_.settings.setValue(kSessionAlert, alert.id());
  recordAlerts({alert}, now);
}

void Poller::checkSmartTopUp(const BatterySnapshot&, Date now) {
  if (!settingOn(SharedDefaults::smartTopUpOnKey) || !state_.snapshot) return;
  auto start = SmartTopUp::decision(smart_, state_.departures, *state_.snapshot, fullChargeStartLimit(), true, now,
                                    services_.calendar);
  if (!start) return;
  beginFullCharge(start->session);
  if (!state_.session || !state_.session->origin.is<FullChargeSession::Origin::Smart>()) return;
  smart_.lastStartedDay = Formatting::day(now, services_.calendar);
  saveSmartTopUp();
  log_->info("smart full charge for a departure at {}", start->departure.iso8601());
  recordAlerts({alertAt(BatteryAlert::Kind::smartFullCharge, now,
                        Meaning::smartFullCharge(*state_.session, services_.calendar))},
               now);
}

void Poller::peekCalendarNow() {
  peekCalendar(services_.clock.now(), true);
  notify();
}

void Poller::requestCalendarAccess() {
  CalendarAccess access = CalendarAccess::notAsked;
  if (services_.calendarSource) {
    try {
      services_.calendarSource->requestAccess();
    } catch (const std::exception& e) {
      log_->error("calendar access not kept: {}", e.what());
    }
    access = services_.calendarSource->authorization();
  }
  log_->info("calendar access asked, status {}", rawValue(access));
  peekCalendar(services_.clock.now(), true);
  notify();
}

std::map<std::string, Date> Poller::dismissedEvents(Date now) const {
  std::map<std::string, Date> recent;
  auto stored = services_.settings.value(kDismissed);
  if (!stored || !stored->is_object()) return recent;
  for (const auto& [id, seconds] : stored->items())
    if (!seconds.is_number()) return {};
  for (const auto& [id, seconds] : stored->items()) {
    const Date at(seconds.get<double>());
    if (now - at < kDismissalLasts) recent.emplace(id, at);
  }
  return recent;
}

void Poller::dismissCalendarEvent(const std::string& alertId) {
  if (settingText(kSessionAlert) != alertId) return;
  const Date now = services_.clock.now();
  auto dismissed = dismissedEvents(now);
  if (auto event = settingText(kSessionEvent)) dismissed[*event] = now;
  Json map = Json::object();
  for (const auto& [id, at] : dismissed) map[id] = at.secondsSince1970;
  services_.settings.setValue(kDismissed, map);
  if (state_.session && state_.session->origin.is<FullChargeSession::Origin::Calendar>()) stopFullCharge();
}

void Poller::skipSmartTopUp() {
  // Stopping a smart session marks today skipped as well.
  if (state_.session && state_.session->origin.is<FullChargeSession::Origin::Smart>()) return stopFullCharge();
  markSmartSkippedToday();
}

void Poller::markSmartSkippedToday() {
  smart_.skippedDay = Formatting::day(services_.clock.now(), services_.calendar);
  saveSmartTopUp();
  notify();
}

void Poller::answerSmartOffer(bool accept) {
  if (accept) services_.settings.setValue(SharedDefaults::smartTopUpOnKey, true);
  services_.settings.setValue(SharedDefaults::smartTopUpOfferedKey, true);
  notify();
}

void Poller::forgetDepartures() {
  state_.departures = DepartureLedger{};
  smart_ = SmartTopUp{};
  saveDepartures();
  saveSmartTopUp();
  notify();
}

std::optional<Plans> Poller::plans() const {
  if (!state_.snapshot) return std::nullopt;
  const Date now = services_.clock.now();
  const auto& calendar = services_.calendar;
  Plans::Input input;
  input.tripOn = settingOn(kTripOn);
  input.includeAllDay = settingOn(kAllDay);
  input.keywords = calendarKeywords();
  input.dismissed = identifiers(dismissedEvents(now));
  input.peek = state_.calendarPeek;
  input.smartOn = settingOn(SharedDefaults::smartTopUpOnKey);
  input.ledger = state_.departures;
  input.smart = smart_;
  input.drainOn = services_.settings.alertEnabled(BatteryAlert::Kind::backgroundDrain);
  input.snapshot = *state_.snapshot;
  input.session = state_.session;
  input.events = state_.events;
  const std::string today = Formatting::day(now, calendar);
  input.eveningChecked = settingText(kCheckedDay) == today;
  input.startedEvent = settingText(kSessionEvent);
  // Tonight's window has closed while the day is still unchecked after reads that did not finish.
  input.eveningUnread = !input.eveningChecked && (eveningIncomplete_ == today || eveningFailed_ == today) &&
                        calendar.hour(now) >= CalendarTrigger::eveningEnds;
  input.calendarFolder = calendarFolder();
  return Plans::make(input, now, calendar);
}

std::optional<std::string> Poller::smartOfferDetail(DetailLevel level) const {
  // The offer is due while smart top-up was never set and the offer never answered.
  if (services_.settings.value(SharedDefaults::smartTopUpOnKey) || settingOn(SharedDefaults::smartTopUpOfferedKey))
    return std::nullopt;
  if (state_.session) return std::nullopt;
  const Date now = services_.clock.now();
  const auto& calendar = services_.calendar;
  auto departure = DepartureModel::nextDeparture(state_.departures, now, calendar);
  if (!departure) return std::nullopt;
  return Meaning::Smart::offer(DepartureModel::learned(state_.departures, now, calendar), calendar.weekday(*departure),
                               level);
}

std::vector<std::string> Poller::calendarSettingsSignature() const {
  return {flag(settingOn(kTripOn)), flag(settingOn(kAllDay)), settingText(kKeywords).value_or(""),
          settingText(SharedDefaults::calendarFolderKey).value_or("")};
}

std::vector<std::string> Poller::planSettingsSignature() const {
  auto signature = calendarSettingsSignature();
  signature.emplace_back(flag(settingOn(SharedDefaults::smartTopUpOnKey)));
  signature.emplace_back(flag(services_.settings.alertEnabled(BatteryAlert::Kind::backgroundDrain)));
  return signature;
}

void Poller::settingsChanged() {
  if (calendarSettingsSignature() != peekedSettings_) peekCalendar(services_.clock.now(), true);
  auto planned = planSettingsSignature();
  if (planned == plannedSettings_) return;
  plannedSettings_ = std::move(planned);
  notify();
}
