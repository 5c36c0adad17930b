/*
 * Words the notch setting and picks the caption for a notch moment, replacing the caller's
 * headline only where a more telling text exists.
 */
#include "texts/MeaningNotch.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningAlertSettings.hpp"

namespace {

MEANING_TEXT(kSetting, "settings.notch", "Show charging in the notch");
MEANING_TEXT(kSettingDetail, "settings.notch.detail",
             "It grows out of the notch when you plug in or unplug, when the battery runs low and when your Mac is "
             "working hard. Point at the notch to see more. On a Mac without a notch it shows at the top of the "
             "screen.");
MEANING_TEXT(kLeft, "notch.left", "%@ left");

}  // namespace

namespace Meaning::Notch {

std::string setting() { return localized(kSetting); }
std::string settingDetail() { return localized(kSettingDetail); }

std::string caption(NotchMoment moment, const BatterySnapshot& snapshot, const std::string& headline) {
  // A missing or zero estimate falls through to the headline, so "0 left" is not shown. The
  // estimate counts only for the unplugged moment; 90 minutes then gives that duration followed by
  // "left".
  if (moment == NotchMoment::unplugged && snapshot.minutesToEmpty && *snapshot.minutesToEmpty > 0)
    return localized(kLeft, {Formatting::duration(*snapshot.minutesToEmpty)});
  // The same label as the low-battery alert's setting.
  if (moment == NotchMoment::low) return alertSetting(BatteryAlert::Kind::lowBattery).title;
  return headline;
}

}  // namespace Meaning::Notch
