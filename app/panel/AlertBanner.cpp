/*
 * Lays out and paints a tinted banner that is updated in place. The constructor puts an icon tile
 * beside a column with two labels, both blank until set() fills them. set() also adds, replaces or
 * removes the action's button, and keeps the accent that paintEvent() reads for the shadow, the
 * fill and the border.
 */
#include "panel/AlertBanner.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "visual/Palette.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

using PanelKit::qs;

AlertBanner::AlertBanner(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 12, 12, 12, 15, 12);
  tile_ = new IconTile("exclamationmark.triangle.fill", accent_.top, 0.16);
  row->addWidget(tile_, 0, Qt::AlignTop);
  column_ = new QWidget;
  auto* column = new QVBoxLayout(column_);
  PanelKit::tighten(column, 0, 0, 0, 0, 2);
  title_ = PanelKit::label({}, Fonts::section, Palette::text, true);
  detail_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  column->addWidget(title_);
  column->addWidget(detail_);
  row->addWidget(column_, 1);
}

void AlertBanner::set(const Meaning::Line& line, const Accent& accent, const std::optional<std::string>& icon,
                      std::optional<Action> action) {
  // Compared before accent_ is overwritten, since the button takes its colour only when it is
  // made.
  const bool accentChanged = !(accent == accent_);
  accent_ = accent;
  tile_->set(icon.value_or("exclamationmark.triangle.fill"), accent.top);
  title_->setText(qs(line.title));
  detail_->setText(qs(line.detail));
  const bool wanted = action.has_value();
  // A repeated call with the same title and accent keeps the button that is already there.
  if (wanted && (!button_ || accentChanged || button_->text() != qs(action->title))) {
    // Deletes the old button too, as the row's child; on the first action the pointer is null and
    // nothing happens.
    delete buttonRow_;
    buttonRow_ = new QWidget;
    auto* r = new QHBoxLayout(buttonRow_);
    PanelKit::tighten(r, 0, 4, 0, 0, 0);
    button_ = new TextButton(qs(action->title), accent.top);
    r->addWidget(button_);
    r->addStretch(1);
    column_->layout()->addWidget(buttonRow_);
    buttonRow_->show();
    connect(button_, &QAbstractButton::clicked, this, [this] {
      // Runs a copy, so a set() made during the call can replace run_ without destroying the
      // running function.
      if (auto run = run_) run();
    });
  } else if (!wanted && button_) {
    delete buttonRow_;
    buttonRow_ = nullptr;
    button_ = nullptr;
  }
  // The click reads run_ when it happens, so a new action under an unchanged title works without a
  // new button.
  run_ = wanted ? action->run : nullptr;
  setAccessibleName(qs(line.title + ", " + line.detail));
  update();
}

void AlertBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The lowest 3 points stay free for the shadow; the layout's bottom margin of 15 is the same 12
  // as elsewhere plus these 3.
  const QRectF frame = QRectF(rect()).adjusted(0, 0, 0, -3);
  const QPainterPath shape = roundedShape(frame, 14);
  {
    // The shadow shows only outside the translucent card, within the banner's bounds.
    QPainterPath outside;
    outside.addRect(rect());
    p.save();
    p.setClipPath(outside.subtracted(shape));
    Glow::draw(p, shape, qtColour(accent_.top.withOpacity(0.35)), 8, QPointF(0, 2));
    p.restore();
  }
  QLinearGradient g(frame.topLeft(), frame.bottomRight());
  g.setColorAt(0, qtColour(accent_.top.withOpacity(0.16)));
  g.setColorAt(1, qtColour(accent_.bottom.withOpacity(0.06)));
  p.fillPath(shape, g);
  p.setPen(QPen(qtColour(accent_.top.withOpacity(0.35)), 1));
  // Half a point inward, the 1-wide line stays inside the frame, and the radius shrinks with it
  // from 14 to 13.5.
  p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
}
