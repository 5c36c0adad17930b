#pragma once
// Why the battery is not charging, or charging slowly, in a few explainable kinds.
#include <cstdint>
#include <map>
#include <variant>

#include "model/BatterySnapshot.hpp"

struct ChargerReason {
  struct Kind {
    struct None {
      bool operator==(const None&) const = default;
    };
    struct AtLimit {
      bool operator==(const AtLimit&) const = default;
    };
    struct Full {
      bool operator==(const Full&) const = default;
    };
    struct Thermal {
      bool operator==(const Thermal&) const = default;
    };
    struct WeakCharger {
      bool operator==(const WeakCharger&) const = default;
    };
    struct Unknown {
      std::uint64_t code = 0;
      bool operator==(const Unknown&) const = default;
    };
    std::variant<None, AtLimit, Full, Thermal, WeakCharger, Unknown> value;

    static Kind none() { return {None{}}; }
    static Kind atLimit() { return {AtLimit{}}; }
    static Kind full() { return {Full{}}; }
    static Kind thermal() { return {Thermal{}}; }
    static Kind weakCharger() { return {WeakCharger{}}; }
    static Kind unknown(std::uint64_t code) { return {Unknown{code}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Kind&) const = default;
  };

  Kind kind = Kind::none();
  /// The not-charging code, or the slow-charging code when the former is 0.
  std::uint64_t code = 0;

  /// The reason bits with a known meaning (bit 24: the charge limit).
  static const std::map<std::uint64_t, Kind> knownBits;

  /// The reason of a reading: its other fields first, the reason bits last. Never fails.
  static ChargerReason decode(const BatterySnapshot& snapshot);

  bool operator==(const ChargerReason&) const = default;
};
