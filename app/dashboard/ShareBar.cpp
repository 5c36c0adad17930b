/*
 * Draws a share as a capsule and moves it to new values over time. `setFraction` stores the target
 * at once and records where the move starts and when; the timer only asks for repaints, and each
 * paint works out its position from the clock through `shownFraction`. A late or missed tick
 * therefore costs smoothness, not accuracy.
 */
#include "dashboard/ShareBar.hpp"

#include <QPainter>

#include "dashboard/model/ShareBarLook.hpp"
#include "visual/Animations.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

ShareBar::ShareBar(QWidget* parent, AnimationClock clock) : QWidget(parent), clock_(std::move(clock)) {
  setFixedHeight(int(ShareBarLook::kHeight) + 2 * kMargin);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    update();
    // The repaint is requested before the timer stops, so the last frame draws the settled share.
    if (Animations::spring.settled(clock_() - startedAt_)) timer_.stop();
  });
}

void ShareBar::setFraction(double fraction) {
  if (fraction == fraction_) return;
  // Read before `fraction_` changes, since it depends on the old target. A bar halfway in progress
  // from 0 to 1 that is sent to 0.2 starts again from 0.5 and doesn't jump.
  const double shown = shownFraction();
  fraction_ = fraction;
  if (reduceMotion_ || !isVisible()) {
    // A bar off the screen has shown no share to move from: it takes the new one at once, and
    // its first paint shows it.
    settle();
  } else {
    from_ = shown;
    startedAt_ = clock_();
    timer_.start();
  }
  update();
}

void ShareBar::settle() {
  timer_.stop();
  // With both ends equal, `shownFraction` gives `fraction_` whatever the progress.
  from_ = fraction_;
  startedAt_ = -1e9;
}

// A move cut short by hiding isn't resumed: the bar comes back at its target, and no timer runs
// while it is hidden.
void ShareBar::hideEvent(QHideEvent*) { settle(); }

void ShareBar::setTint(const Accent& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  update();
}

double ShareBar::shownFraction() const {
  if (reduceMotion_) return fraction_;
  const double t = clock_() - startedAt_;
  if (Animations::spring.settled(t)) return fraction_;
  return from_ + (fraction_ - from_) * Animations::spring.progress(t);
}

QSize ShareBar::sizeHint() const { return {120, int(ShareBarLook::kHeight) + 2 * kMargin}; }

void ShareBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, kMargin, width(), ShareBarLook::kHeight);
  p.fillPath(capsuleShape(track), qtColour(Palette::hairline));
  const double shown = shownFraction();
  const double w = ShareBarLook::fillWidth(shown, track.width());
  if (w <= 0) return;
  const QRectF fill(0, kMargin, w, ShareBarLook::kHeight);
  const QPainterPath shape = capsuleShape(fill);
  // Drawn before the fill, so the fill covers the glow inside the capsule.
  if (const double glow = ShareBarLook::glowOpacity(shown); glow > 0)
    Glow::draw(p, shape, qtColour(tint_.top.withOpacity(glow)), ShareBarLook::kGlowRadius, {});
  QLinearGradient g(fill.topLeft(), fill.topRight());
  g.setColorAt(0, qtColour(tint_.bottom));
  g.setColorAt(1, qtColour(tint_.top));
  p.fillPath(shape, g);
}
