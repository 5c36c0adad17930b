#pragma once
// The heat card's buttons: up to two fixes, the way to the Energy tab, and whether they
// sit side by side or stacked.
#include <optional>
#include <vector>

#include "rules/HeatFix.hpp"

struct HeatButtons {
  /// Most fix buttons shown.
  static constexpr int shownFixes = 2;
  static constexpr double rowSpacing = 8;

  struct Button {
    std::optional<HeatFix> fix;  // none: the Energy tab's button
    bool prominent = false;
    bool operator==(const Button&) const = default;
  };

  std::vector<Button> buttons;
  /// Any offered fix (also one without a button) restarts a browser.
  bool restartNote = false;

  /// The buttons of `fixes`; the Energy tab's button only when `canOpen` and at most one fix is offered.
  static HeatButtons of(const std::vector<HeatFix>& fixes, bool canOpen);

  /// Whether buttons of these ideal widths fit side by side, `rowSpacing` apart, in `available`.
  static bool fitInRow(const std::vector<double>& widths, double available);

  bool operator==(const HeatButtons&) const = default;
};
