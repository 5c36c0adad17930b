/*
 * Keeps the gradient's hues fixed: `opaque` changes its opacity, the accent only the glow.
 */
#include "visual/BackdropLook.hpp"

#include "visual/Palette.hpp"

BackdropLook BackdropLook::of(const Accent& accent, bool opaque) {
  return {Palette::backdropTop.withOpacity(opaque ? 1 : 0.85), Palette::backdropBottom.withOpacity(opaque ? 1 : 0.92),
          accent.top.withOpacity(0.38)};
}
