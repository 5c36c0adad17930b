/*
 * Takes the colours from `on` and the knob's place from `position`, so the two can change
 * independently.
 */
#include "visual/GlowSwitchLook.hpp"

#include <algorithm>

GlowSwitchLook GlowSwitchLook::of(bool on, const Accent& accent, double position) {
  GlowSwitchLook look;
  if (on) {
    look.trackTop = accent.top;
    look.trackBottom = accent.bottom;
    look.border = Colour::white(0.25);
    look.shadow = accent.top.withOpacity(0.45);
  } else {
    look.trackTop = look.trackBottom = Colour::white(0.14);
    look.border = Colour::white(0.10);
    look.shadow = Colour::clear();
  }
  // The knob is 28 - 6 = 22 wide and travels 46 - 6 - 22 = 18, so x runs from 3 to 21.
  const double knob = kHeight - 2 * kKnobInset;
  const double travel = kWidth - 2 * kKnobInset - knob;
  // The spring may overshoot a little; the knob never leaves the track.
  const double p = std::clamp(position, 0.0, 1.0);
  look.knob = {kKnobInset + travel * p, kKnobInset, knob, knob};
  return look;
}
