#pragma once
// The charge limit in every state, the one-off charge to 100 % and when the limit
// comes back, the alerts of a full charge started on its own, the panel's banner
// and the titles of the actions offered with these alerts.
#include <cstdint>
#include <optional>
#include <string>

#include "ledgers/FullChargeSession.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

struct Situation;
struct ChargerReason;

namespace Meaning {

std::string limitTitle(const LimitState& state);
std::string limitDetail(const LimitState& state, const LimitAvailability& control);
/// The limit-unavailable alert; its detail is the reason as given.
Line limitUnavailable(const std::string& reason);
/// A switch failed; `accessPage` is where the page on allowing it is (empty: not found).
std::string couldntChangeLimit(const std::string& accessPage);
/// The word beside a switch that is on.
std::string on();

namespace FullChargeOptions {
std::string title();
std::string intro(int limit, DetailLevel level);
std::string whenUnplugged();
std::string whenFull();
std::string after(int hours);
std::string pickOne();
std::string hoursLabel();
std::string hours(int hours);
std::string start(DetailLevel level);
std::string cancel(DetailLevel level);
}  // namespace FullChargeOptions

std::string chargeToFullDetail();
std::string chargeToFullNeedsPower();
std::string actionStopFullCharge();
/// The panel's charge-to-full action, the same text as the one-off charge's title.
std::string actionChargeToFull();
/// `accessPage` is where the page on allowing it is (empty: not found).
std::string fullChargeFailed(const std::string& accessPage);
std::string limitPausedTitle();
/// The caption while the limit is paused for a full charge.
std::string limitPausedDetail(const FullChargeSession& session, const Calendar& calendar, DetailLevel level);

/// The alert of a top-up started ahead of a learned departure.
Line smartFullCharge(const FullChargeSession& session, const Calendar& calendar);
/// The alert of a full charge started for a calendar trip.
Line calendarFullCharge(const FullChargeSession& session, Date now, const Calendar& calendar);
/// The panel's banner; nothing when there is nothing to explain.
std::optional<Line> banner(const Situation& situation, const ChargerReason& reason);

std::string actionNotToday();
std::string actionNotTonight();
std::string actionLimitOnNow();
std::string actionTurnBackOn();
std::string actionOpenBatterySettings();
std::string actionWhatThisMeans();
std::string actionWhatHelps();

}  // namespace Meaning
