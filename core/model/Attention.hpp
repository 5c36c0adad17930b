#pragma once
// What deserves the user's attention now, and the colour family to show it in.
#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "model/ChargePhase.hpp"
#include "model/Json.hpp"

struct Situation;

struct Attention {
  /// What is going on.
  struct Kind {
    struct NotHolding {
      int limit = 0;
      bool operator==(const NotHolding&) const = default;
    };
    struct Phase {
      ChargePhase phase;  // unlabelled
      bool operator==(const Phase&) const = default;
    };
    struct FullCharge {
      bool operator==(const FullCharge&) const = default;
    };
    struct Calibrating {
      bool operator==(const Calibrating&) const = default;
    };
    std::variant<NotHolding, Phase, FullCharge, Calibrating> value;

    static Kind notHolding(int limit) { return {NotHolding{limit}}; }
    static Kind phase(ChargePhase p) { return {Phase{p}}; }
    static Kind fullCharge() { return {FullCharge{}}; }
    static Kind calibrating() { return {Calibrating{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Kind&) const = default;
  };

  /// The colour family; JSON is the raw value.
  enum class Tone { charging, holding, warning, low, battery, calibrating, alert };
  static const std::array<Tone, 7> allTones;

  Kind kind = Kind::fullCharge();
  Tone tone = Tone::charging;
  std::optional<Tone> marker;

  /// The attention of a situation: a full charge on power, then calibration, then a limit
  /// that does not hold, else the charge phase.
  static Attention of(const Situation& situation);

  /// The tone the widget shows: an alert marker wins over the tone.
  Tone widgetTone() const { return marker == Tone::alert ? Tone::alert : tone; }
  bool limitOutOfControl() const { return kind.is<Kind::NotHolding>() || kind.is<Kind::Calibrating>(); }
  bool isNotHolding() const { return kind.is<Kind::NotHolding>(); }

  bool operator==(const Attention&) const = default;
};

std::string_view rawValue(Attention::Tone tone);
std::optional<Attention::Tone> attentionToneFromRaw(std::string_view raw);
void to_json(Json& j, const Attention::Tone& v);
void from_json(const Json& j, Attention::Tone& v);
