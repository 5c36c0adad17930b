#pragma once
// The one settings suite the application and the widget share, and the typed readers
// of the settings whose absence or odd values need a rule. Each reader asks the suite at
// the moment of the call (its decoded copy of the file); none keeps a value of its own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/BatteryService.hpp"
#include "model/DetailLevel.hpp"
#include "platform/SettingsSuite.hpp"
#include "rules/BatteryAlert.hpp"

namespace SharedDefaults {

/// The application group the suite belongs to.
inline constexpr std::string_view appGroup = "ZT7KW4NP9X.com.quorvane.tidecap";
/// The suite's file inside the storage root override.
inline constexpr std::string_view overrideFileName = "defaults.json";
/// The application's standard settings, used when the suite cannot be opened.
inline constexpr std::string_view standardFileName = "com.quorvane.tidecap.json";

inline constexpr std::string_view lowBatteryLevelKey = "alert.lowBattery.level";
inline constexpr std::string_view alertSoundKey = "alert.sound";
inline constexpr std::string_view smartTopUpOnKey = "smartTopUp.on";
inline constexpr std::string_view smartTopUpOfferedKey = "smartTopUp.offered";
inline constexpr std::string_view calendarKeywordsKey = "calendar.keywords";
/// The folder of calendar folders the user chose (an absolute path); unset or empty: the default.
inline constexpr std::string_view calendarFolderKey = "calendar.folder";
inline constexpr std::string_view fullChargeHoursKey = "fullCharge.hours";
inline constexpr std::string_view fullChargeTimerKey = "fullCharge.timer";
inline constexpr std::string_view fullChargeWhenFullKey = "fullCharge.whenFull";
inline constexpr std::string_view fullChargeUnplugKey = "fullCharge.unplug";
/// "alert." followed by the kind's raw value.
std::string alertKey(BatteryAlert::Kind kind);

/// Where the suite lives.
struct SuiteInputs {
  std::optional<std::filesystem::path> storeOverride;  // $ZERITH_STORE_ROOT
  std::optional<std::filesystem::path> xdgConfigHome;  // $XDG_CONFIG_HOME
  std::optional<std::filesystem::path> home;
};
/// "<override>/defaults.json" with a storage root override; otherwise the group's file
/// "<config>/Tidecap/ZT7KW4NP9X.com.quorvane.tidecap.json", where <config> is
/// $XDG_CONFIG_HOME when absolute, else "<home>/.config".
std::filesystem::path suiteFile(const SuiteInputs& inputs);
/// The standard settings beside the suite's file: "<override>/com.quorvane.tidecap.json" with a
/// storage root override, otherwise "<config>/Tidecap/com.quorvane.tidecap.json".
std::filesystem::path standardFile(const SuiteInputs& inputs);
SuiteInputs currentSuiteInputs();

/// The suite of this process, opened on first use. When its folder cannot be created,
/// the standard settings serve instead (silently; the widget then sees none of them).
SettingsSuite& suite();

/// The default trip words of the calendar trigger, joined by ", ".
const std::string& defaultKeywordsText();

/// The stored level when a whole number, through `LowBatteryRule::level` (20 otherwise).
int lowBatteryLevel(const SettingsSuite& suite = SharedDefaults::suite());
/// The stored flag; unset or not a flag: false for fullChargeRestored, healthMilestone and
/// powerSource, true for every other kind.
bool alertEnabled(BatteryAlert::Kind kind, const SettingsSuite& suite = SharedDefaults::suite());
/// False once "smartTopUp.on" holds any value; otherwise not "smartTopUp.offered".
bool smartTopUpOfferPending(const SettingsSuite& suite = SharedDefaults::suite());
/// The stored keywords (or the default text) split by `CalendarTrigger::keywords`.
std::vector<std::string> calendarKeywords(const SettingsSuite& suite = SharedDefaults::suite());
/// True only for exactly "technical".
bool isTechnical(const SettingsSuite& suite = SharedDefaults::suite());
/// The stored detail level: technical only for exactly "technical", else simple.
DetailLevel detailLevel(const SettingsSuite& suite = SharedDefaults::suite());
/// A stored whole number clamped to 1…24; 8 otherwise.
int fullChargeHours(const SettingsSuite& suite = SharedDefaults::suite());
/// The stored flags; true when unset or not a flag.
bool fullChargeTimer(const SettingsSuite& suite = SharedDefaults::suite());
bool fullChargeWhenFull(const SettingsSuite& suite = SharedDefaults::suite());
bool fullChargeUnplug(const SettingsSuite& suite = SharedDefaults::suite());
/// "alert.sound" read as a flag of the settings store; unset counts as false.
bool alertSound(const SettingsSuite& suite = SharedDefaults::suite());
/// The battery-service sites of the application's standard settings (`standard`): each stored
/// base address, else none (a stored value that is no web address is logged).
BatteryService::Sites serviceSites(const SettingsSuite& standard);

}  // namespace SharedDefaults
