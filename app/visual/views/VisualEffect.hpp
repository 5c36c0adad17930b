#pragma once

#include <QWidget>

/// The material behind a window's content. Without a compositor's blur to rely on, it is
/// an opaque dark fill (`Palette::backdropBottom`), so what lies above reads the same on
/// every desktop.
class VisualEffect : public QWidget {
 public:
  explicit VisualEffect(QWidget* parent = nullptr);
  static void paint(QPainter& painter, const QRectF& frame);

 protected:
  void paintEvent(QPaintEvent*) override;
};
