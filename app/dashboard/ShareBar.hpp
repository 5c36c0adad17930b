#pragma once

#include <QTimer>
#include <QWidget>

#include "visual/Accent.hpp"
#include "visual/views/AnimationClock.hpp"

/// An energy row's share of the largest draw shown: a capsule track and a fill in the row's
/// accent, moving to a new share on the kit's spring (at once with reduce motion, and while the
/// bar is not on the screen, so a new row's first paint shows its share).
class ShareBar : public QWidget {
 public:
  /// Room above and below the bar for its glow; neighbours' spacing counts it in.
  static constexpr int kMargin = 3;

  explicit ShareBar(QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());

  void setFraction(double fraction);
  void setTint(const Accent& tint);
  void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
  double fraction() const { return fraction_; }
  /// The share drawn at this moment of the spring.
  double shownFraction() const;
  const Accent& tint() const { return tint_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  /// Ends the spring at the share it moves to.
  void settle();

  AnimationClock clock_;
  double fraction_ = 0;
  double from_ = 0;
  double startedAt_ = -1e9;
  bool reduceMotion_ = false;
  Accent tint_ = Accent::battery;
  QTimer timer_;
};
