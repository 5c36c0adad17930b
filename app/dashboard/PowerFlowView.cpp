/*
 * Draws three nodes, charger, Mac and battery, joined by two connections, with the moving dashes
 * left to two child widgets. New inputs or a new width lead to relayout(), which computes the
 * geometry, sets or hides the dashes and drops the cached tile pictures if anything changed.
 * paintEvent() then works from the stored layout, copying tiles from those pictures and drawing
 * texts only where the region to paint touches them. This keeps the frequent repaints under the
 * dashes cheap.
 */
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

constexpr double kTile = PowerFlowLayout::kTile;
constexpr double kStackSpacing = PowerFlowLayout::kStackSpacing;
constexpr double kTileRadius = 18;
// Room beside a node's tile for its glow (radius 10, 4 below).
constexpr double kNodeMargin = 20;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Paints only what stands still: the faint track, the lit band over it while power flows, and the
// arrow for reduced motion. The dashes are widgets of their own.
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
  // The origin moves to the arrow's centre, so the half turn for leftward flow spins it in place.
  // The restore below undoes both for whatever is drawn next.
  p.translate(midX, PowerFlowLayout::kChevronY);
  if (c.pointsLeft()) p.rotate(180);
  Icons::draw(p, "chevron.right", QRectF(-8, -8, 16, 16), 11 * 1.4, qtColour(c.colour));
  p.restore();
}

// Where a node's stack sits: its tile, and below it its title and figures.
struct NodeStack {
  QRectF tile;
  QRectF texts;
};

NodeStack stackOf(const PowerFlowLayout::Node& node, double diagramWidth) {
  const QFontMetricsF titleM(BundledFonts::font(Fonts::section)), valueM(BundledFonts::font(Fonts::stat)),
      captionM(BundledFonts::font(Fonts::caption));
  // The value and its caption share one line, so that line is as high as the taller of the two
  // fonts.
  const auto stack =
      PowerFlowLayout::stackOf(node, {titleM.height(), std::max(valueM.height(), captionM.height())});
  // The texts' frame, kept inside the diagram.
  const double left = std::max(0.0, node.centreX - node.width / 2);
  // In a diagram 480 wide, a node 120 wide centred at 440 would reach from 380 to 500, so its
  // frame ends at 480.
  const double right = std::min(diagramWidth, node.centreX + node.width / 2);
  // A very narrow diagram can put the right edge before the left, so the width is held at 0 or
  // more.
  return {QRectF(node.centreX - kTile / 2, stack.tileTop, kTile, kTile),
          QRectF(left, stack.titleTop, std::max(0.0, right - left), stack.bottom - stack.titleTop)};
}

// A node's tile with its glow and symbol.
void drawTile(QPainter& p, const PowerFlowLayout::Node& node, const QRectF& tile) {
  p.save();
  p.setOpacity(node.opacity);
  const QPainterPath shape = roundedShape(tile, kTileRadius);
  // Drawn before the fill, so the tile lies on top of its own glow, which is shifted 4 down.
  Glow::draw(p, shape, qtColour(node.colour.withOpacity(0.25)), 10, QPointF(0, 4));
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, qtColour(Colour::white(0.12)));
  fill.setColorAt(1, qtColour(Colour::white(0.04)));
  p.fillPath(shape, fill);
  p.setPen(QPen(qtColour(Colour::white(0.14)), 1));
  // Half a point in, so the outline stays within the tile, with the radius reduced to match.
  p.drawPath(roundedShape(tile.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius - 0.5));
  Icons::draw(p, node.symbol, tile, 22 * 1.2, qtColour(node.colour));
  p.restore();
}

// A node's title, and its figure with its caption, in the frame below its tile.
void drawTexts(QPainter& p, const PowerFlowLayout::Node& node, const QRectF& frame) {
  p.save();
  p.setOpacity(node.opacity);
  const QFont titleFont = BundledFonts::font(Fonts::section);
  const QFont valueFont = BundledFonts::font(Fonts::stat);
  const QFont captionFont = BundledFonts::font(Fonts::caption);
  const QFontMetricsF titleM(titleFont), valueM(valueFont), captionM(captionFont);
  const QRectF titleFrame(frame.left(), frame.top(), frame.width(), titleM.height());
  p.setFont(titleFont);
  p.setPen(qtColour(Palette::textSecondary));
  // A title too long for its frame ends in an ellipsis instead of running into the next node.
  p.drawText(titleFrame, Qt::AlignHCenter | Qt::AlignTop,
             titleM.elidedText(q(node.title), Qt::ElideRight, titleFrame.width()));

  if (node.value) {
    const QString value = q(*node.value);
    const QString caption = node.caption ? q(*node.caption) : QString();
    const double valueW = valueM.horizontalAdvance(value);
    const double captionW = caption.isEmpty() ? 0 : 3 + captionM.horizontalAdvance(caption);
    // Value, gap and caption are centred as one piece. A value 40 wide with a caption of 17 makes
    // 40 + 3 + 17 = 60, so the text starts 30 left of the centre and the caption 43 after that.
    double x = node.centreX - (valueW + captionW) / 2;
    // Drawing text at a point places its baseline there, so the ascent is added to the top of the
    // line. The caption uses the same baseline, which lines up the two font sizes.
    const double baseline = titleFrame.bottom() + kStackSpacing + valueM.ascent();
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
    // Hidden until relayout() finds a flowing connection and gives the dashes their ends.
    dashes->hide();
  }
}

QSize PowerFlowView::sizeHint() const { return {480, static_cast<int>(PowerFlowLayout::kHeight)}; }
QSize PowerFlowView::minimumSizeHint() const { return {200, static_cast<int>(PowerFlowLayout::kHeight)}; }

void PowerFlowView::setInputs(const Inputs& inputs) {
  // hasInputs_ lets the first call through even if its inputs equal the default ones.
  if (hasInputs_ && inputs == inputs_) return;
  inputs_ = inputs;
  hasInputs_ = true;
  relayout();
}

void PowerFlowView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Before the first inputs there is nothing to lay out; setInputs() will use the width of that
  // moment.
  if (hasInputs_) relayout();
}

void PowerFlowView::relayout() {
  const auto layout = PowerFlowLayout::of(inputs_.flow, inputs_.snapshot, inputs_.accent, inputs_.level, width());
  // Compared before the old layout is overwritten.
  const bool changed = !(layout == layout_);
  layout_ = layout;
  // Points into the member, not the local copy. The order fixes which dashes belong to which
  // connection.
  const PowerFlowLayout::Connection* connections[2] = {&layout_.chargerToMac, &layout_.macAndBattery};
  for (int i = 0; i < 2; ++i) {
    const auto& c = *connections[i];
    auto* dashes = dashes_[i];
    if (c.flowing()) {
      // With reduced motion the speed is 0: the dashes stand still, and drawConnection() adds the
      // arrow that shows the direction.
      dashes->set(c.fromX, c.toX, PowerFlowLayout::kConnectionY, c.colour, reduceMotion_ ? 0 : c.speed);
      dashes->show();
    } else {
      dashes->hide();
    }
  }
  if (changed) {
    setAccessibleName(QString::fromStdString(layout_.accessibilityLabel));
    setAccessibleDescription(QString::fromStdString(layout_.accessibilityValue));
    // A null picture marks a tile to be drawn again, which nodePicture() does at the next paint.
    for (auto& picture : nodePictures_) picture = QPixmap();
    update();
  }
}

std::array<const PowerFlowLayout::Node*, 3> PowerFlowView::nodes() const {
  // The position here is also the index into nodePictures_. The pointers lead into layout_, so
  // they show the new nodes after a relayout.
  return {&layout_.charger, &layout_.mac, &layout_.battery};
}

// Returns the cached tile and writes its place in the view to `frame`, which is set on each call
// whether or not the picture is redrawn.
const QPixmap& PowerFlowView::nodePicture(int i, QRect& frame) {
  const auto& node = *nodes()[static_cast<std::size_t>(i)];
  // The node's tile with its glow, in a frame across the whole height.
  const double half = std::max(node.width, kTile) / 2 + kNodeMargin;
  // Rounded outward to whole points, then cut at the view's edges, so a node near a side gets a
  // narrower picture.
  frame = QRectF(node.centreX - half, 0, 2 * half, height()).toAlignedRect() & rect();
  QPixmap& picture = nodePictures_[static_cast<std::size_t>(i)];
  const qreal ratio = devicePixelRatioF();
  // Drawn anew after relayout() cleared it, when the frame has another size, or when the pixel
  // ratio differs, as on moving to another screen.
  if (picture.isNull() || picture.deviceIndependentSize().toSize() != frame.size() ||
      picture.devicePixelRatio() != ratio) {
    // The picture holds real pixels: a frame 160 wide at a ratio of 2 takes 320. With the ratio
    // set on it, painting still uses the view's units.
    picture = QPixmap(frame.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Lets drawTile() use the view's coordinates: the frame's corner becomes the picture's origin.
    p.translate(-frame.topLeft());
    drawTile(p, node, stackOf(node, width()).tile);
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
  // pictures, and the texts below them drawn, only where the region to paint reaches them.
  const QRegion& region = event->region();
  for (int i = 0; i < 3; ++i) {
    QRect frame;
    // Called before the region test because the test needs the frame it returns.
    const QPixmap& picture = nodePicture(i, frame);
    if (region.intersects(frame)) p.drawPixmap(frame.topLeft(), picture);
    const auto& node = *nodes()[static_cast<std::size_t>(i)];
    const QRectF texts = stackOf(node, width()).texts;
    if (region.intersects(texts.toAlignedRect())) drawTexts(p, node, texts);
  }
}
