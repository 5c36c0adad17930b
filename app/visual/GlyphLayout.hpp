#pragma once

#include <optional>

#include "visual/Rect.hpp"

/// Where the parts of the battery glyph go, in points. The body's top left corner is the
/// origin; the limit number stands above the body (negative y), so a view that draws the
/// glyph leaves `kOverhang` points free above it.
struct GlyphLayout {
  static constexpr double kBodyWidth = 196;
  static constexpr double kBodyHeight = 88;
  static constexpr double kInset = 7;
  static constexpr double kInnerWidth = 182;
  static constexpr double kLevelHeight = 74;
  static constexpr double kMinimumLevel = 10;
  static constexpr double kSpacing = 4;
  static constexpr double kShellRadius = 24;
  static constexpr double kShellEdge = 2.5;
  static constexpr double kLevelRadius = 17;
  static constexpr double kSheenShare = 0.55;
  static constexpr double kGlowRadius = 16;
  static constexpr double kMarkGlowRadius = 4;
  static constexpr double kNumberWidth = 30;
  static constexpr double kNumberRise = 58;
  static constexpr double kBoltSize = 34;
  static constexpr double kOverhang = 24;
  /// The whole row: body, spacing, nub.
  static constexpr double kWidth = kBodyWidth + kSpacing + 7;

  Rect body;
  Rect nub;
  Rect level;
  Rect sheen;
  /// The part of the level beyond the limit, in the over-limit accent.
  std::optional<Rect> band;
  /// The 2-point line at the limit.
  std::optional<Rect> mark;
  /// The frame of the limit's number, centred on the mark.
  std::optional<Rect> number;
  /// The frame the bolt is centred in, while charging.
  std::optional<Rect> bolt;

  /// The layout for a charge, a limit, whether an over-limit accent is given and whether
  /// the battery charges. `percent` and `limit` may be fractional while they animate;
  /// `numberHeight` is the line height of the number's font.
  static GlyphLayout of(double percent, std::optional<double> limit, bool overLimitAccent, bool charging,
                        double numberHeight = 14);

  bool operator==(const GlyphLayout&) const = default;
};
