#include "model/Attention.hpp"

#include "model/Situation.hpp"

using Tone = Attention::Tone;

const std::array<Tone, 7> Attention::allTones = {Tone::charging, Tone::holding,     Tone::warning, Tone::low,
                                                 Tone::battery,  Tone::calibrating, Tone::alert};

std::string_view rawValue(Tone tone) {
  switch (tone) {
    case Tone::charging: return "charging";
    case Tone::holding: return "holding";
    case Tone::warning: return "warning";
    case Tone::low: return "low";
    case Tone::battery: return "battery";
    case Tone::calibrating: return "calibrating";
    case Tone::alert: return "alert";
  }
  return "";
}

std::optional<Tone> attentionToneFromRaw(std::string_view raw) {
  for (auto tone : Attention::allTones)
    if (rawValue(tone) == raw) return tone;
  return std::nullopt;
}

void to_json(Json& j, const Tone& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, Tone& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto tone = attentionToneFromRaw(raw);
  if (!tone) jsonc::fail("Cannot initialize Tone from invalid String value " + raw);
  v = *tone;
}

namespace {
Tone toneOf(const ChargePhase& phase, int percent) {
  if (phase.is<ChargePhase::Charging>()) return Tone::charging;
  if (phase.is<ChargePhase::Holding>()) return Tone::holding;
  if (phase.is<ChargePhase::OnBattery>()) {
    if (percent <= 20) return Tone::low;
    if (percent <= 40) return Tone::warning;
    return Tone::battery;
  }
  return Tone::warning;  // lowering, full
}
}  // namespace

Attention Attention::of(const Situation& situation) {
  const auto& s = situation.snapshot;
  if (situation.session && s.pluggedIn) return {Kind::fullCharge(), Tone::charging, std::nullopt};
  if (situation.calibration.isConfirmed()) return {Kind::calibrating(), Tone::calibrating, Tone::warning};
  if (situation.watchdog.isNotHolding()) {
    if (auto limit = s.limit.active()) return {Kind::notHolding(*limit), Tone::calibrating, Tone::alert};
  }
  const auto phase = s.phase();
  return {Kind::phase(phase), toneOf(phase, s.percent), std::nullopt};
}
