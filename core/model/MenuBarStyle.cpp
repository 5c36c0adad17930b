/*
 * Turns a battery reading into the label of the chosen style, and maps styles to and from their
 * stored texts. A style whose own figure is absent falls back to the percentage in the end, so
 * `icon` alone gives no text.
 */
#include "model/MenuBarStyle.hpp"

#include <algorithm>
#include <cmath>

#include "model/Formatting.hpp"

std::string_view rawValue(MenuBarStyle style) {
  switch (style) {
    case MenuBarStyle::percent: return "percent";
    case MenuBarStyle::timeLeft: return "timeLeft";
    case MenuBarStyle::icon: return "icon";
    case MenuBarStyle::watts: return "watts";
  }
  return "";
}

std::optional<MenuBarStyle> menuBarStyleFromRaw(std::string_view raw) {
  // Searching through `rawValue` keeps both directions in step; a style left out of
  // `kAllMenuBarStyles` could not be read back.
  for (auto style : kAllMenuBarStyles)
    if (rawValue(style) == raw) return style;
  return std::nullopt;
}

MenuBarStyle storedMenuBarStyle(const std::optional<std::string>& style, std::optional<bool> showPercent) {
  if (style)
    if (auto known = menuBarStyleFromRaw(*style)) return *known;
  return showPercent == false ? MenuBarStyle::icon : MenuBarStyle::percent;
}

namespace {

std::string percentText(const BatterySnapshot& s) { return std::to_string(s.percent) + "%"; }

std::string timeLeftText(const BatterySnapshot& s, std::optional<double> pace) {
  if (!s.pluggedIn) {
    if (s.minutesToEmpty) return Formatting::clock(*s.minutesToEmpty);
  } else if (s.charging) {
    if (s.minutesToFull) return Formatting::clock(*s.minutesToFull);
  }
  // Reached when unplugged without a system time, or plugged in but not charging. A pace of 6.5 at
  // 41 percent gives 266.5, cut to 266 minutes; the cap of 5999 (99 h 59 min) also keeps the cast
  // within int.
  if (!s.charging && pace && std::isfinite(*pace) && *pace > 0) {
    const double minutes = std::max(0.0, std::trunc(std::min(*pace * s.percent, 5999.0)));
    std::string estimate = "~";
    estimate += Formatting::clock(static_cast<int>(minutes));
    return estimate;
  }
  return percentText(s);
}

}  // namespace

std::optional<std::string> text(MenuBarStyle style, const BatterySnapshot& snapshot, std::optional<double> pace) {
  switch (style) {
    case MenuBarStyle::percent: return percentText(snapshot);
    case MenuBarStyle::icon: return std::nullopt;
    case MenuBarStyle::watts:
      if (snapshot.systemLoadMilliW) return Formatting::watts(*snapshot.systemLoadMilliW / 1000.0);
      return percentText(snapshot);
    case MenuBarStyle::timeLeft: return timeLeftText(snapshot, pace);
  }
  return percentText(snapshot);
}
