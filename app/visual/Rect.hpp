#pragma once

/// A rectangle in points (one point is one logical pixel), y growing downward.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  constexpr double right() const { return x + width; }
  constexpr double bottom() const { return y + height; }
  constexpr double centreX() const { return x + width / 2; }
  constexpr double centreY() const { return y + height / 2; }

  bool operator==(const Rect&) const = default;
};
