/*
 * Paints a tinted background whose accent fades from from_ to to_ by the time passed since
 * startedAt_. No blended colour is stored: each paint works it out from the clock, and the timer
 * only asks for repaints while a fade runs.
 */
#include "visual/views/Backdrop.hpp"

#include <QPainter>
#include <QRadialGradient>

#include "visual/Animations.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/VisualEffect.hpp"

Backdrop::Backdrop(const Accent& accent, QWidget* parent, AnimationClock clock)
    : QWidget(parent), clock_(std::move(clock)), from_(accent), to_(accent) {
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &Backdrop::tick);
}

void Backdrop::setAccent(const Accent& accent) {
  if (accent == to_) return;
  // Read before to_ and startedAt_ change, so a new accent arriving in mid-fade starts from the
  // colour on view and does not jump.
  from_ = shownAccent();
  to_ = accent;
  startedAt_ = clock_();
  timer_.start();
  update();
}

void Backdrop::setOpaque(bool opaque) {
  opaque_ = opaque;
  update();
}

void Backdrop::setGlowShift(double dy) {
  if (dy == glowShift_) return;
  glowShift_ = dy;
  update();
}

Accent Backdrop::shownAccent() const {
  return Accent::mix(from_, to_, Animations::ease.progress(clock_() - startedAt_));
}

void Backdrop::tick() {
  // The repaint below still follows the stop, so the last picture shows the finished fade.
  if (clock_() - startedAt_ >= Animations::ease.duration) timer_.stop();
  update();
}

void Backdrop::paintEvent(QPaintEvent*) {
  const BackdropLook l = look();
  const QRectF r = rect();
  QPainter p(this);
  VisualEffect::paint(p, r);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, qtColour(l.top));
  g.setColorAt(1, qtColour(l.bottom));
  p.fillRect(r, g);
  const QPointF centre(r.left() + r.width() * BackdropLook::kGlowCentreX, r.top() + r.height() * BackdropLook::kGlowCentreY + glowShift_);
  QRadialGradient glow(centre, BackdropLook::kGlowEndRadius);
  // Gradient stops are fractions of the end radius, so radii of 20 and 200 would give 0.1. The
  // glow is even up to that stop and fades from there.
  const double start = BackdropLook::kGlowStartRadius / BackdropLook::kGlowEndRadius;
  glow.setColorAt(0, qtColour(l.glow));
  glow.setColorAt(start, qtColour(l.glow));
  glow.setColorAt(1, qtColour(l.glow.withOpacity(0)));
  p.setCompositionMode(QPainter::CompositionMode_Screen);
  p.fillRect(r, glow);
}
