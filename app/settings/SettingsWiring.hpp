#pragma once
// The settings window and onboarding over the running poller and this desktop: what they
// show, read from the poller, and what they do, through the platform layer.

#include <filesystem>
#include <functional>
#include <string>

#include "model/Date.hpp"

#include "settings/OnboardingWindow.hpp"
#include "settings/SettingsContext.hpp"

class Poller;
class SettingsSuite;
class QWidget;

namespace SettingsWiring {

/// The settings' inputs at `now`.
SettingsInputs inputs(const Poller& poller, Date now);
/// Opens the page shipped beside the programs on how to allow switching the limit, with the
/// desktop's viewer; empty where the page was not shipped.
std::function<void()> accessPageOpener();
/// The settings' actions. `storeRoot` holds the calendar access answer; `activate` brings
/// the application to the front; `parent` returns the window sheets open over.
SettingsActions actions(Poller& poller, const SettingsSuite& settings, const std::filesystem::path& storeRoot,
                        std::function<void()> activate, std::function<QWidget*()> parent);

/// Onboarding's view of the poller and of this machine.
OnboardingState onboardingState(const Poller& poller);
/// Onboarding's actions; `openBatterySettings` is empty where the desktop has no such page.
OnboardingServices onboardingServices(Poller& poller, std::function<void()> openBatterySettings);

/// Calendar access as the settings show it.
SettingsRules::CalendarStatus calendarStatus(const std::filesystem::path& storeRoot);

}  // namespace SettingsWiring
