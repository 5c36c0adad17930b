#include "widget/views/BatteryWidgetView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "model/Formatting.hpp"
#include "model/Route.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningWidget.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {

using Weight = FontToken::Weight;
using Design = FontToken::Design;

QFont fontOf(double size, Weight weight, Design design = Design::standard) {
  return BundledFonts::font(FontToken{size, weight, design});
}

QString text(const std::string& s) { return QString::fromStdString(s); }

/// A plain-text label in one font and colour, on no background of its own. The colour goes
/// through the palette: a style sheet per label would cost most of a reload.
QLabel* label(const QString& value, const QFont& font, const Colour& colour, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setText(value);
  l->setFont(font);
  l->setAutoFillBackground(false);
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, qtColour(colour));
  l->setPalette(palette);
  return l;
}

std::string tabURL(DashboardTab tab) { return Route::tab(tab).url(); }

/// A region that opens a URL when tapped.
class Link : public QWidget {
 public:
  Link(std::string url, QWidget* parent) : QWidget(parent), url_(std::move(url)) {
    setObjectName(QString::fromStdString("link:" + url_));
  }
  const std::string& url() const { return url_; }

 private:
  std::string url_;
};

/// A symbol of the icon table as a small label-sized widget.
class Symbol : public QWidget {
 public:
  Symbol(std::string name, double size, QColor colour, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), size_(size), colour_(colour) {
    setFixedSize(static_cast<int>(size + 4), static_cast<int>(size + 4));
    setObjectName(QString::fromStdString("symbol:" + name_));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::draw(p, name_, QRectF(rect()), size_, colour_);
  }

 private:
  std::string name_;
  double size_;
  QColor colour_;
};

/// The placeholder's battery symbol, filled with the accent's gradient.
class GradientSymbol : public QWidget {
 public:
  GradientSymbol(std::string name, double size, WidgetAccent accent, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), size_(size), accent_(accent) {
    setFixedSize(static_cast<int>(size + 4), static_cast<int>(size + 4));
    setObjectName(QString::fromStdString("symbol:" + name_));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage mask(size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
      QPainter m(&mask);
      m.setRenderHint(QPainter::Antialiasing);
      Icons::draw(m, name_, QRectF(rect()), size_, Qt::white);
      m.setCompositionMode(QPainter::CompositionMode_SourceIn);
      QLinearGradient g(0, 0, 0, height());
      g.setColorAt(0, qtColour(accent_.top));
      g.setColorAt(1, qtColour(accent_.bottom));
      m.fillRect(rect(), g);
    }
    QPainter(this).drawImage(0, 0, mask);
  }

 private:
  std::string name_;
  double size_;
  WidgetAccent accent_;
};

/// The thin line between the glance and the medium family's column.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) {
    setFixedWidth(1);
    setObjectName("divider");
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), qtColour(Colour::white(0.08))); }
};

QWidget* glance(const WidgetSnapshot& s, const WidgetAccent& accent, bool stale, Date now, QWidget* parent) {
  auto* box = new Link(tabURL(DashboardTab::now), parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* glyph = new MiniGlyphView(s.percent, s.limit, s.charging, accent, box);
  glyph->setAccessibleName(text(Meaning::Control::title()));
  glyph->setAccessibleDescription(text(s.limit ? Formatting::percent(*s.limit) : Meaning::off()));
  column->addWidget(glyph, 0, Qt::AlignLeft);
  column->addSpacing(6);
  column->addStretch(1);
  auto* charge = label(text(Formatting::percent(s.percent)), fontOf(34, Weight::bold, Design::rounded),
                       stale ? WidgetAccent::dim : Colour::white(1), box);
  charge->setObjectName("charge");
  column->addWidget(charge);

  const auto detail = WidgetLook::detail(s, stale, now);
  auto* line = new QWidget(box);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  const Colour colour =
      detail.kind == GlanceDetail::Kind::alert ? WidgetAccent::of(Attention::Tone::alert).top : WidgetAccent::dim;
  if (detail.kind == GlanceDetail::Kind::alert)
    row->addWidget(new Symbol("exclamationmark.triangle.fill", 12, qtColour(colour), line), 0, Qt::AlignTop);
  auto* words = label(text(detail.text), fontOf(12, Weight::semibold), colour, line);
  words->setObjectName("detail");
  words->setWordWrap(true);
  words->setMaximumHeight(words->fontMetrics().lineSpacing() * 2);
  row->addWidget(words, 1);
  column->addWidget(line);
  return box;
}

QWidget* figureBlock(const std::string& url, const std::string& value, const std::string& title,
                     const std::optional<std::string>& line, QWidget* parent) {
  auto* block = new Link(url, parent);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  column->addStretch(1);
  auto* head = new QHBoxLayout();
  head->setSpacing(6);
  head->addWidget(label(text(value), fontOf(20, Weight::bold, Design::rounded), Colour::white(1), block), 0,
                  Qt::AlignBaseline);
  head->addWidget(label(text(title), fontOf(11, Weight::semibold), WidgetAccent::label, block), 0, Qt::AlignBaseline);
  head->addStretch(1);
  column->addLayout(head);
  if (line) {
    auto* l = label(text(*line), fontOf(11, Weight::regular), WidgetAccent::dim, block);
    l->setWordWrap(true);
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * 2);
    column->addWidget(l);
  }
  column->addStretch(1);
  return block;
}

QWidget* extras(const WidgetSnapshot& s, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("extras");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  if (s.health)
    column->addWidget(figureBlock(tabURL(DashboardTab::health), *s.health, Meaning::Widget::health(), s.healthLine,
                                  box), 1);
  column->addWidget(figureBlock(tabURL(DashboardTab::habits), s.highCharge.value_or(Formatting::hours(0)),
                                Meaning::Widget::highCharge(), s.highChargeLine, box),
                    1);
  return box;
}

QWidget* placeholder(const WidgetAccent& accent, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("placeholder");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new GradientSymbol("bolt.batteryblock.fill", 22, accent, box), 0, Qt::AlignLeft);
  column->addStretch(1);
  auto* words = label(text(Meaning::Widget::placeholder()), fontOf(12, Weight::medium), WidgetAccent::dim, box);
  words->setWordWrap(true);
  column->addWidget(words);
  return box;
}

}  // namespace

BatteryWidgetView::BatteryWidgetView(Family family, QWidget* parent)
    : QWidget(parent), family_(family), accent_(WidgetAccent::of(Attention::Tone::battery)) {
  setFixedSize(family == Family::small ? QSize(170, 170) : QSize(364, 170));
  setAttribute(Qt::WA_StyledBackground, false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
  layout->setSpacing(0);
}

void BatteryWidgetView::clear() {
  auto* layout = this->layout();
  while (auto* item = layout->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater(), w->hide(), w->setParent(nullptr);
    delete item;
  }
}

void BatteryWidgetView::showEntry(const SnapshotEntry& entry, Date now) {
  clear();
  accent_ = WidgetLook::accent(entry);
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  if (!entry.snapshot) {
    layout->addWidget(placeholder(accent_, this));
  } else {
    const bool stale = WidgetLook::isStale(entry);
    layout->addWidget(glance(*entry.snapshot, accent_, stale, now, this), 1);
    if (family_ == Family::medium) {
      layout->addSpacing(14);
      auto* divider = new Divider(this);
      layout->addWidget(divider);
      layout->setAlignment(divider, Qt::AlignVCenter);
      divider->setFixedHeight(height() - 2 * contentInset - 8);
      layout->addSpacing(14);
      layout->addWidget(extras(*entry.snapshot, this), 1);
    }
  }
  update();
}

void BatteryWidgetView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, qtColour(WidgetAccent::backdropTop));
  back.setColorAt(1, qtColour(WidgetAccent::backdropBottom));
  p.fillRect(rect(), back);
  const QPointF centre(0.15 * width(), 0);
  QRadialGradient glow(centre, 170, centre, 2);
  glow.setColorAt(0, qtColour(accent_.top.withOpacity(0.32)));
  glow.setColorAt(1, Qt::transparent);
  p.fillRect(rect(), glow);
}

void BatteryWidgetView::mouseReleaseEvent(QMouseEvent* event) {
  if (!openURL) return;
  // The link under the pointer, else the widget's own URL.
  for (QWidget* w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget())
    if (auto* link = dynamic_cast<Link*>(w)) return openURL(link->url());
  openURL(tabURL(DashboardTab::now));
}

MiniGlyphView::MiniGlyphView(int percent, std::optional<int> limit, bool charging, WidgetAccent accent,
                             QWidget* parent)
    : QWidget(parent), percent_(percent), limit_(limit), charging_(charging), accent_(accent) {
  setObjectName("glyph");
  setFixedSize(sizeHint());
}

QSize MiniGlyphView::sizeHint() const {
  return {static_cast<int>(MiniGlyphGeometry::bodyWidth) + 2 + 3, static_cast<int>(MiniGlyphGeometry::bodyHeight)};
}

void MiniGlyphView::paintEvent(QPaintEvent*) {
  using namespace MiniGlyphGeometry;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(0, 0, bodyWidth, bodyHeight);
  QPainterPath shell;
  shell.addRoundedRect(body, 9, 9);
  p.fillPath(shell, qtColour(Colour::white(0.06)));
  p.setPen(QPen(qtColour(Colour::white(0.35)), 1.5));
  p.drawRoundedRect(body.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
  p.setPen(Qt::NoPen);

  QPainterPath level;
  level.addRoundedRect(QRectF(inset, inset, levelWidth(percent_), innerHeight), 6, 6);
  Glow::draw(p, level, qtColour(accent_.top.withOpacity(0.7)), 6);
  QLinearGradient fill(0, inset, 0, inset + innerHeight);
  fill.setColorAt(0, qtColour(accent_.top));
  fill.setColorAt(1, qtColour(accent_.bottom));
  p.fillPath(level, fill);

  if (limit_) p.fillRect(QRectF(markX(*limit_), 1, markWidth, bodyHeight - 2), qtColour(Colour::white(0.85)));
  if (charging_) {
    const QRectF frame(0, 0, bodyWidth, bodyHeight);
    Icons::draw(p, "bolt.fill", frame.translated(0, 1), 13, qtColour(Colour::black(0.3)));
    Icons::draw(p, "bolt.fill", frame, 13, Qt::white);
  }
  QPainterPath tip;
  tip.addRoundedRect(QRectF(bodyWidth + 2, (bodyHeight - 10) / 2, 3, 10), 1.5, 1.5);
  p.fillPath(tip, qtColour(Colour::white(0.35)));
}
