#pragma once
// Which sections the menu-bar panel shows.
#include "model/DetailLevel.hpp"

struct PanelLayout {
  /// What the panel knows about the reading and its own state.
  struct Facts {
    bool pluggedIn = false;
    DetailLevel level = DetailLevel::simple;
    bool limitOn = false;
    bool limitWorking = false;
    bool chargerNote = false;
    bool weakCharger = false;
    bool lowPowerOn = false;
    bool lowPowerError = false;
  };

  bool showsPower = false;
  bool showsLimitCaption = false;
  bool showsChargeToFull = false;
  bool showsLowPower = false;
  bool showsEnergy = true;
  bool showsDevices = true;

  PanelLayout() = default;
  /// (init(pluggedIn:level:limitOn:limitWorking:chargerNote:weakCharger:lowPowerOn:lowPowerError:))
  explicit PanelLayout(const Facts& facts);

  bool operator==(const PanelLayout&) const = default;
};
