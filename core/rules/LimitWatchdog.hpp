#pragma once
// Watches whether the charge limit holds.
#include <utility>
#include <variant>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

struct LimitWatchdog {
  struct Verdict {
    struct Holding {
      bool operator==(const Holding&) const = default;
    };
    struct Charging {
      bool operator==(const Charging&) const = default;
    };
    struct OvershootSuspected {
      Date since;
      bool operator==(const OvershootSuspected&) const = default;
    };
    struct NotHolding {
      Date since;
      bool operator==(const NotHolding&) const = default;
    };
    struct Ours {
      bool operator==(const Ours&) const = default;
    };
    std::variant<Holding, Charging, OvershootSuspected, NotHolding, Ours> value;

    static Verdict holding() { return {Holding{}}; }
    static Verdict charging() { return {Charging{}}; }
    static Verdict overshootSuspected(Date since) { return {OvershootSuspected{since}}; }
    static Verdict notHolding(Date since) { return {NotHolding{since}}; }
    static Verdict ours() { return {Ours{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool isNotHolding() const { return is<NotHolding>(); }

    bool operator==(const Verdict&) const = default;
  };

  Verdict state = Verdict::holding();

  /// How long an overshoot must last before the limit counts as not holding.
  static constexpr double persistFor = 600;
  /// An overshoot starts this many points above the limit.
  static constexpr int overshootMargin = 3;

  /// The next watchdog for a reading: `ours` while the system runs a charge to full.
  /// Raises one `limitNotHolding` alert per continuous overshoot.
  static std::pair<LimitWatchdog, std::vector<BatteryAlert>> step(LimitWatchdog watchdog,
                                                                   const BatterySnapshot& snapshot, bool ours,
                                                                   Date now);

  bool operator==(const LimitWatchdog&) const = default;
};

void to_json(Json& j, const LimitWatchdog::Verdict& v);
void from_json(const Json& j, LimitWatchdog::Verdict& v);
void to_json(Json& j, const LimitWatchdog& v);
void from_json(const Json& j, LimitWatchdog& v);
