#pragma once
// One device on the Devices tab: its picture, its name, the line under it and the earbuds'
// own levels, on a rounded card as wide as its column.
#include <QLabel>
#include <QWidget>

#include "dashboard/DeviceVisual.hpp"
#include "poller/DeviceItem.hpp"

class TextBlock;

class DeviceTile : public QWidget {
 public:
  static constexpr double kVisualSide = 112;
  static constexpr double kRadius = 14;

  DeviceTile(const DeviceItem& item, AnimationClock clock, DeviceArtCache* cache = nullptr, QWidget* parent = nullptr);

  void setItem(const DeviceItem& item);
  const DeviceItem& item() const { return item_; }
  DeviceVisual* visual() const { return visual_; }
  const QLabel* nameLabel() const { return name_; }
  const QWidget* detailLabel() const { return detail_; }
  const QWidget* partsLabel() const { return parts_; }

  /// The reading of a tile's picture.
  static DeviceVisual::Reading readingOf(const DeviceItem& item, bool withAge);
  /// The texts read out for the tile: name, percentage, detail, parts, those not empty.
  static QString accessibleText(const DeviceItem& item);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DeviceItem item_;
  bool filled_ = false;
  mutable int heightWidth_ = -1;
  mutable int height_ = 0;
  DeviceVisual* visual_;
  QLabel* name_;
  QWidget* detail_;
  QWidget* parts_;
};
