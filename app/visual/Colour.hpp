#pragma once

/// An sRGB colour with opacity, each component from 0 to 1. Plain data, so the kit's
/// tokens and their maths need no drawing library.
struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  /// Components given as whole numbers out of 255, opaque.
  static constexpr Colour rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }
  static constexpr Colour white(double opacity) { return {1, 1, 1, opacity}; }
  static constexpr Colour black(double opacity) { return {0, 0, 0, opacity}; }
  static constexpr Colour clear() { return {0, 0, 0, 0}; }

  /// The same colour with its opacity multiplied by `factor`.
  constexpr Colour faded(double factor) const { return {red, green, blue, opacity * factor}; }
  /// The same colour at `value` opacity.
  constexpr Colour withOpacity(double value) const { return {red, green, blue, value}; }

  /// The colour `t` of the way from `from` to `to` (t clamped to 0…1), mixed with
  /// premultiplied components so a fade towards clear keeps its hue.
  static Colour mix(const Colour& from, const Colour& to, double t);

  /// Components as whole numbers out of 255 (red, green, blue, opacity), rounded.
  int red255() const;
  int green255() const;
  int blue255() const;
  int opacity255() const;

  bool operator==(const Colour&) const = default;
};
