#pragma once
// Watches for an app the user is not in that drains the battery in the background.
#include <string>

struct DrainRule {
  /// One app that used much processor energy in the background over the watched window.
  struct Hit {
    std::string name;       // the app's display name
    double joules = 0;      // processor energy over the window
    double watts = 0;       // its average power
    double percent = 0;     // that energy as a share of the battery, in percent points
    double batteryWh = 0;   // the battery's capacity in watt-hours
    bool operator==(const Hit&) const = default;
  };
};
