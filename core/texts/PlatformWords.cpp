/*
 * Holds a table that gives, for a catalog key, the sentence as a Mac says it and as Linux does,
 * and looks up the Linux one. A caller passes a key and its English default to `english`, which
 * finds the row by binary search and swaps the text only if the default equals the row's Mac side.
 * The rows must therefore stay sorted by key in strcmp order, and their Mac side must follow the
 * catalog default to the letter. The table is constant and built at compile time, so lookups share
 * no changing state and need no setup.
 */
#include "texts/PlatformWords.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace PlatformWords {
namespace {

// key, as a Mac says it, as Linux does.
constexpr std::array kRewordings = std::to_array<Rewording>({
    {"alert.calibrating.body",
     "It ignores the limit while this runs. Nothing is broken. Click for what helps.",
     "Something lets it charge past the threshold. Nothing is broken. Click for what causes it."},
    {"alert.calibrating.title",
     "Your Mac is recalibrating its battery",
     "Your battery keeps charging to full"},
    {"alert.calibrationOver.title",
     "Calibration finished",
     "The limit is holding again"},
    {"alert.hot.body",
     "Heat ages a battery. Give your Mac some air or pause the heavy work.",
     "Heat ages a battery. Give your computer some air or pause the heavy work."},
    {"alert.restoreFailed.body",
     "The battery may charge to 100%. Turn the limit on in System Settings > Battery.",
     "The battery may charge to 100%: the charge threshold couldn't be written."},
    {"alert.smart.body",
     "Your Mac usually leaves around %@ on %@, so the battery is charging to 100%%. The limit comes back on "
     "when you unplug.",
     "Your computer usually leaves around %@ on %@, so the battery is charging to 100%%. The limit comes back "
     "on when you unplug."},
    {"alertSetting.accessoryLow",
     "Mouse, keyboard, trackpad or AirPods low",
     "Mouse, keyboard, touchpad or headphones low"},
    {"alertSetting.calibrating",
     "Battery recalibrating",
     "Full despite the limit"},
    {"alertSetting.calibrating.detail",
     "When macOS ignores the limit while it re-learns the battery.",
     "When the battery charges to full on several days while the limit is on."},
    {"alertSetting.runningHot",
     "Mac working hard",
     "Computer working hard"},
    {"alerts.footer",
     "Alerts stay quiet for 2 minutes after your Mac wakes, and never arrive back to back. Everything is also "
     "kept in the Alerts list.",
     "Alerts stay quiet for 2 minutes after your computer wakes, and never arrive back to back. Everything is "
     "also kept in the Alerts list."},
    {"banner.calibrating.body",
     "It ends on its own. Leaving the Mac plugged in until it reaches 100% helps most.",
     "The battery is fine. The firmware resetting the threshold when the computer starts or wakes, or another "
     "battery tool, usually causes it."},
    {"banner.notHolding.body",
     "Either macOS is recalibrating the battery, the limit changed in System Settings, or another battery tool "
     "is fighting it.",
     "Either the firmware reset the threshold when the computer started or woke, another tool wrote a new "
     "one, or the battery's charge type isn't set to Custom."},
    {"chargerCard.simple.enough",
     "Your Mac wants %lld W, so it charges a little slower than it could.",
     "Your computer wants %lld W, so it charges a little slower than it could."},
    {"chargerCard.simple.fallbackSeen",
     "%@ doesn't know what this Mac model wants, but the biggest charger you've used gave %lld W, so this one "
     "is small for it.",
     "%@ doesn't know what this computer model wants, but the biggest charger you've used gave %lld W, so this "
     "one is small for it."},
    {"chargerCard.simple.plenty",
     "Your Mac wants %lld W, so it charges at full speed with room to spare.",
     "Your computer wants %lld W, so it charges at full speed with room to spare."},
    {"chargerCard.simple.slow",
     "Your Mac wants %lld W, so it charges slowly and may lose ground during heavy work.",
     "Your computer wants %lld W, so it charges slowly and may lose ground during heavy work."},
    {"chargerCard.simple.tooSmall",
     "Your Mac wants %lld W, so it charges slowly and drains during heavy work.",
     "Your computer wants %lld W, so it charges slowly and drains during heavy work."},
    {"chargerCard.simple.unknown",
     "%@ doesn't know what this Mac wants yet, so it watches whether the battery keeps up.",
     "%@ doesn't know what this computer wants yet, so it watches whether the battery keeps up."},
    {"chargerCard.technical.unknown.seen",
     "%lld W adapter. No table entry for %@. The largest adapter seen on this Mac was %@ W.",
     "%lld W adapter. No table entry for %@. The largest adapter seen on this computer was %@ W."},
    {"compat.intel",
     "%@ needs a Mac with Apple silicon. This Mac can't set a charge limit, so the app would only watch.",
     "%@ needs a computer whose battery has a charge threshold. This computer can't set a charge limit, so the "
     "app would only watch."},
    {"compat.noLimit",
     "This Mac doesn't offer a charge limit in System Settings, so %@ can only watch it.",
     "This computer doesn't let its charge limit be switched from here, so %@ can only watch it."},
    {"compat.oldMacOS",
     "The built-in charge limit arrived in macOS 26.4. Update macOS to switch it from here. Everything else "
     "works now.",
     "The built-in charge limit arrived in Linux 5.2. Update the kernel to switch it from here. Everything "
     "else works now."},
    {"cycles.rated.simple",
     "Apple rates this battery for about %@.",
     "This battery is rated for about %@."},
    {"detail.battery.noEstimate",
     "No time estimate from macOS yet.",
     "No time estimate from the system yet."},
    {"detail.calibrating",
     "It ignores the limit while this runs, sometimes for days.",
     "Something lets it charge past the threshold, sometimes for days."},
    {"detail.chargingNoEstimate.technical",
     "Charging to the %@ limit. No time estimate from macOS yet.",
     "Charging to the %@ limit. No time estimate from the system yet."},
    {"detail.holding.simple",
     "That's the healthiest place for it. Your Mac runs on the charger and the battery rests.",
     "That's the healthiest place for it. Your computer runs on the charger and the battery rests."},
    {"detail.holding.technical",
     "Your Mac runs on the charger and the battery rests. Not charging: at the limit (code %@).",
     "Your computer runs on the charger and the battery rests. Not charging: at the limit (code %@)."},
    {"detail.holding.technical.noCode",
     "Your Mac runs on the charger and the battery rests. Not charging: at the limit.",
     "Your computer runs on the charger and the battery rests. Not charging: at the limit."},
    {"detail.hotWhileCharging",
     "Your Mac is running hot while charging. Heat ages a battery. Give it some air or pause the heavy work.",
     "Your computer is running hot while charging. Heat ages a battery. Give it some air or pause the heavy "
     "work."},
    {"detail.limitUnavailable",
     "The limit switch is in System Settings > Battery for now. Everything else here keeps working.",
     "The limit can't be switched from here for now. Everything else here keeps working."},
    {"detail.lowering.simple",
     "Normal after a full charge. The Mac runs on the charger while the battery drifts down to %@, no hurry.",
     "Normal after a full charge. The computer runs on the charger while the battery drifts down to %@, no "
     "hurry."},
    {"detail.lowering.technical",
     "Above the %@ limit, so macOS runs the Mac on the charger and lets the battery drain down to it.",
     "Above the %@ limit, so the firmware runs the computer on the charger and lets the battery drift down to "
     "it."},
    {"detail.paused.belowLimit.technical",
     "macOS paused charging at %@ below the limit. It resumes on its own.",
     "The firmware paused charging at %@ below the limit. It resumes on its own."},
    {"detail.paused.noLimit.technical",
     "macOS paused charging at %@ with no limit set. It resumes on its own.",
     "The firmware paused charging at %@ with no limit set. It resumes on its own."},
    {"detail.paused.simple",
     "Your Mac paused charging for now. It picks up again on its own, no nudging needed.",
     "Your computer paused charging for now. It picks up again on its own, no nudging needed."},
    {"detail.unknown.charging.simple",
     "Charging slowly right now, for a reason this Mac hasn't explained yet. %@ keeps watching it.",
     "Charging slowly right now, for a reason this computer hasn't explained yet. %@ keeps watching it."},
    {"detail.unknown.notCharging.simple",
     "Not charging right now, for a reason this Mac hasn't explained yet. %@ keeps watching it.",
     "Not charging right now, for a reason this computer hasn't explained yet. %@ keeps watching it."},
    {"devices.add.note",
     "You tap Trust only once. macOS may also ask once whether %@ can look on your local network. Nothing "
     "leaves your Mac.",
     "You tap Trust only once. %@ reads it through usbmuxd and libimobiledevice (the Debian packages usbmuxd "
     "and libimobiledevice6). Nothing leaves your computer."},
    {"devices.add.nothingFound",
     "Nothing found yet. If you chose Don't Allow, turn it on in System Settings > Privacy & Security > Local "
     "Network.",
     "Nothing found yet. Check that the cable carries data and that the iPhone or iPad is unlocked, then look "
     "again."},
    {"devices.add.step1",
     "Connect it to this Mac with a cable once and tap Trust on it.",
     "Connect it to this computer with a cable and unlock it."},
    {"devices.add.step2",
     "In Finder, select it and turn on “Show this iPhone when on Wi-Fi” (on an iPad it says iPad).",
     "When it asks “Trust This Computer?”, tap Trust and enter its passcode."},
    {"devices.add.step3",
     "After that it shows up here on its own over Wi-Fi, and an Apple Watch comes with its iPhone.",
     "After that it shows up here whenever it's on the cable, and an Apple Watch comes with its iPhone."},
    {"devices.footer",
     "An iPhone or iPad shows up when it's on the same Wi-Fi and set to show on Wi-Fi in Finder. Its Apple "
     "Watch comes with it. Checked every 15 minutes.",
     "An iPhone or iPad shows up while it's on the cable, and on Wi-Fi when usbmuxd finds it on the network "
     "and it's set to show on Wi-Fi. Its Apple Watch comes with it. Checked every 15 minutes."},
    {"devices.quietNote",
     "%@ isn't answering on Wi-Fi, so the number on its tile is from its last reading. It's read again when "
     "it's awake on this Wi-Fi and set to show on Wi-Fi in Finder.",
     "%@ isn't answering, so the number on its tile is from its last reading. It's read again when it's on "
     "the cable, or awake on this Wi-Fi and set to show on Wi-Fi."},
    {"devices.quietNote.wifiOff",
     "%@ isn't set to show on Wi-Fi, so the number on its tile is from the last time it was on the cable. "
     "Connect it with a cable and press “Show it on Wi-Fi” here.",
     "%@ isn't set to show on Wi-Fi, so the number on its tile is from the last time it was read on the "
     "cable. It's read again when it's plugged in."},
    {"devices.subtitle",
     "Your iPhone, iPad and Apple Watch, plus the mice, keyboards and headphones connected to this Mac.",
     "Your iPhone, iPad and Apple Watch, plus the mice, keyboards and headphones connected to this computer."},
    {"devices.thisMac",
     "This Mac",
     "This computer"},
    {"devices.wifi.detail",
     "It isn't set to show on Wi-Fi. The button turns on that setting on the device itself, the same one as "
     "the checkbox in Finder. After that %@ reads it without the cable, and Finder shows it on Wi-Fi too. You "
     "can turn it off in Finder at any time.",
     "It isn't set to show on Wi-Fi. The button turns on that setting on the device itself. After that %@ "
     "reads it without the cable wherever usbmuxd lists it on the network, and while it's on the cable this "
     "card offers “Stop showing it on Wi-Fi” in its place, to undo it."},
    {"devices.wifi.done",
     "Done. %@ shows up here over Wi-Fi from now on.",
     "Done. %@ shows up here over Wi-Fi from now on, wherever usbmuxd lists it on the network. To undo it, "
     "press “Stop showing it on Wi-Fi” on its card while it's on the cable."},
    {"diagnostics.caption",
     "Opens an email to %@ with the app version, your Mac model and %@'s own log since it last opened. You see "
     "it first. No names go with it.",
     "Opens an email to %@ with the app version, your computer model and %@'s own log since it last opened. "
     "You see it first. No names go with it."},
    {"diagnostics.footer",
     "Log since %@ last opened, newest last, up to %lld lines. This Mac's name is left out.",
     "Log since %@ last opened, newest last, up to %lld lines. This computer's name is left out."},
    {"empty.alerts",
     "Nothing yet. If your limit slips, gets switched off, or your Mac runs hot while charging, it shows up "
     "here.",
     "Nothing yet. If your limit slips, gets switched off, or your computer runs hot while charging, it shows "
     "up here."},
    {"energy.awake.none",
     "Nothing right now. The Mac can sleep when you leave it.",
     "Nothing right now. The computer can sleep when you leave it."},
    {"energy.awake.terminal",
     "A Terminal command (caffeinate)",
     "A terminal command (systemd-inhibit)"},
    {"energy.awake.title",
     "Keeping your Mac awake",
     "Keeping your computer awake"},
    {"energy.footer.simple",
     "Percent an hour is how fast an app drinks from a full battery. The screen, Wi-Fi, Bluetooth and the "
     "parts of macOS that run in the background aren't counted, so the whole Mac uses more.",
     "Percent an hour is how fast an app drinks from a full battery. The screen, Wi-Fi, Bluetooth and the "
     "parts of Linux that run in the background aren't counted, so the whole computer uses more."},
    {"energy.footer.technical",
     "Processor energy only, as a share of a full battery per hour, sampled over a few seconds, for the "
     "processes this user can read (root-owned ones like WindowServer can't be). The screen, Wi-Fi and "
     "Bluetooth aren't counted.",
     "Processor energy only, as a share of a full battery per hour, sampled over a few seconds, for the "
     "processes this user can read. The display server (Xorg, or the compositor) counts as Linux itself; "
     "other users' processes can't be read. The screen, Wi-Fi and Bluetooth aren't counted."},
    {"energy.system",
     "macOS itself",
     "Linux itself"},
    {"energy.usage.rest",
     "The screen, Wi-Fi and the rest of macOS",
     "The screen, Wi-Fi and the rest of the system"},
    {"explain.accessoryLow",
     "Apple's mice, keyboards and trackpads warn late. At 10% there are usually a few days left, and a night "
     "on the cable fills them up.",
     "Many mice, keyboards and trackpads warn late. At 10% there are usually a few days left, and a night on "
     "the cable fills them up."},
    {"explain.calibrating",
     "macOS sometimes re-learns the battery's true size. While it does, it charges to 100% and ignores every "
     "limit, Apple's included. It usually ends on its own within a few days.\nWhat helps, in order:\n1. Leave "
     "the Mac plugged in until it reaches 100% and stays there 2 hours.\n2. Use it on battery down to about "
     "20%, then charge again.\n3. Restart.\n4. Install any pending macOS update.\nIf it has gone on for more "
     "than 2 weeks, or the battery was replaced recently, book an Apple battery check.",
     "Something lets the battery charge past the kernel's charge threshold. Nothing is broken, and the "
     "battery is fine.\nWhat usually causes it on a Linux laptop:\n1. The firmware resets the threshold when "
     "the computer starts or wakes.\n2. Another tool writes the threshold, such as a desktop setting, TLP or "
     "the maker's own app.\n3. The battery's charge type (charge_types) isn't set to Custom, so the firmware "
     "charges fully whatever the threshold says.\nKeep one tool in charge of the limit, and set the charge "
     "type to Custom where the battery has one.\nIf the limit slips after every restart or sleep, a firmware "
     "update may fix it."},
    {"explain.calibrationOver",
     "macOS finished re-learning the battery, and your limit is in control again.",
     "The battery stays at your limit again: the charge threshold is holding."},
    {"explain.limitNotHolding",
     "3 things cause this: macOS is recalibrating the battery, the limit was changed in System Settings, or "
     "another battery tool is fighting it. %@ never changes the limit value itself.",
     "3 things cause this: the firmware reset the charge threshold when the computer started or woke, another "
     "tool (a desktop setting or a battery tool) wrote a new one, or the battery's charge type (charge_types) "
     "isn't set to Custom. %@ never changes the limit value itself."},
    {"explain.limitRestoreFailed",
     "The full charge ended, but macOS didn't take the limit back. %@ keeps trying. Switching it on in System "
     "Settings > Battery fixes it at once.",
     "The full charge ended, but the kernel didn't take the limit back. %@ keeps trying. Where only root "
     "may write the charge threshold, “How to allow it” gives the udev rule that allows it."},
    {"explain.limitTurnedOff",
     "The limit was switched off in System Settings or by another app. Until it's back on, the battery charges "
     "to 100% and sits there while plugged in.",
     "The limit was switched off in the desktop's power settings or by another app. Until it's back on, the "
     "battery charges to 100% and sits there while plugged in."},
    {"explain.limitUnavailable",
     "%@ couldn't reach the part of macOS that switches the limit. Use System Settings > Battery for now. "
     "Everything else keeps working. The line above is for a support email.",
     "%@ can't switch the limit here: the battery has no charge threshold, or only root may write it, as "
     "Linux sets it by default. “How to allow it” says how to check and how to allow it. "
     "Everything else keeps working. The line above says exactly why."},
    {"explain.lowBattery",
     "macOS warns only when the battery is nearly empty, which is often too late to finish what you're doing. "
     "Pick your own level in Settings > Alerts.",
     "The desktop warns only when the battery is nearly empty, which is often too late to finish what you're "
     "doing. Pick your own level in Settings > Alerts."},
    {"explain.runningHot",
     "%@ checks when your Mac draws 20 W or more for 3 minutes, or macOS says it's running warm. That's when "
     "it heats up and, on battery, the charge goes fast. It names the app or part of macOS using the most and "
     "what usually stops it.",
     "%@ checks when your computer draws 20 W or more for 3 minutes, or the system says it's running warm. "
     "That's when it heats up and, on battery, the charge goes fast. It names the app or part of Linux using "
     "the most and what usually stops it."},
    {"explain.sleepDrain",
     "A sleeping Mac should lose a point or 2 a night. More than that usually means something kept waking it. "
     "The Energy tab lists what's keeping it awake right now.",
     "A sleeping computer should lose a point or 2 a night. More than that usually means something kept waking "
     "it. The Energy tab lists what's keeping it awake right now."},
    {"explain.weakCharger",
     "A charger smaller than what the Mac draws can't run it and charge it at once, so the battery makes up "
     "the difference. A higher-watt charger, or the one that came with the Mac, fixes it.",
     "A charger smaller than what the computer draws can't run it and charge it at once, so the battery makes "
     "up the difference. A higher-watt charger, or the one that came with the computer, fixes it."},
    {"flow.ax.mac",
     "Your Mac: %@ used.",
     "Your computer: %@ used."},
    {"flow.yourMac",
     "Your Mac",
     "Your computer"},
    {"fullCharge.failed",
     "Couldn't start the full charge. Use System Settings > Battery for now.",
     "Couldn't start the full charge. For now, writing 100 to the battery's charge threshold lets it "
     "fill: the page on allowing it shows how."},
    {"fullCharge.intro.simple",
     "Your Mac fills up to 100%% this one time. Your %@ limit comes back on by itself.",
     "Your computer fills up to 100%% this one time. Your %@ limit comes back on by itself."},
    {"health.below80",
     "Below 80%. Apple recommends a battery service at this point.",
     "Below 80%. A battery service is recommended at this point."},
    {"health.figures.caption.technical",
     "Health is nominal charge capacity over design capacity, steadied over the last week. It lines up with "
     "Maximum Capacity in System Settings > Battery.",
     "Health is nominal charge capacity over design capacity, steadied over the last week. It lines up with "
     "the capacity upower reports."},
    {"health.serviceLine",
     "Apple recommends service at 80%",
     "Service recommended at 80%"},
    {"health.unknown",
     "Your Mac isn't reporting the battery's original size right now, so health can't be worked out.",
     "Your computer isn't reporting the battery's original size right now, so health can't be worked out."},
    {"heat.charging.title",
     "Your Mac is warm from charging",
     "Your computer is warm from charging"},
    {"heat.hot",
     "Your Mac is working hard",
     "Your computer is working hard"},
    {"heat.icloud.fix",
     "It settles once your files are up to date. A folder that changes all the time, like a downloads or build "
     "folder in Documents or Desktop, keeps it busy.",
     "It settles once your files are up to date. A folder that changes all the time, like a downloads or build "
     "folder inside the synced folder, keeps it busy."},
    {"heat.icloud.title",
     "iCloud Drive is syncing a lot of files",
     "Your cloud sync client is syncing a lot of files"},
    {"heat.lowPower",
     "Turn on Low Power Mode",
     "Turn on Power Saver"},
    {"heat.none.fix",
     "No single app stands out. Lots of apps sharing the work, a soft surface under the Mac or a warm room can "
     "do it.",
     "No single app stands out. Lots of apps sharing the work, a soft surface under the computer or a warm "
     "room can do it."},
    {"heat.photos.title",
     "Photos is scanning your library",
     "Your photo app is scanning your library"},
    {"heat.restart.note",
     "If your tabs don’t come back, press ⌘⇧T.",
     "If your tabs don’t come back, press Ctrl+Shift+T."},
    {"heat.share",
     "About %@ of the %@ your Mac is using.",
     "About %@ of the %@ your computer is using."},
    {"heat.spotlight.fix",
     "This happens after a macOS update or a big copy, and it settles on its own.",
     "This happens after a system update or a big copy, and it settles on its own."},
    {"heat.spotlight.title",
     "Spotlight is indexing your files",
     "The desktop's file indexer is indexing your files"},
    {"heat.total",
     "Your Mac is using %@.",
     "Your computer is using %@."},
    {"insight.devicesTip.both.detail",
     "They're paired with this Mac over Bluetooth. Set them up once and %@ reads their batteries over Wi-Fi.",
     "They're paired with this computer over Bluetooth. Set them up once on the cable and %@ reads their "
     "batteries."},
    {"insight.devicesTip.detail",
     "It's paired with this Mac over Bluetooth. Set it up once and %@ reads its battery over Wi-Fi.",
     "It's paired with this computer over Bluetooth. Set it up once on the cable and %@ reads its battery."},
    {"intents.cantSwitch",
     "%@ can't switch the limit on this Mac right now. Use System Settings > Battery.",
     "%@ can't switch the limit on this computer right now. The page on allowing it says why and how "
     "to allow it."},
    {"keepAwake.footer",
     "Stops the Mac from sleeping on its own. The screen can still turn off, closing the lid still puts it to "
     "sleep, and it lets go at 10% on battery.",
     "Stops the computer from sleeping on its own. The screen can still turn off, closing the lid still puts "
     "it to sleep, and it lets go at 10% on battery."},
    {"limit.couldntChange",
     "Couldn't change the limit. Use System Settings > Battery for now.",
     "Couldn't change the limit. The page on allowing it says why a switch fails and what to do."},
    {"limit.detail.cantSwitch",
     "%@ can't switch it on this Mac right now.",
     "%@ reads it but may not write it on this computer. “How to allow it” gives "
     "the udev rule that lets it."},
    {"limit.detail.on",
     "Change the number in System Settings > Battery.",
     "To change the number, write it to the battery's charge_control_end_threshold."},
    {"limit.detail.unavailable",
     "This Mac can't switch it from here.",
     "This computer can't switch it from here."},
    {"limit.unavailable.simple",
     "%@ couldn't reach the part of macOS that switches the limit. Switch to Technical to see the exact reason.",
     "%@ can't switch the limit here: the battery has no charge threshold, or only root may write it. "
     "“How to allow it” says what to do. Technical shows the exact reason."},
    {"lowPower.failed",
     "Low Power Mode didn't switch. Try System Settings > Battery.",
     "Power Saver didn't switch. Try the desktop's power settings."},
    {"lowPower.off",
     "Off. macOS asks for your password to switch it.",
     "Off. It sets the system's power profile, for everyone on this computer."},
    {"lowPower.on",
     "On. The Mac runs cooler and the battery lasts longer.",
     "On. The computer runs cooler and the battery lasts longer."},
    {"lowPower.title",
     "Low Power Mode",
     "Power Saver"},
    {"noBattery",
     "No battery found on this Mac.",
     "No battery found on this computer."},
    {"now.readings.thermal",
     "Thermal state",
     "Thermal trip"},
    {"onboarding.checkAllGood",
     "Everything's ready. Your Mac stops charging at the limit and the battery rests there.",
     "Everything's ready. Your computer stops charging at the limit and the battery rests there."},
    {"onboarding.checkTitle",
     "Check your Mac",
     "Check your computer"},
    {"onboarding.chip",
     "Chip",
     "Charge threshold"},
    {"onboarding.chipAppleSilicon",
     "Apple silicon",
     "Writable"},
    {"onboarding.denied",
     "You can turn alerts on later in System Settings > Notifications.",
     "No notification server answers, so alerts can't show yet. They show once your desktop runs one."},
    {"onboarding.menuBar",
     "%@ lives in the menu bar, at the top right of your screen.",
     "%@ lives in your desktop's tray or panel (on GNOME, with the AppIndicator extension) as a battery "
     "icon. Without one, a small window at the top right of the screen stands in for it."},
    {"onboarding.watchOnly",
     "On this Mac %@ watches the battery for you.",
     "On this computer %@ watches the battery for you."},
    {"onboarding.welcomeBody",
     "A beautiful battery app made for your Mac. It uses the charge limit built into macOS, so there's nothing "
     "extra to install and macOS updates don't break it.",
     "A beautiful battery app made for your computer. It uses the charge threshold that your laptop's "
     "kernel driver offers, where it offers one. Where only root may write it, the next step shows how to "
     "allow it, once."},
    {"panel.energy.awake",
     "%@ is keeping your Mac awake",
     "%@ is keeping your computer awake"},
    {"plans.trip.found.before.simple",
     "Found “%@” %@. Tonight after 7 PM it charges to 100%%, as long as your Mac is plugged in. Back to %@ "
     "when you unplug.",
     "Found “%@” %@. Tonight after 7 PM it charges to 100%%, as long as your computer is plugged in. Back to "
     "%@ when you unplug."},
    {"plans.trip.noCalendar.simple",
     "No calendar found, so there's no trip to look for. %@ reads the calendars of the Calendar app on "
     "this Mac and the calendar folders in %@.",
     "No calendar found, so there's no trip to look for. %@ reads the calendars of your desktop's "
     "calendar app (GNOME Calendar, Evolution) and the calendar folders in %@."},
    {"plans.trip.noCalendar.technical",
     "No calendar in the Calendar app on this Mac, and no calendar folder in %@.",
     "No calendar in the desktop's calendar store (evolution-data-server), and no calendar folder in %@."},
    {"power.resting.simple",
     "%@. The charger runs the Mac and the battery takes none of it.",
     "%@. The charger runs the computer and the battery takes none of it."},
    {"power.split.mostToBattery",
     "a bit runs the Mac, most of it fills the battery.",
     "a bit runs the computer, most of it fills the battery."},
    {"power.split.mostToMac",
     "most of it runs the Mac, the rest fills the battery.",
     "most of it runs the computer, the rest fills the battery."},
    {"power.unreported.charging.simple",
     "The charger runs the Mac and fills the battery.",
     "The charger runs the computer and fills the battery."},
    {"power.unreported.resting.simple",
     "The charger runs the Mac and the battery takes none of it.",
     "The charger runs the computer and the battery takes none of it."},
    {"projection.below80",
     "Already below 80%, where Apple recommends a battery service.",
     "Already below 80%, where a battery service is recommended."},
    {"projection.pace.simple",
     "At this pace, %@ until 80%%, when Apple recommends a battery service.",
     "At this pace, %@ until 80%%, when a battery service is recommended."},
    {"report.definition",
     "Health is the nominal charge capacity divided by the design capacity: how much charge the battery holds "
     "now against what it held new. It lines up with Maximum Capacity in System Settings > Battery, sometimes "
     "a point apart on the day the battery re-learns.",
     "Health is the nominal charge capacity divided by the design capacity: how much charge the battery holds "
     "now against what it held new. It lines up with the capacity upower reports, sometimes a point apart on "
     "the day the battery re-learns."},
    {"report.footer",
     "Generated on this Mac by %@ %@ (Quorvane LLC). Figures are read from the battery controller.",
     "Generated on this computer by %@ %@ (Quorvane LLC). Figures are read from the battery controller."},
    {"report.section.figures",
     "Battery and Mac",
     "Battery and computer"},
    {"service.simple.below",
     "Health is under 80%, where Apple recommends a battery service.",
     "Health is under 80%, where a battery service is recommended."},
    {"service.simple.near",
     "Health is getting close to 80%, where Apple recommends a battery service.",
     "Health is getting close to 80%, where a battery service is recommended."},
    {"service.simple.price.mac",
     "Without it, Apple charges %@ for this Mac %@ (checked %@, tax may be added).",
     "Without it, Apple charges %@ for this computer %@ (checked %@, tax may be added)."},
    {"service.simple.price.mac.near",
     "Until then, Apple charges %@ for this Mac %@ (checked %@, tax may be added).",
     "Until then, Apple charges %@ for this computer %@ (checked %@, tax may be added)."},
    {"settings.aboutLine",
     "A beautiful battery app made for your Mac. It works with the charge limit built into macOS and tells you "
     "when the limit stops holding.",
     "A beautiful battery app made for your computer. It works with the charge limit built into Linux and "
     "tells you when the limit stops holding."},
    {"settings.calendar.detail",
     "Between 7 and 11 PM, if your calendar has a trip tomorrow before 2 PM, the battery charges to 100% while "
     "plugged in. For a trip later today, it charges right away. The limit comes back on when you unplug. "
     "Nothing leaves your Mac.",
     "Between 7 and 11 PM, if your calendar has a trip tomorrow before 2 PM, the battery charges to 100% while "
     "plugged in. For a trip later today, it charges right away. The limit comes back on when you unplug. "
     "Nothing leaves your computer."},
    {"settings.calendar.folder.detail",
     "%@ reads the calendars of the Calendar app on this Mac, and the .ics files in this folder, one "
     "sub-folder per calendar:",
     "%@ reads the calendars of your desktop's calendar app, and the .ics files in this folder, one "
     "sub-folder per calendar:"},
    {"settings.calendar.fromStore",
     "Calendar app on this Mac",
     "GNOME Calendar and Evolution"},
    {"settings.calendar.none",
     "No calendar found, in the Calendar app on this Mac or in the folder above.",
     "No calendar found, in your desktop's calendar app or in the folder above."},
    {"settings.calendar.notAsked",
     "To find a trip, %@ needs to read your calendar. Nothing leaves your Mac.",
     "To find a trip, %@ needs to read your calendar. Nothing leaves your computer."},
    {"settings.calendar.openPrivacy",
     "Open Privacy Settings",
     "Allow calendar access"},
    {"settings.detailTechnicalDetail",
     "Watts, mAh, cycles and reason codes, as the Mac reports them.",
     "Watts, mAh, cycles and reason codes, as the computer reports them."},
    {"settings.group.calibration",
     "Calibration",
     "Charging past the limit"},
    {"settings.loginFailed",
     "Couldn't change this. Try again from System Settings > Login Items & Extensions.",
     "Couldn't change this. Try again from the desktop's autostart settings."},
    {"settings.menuBar",
     "Menu bar shows",
     "Tray icon shows"},
    {"settings.menuBar.footer",
     "Time left shows the Mac's estimate on battery and the time to the limit while charging. While resting on "
     "the charger it shows a ~ figure: about how long the battery would last if you unplugged now, at the rate "
     "your Mac has been using power. Watts is what the Mac draws right now.",
     "Time left shows the computer's estimate on battery and the time to the limit while charging. While "
     "resting on the charger it shows a ~ figure: about how long the battery would last if you unplugged now, "
     "at the rate your computer has been using power. Watts is what the computer draws right now."},
    {"settings.notch",
     "Show charging in the notch",
     "Show charging at the top of the screen"},
    {"settings.notch.detail",
     "It grows out of the notch when you plug in or unplug, when the battery runs low and when your Mac is "
     "working hard. Point at the notch to see more. On a Mac without a notch it shows at the top of the screen.",
     "It grows out of the top of the screen when you plug in or unplug, when the battery runs low and when "
     "your computer is working hard. Point at it to see more."},
    {"settings.notificationsOff",
     "Notifications are off",
     "No notification server answers"},
    {"settings.privacy",
     "Nothing leaves your Mac. The only time the app goes online is its daily check for updates.",
     "Nothing leaves your computer. The app has no update check here, so it never goes online on its own."},
    {"smart.toggleDetail",
     "%@ learns the times you unplug on each weekday and tops the battery up just before. The limit comes back "
     "on when you unplug. Nothing leaves your Mac.",
     "%@ learns the times you unplug on each weekday and tops the battery up just before. The limit comes back "
     "on when you unplug. Nothing leaves your computer."},
    {"support.codeLine",
     "%@ reason code %@ on macOS %@",
     "%@ reason code %@ on %@"},
    {"tab.shortcutHint",
     "Command-%lld",
     "Ctrl+%lld"},
    {"thermal.hot.unplugged",
     "Your Mac is running hot. Heat ages a battery, so ease off the heavy work when you can.",
     "Your computer is running hot. Heat ages a battery, so ease off the heavy work when you can."},
    {"weakCharger.drains",
     "Your %@ charger can't keep up with the %@ your Mac is using, so the battery drains while plugged in.",
     "Your %@ charger can't keep up with the %@ your computer is using, so the battery drains while plugged in."},
    {"weakCharger.drains.unreported",
     "Your %@ charger can't keep up with your Mac, so the battery drains while plugged in.",
     "Your %@ charger can't keep up with your computer, so the battery drains while plugged in."},
});

}  // namespace

// Gives the whole table in key order without copying it. The span points at constant data that
// lives as long as the program, so a caller may keep it. Walking it is a way to compare the Mac
// side of the rows with the catalog defaults, since `english` reports nothing when they differ.
// Both sides of a row carry the same placeholders in the same order, and new rows have to do so
// too: a caller has one list of arguments, whichever wording it ends up with. A doubled percent
// sign likewise stays doubled on both sides.
std::span<const Rewording> rewordings() { return kRewordings; }

// Returns the Linux wording or hands back the very pointer it was given, so nothing is allocated
// and the caller's text must outlive the use of the result. There is no platform test inside:
// whoever calls it has already chosen Linux wording. Neither pointer may be null, as both can
// reach strcmp. For example, "heat.lowPower" with "Turn on Low Power Mode" gives "Turn on Power
// Saver", while the same key with other English gives that English back unchanged.
const char* english(const char* key, const char* english) {
  // Finds the first row whose key is not less than `key`, which works only while the rows are in
  // strcmp order. That order goes by character codes: a dot comes before letters and capitals come
  // before small letters, so "alert.smart.body" precedes "alertSetting.accessoryLow", which
  // precedes "alerts.footer". A key that is the start of another comes first, as "settings.notch"
  // does before "settings.notch.detail". A row put in the wrong place can be missed by the search,
  // or make it miss others, and the Mac wording would then show with no error.
  const auto row = std::lower_bound(kRewordings.begin(), kRewordings.end(), key,
                                    [](const Rewording& r, const char* k) { return std::strcmp(r.key, k) < 0; });
  // The search gives a position even when the key isn't in the table, so both tests are needed, in
  // this order. "weakCharger.slow" sorts after the last row and gives the end, which must not be
  // read. "heat.hotter" would land on "heat.icloud.fix", a row for another text, and only the
  // comparison of keys turns it down. Most sentences that don't name the Mac or macOS have no row,
  // so coming out here with the caller's English is an ordinary result and not a failure.
  if (row == kRewordings.end() || std::strcmp(row->key, key) != 0) return english;
  // Compares the contents and not the addresses, since the default and the table's copy are
  // separate strings. One changed comma or space is enough to keep the caller's English. This way
  // a reworded default is shown as it is now, and an outdated Linux sentence can't take its place;
  // the cost is that Linux shows the Mac wording until the row is brought into line. When a
  // default changes, update `onMac` to match and look at `onLinux` again in the same step.
  return std::strcmp(row->onMac, english) == 0 ? row->onLinux : english;
}

}  // namespace PlatformWords
