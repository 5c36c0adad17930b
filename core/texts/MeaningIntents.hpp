#pragma once
// The results of the shortcuts: the one-off full charge and setting the charge limit, and the
// sentence for an application that is not running (also the Control Center toggle's).
// (`Meaning::Intents::cantSwitch` stands with the alert settings texts.)
#include <string>

#include "ledgers/FullChargeSession.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Intents {

std::string notRunning();

// The shortcuts' titles, parameter texts and short titles (the desktop entry's actions).
std::string chargeFullTitle();
std::string chargeFullShortTitle();
std::string hoursTitle();
std::string hoursDescription();
std::string setLimitTitle();
std::string setLimitShortTitle();
std::string onTitle();
std::string healthTitle();
std::string healthShortTitle();
std::string alreadyRunning();
std::string limitOff();
/// "Charging to 100% now. The limit comes back on when it's full or when you unplug."
std::string fullChargeStarted(const FullChargeSession& session, Date now, const Calendar& calendar);
/// The limit after a shortcut set it; `already` when it was so before. Unavailable: can't switch.
std::string limit(const LimitState& state, bool already, const std::string& accessPage);

}  // namespace Meaning::Intents
