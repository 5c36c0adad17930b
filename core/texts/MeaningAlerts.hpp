#pragma once
// The titles and bodies of the alerts that the rules and the full-charge session
// raise, and the phrase for when the charge limit comes back after a full charge.
#include <string>

#include "ledgers/FullChargeSession.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "rules/DrainRule.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// The battery charges on past the limit: the percent first, then the limit.
Line notHolding(int percent, int limit);
Line limitTurnedOff();
Line hot();
Line calibrating();
Line calibrationOver(int limit);
Line restoreFailed();
/// "Your battery will rest at 80% again."
std::string restsAgain(int limit);

/// The alert of a charge to 100 % that is done; `limitBackOn` when the limit went back at that reading.
Line fullChargeDone(const FullChargeSession& session, bool limitBackOn, Date now, const Calendar& calendar);
/// "The limit comes back on " + phrase + ".".
std::string comesBackSentence(const std::string& phrase);
/// When the limit returns: when full (only with `full`), on unplug, at the deadline; or when stopped.
std::string comesBack(const FullChargeSession& session, Date now, const Calendar& calendar, bool full);

/// An app draining the battery in the background; the technical level gives the figures.
Line drain(const DrainRule::Hit& hit, DetailLevel level);

}  // namespace Meaning
