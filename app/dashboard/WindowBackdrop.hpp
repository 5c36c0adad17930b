#pragma once
// The dashboard window's background. A new accent cross-fades in over `Animations::ease`;
// the timer runs only during the fade.
#include <QTimer>
#include <QWidget>

#include "dashboard/model/WindowBackdropLook.hpp"
#include "visual/Accent.hpp"
#include "visual/views/AnimationClock.hpp"

class WindowBackdrop : public QWidget {
 public:
  WindowBackdrop(const Accent& accent, QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());
  void setAccent(const Accent& accent);
  const Accent& accent() const { return to_; }
  /// Reduce transparency: the gradient is drawn fully opaque.
  void setOpaque(bool opaque);
  /// The accent at this moment of the fade.
  Accent shownAccent() const;
  WindowBackdropLook look() const { return WindowBackdropLook::of(shownAccent(), opaque_); }
  bool fading() const { return timer_.isActive(); }
  void tick();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AnimationClock clock_;
  Accent from_;
  Accent to_;
  double startedAt_ = -1e9;
  bool opaque_ = false;
  QTimer timer_;
};
