/*
 * Draws one device as a card: its picture above a name on one line and two optional wrapping
 * texts. setItem spreads an item over these widgets, hides the texts that are empty and drops the
 * remembered height, so that the surrounding layout asks for it again. Height depends on width
 * throughout: the wrapping text keeps its recent layouts, and the tile keeps the last height its
 * own layout gave.
 */
#include "dashboard/DeviceTile.hpp"

#include <QPainter>
#include <QTextLayout>
#include <array>
#include <memory>
#include <cmath>
#include <QStringList>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "model/Formatting.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// A centred plain text that wraps over as many lines as it needs; its lines are laid out once
/// per width (a label would lay them out again on every question of the layout).
class CentredText final : public QWidget {
 public:
  CentredText(const FontToken& font, const Colour& colour, QWidget* parent) : QWidget(parent), colour_(qtColour(colour)) {
    setFont(BundledFonts::font(font));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask for a height per width, and wrapped lines would
    // get no extra room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  void setPlainText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // The kept layouts hold the old text, so they have to go before updateGeometry leads to new
    // questions about size.
    laid_ = {};
    updateGeometry();
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return int(std::ceil(lay(width).height)); }
  QSize sizeHint() const override { return {naturalWidth(), heightForWidth(naturalWidth())}; }
  // The width of 0 lets the tile become narrower than the text, while the height follows the
  // present width. A width of 0 is measured as 1.
  QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(1, width()))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(colour_);
    // Drawn as text, not as glyphs, so what is drawn is also known as text.
    if (const auto& layout = lay(width()).layout) layout->draw(&p, QPointF(0, 0));
  }

 private:
  struct Laid {
    int width = -1;
    double height = 0;
    std::shared_ptr<QTextLayout> layout;
  };
  // Rounded up with one more pixel, so that text given its natural width does not wrap: 83.2
  // becomes 85.
  int naturalWidth() const { return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1; }
  // Returns the layout for a width, building it on the first request. Three widths are kept and
  // the oldest entry is overwritten in turn, so the returned reference holds only until its slot
  // is reused or the text changes.
  const Laid& lay(int width) const {
    for (const auto& l : laid_)
      if (l.width == width) return l;
    Laid laid;
    laid.width = width;
    auto layout = std::make_shared<QTextLayout>(text_, font());
    QTextOption option(Qt::AlignHCenter);
    // A single word wider than the tile is broken inside the word instead of running over the
    // edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(std::max(1, width));
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    laid.layout = std::move(layout);
    // An empty text still gets one line from the text layout, whose height must not count.
    laid.height = text_.isEmpty() ? 0 : y;
    laid_[next_] = std::move(laid);
    const std::size_t at = next_;
    next_ = (next_ + 1) % laid_.size();
    return laid_[at];
  }
  QString text_;
  QColor colour_;
  mutable std::array<Laid, 3> laid_;
  mutable std::size_t next_ = 0;
};

/// A name on one line: cut with an ellipsis when it is wider than the tile.
class OneLine final : public QLabel {
 public:
  using QLabel::QLabel;
  void setFullText(const QString& text) {
    full_ = text;
    setAccessibleName(text);
    refit();
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  // Measured from the full text, not the shortened one; otherwise each cut would lower the width
  // asked for.
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    refit();
  }

 private:
  // Cuts from the full text each time, so a name shortened in a narrow tile comes back when the
  // tile widens.
  void refit() { QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }
  QString full_;
};

}  // namespace

DeviceTile::DeviceTile(const DeviceItem& item, AnimationClock clock, DeviceArtCache* cache, QWidget* parent)
    : QWidget(parent), item_(item) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 16, 12, 16);
  column->setSpacing(8);
  visual_ = new DeviceVisual(readingOf(item, false), kVisualSide, Fonts::figure, this, std::move(clock), cache);
  column->addWidget(visual_, 0, Qt::AlignHCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new OneLine(this);
  // A name that contains markup is shown as it is written, not interpreted.
  name->setTextFormat(Qt::PlainText);
  name->setFont(BundledFonts::font(Fonts::label));
  setLabelColour(name, qtColour(Palette::text));
  name->setAlignment(Qt::AlignHCenter);
  // The name's own width has no say in the layout: it takes the column's width and is cut to that.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  name_ = name;
  detail_ = new CentredText(Fonts::caption, Palette::textSecondary, this);
  parts_ = new CentredText(Fonts::caption, Palette::textTertiary, this);
  texts->addWidget(name_);
  texts->addWidget(detail_);
  texts->addWidget(parts_);
  column->addLayout(texts);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Comes last because it fills the widgets made above.
  setItem(item);
}

// The strip asks for the age to be included, the tile leaves it out.
DeviceVisual::Reading DeviceTile::readingOf(const DeviceItem& item, bool withAge) {
  return {item.model, item.symbol, item.percent, item.charging, item.stale,
          withAge ? item.age : std::optional<std::string>()};
}

QString DeviceTile::accessibleText(const DeviceItem& item) {
  QStringList parts;
  for (const std::string& text : {item.name, Formatting::percent(item.percent), item.detail, item.parts})
    if (!text.empty()) parts << QString::fromStdString(text);
  return parts.join(QStringLiteral(", "));
}

void DeviceTile::setItem(const DeviceItem& item) {
  // The constructor has already copied the item into item_, so without filled_ the first call
  // would find them equal and leave the texts empty.
  if (filled_ && item == item_) return;
  filled_ = true;
  item_ = item;
  visual_->setReading(readingOf(item_, false));
  static_cast<OneLine*>(name_)->setFullText(QString::fromStdString(item_.name));
  static_cast<CentredText*>(detail_)->setPlainText(QString::fromStdString(item_.detail));
  // A hidden widget takes neither height nor spacing in the layout, which an empty visible one
  // still would.
  detail_->setVisible(!item_.detail.empty());
  static_cast<CentredText*>(parts_)->setPlainText(QString::fromStdString(item_.parts));
  parts_->setVisible(!item_.parts.empty());
  setAccessibleName(accessibleText(item_));
  // No real width equals -1, so the next question is measured again even at the same width.
  heightWidth_ = -1;
  updateGeometry();
}

int DeviceTile::heightForWidth(int width) const {
  if (width != heightWidth_) {
    heightWidth_ = width;
    height_ = layout()->totalHeightForWidth(width);
    // Without a wrapping text shown the layout has no height for a width: its own height holds.
    if (height_ < 0) height_ = layout()->totalSizeHint().height();
  }
  return height_;
}

void DeviceTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect());
  p.fillPath(roundedShape(frame, kRadius), qtColour(Palette::cardFill));
  QPen edge(qtColour(Palette::cardEdge), 1);
  p.setPen(edge);
  p.setBrush(Qt::NoBrush);
  // Moved in by half the pen's width so that the edge lies wholly inside the widget: on a tile 160
  // wide the path runs from 0.5 to 159.5. The radius shrinks by the same half to keep the corners
  // parallel to the fill.
  p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}
