#pragma once
// Recognises the system re-learning the battery gauge.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/LimitWatchdog.hpp"

struct CalibrationDetector {
  struct Verdict {
    struct Normal {
      bool operator==(const Normal&) const = default;
    };
    struct Suspected {
      Date since;
      bool operator==(const Suspected&) const = default;
    };
    struct Confirmed {
      Date since;
      bool operator==(const Confirmed&) const = default;
    };
    struct Recovered {
      Date at;
      bool operator==(const Recovered&) const = default;
    };
    std::variant<Normal, Suspected, Confirmed, Recovered> value;

    static Verdict normal() { return {Normal{}}; }
    static Verdict suspected(Date since) { return {Suspected{since}}; }
    static Verdict confirmed(Date since) { return {Confirmed{since}}; }
    static Verdict recovered(Date at) { return {Recovered{at}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool isConfirmed() const { return is<Confirmed>(); }

    bool operator==(const Verdict&) const = default;
  };

  Verdict state = Verdict::normal();
  /// Day keys on which the battery stood at 98 % or more while the limit was on and not holding.
  std::set<std::string> fullWhileLimitedDays;
  /// When the last `calibrating` alert was raised.
  std::optional<Date> lastAlertAt;
  /// Since when the battery has rested at the limit after a suspicion or confirmation.
  std::optional<Date> restingSince;

  /// Days kept in `fullWhileLimitedDays`.
  static constexpr int dayWindow = 14;
  /// Least time between two `calibrating` alerts.
  static constexpr double cooldown = 604800;
  /// Unbroken rest at the limit that ends a suspicion or a calibration.
  static constexpr double recoveryAfter = 21600;

  /// A detector in `normal` with no days and no rest, keeping when the last alert was raised.
  static CalibrationDetector fresh(std::optional<Date> lastAlertAt) {
    CalibrationDetector d;
    d.lastAlertAt = lastAlertAt;
    return d;
  }

  /// The next detector for a reading; `logHit` when the power daemon's log showed a
  /// calibration line since the last step. Alerts: `calibrating`, then `calibrationOver`.
  static std::pair<CalibrationDetector, std::vector<BatteryAlert>> step(CalibrationDetector detector,
                                                                        const LimitWatchdog::Verdict& watchdog,
                                                                        const BatterySnapshot& snapshot, bool logHit,
                                                                        Date now, const Calendar& calendar);

  bool operator==(const CalibrationDetector&) const = default;
};

/// Picks the power daemon's log lines that speak of gauge calibration.
namespace CalibrationLog {

inline constexpr std::array<std::string_view, 2> needles{"mitigations are in place", "ChargingUpForGauging"};

/// The non-empty lines of `text` holding a needle, in order, compared without regard to case.
std::vector<std::string> hits(std::string_view text);

}  // namespace CalibrationLog

void to_json(Json& j, const CalibrationDetector::Verdict& v);
void from_json(const Json& j, CalibrationDetector::Verdict& v);
// The content of "calibration.json"; every key may be missing.
void to_json(Json& j, const CalibrationDetector& v);
void from_json(const Json& j, CalibrationDetector& v);
