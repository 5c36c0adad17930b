#pragma once
// How the connected adapter measures up to this model's and to the chargers seen before.
#include <optional>
#include <string_view>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/ChargerMemory.hpp"
#include "model/MacPower.hpp"

enum class ChargerVerdict { plenty, enough, slow, tooSmall, fallbackSeen, unknown };

/// True for slow, tooSmall and fallbackSeen.
bool needsAttention(ChargerVerdict verdict);
/// (ChargerVerdict.grade) The grade of `watts` against the model's `wants`, else against the
/// biggest other charger seen.
ChargerVerdict gradeCharger(int watts, std::optional<int> wants, std::optional<int> biggestSeenW);

struct ChargerReport {
  Adapter adapter;
  ChargerVerdict verdict = ChargerVerdict::unknown;
  std::optional<MacPower> power;
  std::optional<int> biggestSeenW;

  /// Seconds after plug-in during which the charger caption may show.
  static constexpr double captionWindow = 600;

  /// A bigger remembered charger worth suggesting; nothing when there is none.
  std::optional<int> biggerOnFileW() const;

  /// A plug-in less than `captionWindow` ago (or later than now).
  static bool showsCaption(std::optional<Date> pluggedInAt, Date now);
  /// The report of a reading on power with an adapter; nothing otherwise.
  static std::optional<ChargerReport> make(const BatterySnapshot& snapshot,
                                           const std::vector<ChargerMemory::Seen>& chargers, std::string_view model);

  bool operator==(const ChargerReport&) const = default;
};
