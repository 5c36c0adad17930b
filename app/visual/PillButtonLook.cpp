/*
 * Chooses a pill button's colours from its role and state.
 */
#include "visual/PillButtonLook.hpp"

#include "visual/Palette.hpp"

PillButtonLook PillButtonLook::of(bool prominent, bool enabled, bool pressed, const Accent& accent) {
  PillButtonLook look;
  if (prominent) {
    look.foreground = Palette::onAccent;
    look.fillTop = accent.top;
    look.fillBottom = accent.bottom;
    look.border = Colour::white(0.30);
    look.shadow = enabled ? accent.top.withOpacity(0.35) : Colour::clear();
  } else {
    look.foreground = Palette::text;
    // A press brightens the fill of quiet buttons only; a prominent one shows it through the
    // opacity below.
    look.fillTop = look.fillBottom = Colour::white(pressed ? 0.16 : 0.09);
    look.border = Colour::white(0.12);
    look.shadow = Colour::clear();
  }
  // Disabled wins over pressed.
  look.opacity = !enabled ? 0.4 : pressed ? 0.85 : 1;
  return look;
}
