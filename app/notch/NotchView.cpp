#include "notch/NotchView.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "notch/NotchPaint.hpp"
#include "notch/model/NotchLooks.hpp"

namespace {

/// A rectangle whose top corners are square and whose bottom corners are rounded.
QPainterPath hangingShape(const QRectF& r, double radius) {
  const double cap = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
  QPainterPath p;
  p.moveTo(r.topLeft());
  p.lineTo(r.topRight());
  p.lineTo(r.right(), r.bottom() - cap);
  p.arcTo(QRectF(r.right() - 2 * cap, r.bottom() - 2 * cap, 2 * cap, 2 * cap), 0, -90);
  p.lineTo(r.left() + cap, r.bottom());
  p.arcTo(QRectF(r.left(), r.bottom() - 2 * cap, 2 * cap, 2 * cap), 270, -90);
  p.closeSubpath();
  return p;
}

double mix(double from, double to, double t) { return from + (to - from) * t; }

/// How long the content takes to fade in.
constexpr double fadeIn = 0.2;

}  // namespace

NotchView::NotchView(AnimationClock clock, QWidget* parent) : QWidget(parent), clock_(std::move(clock)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  frameTimer_ = new QTimer(this);
  frameTimer_->setInterval(16);
  connect(frameTimer_, &QTimer::timeout, this, [this] { tick(); });
}

void NotchView::setState(const NotchState& state, const std::optional<Spring>& spring) {
  const double now = clock_();
  const NotchSize shown = shownSize();
  const bool newContent = state.content && state.content != state_.content;
  if (state.content && !state_.content) contentShownAt_ = now;
  // Each moment counts up from empty.
  if (state.moment && (newContent || state.moment != state_.moment)) momentShownAt_ = now;
  fromSize_ = spring ? shown : state.size;
  fromRadius_ = NotchLooks::cornerRadius(spring ? state_.mode : state.mode);
  state_ = state;
  spring_ = spring;
  springStart_ = now;
  // Read out as one element: the moment's caption, or the card's headline and devices.
  QString spoken;
  if (state_.content && state_.mode == NotchState::Mode::moment && state_.moment) {
    spoken = QString::fromStdString(NotchLooks::momentCaption(*state_.moment, *state_.content));
  } else if (state_.content && state_.mode == NotchState::Mode::card) {
    spoken = QString::fromStdString(state_.content->headline);
    for (const DeviceItem& d : state_.content->devices)
      spoken += QStringLiteral("; ") + QString::fromStdString(NotchLooks::deviceLabel(d));
  }
  setAccessibleName(spoken);
  updateGeometry();
  update();
  if (animating() && !frameTimer_->isActive()) frameTimer_->start();
}

NotchSize NotchView::shownSize() const {
  const double elapsed = clock_() - springStart_;
  if (!spring_ || spring_->settled(elapsed)) return state_.size;
  const double t = spring_->progress(elapsed);
  return {std::max(0.0, mix(fromSize_.width, state_.size.width, t)),
          std::max(0.0, mix(fromSize_.height, state_.size.height, t))};
}

double NotchView::shownFill() const {
  if (!state_.moment || !state_.content) return 0;
  return NotchLooks::momentFill(clock_() - momentShownAt_, state_.content->snapshot.percent / 100.0, reduceMotion_);
}

bool NotchView::animating() const {
  const double now = clock_();
  if (spring_ && !spring_->settled(now - springStart_)) return true;
  if (state_.content && now - contentShownAt_ < fadeIn) return true;
  return state_.moment && !reduceMotion_ &&
         now - momentShownAt_ < NotchLooks::countUpDelay + NotchLooks::countUpDuration;
}

std::array<long, 5> NotchView::look() const {
  // What a frame shows, in steps finer than a pixel can tell: a frame that would look the
  // same as the last one is not drawn.
  const NotchSize size = shownSize();
  const double elapsed = clock_() - springStart_;
  const double t = spring_ && !spring_->settled(elapsed) ? spring_->progress(elapsed) : 1.0;
  // The fill in quarter points of the widest battery, and the count-up's whole percent.
  const double fill = shownFill();
  return {std::lround(size.width * 2), std::lround(size.height * 2), std::lround(t * 40),
          std::lround(fill * 41 * 4) * 1000 + std::lround(fill * 100),
          std::lround(std::clamp((clock_() - contentShownAt_) / fadeIn, 0.0, 1.0) * 20)};
}

void NotchView::tick() {
  const auto now = look();
  if (now != painted_) update();
  if (!animating()) frameTimer_->stop();
}

QSize NotchView::sizeHint() const {
  return {int(std::ceil(state_.size.width)), int(std::ceil(state_.size.height))};
}

void NotchView::paintEvent(QPaintEvent*) {
  ++frames_;
  painted_ = look();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const NotchSize size = shownSize();
  const double t = spring_ ? std::clamp(spring_->progress(clock_() - springStart_), 0.0, 1.0) : 1.0;
  const double radius = mix(fromRadius_, NotchLooks::cornerRadius(state_.mode), t);
  // The shape hangs from the top edge, centred across the window.
  const double x = (width() - size.width) / 2;
  const QRectF shape(x, 0, size.width, size.height);
  p.fillPath(hangingShape(shape, radius), Qt::black);
  // At rest, and while shrinking back to it, the shape is empty.
  if (!state_.content || state_.mode == NotchState::Mode::idle) return;
  p.setClipPath(hangingShape(shape, radius));
  p.setOpacity(std::clamp((clock_() - contentShownAt_) / fadeIn, 0.0, 1.0));
  // The content is laid out at its full size, centred, and clipped to the shape as it grows.
  const NotchSize full = state_.size;
  p.translate((width() - full.width) / 2, 0);
  if (state_.mode == NotchState::Mode::card)
    NotchPaint::card(p, *state_.content, state_.notch, full.width, deviceArt);
  else if (state_.moment)
    NotchPaint::moment(p, *state_.moment, *state_.content, state_.notch, full, shownFill());
}

void NotchView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && state_.mode != NotchState::Mode::idle && onTap) onTap();
  event->accept();
}
