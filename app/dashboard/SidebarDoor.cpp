/*
 * Draws the sidebar's rows and tracks their state. Both button classes paint through `paintRow`
 * and differ only in the colours and weight they pass: a door goes by `hover_`, kept by the enter
 * and leave events, while a page button goes by its checked state and looks the same under the
 * pointer.
 */
#include "dashboard/SidebarDoor.hpp"

#include <QPainter>
#include <cmath>

#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {
constexpr double kPadX = 10;
constexpr double kPadY = 7;
constexpr double kIconColumn = 18;
constexpr double kGap = 10;
QFont rowFont(bool semibold) {
  return BundledFonts::font(FontToken{13, semibold ? FontToken::Weight::semibold : FontToken::Weight::regular});
}
}  // namespace

SidebarDoor::SidebarDoor(std::string_view icon, const QString& title, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setText(title);
  setAccessibleName(title);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

QSize SidebarDoor::sizeHint() const {
  // Measured in semibold even for a regular row, so the size hint stays the same when a page is
  // selected and its title turns bolder.
  const QFontMetricsF m(rowFont(true));
  return {static_cast<int>(std::ceil(2 * kPadX + kIconColumn + kGap + m.horizontalAdvance(text()))),
          static_cast<int>(std::ceil(2 * kPadY + m.height()))};
}

void SidebarDoor::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void SidebarDoor::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void SidebarDoor::paintRow(const QColor& fill, const QColor& border, const QColor& colour, bool semibold) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (fill.alpha() > 0) p.fillPath(roundedShape(rect(), 8), fill);
  if (border.alpha() > 0) {
    p.setPen(QPen(border, 1));
    // A pen of width 1 is centred on its path, so half a point of inset keeps the whole line
    // inside the widget. The radius shrinks by the same half, from 8 to 7.5, to stay concentric
    // with the fill.
    p.drawPath(roundedShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
  }
  const QFont font = rowFont(semibold);
  const QRectF icon(kPadX, 0, kIconColumn, height());
  Icons::draw(p, icon_, icon, 15, colour);
  p.setFont(font);
  p.setPen(colour);
  // The title starts at 10 + 18 + 10 = 38 and leaves 10 free on the right: a row 160 wide gives it
  // 112.
  const QRectF title(kPadX + kIconColumn + kGap, 0, width() - (2 * kPadX + kIconColumn + kGap), height());
  p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SidebarDoor::paintEvent(QPaintEvent*) {
  paintRow(hover_ ? qtColour(Colour::white(0.05)) : QColor(Qt::transparent), QColor(Qt::transparent),
           qtColour(hover_ ? Palette::text : Palette::textSecondary), false);
}

PageButton::PageButton(std::string_view icon, const QString& title, QWidget* parent) : SidebarDoor(icon, title, parent) {
  // Without this `setChecked` would do nothing, and no page could show as selected.
  setCheckable(true);
}

void PageButton::setSelected(bool selected) { setChecked(selected); }

void PageButton::paintEvent(QPaintEvent*) {
  const bool on = isChecked();
  paintRow(on ? qtColour(Colour::white(0.09)) : QColor(Qt::transparent),
           on ? qtColour(Colour::white(0.08)) : QColor(Qt::transparent),
           qtColour(on ? Palette::text : Palette::textSecondary), on);
}
