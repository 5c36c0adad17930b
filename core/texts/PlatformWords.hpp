#pragma once
// The one place where the texts name this computer and its system.
//
// The texts were first written for a Mac. On Linux, every text that names the Mac, macOS, Apple
// silicon, System Settings or Finder, or says what macOS or only a Mac does, reads as this file
// gives it, in one vocabulary:
//
//   the Mac                          the computer ("Your computer", "this computer")
//   macOS, by name                   Linux ("the part of Linux that …", "Linux itself")
//   macOS at work on the battery     the firmware (it stops, pauses and re-learns the charge),
//                                    the kernel (it holds the charge threshold), or the system
//   Apple silicon                    any processor: the threshold is the battery's, not the chip's
//   System Settings > Battery        for the limit: the battery's charge threshold itself and
//                                    the page that says how to let Zerith write it (only root
//                                    may by default; it ships as share/doc/zerith/
//                                    charge-limit-access.md: beside a "How to allow it" button a
//                                    text points at the button, in a reply or a line alone "the
//                                    page on allowing it" and its caller adds where it is, and a
//                                    sentence of several screens says only what is so while its
//                                    screens offer the button; where the page does not ship, no
//                                    screen offers it, and the sentence that points at it names
//                                    the udev rule instead (Meaning::Compat::pointed, and
//                                    withPage without a page); no desktop's settings hold the
//                                    number, which is the threshold's own, and not every one
//                                    holds a switch); for the power profiles: the desktop's
//                                    power settings
//   System Settings > other panes    the desktop's notification or autostart settings
//   the menu bar                     the desktop's tray or panel (its place differs by desktop)
//   an iPhone or iPad in Finder      the phone on the cable, its own Trust prompt, and usbmuxd
//   or on Wi-Fi                      with libimobiledevice (Debian: usbmuxd, libimobiledevice6),
//                                    which list it on the network where usbmuxd finds it there
//   Low Power Mode                   Power Saver (the power-profiles daemon's power-saver, as the
//                                    desktops name it)
//   Command-1, ⌘⇧T                   Ctrl+1, Ctrl+Shift+T
//   WindowServer                     the display server (Xorg, or the compositor)
//   macOS recalibrating the battery  what makes a Linux laptop charge past its threshold: the
//                                    firmware resetting it at start or on waking, another tool
//                                    writing it, or charge_types not set to Custom
//   Apple recommends a service at 80 %   the 80 % point without a maker (Apple's cover, prices
//                                    and pages are named only for an Apple model's battery)
//   iCloud Drive, Spotlight, Photos  the cloud sync client, the desktop's file indexer, the photo
//                                    app (the heat check's cases, by their Linux programs)
//   caffeinate                       systemd-inhibit
//   Apple's accessories              mice, keyboards and trackpads of any maker; AirPods:
//                                    headphones, and a trackpad in a title: a touchpad
//   the notch                        the top of the screen (no Linux screen reports one; the
//                                    overlay hangs at its top centre)
//   the thermal state                the thermal trip: the kind of the highest trip point a
//                                    thermal zone passed (none, active, passive, hot or critical)
//   notifications turned off         no notification server answers (a desktop grants no
//                                    permission it could refuse)
//   the chip (Apple silicon or not)  the battery's charge threshold, writable or not
//
// Catalog texts keep their key, their placeholders and every translation: only the English
// default changes, when the entry registers (`Meaning::Entry`). Texts outside the catalog take
// their words from the constants below.
#include <span>
#include <string_view>

namespace PlatformWords {

/// One text as a Mac says it and as Linux does.
struct Wording {
  std::string_view onMac;
  std::string_view onLinux;
};

/// A catalog text reworded for Linux.
struct Rewording {
  const char* key;
  const char* onMac;
  const char* onLinux;
};

/// Every catalog text reworded for Linux, sorted by key, each key once.
std::span<const Rewording> rewordings();

/// The English default of the catalog entry `key` on this system: its row's `onLinux` when
/// `english` is that row's `onMac`, else `english` as it stands (a row left behind by an edit of
/// its text changes nothing, and the catalog's test names the text that still says "Mac").
const char* english(const char* key, const char* english);

// Texts outside the catalog, the same in every language.

/// The name of a computer whose firmware does not give one, and the report's field for it.
inline constexpr Wording computerName{"Mac", "Computer"};
/// The system's name where it cannot be read.
inline constexpr Wording systemName{"macOS", "Linux"};

/// The technical reading of the heat, by level (nominal, fair, serious, critical): the Mac's
/// thermal state, and the kind of trip point a thermal zone has passed.
inline constexpr Wording thermalTrips[] = {
    {"nominal", "none"}, {"fair", "active"}, {"serious", "passive"}, {"critical", "hot or critical"}};

/// The start of the reason a technical alert gives when switching or reading the limit fails,
/// before the system's own description ("Permission denied").
inline constexpr Wording limitOnFailed{"enableMCL: failed: ", "Turning the limit on failed: "};
inline constexpr Wording limitOffFailed{"disableMCL: failed: ", "Turning the limit off failed: "};
inline constexpr Wording limitReadFailed{"isMCLCurrentlyEnabled: failed: ", "Reading the limit failed: "};

/// The MCP server's instructions, its answer without a battery, and the tools that name the computer.
inline constexpr Wording mcpInstructions{
    "Zerith reads this Mac's battery and the energy apps use, on this Mac only. Every tool is read-only.",
    "Zerith reads this computer's battery and the energy apps use, on this computer only. Every tool is "
    "read-only."};
inline constexpr Wording mcpNoBattery{R"({"error":"This Mac has no battery Zerith can read."})",
                                      R"({"error":"This computer has no battery Zerith can read."})"};
inline constexpr Wording mcpStatusTool{
    "This Mac's battery right now: percent, charging, the charge limit, time left, and watts in and out.",
    "This computer's battery right now: percent, charging, the charge limit, time left, and watts in and out."};
inline constexpr Wording mcpAppUsageTool{
    "Which apps and AI agents are using power now (percent of a full battery per hour and watts, processor "
    "energy only, over 3 seconds), and how many points of battery each used since the Mac was last unplugged.",
    "Which apps and AI agents are using power now (percent of a full battery per hour and watts, processor "
    "energy only, over 3 seconds), and how many points of battery each used since the computer was last "
    "unplugged."};

}  // namespace PlatformWords
