/*
 * Turns battery, power-flow and accessory readings into short status sentences. The functions with
 * a choice to make test their numbers against fixed cut-offs in sequence, pick a catalog entry and
 * let localized fill in the values. Above 20 percent charge, batteryDetail hands a known estimate
 * to timeLeft, so both speak in the same bands. Nothing is stored between calls. Because the first
 * matching test wins, the order of the ifs is part of the result and a cut-off can't be moved
 * without checking its neighbours.
 */
#include "texts/MeaningStatus.hpp"

#include <cmath>
#include <cstdio>

#include "model/Formatting.hpp"
#include "model/PowerFlow.hpp"
#include "model/Situation.hpp"

namespace {

// Entries whose key ends in .left say "left" in their text. The twin without that ending serves
// callers that pass `left` as false. The meeting sentence has no twin and is used for both.
MEANING_TEXT(kTechnicalLeft, "timeLeft.technical.left", "%@ left at the current load.");
MEANING_TEXT(kTechnical, "timeLeft.technical", "%@ at the current load.");
MEANING_TEXT(kMeeting, "timeLeft.meeting", "Enough for about a %lld-hour meeting at this pace.");
MEANING_TEXT(kUnder20Left, "timeLeft.under20.left", "Under 20 minutes left at this pace.");
MEANING_TEXT(kUnder20Remark, "timeLeft.under20.remark", "Find a charger.");
MEANING_TEXT(kUnder20, "timeLeft.under20", "Under 20 minutes at this pace.");
MEANING_TEXT(kHalfHourLeft, "timeLeft.halfHour.left", "About half an hour left at this pace.");
MEANING_TEXT(kHalfHour, "timeLeft.halfHour", "About half an hour at this pace.");
MEANING_TEXT(kHourLeft, "timeLeft.hour.left", "About an hour left at this pace.");
MEANING_TEXT(kHour, "timeLeft.hour", "About an hour at this pace.");
MEANING_TEXT(kHourAndHalfLeft, "timeLeft.hourAndHalf.left", "About an hour and a half left at this pace.");
MEANING_TEXT(kHourAndHalf, "timeLeft.hourAndHalf", "About an hour and a half at this pace.");
MEANING_TEXT(kHoursLeft, "timeLeft.hours.left", "About %lld hours left at this pace.");
MEANING_TEXT(kHoursRemark, "timeLeft.hours.remark", "Plenty of runway.");
MEANING_TEXT(kHours, "timeLeft.hours", "About %lld hours at this pace.");

MEANING_TEXT(kPlugInSoon, "detail.battery.plugInSoon",
             "Plug in soon. Running a battery flat is the other thing that wears it.");
MEANING_TEXT(kFindCharger, "detail.battery.findCharger", "Time to find a charger soon.");
MEANING_TEXT(kAboutLeft, "detail.battery.aboutLeft", "About %@ left.");
// PlatformWords has a row for this key and compares its Mac text with the English it is given,
// character by character. Edit this default alone and the Linux wording no longer replaces it.
MEANING_TEXT(kNoEstimate, "detail.battery.noEstimate", "No time estimate from macOS yet.");
MEANING_TEXT(kWorkingOut, "detail.battery.workingOut", "Still working out the time left. Give it a minute.");

MEANING_TEXT(kResting, "headline.resting", "Resting at %@");
MEANING_TEXT(kPaused, "headline.paused", "Paused at %@");
// The percent sign is doubled because this text also takes an argument; the reader sees a single
// one, as in "Charging to 100% for “Trip”."
MEANING_TEXT(kCalendarCharging, "detail.calendar.charging.technical", "Charging to 100%% for “%@”.");

// This default and the unreported one below are repeated as the Mac side of rows in PlatformWords,
// so a change of wording has to be made in both places.
MEANING_TEXT(kWeakDrains, "weakCharger.drains",
             "Your %@ charger can't keep up with the %@ your Mac is using, so the battery drains while plugged in.");
MEANING_TEXT(kWeakDrainsUnreported, "weakCharger.drains.unreported",
             "Your %@ charger can't keep up with your Mac, so the battery drains while plugged in.");
MEANING_TEXT(kWeakSlow, "weakCharger.slow",
             "Your %@ charger is too small to charge quickly, so the battery fills slowly.");

// The accessory keys and defaults appear again in PendingTexts.cpp with the same words. Keep the
// two sets equal, or one key gets two English defaults.
MEANING_TEXT(kAccessoryCharging, "accessory.charging", "Charging.");
MEANING_TEXT(kAccessoryLow, "accessory.low", "A few days left. Plug it in overnight.");
MEANING_TEXT(kAccessoryGettingLow, "accessory.gettingLow", "Getting low. Charge it in the next few days.");
MEANING_TEXT(kAccessoryFine, "accessory.fine", "Fine for now.");
MEANING_TEXT(kAccessoryPlenty, "accessory.plenty", "Plenty left.");

}  // namespace

namespace Meaning {

std::string timeLeft(int minutes, DetailLevel level) { return timeLeft(minutes, level, true); }

// Technical detail gives hours and minutes; every other level gets a sentence by band: up to 19
// minutes, 20 to 44, 45 to 74, 75 to 104, 105 to 209, and 210 or more. With `left` false the
// wording drops "left", and the remarks that go with the shortest and longest bands are dropped
// too.
std::string timeLeft(int minutes, DetailLevel level, bool left) {
  // Zero and negative estimates become 0, so the technical form shows 0:00 and not a negative
  // clock. The band tests below read the raw `minutes`, where such values fall into the under-20
  // band anyway.
  const int m = minutes < 1 ? 0 : minutes;
  if (level == DetailLevel::technical) {
    char clock[32];
    // The minutes are padded to two digits: 135 gives 2:15 and 65 gives 1:05. Even the largest int
    // has only eight digits of hours, so the text fits the buffer with room to spare.
    std::snprintf(clock, sizeof clock, "%d:%02d", m / 60, m % 60);
    return localized(left ? kTechnicalLeft : kTechnical, {std::string(clock)});
  }
  // Rounds to the nearest whole hour, with halves going up: 149 minutes is 2.48 and gives 2, while
  // 150 is 2.5 and gives 3.
  const auto h = static_cast<long long>(std::round(m / 60.0));
  // Within this band `h` is only ever 2 or 3, since 105 minutes is 1.75 hours and 209 is 3.48. It
  // is tested ahead of the shorter bands, so the ones below can use upper bounds alone; after the
  // 104 test, only 210 minutes and more remain.
  if (minutes >= 105 && minutes <= 209) return localized(kMeeting, {h});
  if (minutes <= 19) {
    if (!left) return localized(kUnder20);
    return joinSentences({localized(kUnder20Left), localized(kUnder20Remark)});
  }
  if (minutes <= 44) return localized(left ? kHalfHourLeft : kHalfHour);
  if (minutes <= 74) return localized(left ? kHourLeft : kHour);
  if (minutes <= 104) return localized(left ? kHourAndHalfLeft : kHourAndHalf);
  // From 210 minutes on, 3.5 hours rounds to 4, so the number is at least 4 here and the plural
  // "hours" always fits.
  if (!left) return localized(kHours, {h});
  return joinSentences({localized(kHoursLeft, {h}), localized(kHoursRemark)});
}

// The charge decides first and the time estimate second. At 10 percent or less the advice is the
// same whatever the estimate or detail level, and from 11 to 20 the level still has no effect.
// Only above 20 percent does `level` change the wording.
std::string batteryDetail(const Situation& situation, DetailLevel level) {
  const BatterySnapshot& snapshot = situation.snapshot;
  const int p = snapshot.percent;
  if (p <= 10) return localized(kPlugInSoon);
  if (p <= 20) {
    // `left` stays empty when there is no estimate, so at 15 percent without one the charger
    // sentence is all there is to say. With an estimate, the time comes first and the advice after
    // it.
    std::optional<std::string> left;
    if (snapshot.minutesToEmpty) left = localized(kAboutLeft, {Formatting::duration(*snapshot.minutesToEmpty)});
    return joinSentences({left, localized(kFindCharger)});
  }
  if (snapshot.minutesToEmpty) return timeLeft(*snapshot.minutesToEmpty, level, true);
  // Reached only above 20 percent with no estimate. Technical readers are told where the estimate
  // is missing from; the others are asked to wait a minute.
  return localized(level == DetailLevel::technical ? kNoEstimate : kWorkingOut);
}

std::string restingAt(int percent) { return localized(kResting, {Formatting::percent(percent)}); }

// Takes finished text where restingAt takes a number, so the caller decides how the percent is
// formatted and it must not be formatted again here.
std::string pausedAt(const std::string& percentText) { return localized(kPaused, {percentText}); }

std::string calendarChargingDetail(const std::string& eventTitle) {
  return localized(kCalendarCharging, {eventTitle});
}

// Picks between draining and filling slowly by the sign of the battery's power, where negative
// means the battery is giving power. It doesn't check that the charger really is too small: any
// flow that isn't draining gets the slow sentence, so the caller has to decide first that the
// charger is weak.
std::string weakChargerDetail(const PowerFlow& flow) {
  // The charger is named by its rating when that is known, and otherwise by the watts coming in at
  // the moment. A rating of 30 reads "30 W".
  const std::string charger = flow.adapterRatedW ? std::to_string(*flow.adapterRatedW) + " W"
                                                 : Formatting::watts(flow.fromChargerW);
  // Half a watt of slack keeps a battery hovering around zero from being called draining: -0.4 W
  // and exactly -0.5 W get the slow sentence, -0.6 W gets a draining one. This test must come
  // before the next, because without a known load there is no figure for what the Mac uses.
  if (flow.batteryW < -0.5 && !flow.loadKnown) return localized(kWeakDrainsUnreported, {charger});
  if (flow.batteryW < -0.5) return localized(kWeakDrains, {charger, Formatting::watts(flow.macUsesW)});
  return localized(kWeakSlow, {charger});
}

// Charging wins over any percent, so an accessory at 5 percent on its cable just says it is
// charging. Otherwise 10 or less is low, 11 to 20 is getting low, 21 to 49 is fine and 50 or more
// is plenty. PendingTexts::accessory uses the same cut-offs, so change both together.
std::string accessory(int percent, bool charging) {
  if (charging) return localized(kAccessoryCharging);
  if (percent <= 10) return localized(kAccessoryLow);
  if (percent <= 20) return localized(kAccessoryGettingLow);
  if (percent >= 50) return localized(kAccessoryPlenty);
  return localized(kAccessoryFine);
}

}  // namespace Meaning
