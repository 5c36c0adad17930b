/*
 * Follows a recalibration of the battery gauge as a state machine that moves from normal through
 * suspected or straight to confirmed, and back by way of rest. step takes the detector by value
 * and returns the next one, which has to be passed to the following call because days and rest
 * build up across readings. A log hit confirms at once; without one it takes two different days of
 * a full battery despite the limit. The JSON functions carry the whole detector, so an unfinished
 * rest survives being stored.
 */
#include "rules/CalibrationDetector.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "model/Formatting.hpp"
#include "model/Locale.hpp"
#include "texts/MeaningAlerts.hpp"

using Verdict = CalibrationDetector::Verdict;

void to_json(Json& j, const Verdict& v) {
  // The last branch reads Recovered without a test, so a new state needs a branch of its own
  // before it.
  if (v.is<Verdict::Normal>()) j = jsonc::tagged("normal");
  else if (auto s = v.as<Verdict::Suspected>()) j = jsonc::tagged("suspected", Json{{"since", s->since}});
  else if (auto c = v.as<Verdict::Confirmed>()) j = jsonc::tagged("confirmed", Json{{"since", c->since}});
  else j = jsonc::tagged("recovered", Json{{"at", v.as<Verdict::Recovered>()->at}});
}

void from_json(const Json& j, Verdict& v) {
  // The names listed here must be the tags that to_json writes, as the final else takes whatever
  // remains for "recovered".
  auto [name, payload] = jsonc::oneKeyOf(j, {"normal", "suspected", "confirmed", "recovered"});
  if (name == "normal") v = Verdict::normal();
  else if (name == "suspected") v = Verdict::suspected(jsonc::get<Date>(payload, "since"));
  else if (name == "confirmed") v = Verdict::confirmed(jsonc::get<Date>(payload, "since"));
  else v = Verdict::recovered(jsonc::get<Date>(payload, "at"));
}

void to_json(Json& j, const CalibrationDetector& v) {
  j = Json{{"state", v.state}, {"fullWhileLimitedDays", v.fullWhileLimitedDays}};
  jsonc::putOptional(j, "lastAlertAt", v.lastAlertAt);
  jsonc::putOptional(j, "restingSince", v.restingSince);
}

void from_json(const Json& j, CalibrationDetector& v) {
  v.state = jsonc::getOr<Verdict>(j, "state", Verdict::normal());
  v.fullWhileLimitedDays = jsonc::getOr<std::set<std::string>>(j, "fullWhileLimitedDays", {});
  v.lastAlertAt = jsonc::getOptional<Date>(j, "lastAlertAt");
  v.restingSince = jsonc::getOptional<Date>(j, "restingSince");
}

std::pair<CalibrationDetector, std::vector<BatteryAlert>> CalibrationDetector::step(
    CalibrationDetector d, const LimitWatchdog::Verdict& watchdog, const BatterySnapshot& snapshot, bool logHit,
    Date now, const Calendar& calendar) {
  std::vector<BatteryAlert> alerts;
  const auto limit = snapshot.limit.as<LimitState::On>();

  // Recovered lasts for one returned detector only; the next step starts from normal before it
  // weighs new evidence.
  if (d.state.is<Verdict::Recovered>()) d.state = Verdict::normal();

  // The set holds day keys, so many full readings on one day still count as one day.
  if (watchdog.isNotHolding() && limit && snapshot.percent >= 98)
    d.fullWhileLimitedDays.insert(Formatting::day(now, calendar));

  // On 20 March the oldest key is 6 March, which is dropped, so the 14 days from 7 to 20 March
  // remain. Comparing keys as text relies on them sorting in date order.
  const std::string oldest = Formatting::day(calendar.addingDays(now, -dayWindow), calendar);
  std::erase_if(d.fullWhileLimitedDays, [&](const std::string& day) { return day <= oldest; });

  // Once confirmed, further evidence neither moves `since` nor alerts again. The state changes
  // even when the cooldown of seven days keeps the alert back.
  if (!d.state.isConfirmed() && (logHit || d.fullWhileLimitedDays.size() >= 2)) {
    d.state = Verdict::confirmed(now);
    if (!d.lastAlertAt || now - *d.lastAlertAt >= cooldown) {
      d.lastAlertAt = now;
      const auto line = Meaning::calibrating();
      alerts.push_back({BatteryAlert::Kind::calibrating, now, line.title, line.detail, std::nullopt});
    }
  } else if (d.state.is<Verdict::Normal>() && !d.fullWhileLimitedDays.empty()) {
    // A single full day raises a suspicion without an alert.
    d.state = Verdict::suspected(now);
  }

  // One percent above the limit still counts as rest: with a limit of 80, 81 passes and 82 does
  // not. The casts widen before the addition so that it cannot overflow.
  const bool resting = !d.state.is<Verdict::Normal>() && !logHit && watchdog.is<LimitWatchdog::Verdict::Holding>() &&
                       snapshot.pluggedIn && limit && static_cast<long long>(snapshot.percent) <= static_cast<long long>(limit->percent) + 1;
  if (resting) {
    if (!d.restingSince) d.restingSince = now;
    if (now - *d.restingSince >= recoveryAfter) {
      // Only a confirmed calibration is announced as over, even if the cooldown had silenced its
      // start; a suspicion ends as quietly as it began.
      if (d.state.isConfirmed()) {
        d.state = Verdict::recovered(now);
        const auto line = Meaning::calibrationOver(limit->percent);
        alerts.push_back({BatteryAlert::Kind::calibrationOver, now, line.title, line.detail, std::nullopt});
      } else {
        d.state = Verdict::normal();
      }
      // Without this, the days already counted would raise the suspicion or confirmation again on
      // the next step.
      d.fullWhileLimitedDays.clear();
      d.restingSince.reset();
    }
  } else {
    // Any reading that is not at rest starts the six hours over, so five hours of rest followed by
    // one unplugged reading count for nothing.
    d.restingSince.reset();
  }
  return {std::move(d), std::move(alerts)};
}

namespace CalibrationLog {

std::vector<std::string> hits(std::string_view text) {
  const icu::Locale locale(Locale::current().identifier.c_str());
  // Needles and lines go through the same lowering with the same locale, so that they stay
  // comparable.
  auto lowered = [&](std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(locale);
    return u;
  };
  std::vector<icu::UnicodeString> loweredNeedles;
  for (auto needle : needles) loweredNeedles.push_back(lowered(needle));

  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty()) {
      const auto l = lowered(line);
      for (const auto& n : loweredNeedles) {
        if (l.indexOf(n) >= 0) {
          // The line is returned in its original case, and the break keeps one that holds both
          // needles from being listed twice.
          out.emplace_back(line);
          break;
        }
      }
    }
    start = end + 1;
  }
  return out;
}

}  // namespace CalibrationLog
