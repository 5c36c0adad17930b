/*
 * Runs a checkable button whose knob slides by the clock. State changes reach follow() through
 * checkStateSet() or nextCheckState(), and it records where the knob leaves from, where it goes
 * and when it left. position() works out the place from those values whenever asked, while the
 * timer merely requests repaints through tick().
 */
#include "visual/views/GlowSwitch.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {
constexpr int kShadowMargin = GlowSwitch::kGlowMargin;
}

GlowSwitch::GlowSwitch(const QString& label, const Accent& accent, QWidget* parent, AnimationClock clock)
    : QAbstractButton(parent), accent_(accent), clock_(std::move(clock)) {
  setText(label);
  setCheckable(true);
  setFont(BundledFonts::font(Fonts::body));
  // About 60 repaints a second. The interval sets smoothness, not speed, since position() reads
  // the clock.
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &GlowSwitch::tick);
  setAccessibleDescription(accessibleValue());
}

void GlowSwitch::setAccent(const Accent& accent) {
  accent_ = accent;
  update();
}

void GlowSwitch::checkStateSet() {
  QAbstractButton::checkStateSet();
  follow(isVisible());
}

void GlowSwitch::nextCheckState() {
  QAbstractButton::nextCheckState();
  follow(true);
}

void GlowSwitch::follow(bool slide) {
  setAccessibleDescription(accessibleValue());
  const double target = isChecked() ? 1 : 0;
  // A click or setChecked() that leaves the target as it was must not restart a running slide. The
  // accessible text above is refreshed even so.
  if (target == to_) return;
  if (!slide) {
    timer_.stop();
    from_ = to_ = target;
    update();
    return;
  }
  // Read before to_, startedAt_ and the timer change, because position() depends on all three. A
  // switch flipped back at 0.4 leaves from 0.4 instead of jumping to 1 first; halfway along the
  // spring it is then at 0.4 + (0 - 0.4) * 0.5 = 0.2.
  from_ = position();
  to_ = target;
  startedAt_ = clock_();
  timer_.start();
  update();
}

double GlowSwitch::position() const {
  if (!timer_.isActive()) return to_;
  return from_ + (to_ - from_) * GlowSwitchLook::kSpring.progress(clock_() - startedAt_);
}

void GlowSwitch::tick() {
  // With the timer stopped, position() returns to_ exactly, so the repaint below shows the knob at
  // rest.
  if (GlowSwitchLook::kSpring.settled(clock_() - startedAt_)) timer_.stop();
  update();
}

QString GlowSwitch::accessibleValue() const {
  return QString::fromStdString(isChecked() ? Meaning::on() : Meaning::off());
}

QRectF GlowSwitch::switchFrame() const {
  return {width() - kShadowMargin - GlowSwitchLook::kWidth, (height() - GlowSwitchLook::kHeight) / 2.0,
          GlowSwitchLook::kWidth, GlowSwitchLook::kHeight};
}

QSize GlowSwitch::sizeHint() const {
  const QFontMetricsF m(font());
  const double w = m.horizontalAdvance(text()) + GlowSwitchLook::kSpacing + GlowSwitchLook::kMinimumGap +
                   GlowSwitchLook::kWidth + kShadowMargin;
  // The margin counts twice in the height but once in the width, as the label starts at the left
  // edge without one.
  return QSize(int(std::ceil(w)), int(GlowSwitchLook::kHeight) + 2 * kShadowMargin);
}

void GlowSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font());
  p.setPen(qtColour(Palette::text));
  const QRectF frame = switchFrame();
  p.drawText(QRectF(0, 0, frame.left() - GlowSwitchLook::kSpacing, height()), Qt::AlignLeft | Qt::AlignVCenter, text());

  const auto look = GlowSwitchLook::of(isChecked(), accent_, position());
  const QPainterPath track = capsuleShape(frame);
  Glow::draw(p, track, qtColour(look.shadow), 8, QPointF(0, 2));
  QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
  fill.setColorAt(0, qtColour(look.trackTop));
  fill.setColorAt(1, qtColour(look.trackBottom));
  p.fillPath(track, fill);
  p.setPen(QPen(qtColour(look.border), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(capsuleShape(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
  const QRectF knob = qtRect(look.knob).translated(frame.topLeft());
  QPainterPath knobShape;
  knobShape.addEllipse(knob);
  Glow::draw(p, knobShape, QColor(0, 0, 0, int(0.3 * 255)), 2, QPointF(0, 1));
  p.fillPath(knobShape, Qt::white);
}
