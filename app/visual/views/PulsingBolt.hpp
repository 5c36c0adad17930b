#pragma once

#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include "visual/BoltPulse.hpp"
#include "visual/views/AnimationClock.hpp"

/// The white "bolt.fill" symbol with a soft dark shadow, pulsing in scale and opacity
/// while `pulses` is on. Clicks pass through it to the view below. The pulse only ticks
/// while the bolt is shown.
class PulsingBolt : public QWidget {
 public:
  explicit PulsingBolt(double size, QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());

  /// Applies a pulse state; applying the state it has keeps the running pulse.
  void setPulses(bool pulses);
  const BoltPulse& pulse() const { return pulse_; }
  double symbolSize() const { return size_; }
  /// Whether the pulse's timer runs.
  bool ticking() const { return timer_.isActive(); }
  /// The part of the view a frame of the pulse repaints.
  QRect reach() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void sync();

  double size_;
  AnimationClock clock_;
  BoltPulse pulse_;
  QTimer timer_;
  QPainterPath glyph_;
};
