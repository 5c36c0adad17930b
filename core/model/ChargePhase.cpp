/*
 * Sorts a raw battery reading into one phase, then maps the phase to a mood and moods to text
 * names and back.
 */
#include "model/ChargePhase.hpp"

std::string_view rawValue(AmbientMood mood) {
  switch (mood) {
    case AmbientMood::charging: return "charging";
    case AmbientMood::holding: return "holding";
    case AmbientMood::lowering: return "lowering";
    case AmbientMood::battery: return "battery";
    case AmbientMood::alert: return "alert";
    case AmbientMood::full: return "full";
  }
  return "";
}

std::optional<AmbientMood> ambientMoodFromRaw(std::string_view raw) {
  for (auto mood : kAllAmbientMoods)
    if (rawValue(mood) == raw) return mood;
  return std::nullopt;
}

ChargePhase ChargePhase::from(int percent, bool pluggedIn, bool isCharging, std::optional<int> limit) {
  if (!pluggedIn) return onBattery();
  // Charging without a limit aims for 100.
  if (isCharging) return charging(limit.value_or(100));
  if (!limit) return full();
  // Wide arithmetic: a limit may be any whole number a caller passes on.
  if (static_cast<long long>(percent) > static_cast<long long>(*limit) + 1) return lowering(*limit);
  // One point above the limit still counts as holding: with a limit of 80, 81 holds and 82 lowers.
  return holding(*limit);
}

// The alert and full moods never come from here, so a caller has to choose those itself.
std::optional<AmbientMood> ChargePhase::ambient() const {
  if (is<Charging>()) return AmbientMood::charging;
  if (is<Holding>()) return AmbientMood::holding;
  if (is<Lowering>()) return AmbientMood::lowering;
  if (is<OnBattery>()) return AmbientMood::battery;
  return std::nullopt;
}
