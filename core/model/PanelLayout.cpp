/*
 * Derives each section's visibility from the facts alone; the limit caption hides only while the
 * limit is both on and working.
 */
#include "model/PanelLayout.hpp"

PanelLayout::PanelLayout(const Facts& f)
    : showsPower(f.level == DetailLevel::technical || f.chargerNote || f.weakCharger),
      showsLimitCaption(!(f.limitOn && f.limitWorking)),
      showsChargeToFull(f.pluggedIn),
      showsLowPower(!f.pluggedIn || f.lowPowerOn || f.lowPowerError),
      showsEnergy(true),
      showsDevices(true) {}
