#include "visual/views/PulsingBolt.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"

PulsingBolt::PulsingBolt(double size, QWidget* parent, AnimationClock clock)
    : QWidget(parent), size_(size), clock_(std::move(clock)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // 30 frames a second: the scale moves by under 0.005 a frame. Each frame repaints the
  // square the pulse can reach, not the whole frame of the bolt.
  timer_.setInterval(33);
  connect(&timer_, &QTimer::timeout, this, [this] { update(reach()); });
}

QRect PulsingBolt::reach() const {
  // The largest scale, and the shadow's blur and offset around it.
  const int side = static_cast<int>(std::ceil(size_ * 1.25)) + 2 * 8;
  QRect square(0, 0, side, side);
  square.moveCenter(rect().center());
  return square & rect();
}

void PulsingBolt::setPulses(bool pulses) {
  if (pulse_.apply(pulses, clock_())) sync();
}

void PulsingBolt::sync() {
  if (pulse_.running() && isVisible()) timer_.start();
  else timer_.stop();
  update();
}

void PulsingBolt::showEvent(QShowEvent*) { sync(); }
void PulsingBolt::hideEvent(QHideEvent*) { timer_.stop(); }

void PulsingBolt::paintEvent(QPaintEvent*) {
  // The outline, centred on the origin, made at the first frame.
  if (glyph_.isEmpty()) {
    const auto entry = Symbols::find("bolt.fill");
    glyph_.addText(0, 0, BundledFonts::icons(size_), QString::fromUcs4(&entry->codePoint, 1));
    glyph_.translate(-glyph_.boundingRect().center());
  }
  const QPainterPath& glyph = glyph_;
  const double now = clock_();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(QRectF(rect()).center());
  p.scale(pulse_.scale(now), pulse_.scale(now));
  p.setOpacity(pulse_.opacity(now));
  Glow::draw(p, glyph, QColor(0, 0, 0, int(0.35 * 255)), 3, QPointF(0, 1));
  p.fillPath(glyph, Qt::white);
}
