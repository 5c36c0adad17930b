/*
 * Moves the panel's widgets through timed transitions and paints each stage. A tween turns clock
 * readings into progress and calls its owner's callback, which asks for a repaint or, once the
 * tween has stopped, drops what was kept of the old look. Paint code reads the progress afresh, so
 * a late frame skips ahead instead of slowing the motion. The scaled fade has no tween of its own
 * and takes its amount from the caller.
 */
#include "panel/PanelMotion.hpp"

#include <QPainter>
#include <QStyle>
#include <algorithm>

Tween::Tween(Curve curve, AnimationClock clock, std::function<void()> frame, QObject* parent)
    : QObject(parent), curve_(curve), clock_(std::move(clock)), frame_(std::move(frame)) {
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &Tween::step);
}

// Starting a moving tween again takes it back to 0. The first frame runs from here, so the owner
// need not wait 16 ms for the timer.
void Tween::start(bool immediate) {
  if (immediate) {
    finish();
    return;
  }
  startedAt_ = clock_();
  moving_ = true;
  timer_.start();
  if (frame_) frame_();
}

// The flag and the timer are cleared before the last frame runs, because the callbacks below take
// a stopped tween as their sign to clean up. A tween already at rest calls nothing.
void Tween::finish() {
  const bool was = moving_;
  moving_ = false;
  timer_.stop();
  if (was && frame_) frame_();
}

double Tween::progress() const {
  if (!moving_) return 1;
  const double t = clock_() - startedAt_;
  return std::visit([t](const auto& c) { return c.progress(t); }, curve_);
}

// An ease of 0.35 s ends on the first step at or after 0.35; a spring has no set duration, so it
// is asked whether it has settled.
bool Tween::done(double seconds) const {
  if (const auto* e = std::get_if<Ease>(&curve_)) return seconds >= e->duration;
  return std::get<Spring>(curve_).settled(seconds);
}

void Tween::step() {
  if (!moving_) return;
  if (done(clock_() - startedAt_)) {
    finish();
    return;
  }
  if (frame_) frame_();
}

RollingLabel::RollingLabel(AnimationClock clock, double duration, QWidget* parent)
    : QLabel(parent), tween_(Ease{duration}, std::move(clock), [this] {
        if (!tween_.running()) old_.clear();
        update();
      }) {}

namespace {

/// The number a text shows, read from its digits; -1 without any.
long long digitsOf(const QString& text) {
  // Starting at -1 ranks a text without digits below "0". Other characters are skipped, so "1.5"
  // reads as 15.
  long long n = -1;
  for (QChar c : text)
    if (c.isDigit()) n = std::max(0LL, n) * 10 + c.digitValue();
  return n;
}

}  // namespace

void RollingLabel::setText(const QString& text) {
  if (text == QLabel::text()) return;
  const QString before = QLabel::text();
  QLabel::setText(text);
  if (reduceMotion_ || before.isEmpty()) {
    tween_.finish();
    // finish() reaches the callback only if a roll was moving, so the old text is cleared here as
    // well.
    old_.clear();
    return;
  }
  // A change in the middle of a roll starts over from the text that was arriving.
  old_ = before;
  rising_ = digitsOf(text) >= digitsOf(before);
  tween_.start();
}

void RollingLabel::paintEvent(QPaintEvent* event) {
  if (!tween_.running() || old_.isEmpty()) {
    QLabel::paintEvent(event);
    return;
  }
  const double p = std::clamp(tween_.progress(), 0.0, 1.0);
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetricsF m(font());
  const QRectF area = contentsRect();
  // y grows downwards: with a height of 20 and a rising number, the old character ends 12 higher
  // and the new one starts 12 lower. A falling number flips the sign.
  const double lift = m.height() * 0.6 * (rising_ ? 1 : -1);
  const double baseline = area.top() + (area.height() - m.height()) / 2 + m.ascent();
  const QString now = text();
  // Where QLabel would put the text: at the leading or trailing edge, or centred.
  const Qt::Alignment along = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
  auto left = [&](const QString& s) {
    if (along & Qt::AlignLeft) return area.left();
    if (along & Qt::AlignRight) return area.right() - m.horizontalAdvance(s);
    return area.left() + (area.width() - m.horizontalAdvance(s)) / 2;
  };

  // Characters are matched from the right, so "9%" → "10%" keeps the sign in place.
  const int n = std::max(now.size(), old_.size());
  const double newLeft = left(now), oldLeft = left(old_);
  for (int i = 0; i < n; ++i) {
    // From "9%" to "10%", n is 3: i = 0 gives ni 0 and oi -1, so "1" only fades in, and i = 2
    // finds "%" in both, which slides to its new place.
    const int ni = now.size() - n + i, oi = old_.size() - n + i;
    const bool hasNew = ni >= 0, hasOld = oi >= 0;
    const double nx = hasNew ? newLeft + m.horizontalAdvance(now.left(ni)) : 0;
    const double ox = hasOld ? oldLeft + m.horizontalAdvance(old_.left(oi)) : 0;
    if (hasNew && hasOld && now[ni] == old_[oi]) {
      painter.setOpacity(1);
      painter.drawText(QPointF(ox + (nx - ox) * p, baseline), QString(now[ni]));
      continue;
    }
    if (hasOld) {
      painter.setOpacity(1 - p);
      painter.drawText(QPointF(ox, baseline - lift * p), QString(old_[oi]));
    }
    if (hasNew) {
      painter.setOpacity(p);
      painter.drawText(QPointF(nx, baseline + lift * (1 - p)), QString(now[ni]));
    }
  }
}

CrossFade::CrossFade(QWidget* target, AnimationClock clock, Tween::Curve curve)
    : QWidget(target), target_(target), tween_(curve, std::move(clock), [this] {
        if (!tween_.running()) {
          picture_ = QPixmap();
          hide();
        } else {
          update();
        }
      }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
}

void CrossFade::begin(bool immediate) {
  if (immediate || target_->size().isEmpty()) {
    tween_.finish();
    picture_ = QPixmap();
    hide();
    return;
  }
  // The picture is of the target alone, without a fade already running over it.
  hide();
  const qreal ratio = target_->devicePixelRatioF();
  // The pixmap is sized in device pixels: a 100 by 40 target at ratio 2 needs 200 by 80, and still
  // draws as 100 by 40.
  picture_ = QPixmap(target_->size() * ratio);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(Qt::transparent);
  target_->render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
  setGeometry(target_->rect());
  raise();
  show();
  tween_.start();
}

// The clamp matters for a spring, whose progress may pass 1 and would make the opacity negative.
double CrossFade::oldOpacity() const { return tween_.running() ? 1 - std::clamp(tween_.progress(), 0.0, 1.0) : 0; }

void CrossFade::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setOpacity(oldOpacity());
  painter.drawPixmap(0, 0, picture_);
}

void ScaleFade::setAmount(double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  if (amount == amount_) return;
  amount_ = amount;
  setEnabled(amount_ < 1);
  update();
}

void ScaleFade::draw(QPainter* painter) {
  if (amount_ >= 1) {
    drawSource(painter);
    return;
  }
  if (amount_ <= 0) return;
  QPoint offset;
  const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
  // The box is in logical units, as the offset is, so its centre is right at any pixel ratio.
  const QRectF box(offset, picture.deviceIndependentSize());
  painter->save();
  painter->setOpacity(painter->opacity() * amount_);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->translate(box.center());
  painter->scale(scale(), scale());
  painter->translate(-box.center());
  painter->drawPixmap(offset, picture);
  painter->restore();
}
