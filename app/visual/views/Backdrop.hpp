#pragma once

#include <QTimer>
#include <QWidget>

#include "visual/Accent.hpp"
#include "visual/BackdropLook.hpp"
#include "visual/views/AnimationClock.hpp"

/// The tinted background of the panel and of onboarding: the material, a dark vertical
/// gradient and a soft screen-blended glow of the accent near the top. A new accent
/// cross-fades in over `Animations::ease`.
class Backdrop : public QWidget {
 public:
  explicit Backdrop(const Accent& accent, QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());

  void setAccent(const Accent& accent);
  /// Reduce transparency: the gradient is drawn fully opaque.
  void setOpaque(bool opaque);
  bool opaque() const { return opaque_; }
  /// Moves the glow up or down by `dy` points, so a page scrolled over the backdrop carries
  /// its glow along (0 at first).
  void setGlowShift(double dy);
  double glowShift() const { return glowShift_; }
  /// The accent shown at this moment of the fade.
  Accent shownAccent() const;
  BackdropLook look() const { return BackdropLook::of(shownAccent(), opaque_); }
  void tick();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AnimationClock clock_;
  Accent from_;
  Accent to_;
  double startedAt_ = -1e9;
  bool opaque_ = false;
  double glowShift_ = 0;
  QTimer timer_;
};
