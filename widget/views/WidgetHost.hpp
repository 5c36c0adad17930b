#pragma once
// Keeps the battery widget showing its timeline: rebuilt at start and at each reload the
// application asks for, turned stale by one timer at the second entry's date, and, while
// stale, its "Last read" line counted on once a minute. No other timer runs.
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QTimer>

#include "model/Clock.hpp"
#include "widget/model/SnapshotTimeline.hpp"

class BatteryWidgetView;

class WidgetHost : public QObject {
  Q_OBJECT

 public:
  /// `read` gives the snapshot the application published; in a `preview` a missing one is the sample.
  WidgetHost(BatteryWidgetView& view, std::function<std::optional<WidgetSnapshot>()> read, const Clock& clock,
             bool preview = false);

  /// Reads the snapshot again and rebuilds the timeline.
  void reload();
  const std::vector<SnapshotEntry>& timeline() const { return timeline_; }
  bool turnPending() const { return turn_.isActive(); }
  bool countingOn() const { return minute_.isActive(); }

 private:
  void showNow();

  BatteryWidgetView& view_;
  std::function<std::optional<WidgetSnapshot>()> read_;
  const Clock& clock_;
  bool preview_;
  std::vector<SnapshotEntry> timeline_;
  QTimer turn_;
  QTimer minute_;
};
