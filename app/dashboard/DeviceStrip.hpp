#pragma once
// A compact row of device pictures on a glass card (the panel's devices): the first four
// items, or three when any item is stale, each with its age; a click anywhere runs `open`.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dashboard/DeviceVisual.hpp"
#include "poller/DeviceItem.hpp"
#include "visual/views/GlassCard.hpp"

class QHBoxLayout;

class DeviceStrip : public GlassCard {
 public:
  static constexpr double kVisualSide = 54;

  DeviceStrip(std::vector<DeviceItem> items, std::function<void()> open = {}, QWidget* parent = nullptr,
              AnimationClock clock = steadyAnimationClock(), DeviceArtCache* cache = nullptr);

  /// The items the strip shows of a list (DeviceStrip.visibleItems).
  static std::vector<DeviceItem> visibleItems(const std::vector<DeviceItem>& items) {
    return DeviceStripItems::visibleItems(items);
  }

  void setItems(std::vector<DeviceItem> items);
  void setOpen(std::function<void()> open) { open_ = std::move(open); }
  /// The pictures shown, in order.
  std::vector<DeviceVisual*> visuals() const;
  /// The text read out for one item: name, percentage and as-of text, those not empty.
  static QString accessibleText(const DeviceItem& item);

 protected:
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  std::vector<DeviceItem> items_;
  std::function<void()> open_;
  AnimationClock clock_;
  DeviceArtCache* cache_;
  QHBoxLayout* row_;
  std::map<std::string, DeviceVisual*> visuals_;
  std::vector<std::string> order_;
};
