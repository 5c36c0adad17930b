#include "dashboard/model/WindowBackdropLook.hpp"

#include "visual/Palette.hpp"

WindowBackdropLook WindowBackdropLook::of(const Accent& accent, bool opaque) {
  return {Palette::windowTop.withOpacity(opaque ? 1 : 0.9), Palette::windowBottom.withOpacity(opaque ? 1 : 0.95),
          accent.top.withOpacity(0.16)};
}
