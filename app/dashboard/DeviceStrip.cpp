/*
 * Shows a short row of device pictures that acts as one button. Each new list is cut down by
 * visibleItems and matched by id against the pictures already there: matching ones get a new
 * reading, new ids get a new picture, and the rest are deleted. The layout is then refilled in
 * list order, and the names read out are joined into one for the whole strip.
 */
#include "dashboard/DeviceStrip.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

#include "dashboard/DeviceTile.hpp"
#include "model/Formatting.hpp"
#include "visual/Fonts.hpp"

DeviceStrip::DeviceStrip(std::vector<DeviceItem> items, std::function<void()> open, QWidget* parent,
                         AnimationClock clock, DeviceArtCache* cache)
    : GlassCard(parent), open_(std::move(open)), clock_(std::move(clock)), cache_(cache) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 8, 0, 8);
  row_->setSpacing(16);
  // The two stretches share the spare width and so centre whatever is inserted between them.
  // setItems relies on the first being at index 0, and on the row existing before it is called.
  row_->addStretch(1);
  row_->addStretch(1);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleDescription(QStringLiteral("button"));
  setItems(std::move(items));
}

QString DeviceStrip::accessibleText(const DeviceItem& item) {
  QStringList parts;
  for (const std::string& text : {item.name, Formatting::percent(item.percent), item.asOf.value_or(std::string())})
    if (!text.empty()) parts << QString::fromStdString(text);
  return parts.join(QStringLiteral(", "));
}

void DeviceStrip::setItems(std::vector<DeviceItem> items) {
  items_ = std::move(items);
  const auto shown = visibleItems(items_);
  std::map<std::string, DeviceVisual*> kept;
  std::vector<std::string> order;
  QStringList texts;
  for (const auto& item : shown) {
    // The first item with an id wins. A repeat must stop here: its picture has already left
    // visuals_, so a second one would be made and would replace the first in the map, leaving that
    // one undeleted.
    if (kept.contains(item.id)) continue;  // one picture per id
    DeviceVisual* visual = nullptr;
    if (auto it = visuals_.find(item.id); it != visuals_.end()) {
      visual = it->second;
      visuals_.erase(it);
      visual->setReading(DeviceTile::readingOf(item, true));
    } else {
      visual = new DeviceVisual(DeviceTile::readingOf(item, true), kVisualSide, Fonts::section, this, clock_, cache_);
    }
    visual->setAccessibleName(accessibleText(item));
    kept[item.id] = visual;
    order.push_back(item.id);
    texts << accessibleText(item);
  }
  // Only pictures whose id is no longer shown are left in the map by now.
  for (auto& [id, visual] : visuals_) delete visual;
  visuals_ = std::move(kept);
  order_ = std::move(order);
  // Re-seat the pictures in order between the two stretches.
  for (const auto& id : order_) row_->removeWidget(visuals_[id]);
  // With all pictures taken out, index 1 is the place between the stretches; two items land at 1
  // and 2 and push the closing stretch to 3.
  int at = 1;
  for (const auto& id : order_) {
    row_->insertWidget(at++, visuals_[id], 0, Qt::AlignVCenter);
    visuals_[id]->show();
  }
  setAccessibleName(texts.join(QStringLiteral("; ")));
}

std::vector<DeviceVisual*> DeviceStrip::visuals() const {
  // Goes by order_ because the map is sorted by id, not by place in the row.
  std::vector<DeviceVisual*> out;
  for (const auto& id : order_) out.push_back(visuals_.at(id));
  return out;
}

void DeviceStrip::mouseReleaseEvent(QMouseEvent* e) {
  // A press that is dragged off the strip and released outside it does not open anything.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && open_) open_();
}

void DeviceStrip::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && open_) {
    open_();
    return;
  }
  // Other keys, and the opening keys while no action is set, keep the card's own handling.
  GlassCard::keyPressEvent(e);
}
