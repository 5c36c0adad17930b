#pragma once
// The user's choice of when the charge limit comes back after a one-time charge to full,
// and the options block's rules for building it from what the user ticked.
#include <optional>

#include "model/DetailLevel.hpp"

class SettingsSuite;

struct FullChargeRequest {
  bool untilUnplug = false;
  bool whenFull = false;
  std::optional<int> hours;

  /// No end chosen: no session can start from it.
  bool empty() const { return !untilUnplug && !whenFull && !hours; }

  bool operator==(const FullChargeRequest&) const = default;
};

/// What the options block shows ticked. Born from the settings each time the block shows;
/// what the user changes holds for this one charge and is never written back.
struct FullChargeChoice {
  static constexpr int minHours = 1;
  static constexpr int maxHours = 24;
  /// The hours when the simple level falls back to every end.
  static constexpr int fallbackHours = 8;

  bool untilUnplug = true;
  bool whenFull = true;
  bool timer = true;
  int hours = fallbackHours;

  /// From "fullCharge.unplug", "fullCharge.whenFull", "fullCharge.timer" and "fullCharge.hours".
  static FullChargeChoice stored(const SettingsSuite& suite);

  /// The request Start sends. At the simple level with nothing ticked, every end with 8 hours;
  /// otherwise what is ticked, with the hours only while the timer is ticked.
  FullChargeRequest request(DetailLevel level) const;

  /// `hours` moved by `step`, kept within 1…24.
  static int stepped(int hours, int step);

  bool operator==(const FullChargeChoice&) const = default;
};
