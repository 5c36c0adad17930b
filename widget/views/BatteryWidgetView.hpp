#pragma once
// The desktop battery widget: the small family (170 × 170) shows the glance, the medium one
// (364 × 170) adds a column with the health and the time above 80 %. Everything it says is
// the snapshot's own text or the catalog's; labels show text as plain text.
#include <functional>
#include <string>

#include <QWidget>

#include "widget/model/SnapshotTimeline.hpp"
#include "widget/model/WidgetLook.hpp"

class QLabel;
class QVBoxLayout;

class BatteryWidgetView : public QWidget {
  Q_OBJECT

 public:
  enum class Family { small, medium };
  static constexpr int contentInset = 16;

  explicit BatteryWidgetView(Family family, QWidget* parent = nullptr);

  /// Shows `entry` as it looks at `now` (the stale line counts from `now`).
  void showEntry(const SnapshotEntry& entry, Date now);
  Family family() const { return family_; }
  const WidgetAccent& accent() const { return accent_; }
  /// Where a tap leads, given as a URL of the scheme "zerith"; set by the executable.
  std::function<void(const std::string& url)> openURL;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void clear();
  Family family_;
  WidgetAccent accent_;
};

/// The small battery glyph with its level, limit mark and charging bolt.
class MiniGlyphView : public QWidget {
  Q_OBJECT

 public:
  MiniGlyphView(int percent, std::optional<int> limit, bool charging, WidgetAccent accent, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_;
  std::optional<int> limit_;
  bool charging_;
  WidgetAccent accent_;
};
