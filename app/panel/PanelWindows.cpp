/*
 * Finds the panel among the application's top-level windows and closes it before something else
 * opens, and builds two small parts of its interface. Nothing keeps a pointer to the panel window:
 * each call searches again by visibility and level, so a closed panel counts as hidden. The
 * settings helper watches its target's mouse events without consuming them, and the toast paints
 * its own warning background.
 */
#include "panel/PanelWindows.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <vector>

#include "panel/PanelKit.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

bool isPanelWindow(const QWidget* w) {
  const QVariant level = w->property(kWindowLevelProperty);
  return w->isVisible() && level.isValid() && level.toInt() == kPanelWindowLevel;
}

}  // namespace

void closePanelWindows() {
  // Closing a window can delete it or others, so the matches are gathered first and each guarded
  // pointer is checked again before use.
  std::vector<QPointer<QWidget>> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (isPanelWindow(w)) found.emplace_back(w);
  for (const auto& w : found)
    if (w) w->close();
}

bool isPanelHidden() {
  const auto windows = QApplication::topLevelWidgets();
  return std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return isPanelWindow(w); });
}

void closePanelThen(const std::function<void()>& action) {
  closePanelWindows();
  // The window the action opens raises and activates itself.
  if (action) action();
}

// The target is also the parent, so the filter is deleted along with the widget it watches.
OpensSettings::OpensSettings(QWidget* target) : QObject(target), target_(target) { target->installEventFilter(this); }

void OpensSettings::setOpen(std::function<void()> open) {
  open_ = std::move(open);
  const QString title = PanelKit::qs(Meaning::Panel::settings());
  target_->setToolTip(open_ ? title : QString());
  target_->setAccessibleDescription(open_ ? title : QString());
  target_->setCursor(open_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool OpensSettings::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_ || !open_) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    // A press of another button clears the flag. The second press of a double click arrives as a
    // different event type, so a double click opens the settings once.
    pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease && pressed_) {
    pressed_ = false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton && target_->rect().contains(e->position().toPoint())) {
      // The call goes through a copy because the action may replace open_ or destroy this object
      // while it runs; no member is touched afterwards.
      auto open = open_;
      open();
    }
  }
  return false;
}

namespace {

class ToastSymbol : public IconTile {
 public:
  ToastSymbol() : IconTile("exclamationmark.circle.fill", Accent::warning.top, 0, 13) { setFixedSize(16, 16); }
};

}  // namespace

Toast::Toast(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 12, 10, 12, 10, 8);
  symbol_ = new ToastSymbol;
  row->addWidget(symbol_, 0, Qt::AlignTop);
  text_ = PanelKit::label({}, Fonts::caption, Palette::text, true);
  row->addWidget(text_, 1, Qt::AlignTop);
}

void Toast::setText(const std::string& text) {
  text_->setText(PanelKit::qs(text));
  setAccessibleName(PanelKit::qs(text));
}

void Toast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = roundedShape(rect(), 14);
  p.fillPath(shape, qtColour(Accent::warning.top.withOpacity(0.14)));
  p.setPen(QPen(qtColour(Accent::warning.top.withOpacity(0.35)), 1));
  // Insetting by half a unit keeps the 1-wide outline inside the widget, and the radius shrinks
  // with it from 14 to 13.5.
  p.drawPath(roundedShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
}
