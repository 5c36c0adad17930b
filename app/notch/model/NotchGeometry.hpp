#pragma once
// Where the notch overlay hangs: the screen, the horizontal centre of the notch and its size.
// Linux screens have no camera notch and report no safe area, so a notch exists only where
// the user describes one in the setting "notch.geometry"; everywhere else the overlay takes
// the fallback: a 24-point notch at the top centre of the primary screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "visual/Rect.hpp"

/// A width and a height in points.
struct NotchSize {
  double width = 0;
  double height = 0;
  bool operator==(const NotchSize&) const = default;
};

/// A point in global screen coordinates, y growing downward.
struct NotchPoint {
  double x = 0;
  double y = 0;
  bool operator==(const NotchPoint&) const = default;
};

/// One screen as the window system lists it.
struct NotchScreen {
  std::string name;  // the output's name, e.g. "eDP-1"
  Rect frame;        // in global coordinates
  Rect available;    // the frame less the desktop's panels
  bool primary = false;
  bool operator==(const NotchScreen&) const = default;
};

/// The user's description of a notch: "WxH" on the primary screen or "OUTPUT:WxH" on a named
/// one, in whole points.
struct NotchDescriptor {
  std::optional<std::string> output;
  int width = 0;
  int height = 0;

  /// Settings key of the description (text); nothing in the application writes it.
  static constexpr std::string_view settingsKey = "notch.geometry";
  /// Strict: an optional output name and ":", then two whole numbers from 1 to 99999
  /// joined by a lower-case "x", without signs, blanks or leading zeros.
  static std::optional<NotchDescriptor> parse(std::string_view text);

  bool operator==(const NotchDescriptor&) const = default;
};

struct NotchGeometry {
  /// The screen the overlay hangs from. Its top edge is where the window's top goes.
  Rect screen;
  /// The horizontal centre of the notch.
  double centerX = 0;
  NotchSize notch;
  bool hasNotch = false;

  /// The notch of the fallback: 24 points wide and as high as a status bar (24 here).
  static constexpr NotchSize fallbackNotch{24, 24};
  /// The screen assumed when the system lists none.
  static constexpr Rect noScreen{0, 0, 1440, 900};

  /// The geometry of `screens` and the description `descriptor` (the setting's text, if any).
  /// A description that parses, names a present screen (the primary without a name) and is
  /// smaller than it in both directions gives that screen's frame, its middle and the size;
  /// anything else gives the fallback: the primary screen (else the first, else `noScreen`)
  /// hanging from the top of its available area, centred on its frame.
  /// `problem` tells why a given description was not used.
  struct Resolved;
  static Resolved resolve(const std::vector<NotchScreen>& screens, const std::optional<std::string>& descriptor);

  /// The notch's rectangle: centred on `centerX`, hanging from the top of `screen`.
  Rect notchRect() const { return {centerX - notch.width / 2, screen.y, notch.width, notch.height}; }

  bool operator==(const NotchGeometry&) const = default;
};

struct NotchGeometry::Resolved {
  NotchGeometry geometry;
  std::optional<std::string> problem;
};
