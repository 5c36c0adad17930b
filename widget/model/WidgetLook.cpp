#include "widget/model/WidgetLook.hpp"

#include <algorithm>

#include "texts/MeaningWidget.hpp"

WidgetAccent WidgetAccent::of(Attention::Tone tone) {
  using T = Attention::Tone;
  switch (tone) {
    case T::charging: return {Colour::rgb255(91, 240, 180), Colour::rgb255(18, 176, 122)};
    case T::holding: return {Colour::rgb255(108, 210, 255), Colour::rgb255(59, 108, 255)};
    case T::warning: return {Colour::rgb255(255, 209, 102), Colour::rgb255(255, 138, 61)};
    case T::low:
    case T::alert: return {Colour::rgb255(255, 122, 133), Colour::rgb255(229, 48, 74)};
    case T::battery: break;
    case T::calibrating: return {Colour::rgb255(149, 207, 234), Colour::rgb255(95, 123, 217)};
  }
  return {Colour::rgb255(199, 245, 227), Colour::rgb255(91, 207, 162)};
}

namespace MiniGlyphGeometry {

double levelWidth(int percent) {
  const double share = std::clamp(percent, 0, 100) / 100.0;
  return std::max(6.0, innerWidth * share);
}

double markX(int limit) { return inset + innerWidth * limit / 100.0 - markWidth / 2; }

}  // namespace MiniGlyphGeometry

namespace WidgetLook {

bool isStale(const SnapshotEntry& entry) {
  return entry.snapshot && entry.snapshot->isStale(entry.date);
}

WidgetAccent accent(const SnapshotEntry& entry) {
  return WidgetAccent::of(entry.snapshot ? entry.snapshot->mood : Attention::Tone::battery);
}

GlanceDetail detail(const WidgetSnapshot& snapshot, bool stale, Date now) {
  if (stale) return {GlanceDetail::Kind::lastRead, Meaning::Widget::lastRead(snapshot.at, now)};
  if (snapshot.mood == Attention::Tone::alert) return {GlanceDetail::Kind::alert, snapshot.headline};
  return {GlanceDetail::Kind::headline, snapshot.headline};
}

}  // namespace WidgetLook
