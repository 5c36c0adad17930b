/*
 * Paints the window's background in layers: the visual effect, a top-to-bottom gradient, then a
 * glow. setAccent starts a fade and the timer; each tick asks for a repaint, and paintEvent works
 * out the accent from the clock, not from a count of ticks, so late ticks do not slow the fade.
 */
#include "dashboard/WindowBackdrop.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "visual/Animations.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/VisualEffect.hpp"

WindowBackdrop::WindowBackdrop(const Accent& accent, QWidget* parent, AnimationClock clock)
    : QWidget(parent), clock_(std::move(clock)), from_(accent), to_(accent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(16);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void WindowBackdrop::setAccent(const Accent& accent) {
  if (accent == to_) return;
  // Taken before to_ and startedAt_ change, since shownAccent() reads both: a change in mid-fade
  // goes on from the accent then showing.
  from_ = shownAccent();
  to_ = accent;
  startedAt_ = clock_();
  timer_.start();
  update();
}

void WindowBackdrop::setOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  update();
}

Accent WindowBackdrop::shownAccent() const {
  const double t = Animations::ease.progress(clock_() - startedAt_);
  return t >= 1 ? to_ : Accent::mix(from_, to_, t);
}

void WindowBackdrop::tick() {
  if (clock_() - startedAt_ >= Animations::ease.duration) timer_.stop();
  // The tick that stops the timer still repaints, so the final accent gets drawn.
  update();
}

void WindowBackdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF frame = rect();
  VisualEffect::paint(p, frame);
  const auto look = this->look();
  QLinearGradient linear(frame.topLeft(), frame.bottomLeft());
  linear.setColorAt(0, qtColour(look.top));
  linear.setColorAt(1, qtColour(look.bottom));
  p.fillRect(frame, linear);
  const QPointF centre(frame.width() * WindowBackdropLook::kGlowCentreX, frame.height() * WindowBackdropLook::kGlowCentreY);
  QRadialGradient glow(centre, WindowBackdropLook::kGlowEndRadius);
  const double start = WindowBackdropLook::kGlowStartRadius / WindowBackdropLook::kGlowEndRadius;
  glow.setColorAt(0, qtColour(look.glow));
  // The glow keeps full strength out to the start radius, then fades to nothing at the end radius.
  glow.setColorAt(start, qtColour(look.glow));
  glow.setColorAt(1, qtColour(look.glow.withOpacity(0)));
  p.setCompositionMode(QPainter::CompositionMode_Screen);
  p.fillRect(frame, glow);
}
