/*
 * Resolves symbol names to glyph entries through one constant table, kept in name order so that a
 * lookup can use binary search. The order is checked while compiling, so a misplaced entry stops
 * the build instead of making some names impossible to find at run time. Both access functions
 * read the same table: one exposes all of it for listing, the other returns a single entry or
 * nothing.
 */
#include "visual/Symbols.hpp"

#include <algorithm>
#include <iterator>

namespace {

// Code points of MaterialIcons-Regular.ttf (Debian's fonts-material-design-icons-iconfont).
constexpr Symbols::Entry kTable[] = {
    {"airpods", 0xf01f, "headphones", {}},
    {"airpodsmax", 0xe310, "headset", {}},
    {"airpodspro", 0xe311, "headset_mic", {}},
    {"apple.logo", 0xe30a, "computer", "a desktop computer in place of the maker's logo"},
    {"applewatch", 0xe334, "watch", {}},
    {"arrow.down.doc", 0xe2c4, "file_download", {}},
    {"arrow.triangle.2.circlepath", 0xe627, "sync", {}},
    {"battery.0percent", 0xebdc, "battery_0_bar", {}},
    {"battery.100percent", 0xe1a4, "battery_full", {}},
    {"battery.100percent.bolt", 0xe1a3, "battery_charging_full", {}},
    {"battery.25percent", 0xebe0, "battery_2_bar", {}},
    {"battery.50percent", 0xebdd, "battery_3_bar", {}},
    {"battery.75percent", 0xebd4, "battery_5_bar", {}},
    {"bell.badge", 0xe7f7, "notifications_active", {}},
    {"bell.badge.fill", 0xe7f7, "notifications_active", {}},
    {"bell.fill", 0xe7f4, "notifications", {}},
    {"bolt.batteryblock.fill", 0xe932, "offline_bolt", {}},
    {"bolt.fill", 0xea0b, "bolt", {}},
    {"bolt.trianglebadge.exclamationmark.fill", 0xe19c, "battery_alert",
     "a battery with an exclamation mark in place of the bolt with a warning badge"},
    {"calendar", 0xe878, "event", {}},
    {"calendar.badge.clock", 0xf1bb, "pending_actions", "a clipboard with a clock in place of the badged calendar"},
    {"calendar.badge.exclamationmark", 0xe615, "event_busy", "a crossed-out calendar in place of the warning badge"},
    {"chart.bar.fill", 0xe26b, "bar_chart", {}},
    {"chart.line.downtrend.xyaxis", 0xe8e3, "trending_down", {}},
    {"checkmark", 0xe5ca, "check", {}},
    {"checkmark.circle.fill", 0xe86c, "check_circle", {}},
    {"checkmark.shield.fill", 0xe8e8, "verified_user", {}},
    {"chevron.down", 0xe5cf, "expand_more", {}},
    {"chevron.right", 0xe5cc, "chevron_right", {}},
    {"chevron.up", 0xe5ce, "expand_less", {}},
    {"cup.and.saucer.fill", 0xe541, "local_cafe", {}},
    {"ellipsis", 0xe5d3, "more_horiz", {}},
    {"exclamationmark.circle.fill", 0xe000, "error", {}},
    {"exclamationmark.triangle.fill", 0xe002, "warning", {}},
    {"figure.walk.departure", 0xe536, "directions_walk", {}},
    {"gauge.with.needle.fill", 0xe9e4, "speed", {}},
    {"gearshape", 0xe8b8, "settings", {}},
    {"gearshape.2.fill", 0xe8b8, "settings", {}},
    {"heart.fill", 0xe87d, "favorite", {}},
    {"info.circle", 0xe88f, "info_outline", {}},
    {"info.circle.fill", 0xe88e, "info", {}},
    {"ipad", 0xe32f, "tablet", {}},
    {"ipad.and.iphone", 0xe337, "devices_other", {}},
    {"iphone", 0xe325, "phone_iphone", {}},
    {"keyboard.fill", 0xe312, "keyboard", {}},
    {"laptopcomputer", 0xe31e, "laptop", {}},
    {"laptopcomputer.and.iphone", 0xe1b1, "devices", {}},
    {"leaf.fill", 0xea35, "eco", {}},
    {"lightbulb.fill", 0xe0f0, "lightbulb", {}},
    {"magicmouse.fill", 0xe323, "mouse", {}},
    {"magnifyingglass", 0xe8b6, "search", {}},
    {"menubar.arrow.up.rectangle", 0xe069, "web_asset", "a window with a title bar in place of the menu bar with an arrow"},
    {"minus", 0xe15b, "remove", {}},
    {"moon.zzz.fill", 0xef44, "bedtime", {}},
    {"plus", 0xe145, "add", {}},
    {"powerplug.fill", 0xe63c, "power", {}},
    {"powerplug.portrait.fill", 0xe63c, "power", {}},
    {"rectangle.and.hand.point.up.left.fill", 0xe913, "touch_app", {}},
    {"slash.circle", 0xe14b, "block", {}},
    {"sparkle", 0xe65f, "auto_awesome", "three sparkles in place of the single four-pointed star"},
    {"suitcase.fill", 0xe8f9, "work", {}},
    {"thermometer.high", 0xe1ff, "device_thermostat", {}},
    {"wifi", 0xe63e, "wifi", {}},
    {"wrench.and.screwdriver.fill", 0xf10b, "handyman", {}},
};

// Compares each name with the one before it. The test is strict, so a name entered twice fails as
// well as one out of order. Names compare character by character, not by numeric value:
// "battery.100percent" belongs before "battery.25percent", because '1' sorts before '2'.
constexpr bool sortedByName() {
  for (std::size_t i = 1; i < std::size(kTable); ++i)
    if (!(kTable[i - 1].name < kTable[i].name)) return false;
  return true;
}
static_assert(sortedByName(), "the symbol table is looked up by binary search");

}  // namespace

// The span points into the static table, so it stays valid for the whole run and copies no
// entries.
std::span<const Symbols::Entry> Symbols::all() { return kTable; }

// The search finds the first entry whose name is not less than the one asked for, which need not
// be a match: "bell" lands on "bell.badge".
std::optional<Symbols::Entry> Symbols::find(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), name,
                                   [](const Entry& e, std::string_view n) { return e.name < n; });
  // The end test must come first, because a name that sorts after the last entry leaves nothing to
  // dereference. The name test then turns a near miss into no result.
  if (it == std::end(kTable) || it->name != name) return std::nullopt;
  // The entry is copied, but its views still refer to string literals, so the caller may keep it.
  return *it;
}
