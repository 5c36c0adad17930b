#include "widget/model/SnapshotTimeline.hpp"

#include <cassert>

#include "model/Formatting.hpp"
#include "texts/MeaningStatus.hpp"
#include "texts/MeaningWidget.hpp"

namespace SnapshotTimeline {

WidgetSnapshot makeSample(Date at) {
  WidgetSnapshot s;
  s.at = at;
  s.percent = 80;
  s.limit = 80;
  s.charging = false;
  s.mood = Attention::Tone::holding;
  s.headline = Meaning::restingAt(80);
  s.health = Formatting::percent(91);
  s.healthLine = Meaning::Widget::health(91);
  s.highCharge = Formatting::hours(6);
  s.highChargeLine = Meaning::Widget::highCharge(HighChargeLedger::MonthSummary{6, 212, std::nullopt, 5, 300});
  return s;
}

const WidgetSnapshot& sample(Date now) {
  static const WidgetSnapshot made = makeSample(now);
  return made;
}

SnapshotEntry placeholder(Date now) { return {now, sample(now)}; }

SnapshotEntry snapshotEntry(const std::optional<WidgetSnapshot>& read, Date now, bool preview) {
  if (!read && preview) return {now, sample(now)};
  return {now, read};
}

std::vector<SnapshotEntry> timeline(const std::optional<WidgetSnapshot>& read, Date now) {
  std::vector<SnapshotEntry> entries{{now, read}};
  if (read && !read->isStale(now)) entries.push_back({read->at + turnsStaleAt, read});
  return entries;
}

const SnapshotEntry& current(const std::vector<SnapshotEntry>& entries, Date now) {
  assert(!entries.empty());
  const SnapshotEntry* shown = &entries.front();
  for (const auto& entry : entries)
    if (entry.date <= now) shown = &entry;
  return *shown;
}

}  // namespace SnapshotTimeline
