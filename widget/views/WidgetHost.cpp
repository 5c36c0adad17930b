#include "widget/views/WidgetHost.hpp"

#include <algorithm>

#include "widget/model/WidgetLook.hpp"
#include "widget/views/BatteryWidgetView.hpp"

WidgetHost::WidgetHost(BatteryWidgetView& view, std::function<std::optional<WidgetSnapshot>()> read,
                       const Clock& clock, bool preview)
    : view_(view), read_(std::move(read)), clock_(clock), preview_(preview) {
  turn_.setSingleShot(true);
  minute_.setInterval(60'000);
  connect(&turn_, &QTimer::timeout, this, [this] { showNow(); });
  connect(&minute_, &QTimer::timeout, this, [this] { showNow(); });
  reload();
}

void WidgetHost::reload() {
  const Date now = clock_.now();
  if (preview_) timeline_ = {SnapshotTimeline::snapshotEntry(read_(), now, true)};
  else timeline_ = SnapshotTimeline::timeline(read_(), now);
  turn_.stop();
  if (timeline_.size() > 1) {
    const double wait = std::max(0.0, timeline_[1].date - now);
    // Qt timers count in milliseconds of a signed int: at most about 24 days.
    turn_.start(static_cast<int>(std::min(wait * 1000 + 1, 2'000'000'000.0)));
  }
  showNow();
}

void WidgetHost::showNow() {
  const Date now = clock_.now();
  SnapshotEntry shown = SnapshotTimeline::current(timeline_, now);
  // An entry is shown from its date on; the stale line counts from now.
  shown.date = std::max(shown.date, now);
  view_.showEntry(shown, now);
  if (WidgetLook::isStale(shown)) {
    if (!minute_.isActive()) minute_.start();
  } else {
    minute_.stop();
  }
}
