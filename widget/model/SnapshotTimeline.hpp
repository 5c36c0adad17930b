#pragma once
// What the battery widget shows over time. A timeline holds the entry of now and, while the
// snapshot is fresh, a second entry the moment it turns stale, so the widget takes its stale
// look without being reloaded; nothing else changes until the application asks for a reload.
#include <optional>
#include <vector>

#include "model/Date.hpp"
#include "model/WidgetSnapshot.hpp"

/// One timeline entry: from `date` on, show `snapshot` (none: nothing could be read).
struct SnapshotEntry {
  Date date;
  std::optional<WidgetSnapshot> snapshot;
  bool operator==(const SnapshotEntry&) const = default;
};

namespace SnapshotTimeline {

/// The second entry comes this long after the snapshot's time: one second past the bound.
inline constexpr double turnsStaleAt = WidgetSnapshot::staleAfter + 1;

/// The placeholder record: 80 %, limit 80, resting, health 91 %, 6 hours above 80 %.
WidgetSnapshot makeSample(Date at);
/// The placeholder of this process, made at its first use and kept.
const WidgetSnapshot& sample(Date now);

/// The entry while the desktop prepares the widget: the sample, nothing read.
SnapshotEntry placeholder(Date now);
/// The entry of one look (`read` is what the reader gave): in a preview, the sample stands
/// in for a missing snapshot.
SnapshotEntry snapshotEntry(const std::optional<WidgetSnapshot>& read, Date now, bool preview);
/// The entries in date order: (now, snapshot), then, when the snapshot is at most
/// `WidgetSnapshot::staleAfter` old, (at + `turnsStaleAt`, snapshot).
std::vector<SnapshotEntry> timeline(const std::optional<WidgetSnapshot>& read, Date now);
/// The entry of the timeline to show at `now` (the last one whose date has come; the first before that).
const SnapshotEntry& current(const std::vector<SnapshotEntry>& entries, Date now);

}  // namespace SnapshotTimeline
