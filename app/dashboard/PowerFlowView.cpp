#include "dashboard/PowerFlowView.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <cmath>

#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

constexpr double kTile = 60;
constexpr double kTileRadius = 18;
constexpr double kStackSpacing = 6;
// Room beside a node's tile for its glow (radius 10, 4 below).
constexpr double kNodeMargin = 20;

QString q(const std::string& text) { return QString::fromStdString(text); }

void drawConnection(QPainter& p, const PowerFlowLayout::Connection& c, bool reduceMotion) {
  const QPointF from(c.fromX, PowerFlowLayout::kConnectionY), to(c.toX, PowerFlowLayout::kConnectionY);
  p.setPen(QPen(qtColour(Colour::white(0.08)), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  if (!c.flowing()) return;
  p.setPen(QPen(qtColour(c.colour.withOpacity(0.22)), 10, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  if (!reduceMotion) return;
  // Standing dashes need a mark to show which way the power goes.
  const double midX = (c.fromX + c.toX) / 2;
  p.save();
  p.translate(midX, PowerFlowLayout::kChevronY);
  if (c.pointsLeft()) p.rotate(180);
  Icons::draw(p, "chevron.right", QRectF(-8, -8, 16, 16), 11 * 1.4, qtColour(c.colour));
  p.restore();
}

// A node's tile with its glow and symbol (`tile`), or its title and figures below it.
void drawNode(QPainter& p, const PowerFlowLayout::Node& node, double diagramWidth, bool tilePart) {
  p.save();
  p.setOpacity(node.opacity);
  const QFont titleFont = BundledFonts::font(Fonts::section);
  const QFont valueFont = BundledFonts::font(Fonts::stat);
  const QFont captionFont = BundledFonts::font(Fonts::caption);
  const QFontMetricsF titleM(titleFont), valueM(valueFont), captionM(captionFont);
  const double stackHeight = kTile + kStackSpacing + titleM.height() +
                             (node.value ? kStackSpacing + std::max(valueM.height(), captionM.height()) : 0);
  double y = PowerFlowLayout::kNodeY - stackHeight / 2;
  const QRectF tile(node.centreX - kTile / 2, y, kTile, kTile);
  if (tilePart) {
    const QPainterPath shape = roundedShape(tile, kTileRadius);
    Glow::draw(p, shape, qtColour(node.colour.withOpacity(0.25)), 10, QPointF(0, 4));
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, qtColour(Colour::white(0.12)));
    fill.setColorAt(1, qtColour(Colour::white(0.04)));
    p.fillPath(shape, fill);
    p.setPen(QPen(qtColour(Colour::white(0.14)), 1));
    p.drawPath(roundedShape(tile.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius - 0.5));
    Icons::draw(p, node.symbol, tile, 22 * 1.2, qtColour(node.colour));
    p.restore();
    return;
  }
  y += kTile + kStackSpacing;

  // The node's frame, kept inside the diagram.
  const double left = std::max(0.0, node.centreX - node.width / 2);
  const double right = std::min(diagramWidth, node.centreX + node.width / 2);
  const QRectF textFrame(left, y, std::max(0.0, right - left), titleM.height());
  p.setFont(titleFont);
  p.setPen(qtColour(Palette::textSecondary));
  p.drawText(textFrame, Qt::AlignHCenter | Qt::AlignTop,
             titleM.elidedText(q(node.title), Qt::ElideRight, textFrame.width()));
  y += titleM.height() + kStackSpacing;

  if (node.value) {
    const QString value = q(*node.value);
    const QString caption = node.caption ? q(*node.caption) : QString();
    const double valueW = valueM.horizontalAdvance(value);
    const double captionW = caption.isEmpty() ? 0 : 3 + captionM.horizontalAdvance(caption);
    double x = node.centreX - (valueW + captionW) / 2;
    const double baseline = y + valueM.ascent();
    p.setFont(valueFont);
    p.setPen(Qt::white);
    p.drawText(QPointF(x, baseline), value);
    if (!caption.isEmpty()) {
      p.setFont(captionFont);
      p.setPen(qtColour(Palette::textSecondary));
      p.drawText(QPointF(x + valueW + 3, baseline), caption);
    }
  }
  p.restore();
}

}  // namespace

PowerFlowView::PowerFlowView(AnimationClock clock, bool reduceMotion, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)), reduceMotion_(reduceMotion) {
  setFixedHeight(static_cast<int>(PowerFlowLayout::kHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (auto& dashes : dashes_) {
    dashes = new FlowDashes(this, clock_);
    dashes->hide();
  }
}

QSize PowerFlowView::sizeHint() const { return {480, static_cast<int>(PowerFlowLayout::kHeight)}; }
QSize PowerFlowView::minimumSizeHint() const { return {200, static_cast<int>(PowerFlowLayout::kHeight)}; }

void PowerFlowView::setInputs(const Inputs& inputs) {
  if (hasInputs_ && inputs == inputs_) return;
  inputs_ = inputs;
  hasInputs_ = true;
  relayout();
}

void PowerFlowView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (hasInputs_) relayout();
}

void PowerFlowView::relayout() {
  const auto layout = PowerFlowLayout::of(inputs_.flow, inputs_.snapshot, inputs_.accent, inputs_.level, width());
  const bool changed = !(layout == layout_);
  layout_ = layout;
  const PowerFlowLayout::Connection* connections[2] = {&layout_.chargerToMac, &layout_.macAndBattery};
  for (int i = 0; i < 2; ++i) {
    const auto& c = *connections[i];
    auto* dashes = dashes_[i];
    if (c.flowing()) {
      dashes->set(c.fromX, c.toX, PowerFlowLayout::kConnectionY, c.colour, reduceMotion_ ? 0 : c.speed);
      dashes->show();
    } else {
      dashes->hide();
    }
  }
  if (changed) {
    setAccessibleName(QString::fromStdString(layout_.accessibilityLabel));
    setAccessibleDescription(QString::fromStdString(layout_.accessibilityValue));
    for (auto& picture : nodePictures_) picture = QPixmap();
    update();
  }
}

const QPixmap& PowerFlowView::nodePicture(int i, QRect& frame) {
  const PowerFlowLayout::Node* nodes[3] = {&layout_.charger, &layout_.mac, &layout_.battery};
  const auto& node = *nodes[i];
  // The node's tile with its glow, and its texts, across the whole height.
  const double half = std::max(node.width, kTile) / 2 + kNodeMargin;
  frame = QRectF(node.centreX - half, 0, 2 * half, height()).toAlignedRect() & rect();
  QPixmap& picture = nodePictures_[static_cast<std::size_t>(i)];
  const qreal ratio = devicePixelRatioF();
  if (picture.isNull() || picture.deviceIndependentSize().toSize() != frame.size() ||
      picture.devicePixelRatio() != ratio) {
    picture = QPixmap(frame.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-frame.topLeft());
    drawNode(p, node, width(), true);
  }
  return picture;
}

void PowerFlowView::paintEvent(QPaintEvent* event) {
  if (!hasInputs_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  drawConnection(p, layout_.chargerToMac, reduceMotion_);
  drawConnection(p, layout_.macAndBattery, reduceMotion_);
  // The dashes repaint only their strip, between the tiles: the tiles are copied from their
  // pictures only where the region to paint reaches them, and the texts below them are drawn
  // only when the region reaches below the strip.
  const QRegion& region = event->region();
  const PowerFlowLayout::Node* nodes[3] = {&layout_.charger, &layout_.mac, &layout_.battery};
  const bool textsToo = region.boundingRect().bottom() > PowerFlowLayout::kConnectionY + kTile / 2;
  for (int i = 0; i < 3; ++i) {
    QRect frame;
    const QPixmap& picture = nodePicture(i, frame);
    if (!region.intersects(frame)) continue;
    p.drawPixmap(frame.topLeft(), picture);
    if (textsToo) drawNode(p, *nodes[i], width(), false);
  }
}
