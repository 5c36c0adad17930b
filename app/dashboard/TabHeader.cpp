#include "dashboard/TabHeader.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "visual/Palette.hpp"

namespace {

/// The space between the title and the view beside it.
constexpr int kTitleGap = 16;

/// The first baseline of `trailing`, from its top, laid out at its own size: that of its
/// topmost label (none without a label).
std::optional<double> firstBaseline(QWidget* trailing) {
  if (trailing->size() != trailing->sizeHint()) trailing->resize(trailing->sizeHint());
  if (QLayout* layout = trailing->layout()) layout->activate();
  QList<QLabel*> labels = trailing->findChildren<QLabel*>();
  if (auto* self = qobject_cast<QLabel*>(trailing)) labels.prepend(self);
  std::optional<double> best;
  for (const QLabel* label : labels) {
    if (label != trailing && !label->isVisibleTo(trailing)) continue;
    const QFontMetricsF m(label->font());
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const Qt::Alignment v = label->alignment() & Qt::AlignVertical_Mask;
    const double top = v & Qt::AlignTop      ? area.top()
                       : v & Qt::AlignBottom ? area.bottom() + 1 - m.height()
                                             : area.top() + (area.height() - m.height()) / 2;
    const double baseline = (label == trailing ? 0 : label->mapTo(trailing, QPoint(0, 0)).y()) + top + m.ascent();
    if (!best || baseline < *best) best = baseline;
  }
  return best;
}

}  // namespace

TabHeader::TabHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QWidget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  texts_ = new QVBoxLayout;
  texts_->setSpacing(6);
  // A long headline wraps rather than widening the page.
  title_ = new TextBlock(title, FontToken{24, FontToken::Weight::bold}, Palette::text, this);
  title_->setAccessibleDescription(QStringLiteral("header"));
  subtitle_ = new TextBlock(subtitle.value_or(QString()), Fonts::body, Palette::textSecondary, this);
  subtitle_->setVisible(subtitle.has_value());
  texts_->addWidget(title_);
  texts_->addWidget(subtitle_);
  row_->addLayout(texts_, 1);
  row_->addSpacing(kTitleGap);
}

void TabHeader::setTitle(const QString& title) { title_->setText(title); }

void TabHeader::setSubtitle(const std::optional<QString>& subtitle) {
  subtitle_->setText(subtitle.value_or(QString()));
  subtitle_->setVisible(subtitle.has_value());
}

void TabHeader::setTrailing(QWidget* trailing) {
  if (trailing_) trailing_->deleteLater();
  trailing_ = trailing;
  if (trailing_) {
    trailing_->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(trailing_, 0, Qt::AlignTop);
  }
  alignBaselines();
}

void TabHeader::setShrinking(QLabel* label, double minimumScale) {
  shrinking_ = label;
  shrinkingFont_ = label->font();
  minimumScale_ = minimumScale;
  fitShrinking();
}

bool TabHeader::event(QEvent* e) {
  // The trailing view's labels may change their height with their text, the figure its width.
  if (e->type() == QEvent::LayoutRequest) {
    fitShrinking();
    alignBaselines();
  }
  return QWidget::event(e);
}

void TabHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fitShrinking();
}

void TabHeader::fitShrinking() {
  if (!shrinking_ || width() <= 0) return;
  const double full = QFontMetricsF(shrinkingFont_).horizontalAdvance(shrinking_->text());
  if (!(full > 0)) return;
  // The room the figure has beside the title on one line, the spacing between them kept; the
  // trailing view's other parts (a caption) keep their own width.
  const double room = width() - kTitleGap - title_->naturalWidth() - 1;
  const double scale = std::clamp(room / full, minimumScale_, 1.0);
  QFont font = shrinkingFont_;
  if (shrinkingFont_.pixelSize() > 0) font.setPixelSize(std::max(1, int(std::floor(shrinkingFont_.pixelSize() * scale))));
  else font.setPointSizeF(shrinkingFont_.pointSizeF() * scale);
  if (font != shrinking_->font()) shrinking_->setFont(font);
}

void TabHeader::alignBaselines() {
  int titleDown = 0, trailingDown = 0;
  if (trailing_) {
    if (const auto figure = firstBaseline(trailing_)) {
      // The title's first line sits at the top of its block; the trailing view's baseline is
      // measured without the room this header gave it above.
      const double title = QFontMetricsF(title_->textFont()).ascent();
      const int shift = static_cast<int>(std::lround(title - (*figure - trailing_->contentsMargins().top())));
      titleDown = std::max(0, -shift);
      trailingDown = std::max(0, shift);
    }
    if (trailing_->contentsMargins() != QMargins(0, trailingDown, 0, 0))
      trailing_->setContentsMargins(0, trailingDown, 0, 0);
  }
  if (texts_->contentsMargins().top() != titleDown) texts_->setContentsMargins(0, titleDown, 0, 0);
}
