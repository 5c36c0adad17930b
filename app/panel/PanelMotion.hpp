#pragma once
// The panel's transitions: a tween read from an injected clock, a label whose changed
// characters roll, and a cross-fade that lets a view's old look fade out over its new one.
// A tween's timer runs only while it moves; with reduce motion every change is immediate.
#include <QLabel>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <variant>

#include "visual/Animations.hpp"
#include "visual/views/AnimationClock.hpp"

class Tween : public QObject {
 public:
  using Curve = std::variant<Ease, Spring>;
  /// `frame` runs on every step while the tween moves, and once more when it ends.
  Tween(Curve curve, AnimationClock clock, std::function<void()> frame, QObject* parent = nullptr);

  /// Starts from 0; `immediate` jumps to the end instead.
  void start(bool immediate = false);
  /// Jumps to the end.
  void finish();
  /// 0 at the start, 1 at the end (a spring may pass 1 on the way).
  double progress() const;
  bool running() const { return timer_.isActive(); }
  /// One step: what the timer does every frame.
  void step();

 private:
  bool done(double seconds) const;

  Curve curve_;
  AnimationClock clock_;
  std::function<void()> frame_;
  double startedAt_ = 0;
  bool moving_ = false;
  QTimer timer_;
};

/// A label whose text changes by rolling: the characters that differ leave upwards while
/// the new ones come in from below (downwards when the number falls), fading as they go.
class RollingLabel : public QLabel {
 public:
  RollingLabel(AnimationClock clock, double duration, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
  Tween& tween() { return tween_; }
  /// The text leaving, while a roll runs.
  const QString& leaving() const { return old_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Tween tween_;
  QString old_;
  bool rising_ = true;
  bool reduceMotion_ = false;
};

/// Covers `target` with a picture of how it looked, fading that picture out.
class CrossFade : public QWidget {
 public:
  CrossFade(QWidget* target, AnimationClock clock, Tween::Curve curve);
  /// Takes the picture of the target now and starts fading it; nothing with `immediate`.
  void begin(bool immediate);
  Tween& tween() { return tween_; }
  /// Opacity of the old picture: 1 at the start, 0 at the end.
  double oldOpacity() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* target_;
  Tween tween_;
  QPixmap picture_;
};

/// Draws a view faded and scaled about its centre: at `amount` 0 it is invisible at 0.96
/// of its size, at 1 it is drawn as it is. At rest (1) the effect steps aside, so the view
/// paints as any other does, on screen and into a picture alike.
class ScaleFade : public QGraphicsEffect {
 public:
  explicit ScaleFade(QObject* parent = nullptr) : QGraphicsEffect(parent) { setEnabled(false); }
  void setAmount(double amount);
  double amount() const { return amount_; }
  double scale() const { return kFrom + (1 - kFrom) * amount_; }
  static constexpr double kFrom = 0.96;

 protected:
  void draw(QPainter* painter) override;

 private:
  double amount_ = 1;
};
