/*
 * Words the alerts themselves: fixed title and body pairs, a few with a percent filled in, and two
 * that are composed. The end of a full charge is told by fullChargeDone, which can ask comesBack
 * for a phrase naming the conditions still open and wrap it with comesBackSentence. A background
 * drain is told by drain, which rounds its share and battery figures through roundedOrZero before
 * formatting them. The current date and the calendar are passed in, so the functions here read no
 * clock themselves.
 */
#include "texts/MeaningAlerts.hpp"

#include <cmath>
#include <vector>

#include "model/Formatting.hpp"

namespace {

MEANING_TEXT(kNotHoldingTitle, "alert.notHolding.title", "Your limit isn't holding");
MEANING_TEXT(kNotHoldingBody, "alert.notHolding.body", "The battery is at %@ and still charging past your %@ limit.");
MEANING_TEXT(kLimitOffTitle, "alert.limitOff.title", "Charge limit turned off");
MEANING_TEXT(kLimitOffBody, "alert.limitOff.body",
             "Your battery will now charge to 100%. Turn it back on if that wasn't you.");
MEANING_TEXT(kHotTitle, "alert.hot.title", "Running hot while charging");
MEANING_TEXT(kHotBody, "alert.hot.body", "Heat ages a battery. Give your Mac some air or pause the heavy work.");
MEANING_TEXT(kCalibratingTitle, "alert.calibrating.title", "Your Mac is recalibrating its battery");
MEANING_TEXT(kCalibratingBody, "alert.calibrating.body",
             "It ignores the limit while this runs. Nothing is broken. Click for what helps.");
MEANING_TEXT(kCalibrationOverTitle, "alert.calibrationOver.title", "Calibration finished");
MEANING_TEXT(kCalibrationOverBody, "alert.calibrationOver.body", "Your limit is holding again at %@.");
MEANING_TEXT(kRestoreFailedTitle, "alert.restoreFailed.title", "Couldn't turn the limit back on");
MEANING_TEXT(kRestoreFailedBody, "alert.restoreFailed.body",
             "The battery may charge to 100%. Turn the limit on in System Settings > Battery.");
MEANING_TEXT(kRestsAgain, "alert.restsAgain", "Your battery will rest at %@ again.");
MEANING_TEXT(kChargedTo100, "alert.chargedTo100", "Charged to 100%");
MEANING_TEXT(kBackOn, "alert.fullChargeDone.backOn", "Ready to go. Your limit is back on.");
MEANING_TEXT(kReadyToGo, "detail.readyToGo", "Ready to go.");
MEANING_TEXT(kSmartReady, "detail.smart.ready.simple", "Ready for your %@ departure.");
MEANING_TEXT(kBackOnUnplug, "detail.smart.backOnUnplug", "The limit comes back on when you unplug.");
MEANING_TEXT(kComesBackSentence, "detail.limitComesBack", "The limit comes back on %@.");
MEANING_TEXT(kWhenFull, "comesBack.whenFull", "when it's full");
MEANING_TEXT(kWhenUnplug, "comesBack.whenUnplug", "when you unplug");
MEANING_TEXT(kOr2, "list.or.2", "%@ or %@");
MEANING_TEXT(kOr3, "list.or.3", "%@, %@ or %@");
MEANING_TEXT(kWhenStopped, "comesBack.whenStopped", "when you stop it");
MEANING_TEXT(kDrainTitle, "drain.title", "%@ is using a lot of battery in the background");
MEANING_TEXT(kDrainSimple, "drain.simple",
             "About %@ of your battery in the last 15 minutes, while you were in another app. Quit it if you're "
             "not using it.");
// Five figures fill this in the order drain passes them: Wh, kJ, watts, share, battery Wh. Moving
// a %@ here means moving its argument there.
MEANING_TEXT(kDrainTechnical, "drain.technical",
             "%@ Wh (%@ kJ) in the background over 15 minutes, about %@, %@ of this battery's %@ Wh. Processor "
             "energy only.");

// A figure rounded half away from zero; 0 when it is not finite or does not fit.
long long roundedOrZero(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = std::round(value);
  // Casting a double that long long cannot hold is undefined. The bound stays a little under the
  // type's limit of about 9.22e18, which a double cannot represent exactly.
  if (r < -9.0e18 || r > 9.0e18) return 0;
  return static_cast<long long>(r);
}

}  // namespace

namespace Meaning {

Line notHolding(int percent, int limit) {
  return {localized(kNotHoldingTitle),
          localized(kNotHoldingBody, {Formatting::percent(percent), Formatting::percent(limit)})};
}

Line limitTurnedOff() { return {localized(kLimitOffTitle), localized(kLimitOffBody)}; }

Line hot() { return {localized(kHotTitle), localized(kHotBody)}; }

Line calibrating() { return {localized(kCalibratingTitle), localized(kCalibratingBody)}; }

Line calibrationOver(int limit) {
  return {localized(kCalibrationOverTitle), localized(kCalibrationOverBody, {Formatting::percent(limit)})};
}

Line restoreFailed() { return {localized(kRestoreFailedTitle), localized(kRestoreFailedBody)}; }

std::string restsAgain(int limit) { return localized(kRestsAgain, {Formatting::percent(limit)}); }

// Three endings, tested in order: a smart charge with the limit still off names the departure
// time; a limit already back on says so; otherwise the remaining return conditions are spelled
// out.
Line fullChargeDone(const FullChargeSession& session, bool limitBackOn, Date now, const Calendar& calendar) {
  const std::string title = localized(kChargedTo100);
  if (!limitBackOn) {
    if (auto smart = session.origin.as<FullChargeSession::Origin::Smart>()) {
      return {title, joinSentences({localized(kSmartReady, {Formatting::time(smart->departure, calendar)}),
                                    localized(kBackOnUnplug)})};
    }
  }
  if (limitBackOn) return {title, localized(kBackOn)};
  // The charge is already done, so full is false: otherwise a session with restoreWhenFull would
  // announce a return "when it's full" that has nothing left to wait for.
  return {title, joinSentences({localized(kReadyToGo),
                                comesBackSentence(comesBack(session, now, calendar, /*full=*/false))})};
}

std::string comesBackSentence(const std::string& phrase) { return localized(kComesBackSentence, {phrase}); }

// Collects the conditions in a fixed order: full, unplug, deadline. With restoreOnUnplug and a
// deadline the result is "when you unplug or" followed by the deadline; with no condition it is
// "when you stop it".
std::string comesBack(const FullChargeSession& session, Date now, const Calendar& calendar, bool full) {
  std::vector<std::string> items;
  if (full && session.restoreWhenFull) items.push_back(localized(kWhenFull));
  if (session.restoreOnUnplug) items.push_back(localized(kWhenUnplug));
  if (session.deadline) items.push_back(Formatting::at(*session.deadline, now, calendar));
  switch (items.size()) {
    case 0: return localized(kWhenStopped);
    case 1: return items[0];
    case 2: return localized(kOr2, {items[0], items[1]});
    // At most three items are pushed, so the default means exactly three and index 2 exists. A
    // fourth condition would need a text of its own here, or it would be dropped silently.
    default: return localized(kOr3, {items[0], items[1], items[2]});
  }
}

// The share is a whole percent at both levels: 2.5 rounds to 3. At the technical level 5400 joules
// give 1.5 Wh and 5.4 kJ; joules that are not finite count as 0.
Line drain(const DrainRule::Hit& hit, DetailLevel level) {
  const std::string title = localized(kDrainTitle, {hit.name});
  const std::string share = Formatting::percent(static_cast<double>(roundedOrZero(hit.percent)));
  if (level == DetailLevel::simple) return {title, localized(kDrainSimple, {share})};
  const double joules = std::isfinite(hit.joules) ? hit.joules : 0;
  return {title, localized(kDrainTechnical, {Formatting::decimal(joules / 3600, 1), Formatting::decimal(joules / 1000, 1),
                                             Formatting::watts(hit.watts), share,
                                             Formatting::integer(roundedOrZero(hit.batteryWh))})};
}

}  // namespace Meaning
