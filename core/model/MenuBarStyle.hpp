#pragma once
// The short text beside the battery glyph in the menu bar, in the style the user chose.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/BatterySnapshot.hpp"

enum class MenuBarStyle { percent, timeLeft, icon, watts };
inline constexpr std::array<MenuBarStyle, 4> kAllMenuBarStyles{MenuBarStyle::percent, MenuBarStyle::timeLeft,
                                                               MenuBarStyle::icon, MenuBarStyle::watts};

/// Settings key of the style's raw value.
inline constexpr std::string_view kMenuBarStyleKey = "menuBar.style";
/// The older boolean setting, read when the style is missing or unreadable.
inline constexpr std::string_view kMenuBarShowPercentKey = "menuBar.showPercent";

std::string_view rawValue(MenuBarStyle style);
/// Exact match of the raw value.
std::optional<MenuBarStyle> menuBarStyleFromRaw(std::string_view raw);

/// (MenuBarStyle.stored(style:showPercent:)) The style of the stored values: a known style text,
/// else icon when the older setting is false, else percent.
MenuBarStyle storedMenuBarStyle(const std::optional<std::string>& style, std::optional<bool> showPercent);

/// The label text of a reading in this style; nothing for `icon`. `pace` is the learned minutes
/// of battery life per percent, used for an estimate when the system gives no time.
std::optional<std::string> text(MenuBarStyle style, const BatterySnapshot& snapshot, std::optional<double> pace);
