/*
 * Draws one horizontal dashed line whose dashes slide from its start to its end. The owner calls
 * set(), which fits the widget round the line and, when the speed's key changes, restarts the
 * motion. The timer only asks for repaints: phase() reads the clock at each paint, so a late or
 * missed frame does not slow the flow. Both set() and the show, hide and screen callbacks go
 * through sync(), which decides whether the timer runs.
 */
#include "dashboard/FlowDashes.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "dashboard/model/PowerFlowLayout.hpp"
#include "visual/views/QtColour.hpp"

FlowDashes::FlowDashes(QWidget* parent, AnimationClock clock)
    : QWidget(parent), clock_(std::move(clock)), screen_(this, [this] { sync(); }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(frameMilliseconds(0));
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

void FlowDashes::set(double fromX, double toX, double y, const Colour& colour, double cyclesPerSecond) {
  // Line ends are kept relative to the widget, with a line width of room for the round caps. From
  // 100 to 150 at y 20 gives the frame (96, 16, 59, 8) and local ends 4 and 54.
  const double left = std::min(fromX, toX) - kLineWidth, width = std::abs(toX - fromX) + 2 * kLineWidth;
  const QRect frame(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(y - kLineWidth)),
                    static_cast<int>(std::ceil(width)) + 1, static_cast<int>(2 * kLineWidth));
  if (frame != geometry()) setGeometry(frame);
  const double localFrom = fromX - frame.x(), localTo = toX - frame.x();
  if (localFrom != fromX_ || localTo != toX_ || colour != colour_) {
    fromX_ = localFrom;
    toX_ = localTo;
    colour_ = colour;
    update();
  }
  const std::string key = speedKey(cyclesPerSecond);
  if (key == key_) return;  // the running motion goes on
  key_ = key;
  speed_ = cyclesPerSecond;
  startedAt_ = clock_();
  sync();
  update();
}

double FlowDashes::phase() const {
  if (speed_ <= 0) return 0;
  const double cycles = speed_ * (clock_() - startedAt_);
  // The whole cycles are dropped: at 0.5 cycles a second, 3 seconds make 1.5 cycles and a phase of
  // −7. The jump from −14 to 0 is invisible because the pattern repeats every 14 points.
  return -kPattern * (cycles - std::floor(cycles));
}

int FlowDashes::frameMilliseconds(double cyclesPerSecond) {
  // A frame each time the dashes moved kStep points, at most 30 a second: the fastest flow
  // (3 cycles, 42 points a second) moves under 1.5 points a frame, and a slow one repaints
  // only as often as it visibly moves.
  if (!(cyclesPerSecond > 0)) return 33;
  // One cycle a second gives 1000 / 14, about 71 ms; three give about 24 ms, which the clamp
  // raises to 33.
  const double milliseconds = 1000 * kStep / (cyclesPerSecond * kPattern);
  return static_cast<int>(std::clamp(milliseconds, 33.0, 1000.0));
}

void FlowDashes::sync() {
  timer_.setInterval(frameMilliseconds(speed_));
  const bool run = speed_ > 0 && OnScreen::test(this);
  if (run && !timer_.isActive()) timer_.start();
  if (!run && timer_.isActive()) timer_.stop();
}

void FlowDashes::showEvent(QShowEvent* e) {
  screen_.follow();
  sync();
  QWidget::showEvent(e);
}

void FlowDashes::hideEvent(QHideEvent* e) {
  sync();
  QWidget::hideEvent(e);
}

void FlowDashes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(qtColour(colour_), kLineWidth, Qt::CustomDashLine, Qt::RoundCap);
  // Qt counts dashes in pen widths.
  pen.setDashPattern({kDash / kLineWidth, kGap / kLineWidth});
  pen.setDashOffset(phase() / kLineWidth);
  p.setPen(pen);
  const double y = height() / 2.0;
  p.drawLine(QPointF(fromX_, y), QPointF(toX_, y));
}
