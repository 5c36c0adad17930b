#include "dashboard/DeviceTile.hpp"

#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "model/Formatting.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// A centred text that wraps over as many lines as it needs.
QLabel* wrapped(const FontToken& font, const Colour& colour, QWidget* parent) {
  QLabel* label = plainLabel(QString(), font, colour, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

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
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    refit();
  }

 private:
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
  name->setTextFormat(Qt::PlainText);
  name->setFont(BundledFonts::font(Fonts::label));
  setLabelColour(name, qtColour(Palette::text));
  name->setAlignment(Qt::AlignHCenter);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  name_ = name;
  detail_ = wrapped(Fonts::caption, Palette::textSecondary, this);
  parts_ = wrapped(Fonts::caption, Palette::textTertiary, this);
  texts->addWidget(name_);
  texts->addWidget(detail_);
  texts->addWidget(parts_);
  column->addLayout(texts);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  item_.id.clear();  // so that setItem fills every text
  setItem(item);
}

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
  if (item == item_) return;
  item_ = item;
  visual_->setReading(readingOf(item_, false));
  static_cast<OneLine*>(name_)->setFullText(QString::fromStdString(item_.name));
  detail_->setText(QString::fromStdString(item_.detail));
  detail_->setVisible(!item_.detail.empty());
  parts_->setText(QString::fromStdString(item_.parts));
  parts_->setVisible(!item_.parts.empty());
  setAccessibleName(accessibleText(item_));
  updateGeometry();
}

int DeviceTile::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void DeviceTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect());
  p.fillPath(roundedShape(frame, kRadius), qtColour(Palette::cardFill));
  QPen edge(qtColour(Palette::cardEdge), 1);
  p.setPen(edge);
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}
