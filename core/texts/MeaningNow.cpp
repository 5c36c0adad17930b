/*
 * Words the current state of the Mac for the Now tab, the power-flow diagram, the tabs and the
 * panel, from a battery snapshot or from values the caller has already formatted. Functions that
 * depend on the reader take a DetailLevel and switch between technical and plain wording. Missing
 * readings arrive as empty optionals or a flag and lead to another sentence, a dropped part or an
 * empty string, not to an invented number. Everything is computed from the arguments, so the
 * functions can be called in any order.
 */
#include "texts/MeaningNow.hpp"

#include <algorithm>
#include <cctype>

#include "model/AppInfo.hpp"
#include "model/ChargerReason.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/PlatformWords.hpp"

namespace {

MEANING_TEXT(kOff, "switch.off", "Off");
MEANING_TEXT(kWattsExplainer, "watts.explainer",
             "Watts are how fast power flows, like water through a hose. A night light sips about 5 W, an "
             "old-style bulb gulps 60 W.");
MEANING_TEXT(kTemperature, "now.temperature", "Temperature");
MEANING_TEXT(kLastHours, "now.lastHours", "Last 3 hours");
MEANING_TEXT(kHistoryLabel, "now.history.label", "Battery level over the last 3 hours");
MEANING_TEXT(kReadings, "now.readings", "Readings");
MEANING_TEXT(kHistoryValue, "now.history.value", "From %@ to %@");
MEANING_TEXT(kVoltage, "now.readings.voltage", "Voltage");
MEANING_TEXT(kCurrent, "now.readings.current", "Current");
MEANING_TEXT(kCode, "now.readings.code", "Reason code");
MEANING_TEXT(kCodeNone, "now.readings.none", "none");
MEANING_TEXT(kThermalState, "now.readings.thermal", "Thermal state");

MEANING_TEXT(kYourMac, "flow.yourMac", "Your Mac");
MEANING_TEXT(kCharger, "flow.charger", "Charger");
MEANING_TEXT(kIn, "flow.in", "in");
MEANING_TEXT(kOut, "flow.out", "out");
MEANING_TEXT(kUsed, "flow.used", "used");
MEANING_TEXT(kResting, "flow.resting", "resting");
MEANING_TEXT(kFlowBattery, "flow.battery", "Battery %@");
MEANING_TEXT(kAxCharger, "flow.ax.charger", "%@: %@ in.");
MEANING_TEXT(kAxChargerUnreported, "flow.ax.charger.unreported", "%@: plugged in, input not reported.");
MEANING_TEXT(kAxNotPluggedIn, "flow.ax.notPluggedIn", "Not plugged in.");
MEANING_TEXT(kAxMac, "flow.ax.mac", "Your Mac: %@ used.");
// The marks stand for the battery's label, its watts and a closing word, for instance "Battery
// 80%: 12 W out."
MEANING_TEXT(kAxBattery, "flow.ax.battery", "%@: %@ %@.");

MEANING_TEXT(kTabNow, "tab.now", "Now");
MEANING_TEXT(kTabHealth, "tab.health", "Health");
MEANING_TEXT(kTabHabits, "tab.habits", "Habits");
MEANING_TEXT(kTabEnergy, "tab.energy", "Energy");
MEANING_TEXT(kTabAccessories, "tab.accessories", "Accessories");
MEANING_TEXT(kTabAlerts, "tab.alerts", "Alerts");
// The %lld marks take a whole number and the %@ marks take text. Calls that fill %lld cast their
// int to long long to match, so changing a mark means changing the argument's type as well.
MEANING_TEXT(kShortcutHint, "tab.shortcutHint", "Command-%lld");

MEANING_TEXT(kPanelOpen, "panel.open", "Open %@");
MEANING_TEXT(kPanelHealth, "panel.health", "Battery health");
MEANING_TEXT(kPanelSettings, "panel.settings", "Settings");
MEANING_TEXT(kPanelQuit, "panel.quit", "Quit");
MEANING_TEXT(kKeepingAwake, "panel.energy.awake", "%@ is keeping your Mac awake");
MEANING_TEXT(kCopyCode, "panel.copyCode", "Copy this code for support");
MEANING_TEXT(kCopyDetails, "panel.copyDetails", "Copy details for support");

MEANING_TEXT(kSupportLine, "support.codeLine", "%@ reason code %@ on macOS %@");
MEANING_TEXT(kLimitOnTitle, "alert.limitOn.title", "Charge limit back on");
MEANING_TEXT(kRatedTitle, "power.title.rated", "%@ from a %lld W charger");

MEANING_TEXT(kWhyBattery, "why.battery", "Running on the battery");
MEANING_TEXT(kWhyCharging, "why.charging", "Why it's charging");
MEANING_TEXT(kWhyResting, "why.resting", "Why the battery is resting");

MEANING_TEXT(kChargerWireless, "charger.wireless", "%lld W wireless charger");
MEANING_TEXT(kChargerUsbC, "charger.usbC", "%lld W USB-C charger");
MEANING_TEXT(kChargerPlain, "charger.plain", "%lld W charger");

MEANING_TEXT(kThermalStateSentence, "thermal.state", "Thermal state %@.");
MEANING_TEXT(kThermalNormal, "thermal.normal", "Normal");
MEANING_TEXT(kThermalComfortable, "thermal.comfortable", "Comfortable");
MEANING_TEXT(kThermalWarm, "thermal.warm", "Warm");
MEANING_TEXT(kThermalHot, "thermal.hot", "Hot");
MEANING_TEXT(kThermalVeryHot, "thermal.veryHot", "Very hot");
MEANING_TEXT(kNominalTechnical, "thermal.nominal.technical", "Heat isn't wearing the battery.");
MEANING_TEXT(kNominalSimple, "thermal.nominal.simple", "Cool enough that heat isn't wearing the battery.");
MEANING_TEXT(kFairTechnical, "thermal.fair.technical", "Nothing to worry about.");
MEANING_TEXT(kFairSimple, "thermal.fair.simple", "Warm, nothing to worry about.");
MEANING_TEXT(kThermalUnknown, "thermal.unknown", "No reading");
MEANING_TEXT(kUnknownTechnical, "thermal.unknown.technical", "No thermal zone could be read.");
MEANING_TEXT(kUnknownSimple, "thermal.unknown.simple",
             "This computer reports no temperature, so there's no telling whether heat is wearing the battery.");
MEANING_TEXT(kHotWhileCharging, "detail.hotWhileCharging",
             "Your Mac is running hot while charging. Heat ages a battery. Give it some air or pause the heavy "
             "work.");
MEANING_TEXT(kHotUnplugged, "thermal.hot.unplugged",
             "Your Mac is running hot. Heat ages a battery, so ease off the heavy work when you can.");

}  // namespace

namespace Meaning {

std::string off() { return localized(kOff); }

namespace Simple {
std::string wattsExplainer() { return localized(kWattsExplainer); }
}  // namespace Simple

namespace Now {
std::string temperature() { return localized(kTemperature); }
std::string lastHours() { return localized(kLastHours); }
std::string historyLabel() { return localized(kHistoryLabel); }
std::string readings() { return localized(kReadings); }

// Builds the rows in display order: voltage, current, the reason code if there is one, then the
// thermal state. The overload without arguments gives only the card's heading.
std::vector<Line> readings(const BatterySnapshot& snapshot, bool thermalRead) {
  const std::uint64_t code = ChargerReason::decode(snapshot).code;
  std::vector<Line> rows{
      {localized(kVoltage), Formatting::decimal(snapshot.voltageMilliV / 1000.0, 2) + " V"},
      {localized(kCurrent), Formatting::decimal(snapshot.amperageMilliA / 1000.0, 2) + " A"},
  };
  // A code of 0 stands for no reason, so its row is left out and the card has three rows instead
  // of four.
  if (code != 0) rows.push_back({localized(kCode), std::to_string(code)});
  // The level's raw value is used as an index, so the table needs its entries in the order of the
  // enum's values. The table is not consulted when thermalRead is false, since the snapshot's
  // level then comes from no reading.
  rows.push_back({localized(kThermalState),
                  thermalRead ? std::string(PlatformWords::thermalTrips[rawValue(snapshot.thermal)].onLinux)
                              : localized(kThermalUnknown)});
  return rows;
}

// One bound alone makes no range, so either one missing gives an empty string, which callers can
// take as nothing to show.
std::string history(std::optional<int> from, std::optional<int> to) {
  if (!from || !to) return "";
  return localized(kHistoryValue, {Formatting::percent(*from), Formatting::percent(*to)});
}
}  // namespace Now

namespace Flow {
std::string yourMac() { return localized(kYourMac); }
std::string charger() { return localized(kCharger); }
std::string into() { return localized(kIn); }
std::string out() { return localized(kOut); }
std::string used() { return localized(kUsed); }
std::string resting() { return localized(kResting); }
std::string battery(int percent) { return localized(kFlowBattery, {Formatting::percent(percent)}); }

// Speaks the diagram in a fixed order: the summary sentence, the source, the Mac's load, the
// battery. The wattages are texts that already carry their unit.
std::string accessibilityValue(const std::string& sentence, const std::optional<std::string>& charger,
                               const std::optional<std::string>& chargerW, const std::optional<std::string>& macW,
                               const std::string& battery, const std::string& batteryW, const std::string& batteryWord) {
  // No charger is tested first, so a chargerW passed without a charger is ignored. A charger
  // without a wattage is still spoken of as plugged in, with its input not reported, rather than
  // as giving 0 W.
  const std::string source = !charger   ? localized(kAxNotPluggedIn)
                             : chargerW ? localized(kAxCharger, {*charger, *chargerW})
                                        : localized(kAxChargerUnreported, {*charger});
  // Stays without a value when the load is unknown, so no "used" sentence is formed around a gap.
  std::optional<std::string> mac;
  if (macW) mac = localized(kAxMac, {*macW});
  return joinSentences({sentence, source, mac, localized(kAxBattery, {battery, batteryW, batteryWord})});
}
}  // namespace Flow

namespace Tabs {
std::string now() { return localized(kTabNow); }
std::string health() { return localized(kTabHealth); }
std::string habits() { return localized(kTabHabits); }
std::string energy() { return localized(kTabEnergy); }
std::string accessories() { return localized(kTabAccessories); }
std::string alerts() { return localized(kTabAlerts); }
std::string shortcutHint(int number) { return localized(kShortcutHint, {static_cast<long long>(number)}); }
}  // namespace Tabs

namespace Panel {
std::string open() { return localized(kPanelOpen, {std::string(AppInfo::name)}); }
std::string health() { return localized(kPanelHealth); }
std::string settings() { return localized(kPanelSettings); }
std::string quit() { return localized(kPanelQuit); }
std::string keepingAwake(const std::string& name) { return localized(kKeepingAwake, {name}); }
// Only the label depends on the level; what gets copied is up to the caller.
std::string copyCode(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kCopyCode : kCopyDetails);
}
}  // namespace Panel

// The code is written in decimal whatever its size, so 128 appears as "128", and a code of 0 is
// printed too, unlike in readings().
std::string supportLine(std::uint64_t code, const std::string& os) {
  return localized(kSupportLine, {std::string(AppInfo::name), std::to_string(code), os});
}

Line limitTurnedOn(int limit) { return {localized(kLimitOnTitle), restsAgain(limit)}; }

// wattsText has to bring its own unit, while ratedW is a bare number because the template already
// holds the "W". "45 W" and 96 give "45 W from a 96 W charger".
std::string ratedPowerTitle(const std::string& wattsText, int ratedW) {
  return localized(kRatedTitle, {wattsText, static_cast<long long>(ratedW)});
}

// The charging flag counts only while plugged in; on battery power the title is the same whatever
// the flag says. Plugged in but not charging is worded as resting.
std::string whyTitle(const BatterySnapshot& snapshot) {
  if (!snapshot.pluggedIn) return localized(kWhyBattery);
  return localized(snapshot.charging ? kWhyCharging : kWhyResting);
}

// Picks the most specific name the adapter supports. Wireless wins at both detail levels; USB-C
// needs the technical level and a description containing "pd". So "PD Charger" at 96 W is a "96 W
// USB-C charger" in technical wording and a "96 W charger" in simple wording.
std::string charger(const Adapter& adapter, DetailLevel level) {
  const auto watts = static_cast<long long>(adapter.bestWatts);
  if (adapter.isWireless) return localized(kChargerWireless, {watts});
  if (level == DetailLevel::technical && adapter.description) {
    std::string lower = *adapter.description;
    // The search below is for lower-case "pd", so a copy is lowered first and the adapter's own
    // description stays as it was. Taking each character as unsigned char matters because
    // std::tolower is undefined for negative values other than EOF, which non-ASCII bytes can
    // become.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("pd") != std::string::npos) return localized(kChargerUsbC, {watts});
  }
  return localized(kChargerPlain, {watts});
}

// The names are plain literals and bypass localized(), so they read the same in every language. A
// value that matches no case is named "nominal".
std::string thermalName(ThermalLevel thermal) {
  switch (thermal) {
    case ThermalLevel::nominal: return "nominal";
    case ThermalLevel::fair: return "fair";
    case ThermalLevel::serious: return "serious";
    case ThermalLevel::critical: return "critical";
  }
  return "nominal";
}

// The title follows the level. The detail starts with the thermal state in technical wording only,
// and pluggedIn matters just for serious and critical. For example, serious while plugged in gives
// "Hot", and its technical detail is "Thermal state serious." followed by the advice for running
// hot while charging.
Line thermal(ThermalLevel heat, bool pluggedIn, DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  std::optional<std::string> state;
  if (technical) state = localized(kThermalStateSentence, {thermalName(heat)});
  // Serious and critical share this advice and differ only in their titles. It has no technical
  // variant, so the detail level changes just the state sentence before it.
  auto hot = [&] { return localized(pluggedIn ? kHotWhileCharging : kHotUnplugged); };
  switch (heat) {
    case ThermalLevel::nominal:
      return {localized(technical ? kThermalNormal : kThermalComfortable),
              technical ? joinSentences({state, localized(kNominalTechnical)}) : localized(kNominalSimple)};
    case ThermalLevel::fair:
      return {localized(kThermalWarm),
              technical ? joinSentences({state, localized(kFairTechnical)}) : localized(kFairSimple)};
    case ThermalLevel::serious:
      return {localized(kThermalHot), joinSentences({state, hot()})};
    case ThermalLevel::critical:
      return {localized(kThermalVeryHot), joinSentences({state, hot()})};
  }
  // Reached only by a value outside the four cases; the card then gets an empty title and detail.
  return {};
}

// The caller has to choose this instead of thermal() when nothing could be read, since thermal()
// takes its level at face value. The title is the same text that readings() puts in its thermal
// row.
Line thermalUnknown(DetailLevel level) {
  return {localized(kThermalUnknown),
          localized(level == DetailLevel::technical ? kUnknownTechnical : kUnknownSimple)};
}

}  // namespace Meaning
