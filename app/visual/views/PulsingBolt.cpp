#include "visual/views/PulsingBolt.hpp"

#include <QPainter>
#include <QPainterPath>

#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"

PulsingBolt::PulsingBolt(double size, QWidget* parent, AnimationClock clock)
    : QWidget(parent), size_(size), clock_(std::move(clock)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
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
  const auto entry = Symbols::find("bolt.fill");
  QPainterPath glyph;
  const QFont font = BundledFonts::icons(size_);
  glyph.addText(0, 0, font, QString::fromUcs4(&entry->codePoint, 1));
  const QRectF box = glyph.boundingRect();
  glyph.translate(-box.center());
  const double now = clock_();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(QRectF(rect()).center());
  p.scale(pulse_.scale(now), pulse_.scale(now));
  p.setOpacity(pulse_.opacity(now));
  Glow::draw(p, glyph, QColor(0, 0, 0, int(0.35 * 255)), 3, QPointF(0, 1));
  p.fillPath(glyph, Qt::white);
}
