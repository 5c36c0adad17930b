#pragma once
// The notch overlay's window: a frameless tool window above everything, on every workspace,
// placed exactly where the controller says, shown without ever taking focus. It draws the
// state (it is a NotchView) and reports the pointer to the controller.
#include "notch/NotchView.hpp"
#include "notch/model/NotchController.hpp"

class NotchPanel final : public NotchView, public NotchWindow {
  Q_OBJECT

 public:
  /// The window level the panel asks for: it stays while panel windows close.
  static constexpr int level = 27;

  explicit NotchPanel(NotchWindowHandlers handlers, AnimationClock clock = steadyAnimationClock());

  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame) override;
  void orderFront() override;
  void orderOut() override;
  void setIgnoresMouse(bool ignores) override;
  void clearInside() override { inside_ = false; }
  void show(const NotchState& state, const std::optional<Spring>& spring) override { setState(state, spring); }

  bool inside() const { return inside_; }
  bool ignoresMouse() const { return ignoresMouse_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  NotchWindowHandlers handlers_;
  Rect frame_;
  bool inside_ = false;
  bool ignoresMouse_ = false;
};
