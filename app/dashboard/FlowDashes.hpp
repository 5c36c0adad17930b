#pragma once
// The moving dashes of one flowing connection: a dashed line (3 on, 11 off, 4 wide, round
// caps) whose pattern slides from start to end at `cyclesPerSecond` patterns a second, on
// the animation clock. It takes no clicks. A new speed restarts the motion only when its
// shortest text differs; at speed 0, or while its window is off screen (closed, minimised,
// covered whole), the dashes stand still and no timer runs.
#include <QTimer>
#include <QWidget>
#include <string>

#include "visual/Colour.hpp"
#include "visual/views/AnimationClock.hpp"
#include "visual/views/OnScreen.hpp"

class FlowDashes : public QWidget {
 public:
  static constexpr double kLineWidth = 4;
  static constexpr double kDash = 3;
  static constexpr double kGap = 11;
  /// One dash pattern: the phase runs from 0 to −14 per cycle.
  static constexpr double kPattern = kDash + kGap;
  /// How far the dashes move between two frames of a slow flow, in points.
  static constexpr double kStep = 1;
  /// The time between two frames at this speed: from 33 ms (30 a second) for the fastest
  /// flows up to one frame per `kStep` points for the slow ones.
  static int frameMilliseconds(double cyclesPerSecond);

  FlowDashes(QWidget* parent, AnimationClock clock);
  /// The line in the parent's coordinates (horizontal), its colour and speed.
  void set(double fromX, double toX, double y, const Colour& colour, double cyclesPerSecond);

  /// The dash phase now, in points (0 down to −14).
  double phase() const;
  const std::string& key() const { return key_; }
  double cyclesPerSecond() const { return speed_; }
  double startedAt() const { return startedAt_; }
  bool running() const { return timer_.isActive(); }
  int frameInterval() const { return timer_.interval(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void sync();

  AnimationClock clock_;
  double fromX_ = 0;
  double toX_ = 0;
  Colour colour_;
  double speed_ = 0;
  std::string key_;
  double startedAt_ = 0;
  QTimer timer_;
  OnScreen screen_;
};
