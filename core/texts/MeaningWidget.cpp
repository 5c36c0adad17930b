/*
 * Supplies the widget's fixed labels and turns a health percent, a month's summary and a reading's
 * age into one line each. The names `health` and `highCharge` are overloaded: without an argument
 * they return the label, with one they return the line about that value. Odd input is handled
 * before formatting, so too little watching time, a time in the future or a huge age still ends in
 * a readable line. The functions keep no state and can be called in any order.
 */
#include "texts/MeaningWidget.hpp"

#include <algorithm>
#include <cmath>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningOnboarding.hpp"

namespace {

MEANING_TEXT(kHealth, "widget.health", "health");
// The single percent sign goes with a text that takes no arguments; entries filled with values
// write it twice, as the calendar charging sentence in MeaningStatus.cpp does.
MEANING_TEXT(kAbove80, "widget.above80", "above 80%");
MEANING_TEXT(kPlaceholder, "widget.placeholder", "Open %@ once to fill this in.");
MEANING_TEXT(kGallery, "widget.gallery", "Your battery at a glance, with health and time at high charge.");
MEANING_TEXT(kLikeNew, "health.likeNew", "Like new.");
MEANING_TEXT(kNormalWear, "health.normalWear", "Normal wear.");
MEANING_TEXT(kShowingAge, "health.showingAge", "Showing its age, still fine.");
MEANING_TEXT(kServiceTime, "widget.serviceTime", "Time for a battery service.");
MEANING_TEXT(kCountingStarts, "widget.countingStarts", "Counting starts now.");
MEANING_TEXT(kThisMonth, "widget.thisMonth", "This month. Plugged in for %@.");
MEANING_TEXT(kLastRead, "widget.lastRead", "Last read %@ ago");

}  // namespace

namespace Meaning {

namespace Widget {
std::string health() { return localized(kHealth); }
std::string highCharge() { return localized(kAbove80); }
std::string placeholder() { return localized(kPlaceholder, {std::string(AppInfo::name)}); }
std::string galleryDescription() { return localized(kGallery); }

// 95 and up is like new, 90 to 94 is normal wear, 80 to 89 is showing its age and anything lower
// calls for service. Exactly 80 is still fine, which agrees with the texts that speak of service
// below 80.
std::string health(int percent) {
  if (percent >= 95) return localized(kLikeNew);
  if (percent >= 90) return localized(kNormalWear);
  if (percent < 80) return localized(kServiceTime);
  return localized(kShowingAge);
}

// Two different figures are used: the hours watched decide whether there is enough to report, and
// the hours plugged in are what is shown. At 0.5 hours watched the line says that counting starts;
// from 1 hour on, it reports the plugged-in time, even when that is zero.
std::string highCharge(const HighChargeLedger::MonthSummary& month) {
  // Not a number counts as nothing watched yet.
  if (!(month.hoursSampled >= 1)) return localized(kCountingStarts);
  return localized(kThisMonth, {Formatting::hours(month.hoursPlugged)});
}

std::string lastRead(Date at, Date now) {
  // The difference is in seconds, so 150 becomes 2.5 and then 2 whole minutes. A reading stamped
  // later than `now`, as after the clock is set back, counts as 0. The 0.0 has to stay the first
  // argument of std::max: if the difference is not a number, the comparison fails and the first
  // argument is returned.
  const double minutes = std::floor(std::max(0.0, now - at) / 60);
  // Converting a double too large for an int is undefined in C++, so the minutes are checked
  // before the cast and held at one billion, which an int can take.
  return localized(kLastRead, {Formatting::duration(minutes < 1e9 ? static_cast<int>(minutes) : 1'000'000'000)});
}
}  // namespace Widget

namespace Control {
// Shares its text with the charge limit's title by calling for it, so a renamed limit renames the
// toggle as well.
std::string title() { return Onboarding::limit(); }
}  // namespace Control

}  // namespace Meaning
