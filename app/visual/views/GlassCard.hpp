#pragma once

#include <QWidget>

class QPainter;

/// The glass card: a 14-point rounded rectangle of `Palette::cardFill` behind the content
/// and a 1-point edge over it, white 12 % at the top fading to `Palette::cardEdge`. It adds
/// no padding: put a layout with margins inside it for an inset.
class GlassCard : public QWidget {
 public:
  static constexpr double kRadius = 14;

  explicit GlassCard(QWidget* parent = nullptr);

  /// Paints the card's background, or its edge, into `frame`.
  static void paintBackground(QPainter& painter, const QRectF& frame);
  static void paintEdge(QPainter& painter, const QRectF& frame);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent*) override;

 private:
  QWidget* edge_ = nullptr;
};
