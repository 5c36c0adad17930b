#pragma once
// What the battery does with respect to the charge limit, and the ambient looks.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

enum class AmbientMood { charging, holding, lowering, battery, alert, full };
inline constexpr std::array<AmbientMood, 6> kAllAmbientMoods{AmbientMood::charging, AmbientMood::holding,
                                                             AmbientMood::lowering, AmbientMood::battery,
                                                             AmbientMood::alert,    AmbientMood::full};
std::string_view rawValue(AmbientMood mood);
std::optional<AmbientMood> ambientMoodFromRaw(std::string_view raw);

struct ChargePhase {
  struct Charging {
    int to = 0;
    bool operator==(const Charging&) const = default;
  };
  struct Holding {
    int at = 0;
    bool operator==(const Holding&) const = default;
  };
  struct Lowering {
    int to = 0;
    bool operator==(const Lowering&) const = default;
  };
  struct OnBattery {
    bool operator==(const OnBattery&) const = default;
  };
  struct Full {
    bool operator==(const Full&) const = default;
  };
  std::variant<Charging, Holding, Lowering, OnBattery, Full> value;

  static ChargePhase charging(int to) { return {Charging{to}}; }
  static ChargePhase holding(int at) { return {Holding{at}}; }
  static ChargePhase lowering(int to) { return {Lowering{to}}; }
  static ChargePhase onBattery() { return {OnBattery{}}; }
  static ChargePhase full() { return {Full{}}; }

  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  /// The phase of loose values; `limit` is the percentage when the limit is on.
  static ChargePhase from(int percent, bool pluggedIn, bool charging, std::optional<int> limit);
  /// The mood the ambient visuals show; nothing for `full`.
  std::optional<AmbientMood> ambient() const;

  bool operator==(const ChargePhase&) const = default;
};
