#pragma once
// The battery widget's own look: its accent pairs by mood, its fixed colours, the small
// battery glyph's measures and the choice of the glance's detail line.
#include <string>

#include "model/Attention.hpp"
#include "model/Date.hpp"
#include "visual/Colour.hpp"
#include "widget/model/SnapshotTimeline.hpp"

/// The two ends of the widget's vertical gradient, chosen by the snapshot's mood.
struct WidgetAccent {
  Colour top;
  Colour bottom;

  static WidgetAccent of(Attention::Tone tone);
  /// Secondary texts and stale figures; the small titles of the medium column.
  static constexpr Colour dim = Colour::white(0.62);
  static constexpr Colour label = Colour::white(0.55);
  static constexpr Colour backdropTop = Colour::rgb255(26, 21, 48);
  static constexpr Colour backdropBottom = Colour::rgb255(12, 11, 22);

  bool operator==(const WidgetAccent&) const = default;
};

/// The small battery glyph: a 64 × 28 body with an inner area of 57 × 21 and a tip.
namespace MiniGlyphGeometry {
inline constexpr double bodyWidth = 64;
inline constexpr double bodyHeight = 28;
inline constexpr double inset = 3.5;
inline constexpr double innerWidth = 57;
inline constexpr double innerHeight = 21;
inline constexpr double markWidth = 1.5;
/// The level's width: its share of the inner width, at least 6.
double levelWidth(int percent);
/// The limit mark's leading edge from the body's leading edge, centred on the limit's place.
double markX(int limit);
}  // namespace MiniGlyphGeometry

/// What the glance's second line says.
struct GlanceDetail {
  enum class Kind { lastRead, alert, headline };
  Kind kind = Kind::headline;
  std::string text;
  bool operator==(const GlanceDetail&) const = default;
};

namespace WidgetLook {
/// Stale when the entry's date lies more than `WidgetSnapshot::staleAfter` after the snapshot's time.
bool isStale(const SnapshotEntry& entry);
/// The accent of an entry: the battery pair without a snapshot.
WidgetAccent accent(const SnapshotEntry& entry);
/// When stale, how long ago it was read (counting on at `now`); else, in the alert mood, the
/// headline behind a warning; else the headline.
GlanceDetail detail(const WidgetSnapshot& snapshot, bool stale, Date now);
}  // namespace WidgetLook
