/*
 * Picks the shared preset for an attention tone and blends two accents by mixing top with top and
 * bottom with bottom.
 */
#include "visual/Accent.hpp"

const Accent& Accent::of(Attention::Tone tone) {
  switch (tone) {
    case Attention::Tone::charging: return charging;
    case Attention::Tone::holding: return holding;
    case Attention::Tone::warning: return warning;
    case Attention::Tone::low: return low;
    case Attention::Tone::battery: return battery;
    case Attention::Tone::calibrating: return calibrating;
    case Attention::Tone::alert: return alert;
  }
  // Reached when `tone` holds none of the values listed above.
  return charging;
}

Accent Accent::mix(const Accent& from, const Accent& to, double t) {
  return {Colour::mix(from.top, to.top, t), Colour::mix(from.bottom, to.bottom, t)};
}
