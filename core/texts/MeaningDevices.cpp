/*
 * Turns the state of a phone, tablet, watch or accessory into the sentences shown for it: notes on
 * why it cannot be read, the Wi-Fi card and the line under its tile. Nothing is stored or measured
 * here; the functions pick a text by the arguments given and hand it to the catalog with its
 * values. The tile line is built in layers, where the detail asks for the "as of" wording, which
 * in turn asks for the age, and all three judge the reading by the same clock difference. Callers
 * pass the current time and the calendar in, so one set of arguments describes one moment.
 */
#include "texts/MeaningDevices.hpp"

#include <cmath>

#include "model/AppInfo.hpp"
#include "model/DeviceRoster.hpp"
#include "model/Formatting.hpp"

namespace {

// Each entry pairs a catalog key with its English text. The number and order of the %@ marks must
// match the list passed to localized() further down, so a change to a sentence's marks needs the
// same change in its function.
MEANING_TEXT(kTitle, "tab.devices", "Devices");
MEANING_TEXT(kSubtitle, "devices.subtitle",
             "Your iPhone, iPad and Apple Watch, plus the mice, keyboards and headphones connected to this Mac.");
// The 15 minutes is plain wording, not filled in from a constant, so it must be kept by hand in
// step with how often devices are checked.
MEANING_TEXT(kFooter, "devices.footer",
             "An iPhone or iPad shows up when it's on the same Wi-Fi and set to show on Wi-Fi in Finder. Its Apple "
             "Watch comes with it. Checked every 15 minutes.");
MEANING_TEXT(kAddTitle, "devices.add.title", "Add an iPhone or iPad");
MEANING_TEXT(kAddStep1, "devices.add.step1", "Connect it to this Mac with a cable once and tap Trust on it.");
MEANING_TEXT(kAddStep2, "devices.add.step2",
             "In Finder, select it and turn on “Show this iPhone when on Wi-Fi” (on an iPad it says iPad).");
MEANING_TEXT(kAddStep3, "devices.add.step3",
             "After that it shows up here on its own over Wi-Fi, and an Apple Watch comes with its iPhone.");
MEANING_TEXT(kLooking, "devices.add.looking", "Looking for devices…");
MEANING_TEXT(kExpanded, "devices.add.expanded", "Expanded");
MEANING_TEXT(kCollapsed, "devices.add.collapsed", "Collapsed");
MEANING_TEXT(kAddNote, "devices.add.note",
             "You tap Trust only once. macOS may also ask once whether %@ can look on your local network. Nothing "
             "leaves your Mac.");
MEANING_TEXT(kLookButton, "devices.add.look", "Look for my iPhone and iPad");
MEANING_TEXT(kNothingFound, "devices.add.nothingFound",
             "Nothing found yet. If you chose Don't Allow, turn it on in System Settings > Privacy & Security > "
             "Local Network.");
// The cable advice in kQuietNoteWifiOff quotes this label word for word. Rename both together, or
// the note sends people to a button they cannot find.
MEANING_TEXT(kWifiButton, "devices.wifi.button", "Show it on Wi-Fi");
MEANING_TEXT(kWifiWorking, "devices.wifi.working", "Turning it on…");
MEANING_TEXT(kWifiStopButton, "devices.wifi.stop.button", "Stop showing it on Wi-Fi");
MEANING_TEXT(kWifiStopWorking, "devices.wifi.stop.working", "Turning it off…");
MEANING_TEXT(kThisMac, "devices.thisMac", "This Mac");
MEANING_TEXT(kQuietNoteWifiOff, "devices.quietNote.wifiOff",
             "%@ isn't set to show on Wi-Fi, so the number on its tile is from the last time it was on the cable. "
             "Connect it with a cable and press “Show it on Wi-Fi” here.");
MEANING_TEXT(kQuietNote, "devices.quietNote",
             "%@ isn't answering on Wi-Fi, so the number on its tile is from its last reading. It's read again when "
             "it's awake on this Wi-Fi and set to show on Wi-Fi in Finder.");
MEANING_TEXT(kWifiTitle, "devices.wifi.title", "%@ shows up here only on the cable");
MEANING_TEXT(kWifiDetail, "devices.wifi.detail",
             "It isn't set to show on Wi-Fi. The button turns on that setting on the device itself, the same one as "
             "the checkbox in Finder. After that %@ reads it without the cable, and Finder shows it on Wi-Fi too. You "
             "can turn it off in Finder at any time.");
MEANING_TEXT(kWifiDone, "devices.wifi.done", "Done. %@ shows up here over Wi-Fi from now on.");
MEANING_TEXT(kWifiStopTitle, "devices.wifi.stop.title", "%@ is set to show on Wi-Fi");
MEANING_TEXT(kWifiStopDetail, "devices.wifi.stop.detail",
             "The button turns off that setting on the device itself. After that %@ reads it only on the cable.");
MEANING_TEXT(kWifiStopDone, "devices.wifi.stop.done", "Done. %@ no longer shows on Wi-Fi: it's read here on the cable.");
MEANING_TEXT(kWifiFailed, "devices.wifi.failed", "That didn't work. Keep %@ on the cable and unlocked, then try again.");
MEANING_TEXT(kWifiNoUsbmuxd, "devices.wifi.noUsbmuxd",
             "That didn't work: usbmuxd isn't answering on this computer. Unplug %@, plug it back in, then try again.");
MEANING_TEXT(kTrustWaits, "devices.link.trust", "Unlock %@ and tap Trust on it. %@ reads it again in a moment.");
// The device comes first in this sentence, which is why linkNote() capitalizes it before filling
// it in.
MEANING_TEXT(kTrustDenied, "devices.link.trustDenied",
             "%@ said no to this computer: Don’t Trust was chosen on it. To be asked again, unplug it, plug it back "
             "in, unlock it and tap Trust, then look again.");
// Starts in lower case because it also lands in the middle of a sentence, as in "Unlock your
// iPhone or iPad and tap Trust on it."
MEANING_TEXT(kSomeDevice, "devices.link.someDevice", "your iPhone or iPad");
MEANING_TEXT(kNoLibrary, "devices.link.noLibrary",
             "%@ needs libimobiledevice to read an iPhone or iPad. Install the Debian package libimobiledevice6, then "
             "look again.");
MEANING_TEXT(kNoLibraryNorUsbmuxd, "devices.link.noLibraryNorUsbmuxd",
             "%@ needs libimobiledevice and usbmuxd to read an iPhone or iPad. Install the Debian packages "
             "libimobiledevice6 and usbmuxd, then look again.");
MEANING_TEXT(kNoUsbmuxd, "devices.link.noUsbmuxd",
             "usbmuxd isn't answering, and it isn't installed on this computer. Install the Debian package usbmuxd, "
             "then look again.");
MEANING_TEXT(kUsbmuxdIdle, "devices.link.usbmuxdIdle",
             "usbmuxd isn't running right now. It starts when an iPhone or iPad is plugged in: connect yours with a "
             "cable and look again.");
MEANING_TEXT(kUsbmuxdSilent, "devices.link.usbmuxdSilent",
             "usbmuxd took the request but didn't list the devices in time. Unplug the iPhone or iPad, plug it back "
             "in, then look again.");
MEANING_TEXT(kReaderCrashed, "devices.link.readerCrashed",
             "%@’s device reader crashed during the last read, so nothing new was read. It runs again at the next "
             "look.");
MEANING_TEXT(kNoReader, "devices.link.noReader",
             "%@’s device reader, ZerithDeviceReader, is missing or can't be started, so no iPhone or iPad can be "
             "read. Reinstall %@ to read them.");
// Takes three values in this order: the device, its last percentage, and when that was read.
MEANING_TEXT(kSilentNote, "devices.silentNote",
             "%@ is on the cable but has stopped answering. Its last reading, %@, was taken %@. Unlock it, or "
             "unplug it and plug it back in.");
MEANING_TEXT(kUnread, "device.unread",
             "Couldn't be read just now. Its last reading was taken %@. Unplug it, plug it back in, unlock it and "
             "tap Trust.");
MEANING_TEXT(kQuietNoteCableOnly, "devices.quietNote.cableOnly",
             "%@ isn't answering, so the number on its tile is from its last reading. The usbmuxd on this computer "
             "reads it only on the cable: it's read again when it's plugged in.");
MEANING_TEXT(kNamePhone, "device.name.phone", "iPhone");
MEANING_TEXT(kNamePad, "device.name.pad", "iPad");
MEANING_TEXT(kNameWatch, "device.name.watch", "Apple Watch");
MEANING_TEXT(kWithPhone, "device.withPhone", "With %@");
MEANING_TEXT(kCharging, "device.charging", "Charging");
MEANING_TEXT(kHealth, "device.health", "Health %@");
MEANING_TEXT(kHealthCycles, "device.healthCycles", "Health %@ · %@ cycles");
// The two wordings split by age: this one takes a duration such as 25 minutes, the next a date,
// for readings a day old or more.
MEANING_TEXT(kAsOfAgo, "device.asOfAgo", "As of %@ ago");
MEANING_TEXT(kAsOfOn, "device.asOfOn", "As of %@");

std::string appName() { return std::string(AppInfo::name); }

// Seconds since the reading; not a number when either date is not one.
double ageOf(const DeviceBattery& device, Date now) { return now - device.seenAt; }

// The cycle count is shown only beside a known health figure, since the caller comes here only
// when health is set. A count of zero is still a known count and is shown; only an absent one
// selects the shorter text.
std::string deviceHealth(int health, const DeviceBattery& device) {
  const std::string percent = Formatting::percent(health);
  if (!device.cycles) return Meaning::localized(kHealth, {percent});
  return Meaning::localized(kHealthCycles, {percent, Formatting::integer(*device.cycles)});
}

}  // namespace

namespace Meaning {

namespace Devices {
std::string title() { return localized(kTitle); }
std::string subtitle() { return localized(kSubtitle); }
std::string footer() { return localized(kFooter); }
std::string addTitle() { return localized(kAddTitle); }
std::vector<std::string> addSteps() { return {localized(kAddStep1), localized(kAddStep2), localized(kAddStep3)}; }
std::string looking() { return localized(kLooking); }
// Only the two Trust cases use the name; the others speak of this computer's software and ignore
// it. An empty result means there is nothing to explain.
std::optional<std::string> linkNote(DeviceLink link, const std::string& name) {
  const std::string device = name.empty() ? localized(kSomeDevice) : name;
  // There is no default case, so compilers that check enum switches can point out a link state
  // added without a text here.
  switch (link) {
    case DeviceLink::ready: return std::nullopt;
    case DeviceLink::trustWaits: return localized(kTrustWaits, {device, appName()});
    case DeviceLink::trustDenied: return localized(kTrustDenied, {Formatting::capitalizedFirst(device)});
    case DeviceLink::noLibrary: return localized(kNoLibrary, {appName()});
    case DeviceLink::noLibraryNorUsbmuxd: return localized(kNoLibraryNorUsbmuxd, {appName()});
    case DeviceLink::noUsbmuxd: return localized(kNoUsbmuxd);
    case DeviceLink::usbmuxdIdle: return localized(kUsbmuxdIdle);
    case DeviceLink::usbmuxdSilent: return localized(kUsbmuxdSilent);
    case DeviceLink::readerCrashed: return localized(kReaderCrashed, {appName()});
    case DeviceLink::noReader: return localized(kNoReader, {appName(), appName()});
  }
  // Reached only for a value outside the listed states; it then reads as having no note.
  return std::nullopt;
}
std::string expanded() { return localized(kExpanded); }
std::string collapsed() { return localized(kCollapsed); }
std::string addNote() { return localized(kAddNote, {appName()}); }
std::string lookButton() { return localized(kLookButton); }
std::string nothingFound() { return localized(kNothingFound); }
// Here and in the functions below, `on` is the change being asked for, not the setting's present
// state: true belongs to a device that does not yet show on Wi-Fi.
std::string wifiButton(bool on) { return localized(on ? kWifiButton : kWifiStopButton); }
std::string wifiWorking(bool on) { return localized(on ? kWifiWorking : kWifiStopWorking); }
std::string thisMac() { return localized(kThisMac); }

// `cableOnly` is tested first and overrides `wifiOff`: where usbmuxd reads devices only on the
// cable, advice about the Wi-Fi setting would not bring the reading back.
std::string quietNote(const std::string& name, bool wifiOff, bool cableOnly) {
  if (cableOnly) return localized(kQuietNoteCableOnly, {name});
  return localized(wifiOff ? kQuietNoteWifiOff : kQuietNote, {name});
}
std::string silentNote(const DeviceBattery& device, Date now, const Calendar& calendar) {
  return localized(kSilentNote, {shownName(device), Formatting::percent(device.percent),
                                 Formatting::at(device.seenAt, now, calendar)});
}
std::string withPhone(const std::string& phone) { return localized(kWithPhone, {phone}); }
// The title names the device while the detail names the application, so the two values must not be
// swapped.
Line wifiCard(const std::string& name, bool on) {
  if (!on) return {localized(kWifiStopTitle, {name}), localized(kWifiStopDetail, {appName()})};
  return {localized(kWifiTitle, {name}), localized(kWifiDetail, {appName()})};
}
std::string wifiDone(const std::string& name, bool on) { return localized(on ? kWifiDone : kWifiStopDone, {name}); }
// The same texts serve a failed turning on and a failed turning off, so neither says which was
// tried.
std::string wifiFailed(const std::string& name, bool usbmuxdSilent) {
  return localized(usbmuxdSilent ? kWifiNoUsbmuxd : kWifiFailed, {name});
}
std::string unreadDetail(const DeviceBattery& device, Date now, const Calendar& calendar) {
  return localized(kUnread, {Formatting::at(device.seenAt, now, calendar)});
}
}  // namespace Devices

// The device's own name wins. Without one, a phone, tablet or watch gets a localized general name,
// and any other kind falls through to its model string, which is returned as it stands, even when
// empty.
std::string shownName(const DeviceBattery& device) {
  if (!device.name.empty()) return device.name;
  switch (device.kind()) {
    case DeviceBattery::Kind::phone: return localized(kNamePhone);
    case DeviceBattery::Kind::pad: return localized(kNamePad);
    case DeviceBattery::Kind::watch: return localized(kNameWatch);
    case DeviceBattery::Kind::other: break;
  }
  return device.model;
}

// An empty result has two meanings: the reading is too recent to mention, or it is a day old or
// more. Callers that need to tell them apart must test the age first, as deviceAsOf() does.
std::optional<std::string> deviceAge(const DeviceBattery& device, Date now) {
  const double age = ageOf(device, now);
  // Not a number fails every comparison, so it stays below the threshold.
  if (!(age >= DeviceRoster::away)) return std::nullopt;
  // This bound has to come before the cast below, because converting a double too large for int is
  // undefined behaviour.
  if (age / 60 >= 1440) return std::nullopt;
  const int minutes = static_cast<int>(age / 60);  // toward zero, below 1440 here
  if (minutes < 60) return Formatting::duration(minutes);
  // Rounds to the nearest hour, halves upward: 5,430 seconds gives 90 minutes, then 1.5, so 2
  // hours. Near the upper bound it reaches a full day: 1,410 minutes is 23.5 and becomes 24 hours.
  const int hours = static_cast<int>(std::round(minutes / 60.0));
  // Goes back to minutes because duration() is given minutes in the branch above too; 2 hours is
  // passed as 120.
  return Formatting::duration(hours * 60);
}

std::optional<std::string> deviceAsOf(const DeviceBattery& device, Date now, const Calendar& calendar) {
  // Same test as in deviceAge(), negated the same way so that an age that is not a number yields
  // nothing. With recent readings gone, an empty age below can only mean a day or more, which
  // calls for the date.
  if (!(ageOf(device, now) >= DeviceRoster::away)) return std::nullopt;
  if (auto age = deviceAge(device, now)) return localized(kAsOfAgo, {*age});
  return localized(kAsOfOn, {Formatting::relativeDate(device.seenAt, now, calendar)});
}

// Health appears whatever the age, but an "as of" piece rules out "Charging". With neither health
// nor a fresh charging flag the result is an empty string.
std::string deviceDetail(const DeviceBattery& device, Date now, const Calendar& calendar) {
  std::optional<std::string> health;
  if (device.health) health = deviceHealth(*device.health, device);
  std::vector<std::optional<std::string>> pieces;
  if (auto asOf = deviceAsOf(device, now, calendar)) {
    pieces = {asOf, health};
  } else {
    pieces = {health};
    // A charging flag goes out of date sooner than a percentage, so it has its own, shorter limit.
    // Between the two limits the line shows health alone. An age that is not a number fails this
    // comparison as well, so no charging is claimed.
    if (device.charging && ageOf(device, now) < DeviceRoster::chargingFresh) pieces.push_back(localized(kCharging));
  }
  std::string out;
  for (const auto& piece : pieces) {
    if (!piece) continue;
    // The separator is added only once something has been written, so a missing health figure
    // leaves no stray dot at the start or the end.
    if (!out.empty()) out += " · ";
    out += *piece;
  }
  return out;
}

}  // namespace Meaning
