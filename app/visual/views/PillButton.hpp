#pragma once

#include <QAbstractButton>

#include "visual/PillButtonLook.hpp"

/// A capsule button: prominent buttons are filled with their accent (the charging green
/// unless set) and glow, quiet ones are white glass. Its glow needs `kGlowMargin` points around the capsule, which the
/// widget keeps free; only the capsule takes clicks.
class PillButton : public QAbstractButton {
 public:
  static constexpr int kGlowMargin = 10;

  explicit PillButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);

  bool prominent() const { return prominent_; }
  void setProminent(bool prominent);
  /// The accent a prominent button is filled with.
  void setAccent(const Accent& accent);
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
  Accent accent_ = Accent::charging;
};

/// A place in a layout for a pill button (or a row of them) that keeps its capsule in line
/// with the texts around it. The layout holds this slot, the size of the capsules alone;
/// the content lies over it as a child of `host` (an ancestor, such as the card), reaching
/// `PillButton::kGlowMargin` beyond the slot on every side, so its glow is drawn in the
/// card's padding instead of pushing the capsule in or being clipped.
class PillSlot : public QWidget {
 public:
  PillSlot(QWidget* content, QWidget* host, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void place();
  void watch();
  /// Shows the content exactly while the slot shows within the host.
  void follow();

  QWidget* content_;
  QWidget* host_;
  QSize shownHint_;
};
