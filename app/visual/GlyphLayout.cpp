/*
 * Places the glyph's parts on one horizontal scale, 1.82 points to a percent, measured from the
 * inset.
 */
#include "visual/GlyphLayout.hpp"

#include <algorithm>

GlyphLayout GlyphLayout::of(double percent, std::optional<double> limit, bool overLimitAccent, bool charging,
                            double numberHeight) {
  GlyphLayout l;
  l.body = {0, 0, kBodyWidth, kBodyHeight};
  l.nub = {kBodyWidth + kSpacing, (kBodyHeight - 30) / 2, 7, 30};
  const double levelY = (kBodyHeight - kLevelHeight) / 2;
  // A nearly empty battery still shows a fill: 2 percent would be 3.64 points and becomes 10.
  const double w = std::max(std::min(percent, 100.0) * kInnerWidth / 100, kMinimumLevel);
  l.level = {kInset, levelY, w, kLevelHeight};
  l.sheen = {kInset, levelY, w, kSheenShare * kLevelHeight};
  if (limit) {
    const double x = *limit * kInnerWidth / 100;
    // At 90 percent with a limit of 80, the band is 163.8 - 145.6 = 18.2 points wide.
    if (overLimitAccent && percent > *limit) l.band = Rect{kInset + x, levelY, std::max(w - x, 0.0), kLevelHeight};
    const double m = kInset + x;
    const double markHeight = kLevelHeight + 10;
    l.mark = Rect{m - 1, (kBodyHeight - markHeight) / 2, 2, markHeight};
    const double centreY = kBodyHeight / 2 - kNumberRise;
    l.number = Rect{m - kNumberWidth / 2, centreY - numberHeight / 2, kNumberWidth, numberHeight};
  }
  if (charging) l.bolt = Rect{0, (kBodyHeight - 44) / 2, kBodyWidth, 44};
  return l;
}
