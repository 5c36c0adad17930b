/*
 * Words the feature that charges to 100% before the user's usual unplug time: its switch, the
 * offer to turn it on and the summary of what was learned. The times come in as a list of
 * DepartureModel::Day, each with its recorded minutes and perhaps a prediction. weekdayMinute()
 * decides whether Monday to Friday can share one time, and both learned() and offer() build on
 * that answer. The simple level rounds times to quarter hours, while the technical level gives
 * them unrounded with the counts behind them. No state is kept between calls.
 */
#include "texts/MeaningSmart.hpp"

#include <algorithm>
#include <cmath>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningInsights.hpp"

namespace {

MEANING_TEXT(kHeader, "smart.header", "Before you usually leave");
MEANING_TEXT(kToggle, "smart.toggle", "Charge to 100% before I usually unplug");
MEANING_TEXT(kToggleDetail, "smart.toggleDetail",
             "%@ learns the times you unplug on each weekday and tops the battery up just before. The limit comes "
             "back on when you unplug. Nothing leaves your Mac.");
MEANING_TEXT(kOfferTitle, "smart.offerTitle", "Charge to 100% before you leave?");
MEANING_TEXT(kTurnOn, "smart.turnOn", "Turn it on");
MEANING_TEXT(kForget, "smart.forget", "Forget what it learned");
MEANING_TEXT(kForgetQuestion, "smart.forgetQuestion", "Forget the unplug times %@ learned?");
MEANING_TEXT(kForgetDetail, "smart.forgetDetail", "It starts over and needs about 4 days again.");
MEANING_TEXT(kForgetConfirm, "smart.forgetConfirm", "Forget");

// Both numbers are passed as strings to fit %@. Texts with %lld get a long long instead, so a
// changed mark needs a changed argument in the call.
MEANING_TEXT(kLearning, "smart.learning", "Learning when you unplug: %@ of %@ days so far.");
MEANING_TEXT(kLearningSpread, "smart.learning.spread",
             "Learning when you unplug. Your times so far are more than %@ minutes apart.");
MEANING_TEXT(kBetween, "smart.between", "%@ and %@");

MEANING_TEXT(kLearnedWeekdays, "smart.learned.weekdays", "Weekdays around %@.");
MEANING_TEXT(kLearnedDay, "smart.learned.day", "%@ around %@.");
MEANING_TEXT(kLearnedNoUsualTime, "smart.learned.noUsualTime", "%@: no usual time yet.");
MEANING_TEXT(kLearnedNotEnough, "smart.learned.notEnough", "%@: not enough days yet.");
// Only the first predicted day spells out "days"; later ones use kTechnicalDay with the bare
// number, which keeps the list short.
MEANING_TEXT(kTechnicalFirstDay, "smart.learned.technical.firstDay", "%@ %@ (%lld days)");
MEANING_TEXT(kTechnicalDay, "smart.learned.technical.day", "%@ %@ (%@)");
MEANING_TEXT(kTechnicalSpread, "smart.learned.technical.spread", "%@: %lld days, more than %@ min apart");
MEANING_TEXT(kTechnicalTooFew, "smart.learned.technical.tooFew", "%@: %lld days, needs %@");
MEANING_TEXT(kListSeparator, "list.separator", ", ");
MEANING_TEXT(kSentenceEnd, "sentence.end", "%@.");

MEANING_TEXT(kOfferSimpleDay, "smart.offer.simple.day", "You usually unplug around %@ on %@.");
MEANING_TEXT(kOfferSimpleWeekdays, "smart.offer.simple.weekdays", "You usually unplug around %@ on weekdays.");
// The percent sign is doubled because this text takes an argument. kToggle takes none and writes a
// single one.
MEANING_TEXT(kOfferSimpleCan, "smart.offer.simple.can",
             "%@ can top the battery up to 100%% just before, then put the limit back.");
MEANING_TEXT(kOfferTechnicalDay, "smart.offer.technical.day",
             "Unplug times on %lld of the last %@ %@ fall between %@.");
MEANING_TEXT(kOfferTechnicalWeekdays, "smart.offer.technical.weekdays",
             "Unplug times on %lld of the last %@ Mondays to Fridays fall between %@.");
MEANING_TEXT(kOfferTechnicalCan, "smart.offer.technical.can",
             "%@ can run a full charge timed to finish just before, then restore the limit.");

using Meaning::localized;

// Days are numbered so that 2 to 6 are Monday to Friday; any other number counts as outside the
// working week.
bool isWeekday(int weekday) { return weekday >= 2 && weekday <= 6; }

// The clock time of a minute of the day, rounded to the nearest quarter hour.
std::string rounded(int minute) {
  // Dividing by 15.0 keeps the fraction that decides the rounding: minute 472 (7:52) gives 31.47,
  // so 31 quarters, or 465 (7:45), while 473 gives 31.53 and so 480 (8:00).
  return Formatting::time(static_cast<int>(std::round(minute / 15.0)) * 15);
}

std::string capitalizedWeekdays(int weekday) { return Formatting::capitalizedFirst(Formatting::weekdays(weekday)); }

std::string productName() { return std::string(AppInfo::name); }

}  // namespace

namespace Meaning::Smart {

std::string header() { return localized(kHeader); }
std::string toggle() { return localized(kToggle); }
std::string toggleDetail() { return localized(kToggleDetail, {productName()}); }
std::string offerTitle() { return localized(kOfferTitle); }
std::string turnOn() { return localized(kTurnOn); }
std::string forget() { return localized(kForget); }
std::string forgetQuestion() { return localized(kForgetQuestion, {productName()}); }
std::string forgetDetail() { return localized(kForgetDetail); }
std::string forgetConfirm() { return localized(kForgetConfirm); }
std::string notNow() { return Insights::notNow(); }

// Called when no day has a prediction. Up to three days the reason given is too few days; from
// four on it is times lying too far apart. The same literal 3 stands twice in learned(), so a new
// threshold has to reach all three places.
std::string learning(int days) {
  if (days > 3) return localized(kLearningSpread, {std::to_string(DepartureModel::maxSpread)});
  return localized(kLearning, {std::to_string(days), std::to_string(DepartureModel::minDays)});
}

std::string between(int first, int second) {
  std::string from = Formatting::time(first);
  // Minute 720 is noon. When both times fall in the same half of the day, the first drops its AM
  // or PM: 460 and 485 can read "7:40 and 8:05 AM", but 690 and 730 keep both marks. If there is
  // no form without the period, the full time stays.
  if ((first < 720) == (second < 720))
    if (auto bare = Formatting::timeWithoutPeriod(first)) from = *bare;
  return localized(kBetween, {from, Formatting::time(second)});
}

// Gives one time for the whole working week, or nothing if a weekday lacks a prediction or the
// five lie more than groupWithin minutes apart.
std::optional<int> weekdayMinute(const std::vector<DepartureModel::Day>& days) {
  std::vector<int> minutes;
  for (const auto& d : days)
    if (isWeekday(d.weekday) && d.prediction) minutes.push_back(d.prediction->minuteOfDay);
  std::sort(minutes.begin(), minutes.end());
  // The size is tested first, so back() and front() are never called on an empty list.
  if (minutes.size() != 5 || minutes.back() - minutes.front() > groupWithin) return std::nullopt;
  // The middle of five sorted values is the median, so one early or late day does not pull the
  // time along: 470, 475, 480, 482 and 490 give 480.
  return minutes[2];
}

std::string learned(const std::vector<DepartureModel::Day>& days, int soFar, DetailLevel level) {
  // Also true for an empty list, which therefore gets the learning text too. Past this point at
  // least one day has a prediction.
  if (std::none_of(days.begin(), days.end(), [](const auto& d) { return d.prediction.has_value(); }))
    return learning(soFar);

  if (level == DetailLevel::technical) {
    std::string joined;
    // Stays true past days without a prediction, so the word "days" lands on the first predicted
    // entry even when that is not the first in the list.
    bool first = true;
    for (const auto& d : days) {
      std::string text;
      const std::string name = Formatting::weekdayShort(d.weekday);
      const auto count = static_cast<long long>(d.minutes.size());
      if (!d.prediction) {
        text = d.minutes.size() > 3
                   ? localized(kTechnicalSpread, {name, count, std::to_string(DepartureModel::maxSpread)})
                   : localized(kTechnicalTooFew, {name, count, std::to_string(DepartureModel::minDays)});
      } else {
        const std::string time = Formatting::time(d.prediction->minuteOfDay);
        text = first ? localized(kTechnicalFirstDay, {name, time, static_cast<long long>(d.prediction->basedOn)})
                     : localized(kTechnicalDay, {name, time, std::to_string(d.prediction->basedOn)});
        first = false;
      }
      if (!joined.empty()) joined += localized(kListSeparator);
      joined += text;
    }
    return localized(kSentenceEnd, {joined});
  }

  std::vector<std::optional<std::string>> sentences;
  // With a shared time, one sentence stands for Monday to Friday and the loop adds only the
  // remaining days. Without it, each day gets its own sentence, in the order of the list.
  const auto common = weekdayMinute(days);
  if (common) sentences.push_back(localized(kLearnedWeekdays, {rounded(*common)}));
  for (const auto& d : days) {
    if (common && isWeekday(d.weekday)) continue;
    const std::string name = capitalizedWeekdays(d.weekday);
    if (d.prediction) sentences.push_back(localized(kLearnedDay, {name, rounded(d.prediction->minuteOfDay)}));
    else if (d.minutes.size() > 3) sentences.push_back(localized(kLearnedNoUsualTime, {name}));
    else sentences.push_back(localized(kLearnedNotEnough, {name}));
  }
  return joinSentences(sentences);
}

std::string offer(const std::vector<DepartureModel::Day>& days, int weekday, DetailLevel level) {
  const auto common = weekdayMinute(days);
  // One day is named alone if it falls outside Monday to Friday or the working week has no shared
  // time. When this is false, common is sure to hold a value, which the dereference further down
  // relies on.
  const bool oneDay = !isWeekday(weekday) || !common;
  // Points into the caller's list instead of copying days, so the pointers are good only during
  // this call.
  std::vector<const DepartureModel::Day*> selected;
  for (const auto& d : days)
    if (oneDay ? d.weekday == weekday : isWeekday(d.weekday)) selected.push_back(&d);

  if (level == DetailLevel::technical) {
    long long count = 0;
    long long span = 0;
    int earliest = 0;
    int latest = 0;
    bool any = false;
    // Adds up the chosen days and finds their earliest and latest minute. Five weekdays with 4
    // times each over 5 weeks give "20 of the last 25 Mondays to Fridays".
    for (const auto* d : selected) {
      count += static_cast<long long>(d->minutes.size());
      span += d->spanDays;
      for (int m : d->minutes) {
        // The flag lets the first real minute replace the starting 0, which would otherwise always
        // win as the earliest.
        earliest = any ? std::min(earliest, m) : m;
        latest = any ? std::max(latest, m) : m;
        any = true;
      }
    }
    const std::string range = between(earliest, latest);
    const std::string first =
        oneDay ? localized(kOfferTechnicalDay, {count, std::to_string(span), Formatting::weekdays(weekday), range})
               : localized(kOfferTechnicalWeekdays, {count, std::to_string(span), range});
    return joinSentences({first, localized(kOfferTechnicalCan, {productName()})});
  }

  std::string first;
  if (oneDay) {
    // The empty test must come before front(). If the day is absent or has no prediction, the
    // minute falls back to 0, so callers should offer only a day that has one.
    const int minute = !selected.empty() && selected.front()->prediction ? selected.front()->prediction->minuteOfDay : 0;
    first = localized(kOfferSimpleDay, {rounded(minute), Formatting::weekdays(weekday)});
  } else {
    first = localized(kOfferSimpleWeekdays, {rounded(*common)});
  }
  return joinSentences({first, localized(kOfferSimpleCan, {productName()})});
}

}  // namespace Meaning::Smart
