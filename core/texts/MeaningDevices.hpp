#pragma once
// The Devices tab: its fixed texts, the add-device card, the Wi-Fi card for a device read only
// over the cable, and the line under each device tile (health, charging, age of the reading).
#include <optional>
#include <string>
#include <vector>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DeviceBattery.hpp"
#include "model/DeviceLink.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Devices {
/// The tab's title ("tab.devices").
std::string title();
std::string subtitle();
std::string footer();
std::string addTitle();
/// The three steps of adding a phone or tablet, in order.
std::vector<std::string> addSteps();
std::string looking();
/// What the add tile says of what stands between this computer and the phones: the Trust prompt
/// that waits on the device `name` (or was refused on it), what to install or start, or what
/// went wrong; nothing when devices can be read. An empty name says "your iPhone or iPad".
std::optional<std::string> linkNote(DeviceLink link, const std::string& name = {});
/// Accessibility values of the add-device tile's disclosure.
std::string expanded();
std::string collapsed();
std::string addNote();
std::string lookButton();
std::string nothingFound();
/// The Wi-Fi card's button and its busy title: turning the setting on (`on`), or off again.
std::string wifiButton(bool on = true);
std::string wifiWorking(bool on = true);
std::string thisMac();

/// Why a device's number is from its last reading; `wifiOff` when it is not set to show on Wi-Fi,
/// `cableOnly` when usbmuxd here lists devices on the cable only.
std::string quietNote(const std::string& name, bool wifiOff, bool cableOnly = false);
/// A device on the cable that stopped answering: its last reading and when it was taken.
std::string silentNote(const DeviceBattery& device, Date now, const Calendar& calendar);
/// The line of a watch's tile naming the phone it comes with.
std::string withPhone(const std::string& phone);
/// The card offering to show a device on the cable on Wi-Fi (`on`), or, for one set to show
/// there, to stop it; and the confirmation of either.
Line wifiCard(const std::string& name, bool on = true);
std::string wifiDone(const std::string& name, bool on = true);
/// A Wi-Fi request that did not go through; `usbmuxdSilent` when usbmuxd did not answer it.
std::string wifiFailed(const std::string& name, bool usbmuxdSilent = false);
/// The line of the tile of a device listed but not read now: when its last reading (the one
/// shown) was taken, and what helps.
std::string unreadDetail(const DeviceBattery& device, Date now, const Calendar& calendar);
}  // namespace Devices

/// A device's name, or for a nameless one its model's ("iPhone", "iPad", "Apple Watch", else the
/// model code).
std::string shownName(const DeviceBattery& device);
/// The line under a device tile: "As of …" and health for an older reading, else health and
/// "Charging" (while that flag is under 5 minutes old); pieces joined with " · ".
std::string deviceDetail(const DeviceBattery& device, Date now, const Calendar& calendar);
/// "As of 25 min ago", "As of Yesterday"…; nothing for a reading under 20 minutes old.
std::optional<std::string> deviceAsOf(const DeviceBattery& device, Date now, const Calendar& calendar);
/// The age of a reading from 20 minutes up to a day: minutes below an hour, else rounded hours.
std::optional<std::string> deviceAge(const DeviceBattery& device, Date now);

}  // namespace Meaning
