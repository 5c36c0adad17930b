#pragma once
// One alert: the unit that rules emit, the notifier posts and the history lists.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/DrainRule.hpp"

struct Insight;
namespace HeatCheck {
struct Report;
}

struct BatteryAlert {
  enum class Kind {
    limitNotHolding,
    limitTurnedOff,
    hot,
    fullChargeDone,
    fullChargeRestored,
    limitRestoreFailed,
    calibrating,
    calibrationOver,
    healthMilestone,
    weakCharger,
    accessoryLow,
    calendarFullCharge,
    weeklyNote,
    smartFullCharge,
    backgroundDrain,
    lowBattery,
    powerSource,
    sleepDrain,
    runningHot,
    limitTurnedOn,
    limitUnavailable,
    insight,
  };
  static const std::array<Kind, 22> allKinds;

  Kind kind = Kind::insight;
  Date at;
  std::string title;
  std::string body;
  std::optional<std::string> technicalBody;

  /// Raw value, "-", and `at` as seconds since 1970 in shortest form with a fraction ("hot-5.0").
  std::string id() const;

  /// A new tip, for the alert history only: its title and detail as title and body.
  static BatteryAlert insight(const Insight& insight, Date at);
  /// An app draining the battery in the background; the technical body gives the figures.
  static BatteryAlert backgroundDrain(const DrainRule::Hit& hit, Date at);
  /// A new explanation of why the Mac runs hot: the cause as title, the advice and the power as body.
  static BatteryAlert runningHot(const HeatCheck::Report& report);

  bool operator==(const BatteryAlert&) const = default;
};

std::string_view rawValue(BatteryAlert::Kind kind);
std::optional<BatteryAlert::Kind> alertKindFromRaw(std::string_view raw);

void to_json(Json& j, const BatteryAlert::Kind& v);
void from_json(const Json& j, BatteryAlert::Kind& v);
void to_json(Json& j, const BatteryAlert& v);
void from_json(const Json& j, BatteryAlert& v);

/// Seconds since 1970 in the shortest decimal form that reads back the same, always with a fraction.
std::string shortestSeconds(double seconds);
