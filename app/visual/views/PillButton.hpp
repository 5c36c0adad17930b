#pragma once

#include <QAbstractButton>

#include "visual/PillButtonLook.hpp"

/// A capsule button: prominent buttons are filled with the charging green and glow, quiet
/// ones are white glass. Its glow needs `kGlowMargin` points around the capsule, which the
/// widget keeps free; only the capsule takes clicks.
class PillButton : public QAbstractButton {
 public:
  static constexpr int kGlowMargin = 10;

  explicit PillButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);

  bool prominent() const { return prominent_; }
  void setProminent(bool prominent);
  /// The look of the current state (enabled, pressed).
  PillButtonLook look() const;
  /// The capsule within the widget.
  QRectF capsule() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  bool prominent_;
};
