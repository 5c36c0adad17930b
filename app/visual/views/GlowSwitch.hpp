#pragma once

#include <QAbstractButton>
#include <QTimer>

#include "visual/Accent.hpp"
#include "visual/GlowSwitchLook.hpp"
#include "visual/views/AnimationClock.hpp"

/// A labelled switch that glows in its accent when on. The whole row (label, gap and
/// switch) is one button: a click anywhere on it flips the value once. The knob follows
/// the state however it was set: after a click it slides along its spring; after
/// `setChecked` (signals blocked or not) it slides while the switch is on screen and is
/// simply there while it is not.
class GlowSwitch : public QAbstractButton {
 public:
  /// The room the switch keeps on its right (and above and below it) for its glow: a row
  /// whose other controls end where the switch does gives it this much of its padding.
  static constexpr int kGlowMargin = 10;

  explicit GlowSwitch(const QString& label, const Accent& accent, QWidget* parent = nullptr,
                      AnimationClock clock = steadyAnimationClock());

  void setAccent(const Accent& accent);
  /// The knob's place from 0 (off) to 1 (on) at this moment of its spring.
  double position() const;
  /// The knob is still on its way to the state's side.
  bool sliding() const { return timer_.isActive(); }
  /// The switch's frame within the row.
  QRectF switchFrame() const;
  /// "On" or "Off", as the row's accessible value.
  QString accessibleValue() const;
  /// Moves the animation to the clock's present.
  void tick();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void checkStateSet() override;
  void nextCheckState() override;

 private:
  /// Sends the knob towards the state, if it is not going there already.
  void follow(bool slide);

  Accent accent_;
  AnimationClock clock_;
  QTimer timer_;
  double from_ = 0;
  double to_ = 0;
  double startedAt_ = 0;
};
