/*
 * Works out where the settings file lives and turns its stored values into typed answers with
 * fallbacks. The environment read by currentSuiteInputs goes through suiteFile to suite(), which
 * settles the path once per process. The readers look their key up on each call, so later changes
 * to the file show. The SettingsSuite reader they pick decides whether a value of another type is
 * converted or counts as unset.
 */
#include "platform/SharedDefaults.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "ledgers/CalendarTrigger.hpp"
#include "model/DetailLevel.hpp"
#include "platform/Log.hpp"
#include "platform/Roots.hpp"
#include "platform/StoreRoot.hpp"
#include "rules/LowBatteryRule.hpp"

namespace fs = std::filesystem;

namespace SharedDefaults {

namespace {

fs::path configHome(const SuiteInputs& inputs) {
  // A relative XDG_CONFIG_HOME is ignored, and without a home folder the result is /.config.
  if (inputs.xdgConfigHome && inputs.xdgConfigHome->is_absolute()) return *inputs.xdgConfigHome;
  return inputs.home.value_or(fs::path("/")) / ".config";
}

}  // namespace

std::string alertKey(BatteryAlert::Kind kind) { return "alert." + std::string(rawValue(kind)); }

fs::path suiteFile(const SuiteInputs& inputs) {
  // An empty override counts as none. A relative one is taken from the working directory: "data"
  // under /work gives /work/data/defaults.json.
  if (inputs.storeOverride && !inputs.storeOverride->empty())
    return fs::absolute(*inputs.storeOverride) / overrideFileName;
  return configHome(inputs) / "Tidecap" / (std::string(appGroup) + ".json");
}

fs::path standardFile(const SuiteInputs& inputs) {
  if (inputs.storeOverride && !inputs.storeOverride->empty())
    return fs::absolute(*inputs.storeOverride) / standardFileName;
  return configHome(inputs) / "Tidecap" / standardFileName;
}

SuiteInputs currentSuiteInputs() {
  SuiteInputs inputs;
  const StoreRootInputs store = currentStoreRootInputs();
  inputs.storeOverride = store.storeOverride;
  inputs.home = store.home;
  if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && *value) inputs.xdgConfigHome = fs::path(value);
  return inputs;
}

SettingsSuite& suite() {
  // Built once, so a change to the environment after the first call does not move the file.
  static SettingsSuite instance = [] {
    const SuiteInputs inputs = currentSuiteInputs();
    fs::path file = suiteFile(inputs);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec && !fs::is_directory(file.parent_path())) file = standardFile(inputs);
    return SettingsSuite(file);
  }();
  return instance;
}

const std::string& defaultKeywordsText() {
  static const std::string text = [] {
    std::string out;
    for (const auto& word : CalendarTrigger::defaultKeywords) {
      if (!out.empty()) out += ", ";
      out += word;
    }
    return out;
  }();
  return text;
}

int lowBatteryLevel(const SettingsSuite& suite) { return LowBatteryRule::level(suite.integer(lowBatteryLevelKey)); }

bool alertEnabled(BatteryAlert::Kind kind, const SettingsSuite& suite) {
  // The flag reader is strict: a stored 1 or "true" counts as unset and gets the default of the
  // kind.
  if (auto stored = suite.flag(alertKey(kind))) return *stored;
  using K = BatteryAlert::Kind;
  return kind != K::fullChargeRestored && kind != K::healthMilestone && kind != K::powerSource;
}

bool smartTopUpOfferPending(const SettingsSuite& suite) {
  // Even a stored false ends the offer, as only presence is tested.
  if (suite.value(smartTopUpOnKey)) return false;
  return !suite.boolean(smartTopUpOfferedKey);
}

std::vector<std::string> calendarKeywords(const SettingsSuite& suite) {
  // A stored empty text is passed on as it is, without the default words.
  return CalendarTrigger::keywords(suite.string(calendarKeywordsKey).value_or(defaultKeywordsText()));
}

bool isTechnical(const SettingsSuite& suite) { return suite.string(kDetailLevelKey) == "technical"; }

DetailLevel detailLevel(const SettingsSuite& suite) {
  return isTechnical(suite) ? DetailLevel::technical : DetailLevel::simple;
}

int fullChargeHours(const SettingsSuite& suite) {
  auto stored = suite.integer(fullChargeHoursKey);
  // Also reached by 7.5 or "12", which the integer reader does not accept; a stored 0 becomes 1
  // and 30 becomes 24.
  if (!stored) return 8;
  return std::clamp(*stored, 1, 24);
}

bool fullChargeTimer(const SettingsSuite& suite) { return suite.flag(fullChargeTimerKey).value_or(true); }
bool fullChargeWhenFull(const SettingsSuite& suite) { return suite.flag(fullChargeWhenFullKey).value_or(true); }
bool fullChargeUnplug(const SettingsSuite& suite) { return suite.flag(fullChargeUnplugKey).value_or(true); }
// Unlike the strict flags above, this one converts: a stored 1 or "yes" turns the sound on.
bool alertSound(const SettingsSuite& suite) { return suite.boolean(alertSoundKey); }

BatteryService::Sites serviceSites(const SettingsSuite& standard) {
  BatteryService::Sites sites;
  // Each key is paired with the field it fills; a missing or rejected value leaves that field
  // untouched.
  for (auto [key, site] : {std::pair{BatteryService::Sites::supportKey, &sites.support},
                           std::pair{BatteryService::Sites::contactKey, &sites.contact},
                           std::pair{BatteryService::Sites::coverageKey, &sites.coverage}}) {
    const auto stored = standard.string(key);
    if (!stored) continue;
    if (auto address = BatteryService::Sites::baseAddress(*stored)) *site = *address;
    else Log::category("settings")->warn("{} is no web address; its pages are not offered", key);
  }
  return sites;
}

}  // namespace SharedDefaults
