#pragma once
// Watts from the charger, used by the machine and into or out of the battery.
#include <optional>
#include <variant>

#include "model/BatterySnapshot.hpp"

struct PowerFlow {
  /// The weak-charger warning.
  struct Warning {
    struct WeakCharger {
      int ratedW = 0;
      double usingW = 0;
      bool operator==(const WeakCharger&) const = default;
    };
    struct None {
      bool operator==(const None&) const = default;
    };
    std::variant<WeakCharger, None> value{None{}};

    static Warning weakCharger(int ratedW, double usingW) { return {WeakCharger{ratedW, usingW}}; }
    static Warning none() { return {None{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Warning&) const = default;
  };

  double fromChargerW = 0;
  double macUsesW = 0;
  double batteryW = 0;  // positive into the battery
  std::optional<int> adapterRatedW;
  Warning warning = Warning::none();
  /// Whether fromChargerW is a figure: false while plugged in to a charger that does not report
  /// what it gives, where fromChargerW is 0 only by default.
  bool inputKnown = true;
  /// Whether macUsesW is a figure: false when neither the load nor the input is reported, where
  /// macUsesW is only what the battery gives beside the unknown input, and on battery when no
  /// battery reports its power or current.
  bool loadKnown = true;

  /// The flows of a reading, gaps filled from the other figures. Never fails. On battery the
  /// input is known to be 0.
  static PowerFlow from(const BatterySnapshot& snapshot);

  bool operator==(const PowerFlow&) const = default;
};
