/*
 * Builds a card from two painted layers. The card's own paint event fills the rounded background,
 * and a child widget of the same size strokes the edge after its siblings have painted. That holds
 * while the child stays topmost and follows the card's size, which the event and resize handlers
 * see to.
 */
#include "visual/views/GlassCard.hpp"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The edge lies over the card's children and lets clicks through.
class Edge : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    GlassCard::paintEdge(p, rect());
  }
};

}  // namespace

GlassCard::GlassCard(QWidget* parent) : QWidget(parent) {
  edge_ = new Edge(this);
  edge_->setObjectName("glassCardEdge");
  edge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  edge_->setGeometry(rect());
}

void GlassCard::paintBackground(QPainter& painter, const QRectF& frame) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedShape(frame, kRadius), qtColour(Palette::cardFill));
  painter.restore();
}

void GlassCard::paintEdge(QPainter& painter, const QRectF& frame) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(frame.topLeft(), frame.bottomLeft());
  g.setColorAt(0, qtColour(Colour::white(0.12)));
  g.setColorAt(1, qtColour(Palette::cardEdge));
  painter.setPen(QPen(QBrush(g), 1));
  painter.setBrush(Qt::NoBrush);
  // A 1-wide pen straddles its path, so the half-pixel inset makes the line cover 0 to 1 instead
  // of -0.5 to 0.5, where the widget would clip half of it.
  painter.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
  painter.restore();
}

void GlassCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintBackground(p, rect());
}

void GlassCard::resizeEvent(QResizeEvent*) { edge_->setGeometry(rect()); }

bool GlassCard::event(QEvent* e) {
  // The edge's own ChildAdded arrives during its construction, while edge_ is still null.
  if (edge_ && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished)) edge_->raise();
  return QWidget::event(e);
}
