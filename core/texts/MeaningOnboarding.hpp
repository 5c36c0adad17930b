#pragma once
// The first-run window: the welcome and its promises, the check of this machine, the
// invitation to allow notifications with example alerts, the closing step and the buttons.
// (`Meaning::Onboarding::watchOnly` stands with the alert settings texts.)
#include <array>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Onboarding.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/Compatibility.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Onboarding {

/// The alerts the alerts step shows as examples, in order.
inline constexpr std::array<BatteryAlert::Kind, 3> alertExamples{
    BatteryAlert::Kind::limitNotHolding, BatteryAlert::Kind::limitTurnedOff, BatteryAlert::Kind::hot};

/// "Welcome to Zerith", also the window's title.
std::string welcomeTitle();
std::string welcomeBody();
/// Three promises, in the order limit, why, health.
std::vector<std::string> promises();
std::string checkTitle();
/// Why the limit cannot be switched when the report says so (unchanged), else all good or limit off.
std::string checkLead(const Compatibility::Report& report, bool limitOn);
std::string checkAllGood();
std::string checkLimitOff();
std::string chip();
std::string chipYes();
/// The charge threshold's line when it cannot be switched: root's alone, or none at all.
std::string thresholdReadOnly();
std::string thresholdMissing();
/// "macOS", the same in every language.
std::string macOS();
std::string limit();
/// "On at 80%", "Off" or "Not available".
std::string limitValue(const LimitState& state);
std::string turnOn();
std::string needsAttention();
std::string ok();
std::string alertsTitle();
std::string alertsBody();
std::string allow();
std::string allowed();
std::string denied();
std::string startTitle();
std::string menuBar();
/// "Step 2 of 4".
std::string stepOf(int step, int total);
/// "Not now" on the alerts step, "Skip for now" on the others.
std::string skip(::Onboarding::Step step);
std::string back();
std::string next();
/// "Start using Zerith".
std::string done();

}  // namespace Meaning::Onboarding
