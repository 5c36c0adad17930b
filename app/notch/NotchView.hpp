#pragma once
// The notch overlay's drawing: the black shape hanging from the top edge at the size the
// controller animates, and inside it the moment or the card. Drawn with QPainter; the shape's
// size and corners follow the controller's springs, the moment's battery and number count up.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "notch/NotchPaint.hpp"
#include "notch/model/NotchController.hpp"
#include "visual/views/AnimationClock.hpp"

class QTimer;

class NotchView : public QWidget {
  Q_OBJECT

 public:
  explicit NotchView(AnimationClock clock = steadyAnimationClock(), QWidget* parent = nullptr);

  /// Draws `state`, moving there along `spring` (at once without one).
  void setState(const NotchState& state, const std::optional<Spring>& spring);
  const NotchState& state() const { return state_; }
  /// Reduce motion: the moment shows the reading at once instead of counting up.
  void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
  /// Called on a click while a moment or the card shows.
  std::function<void()> onTap;
  /// The pictures of device models; none draws their symbols.
  NotchPaint::DeviceArt deviceArt;

  /// The size of the shape as drawn now.
  NotchSize shownSize() const;
  /// The moment's level as drawn now (fraction of full).
  double shownFill() const;
  /// Whether frames are still being drawn for an animation.
  bool animating() const;
  /// How many times the view was painted.
  int framesPainted() const { return frames_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void tick();
  std::array<long, 5> look() const;

  AnimationClock clock_;
  NotchState state_;
  bool reduceMotion_ = false;
  QTimer* frameTimer_ = nullptr;
  // The shape's animation: from one size and corner radius to the state's along a spring.
  NotchSize fromSize_;
  double fromRadius_ = 10;
  std::optional<Spring> spring_;
  double springStart_ = 0;
  double contentShownAt_ = 0;
  double momentShownAt_ = 0;
  int frames_ = 0;
  std::array<long, 5> painted_{};
};
