#pragma once
// What the status item shows: a battery symbol that follows the charge, after a short text in
// the user's menu-bar style. Plain data; the tray and its stand-in draw it.
#include <optional>
#include <string>
#include <string_view>

#include "model/BatterySnapshot.hpp"
#include "model/MenuBarStyle.hpp"

struct MenuBarLabelView {
  std::optional<BatterySnapshot> snapshot;
  MenuBarStyle style = MenuBarStyle::percent;
  std::optional<double> pace;
  std::optional<std::string> headline;

  /// The symbol's level: 0 without a reading, else 100, 75, 50, 25 or 0 by the percent.
  int level() const;
  /// "battery.100percent.bolt" while charging, else "battery.<level>percent".
  std::string symbol() const;
  /// The style's text of the reading (not localised); nothing without a reading or for `icon`.
  std::optional<std::string> text() const;
  /// The accessible name (the product's name) and value (the headline, or empty).
  std::string_view accessibleName() const;
  std::string accessibleValue() const;

  bool operator==(const MenuBarLabelView&) const = default;
};
