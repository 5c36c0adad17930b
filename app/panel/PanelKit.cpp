#include "panel/PanelKit.hpp"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "panel/PanelMotion.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace PanelKit {

namespace {
/// The panel's figures roll over the same ease as its percentage.
constexpr double kRollSeconds = 0.35;
}  // namespace

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString unbroken(const QString& text) {
  QString out = text;
  for (qsizetype i = 1; i + 1 < out.size(); ++i)
    if (out[i] == u'-' && out[i - 1].isLetterOrNumber() && out[i + 1].isLetterOrNumber()) out[i] = QChar(0x2011);
  return out;
}

QLabel* label(const QString& text, const FontToken& font, const Colour& colour, bool wrap, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  l->setFont(BundledFonts::font(font));
  l->setWordWrap(wrap);
  // Its own colour, also inside a button (whose children would take the button's text colour).
  l->setForegroundRole(QPalette::WindowText);
  setColour(l, colour);
  if (wrap) {
    // Wrapped text takes the height its width needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    l->setSizePolicy(policy);
  }
  return l;
}

RollingLabel* rollingLabel(const QString& text, const FontToken& font, const Colour& colour, AnimationClock clock,
                           QWidget* parent) {
  auto* l = new RollingLabel(std::move(clock), kRollSeconds, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(BundledFonts::font(font));
  l->setForegroundRole(QPalette::WindowText);
  setColour(l, colour);
  l->setText(text);
  return l;
}

void setColour(QLabel* label, const Colour& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, qtColour(colour));
  label->setPalette(p);
}

QString plainToolTip(const QString& text) {
  // Qt guesses rich text in tooltips; escaping keeps names from outside as written.
  return text.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}

void tighten(QBoxLayout* layout, int left, int top, int right, int bottom, int spacing) {
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(spacing);
}

}  // namespace PanelKit

IconTile::IconTile(const std::string& symbol, const Colour& colour, double wash, double symbolSize, QWidget* parent)
    : QWidget(parent), symbol_(symbol), colour_(colour), wash_(wash), symbolSize_(symbolSize) {
  setFixedSize(28, 28);
  setAccessibleName(QString());
}

void IconTile::set(const std::string& symbol, const Colour& colour) {
  if (symbol == symbol_ && colour == colour_) return;
  symbol_ = symbol;
  colour_ = colour;
  update();
}

void IconTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(roundedShape(rect(), 8), qtColour(colour_.withOpacity(colour_.opacity * wash_)));
  Icons::draw(p, symbol_, rect(), symbolSize_ + 2, qtColour(colour_));
}

Hairline::Hairline(int leadingInset, QWidget* parent) : QWidget(parent), inset_(leadingInset) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(inset_, 0, width() - inset_, 1), qtColour(Palette::hairline));
}

ClickRow::ClickRow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

void ClickRow::setAction(std::function<void()> action) {
  const bool had = static_cast<bool>(action_);
  action_ = std::move(action);
  // The row looks different only when it gains or loses an action (each reading hands it anew).
  if (had == static_cast<bool>(action_) && testAttribute(Qt::WA_SetCursor)) return;
  setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void ClickRow::setHoverWash(double opacity, bool hoverWithoutAction) {
  wash_ = opacity;
  hoverWithoutAction_ = hoverWithoutAction;
  update();
}

void ClickRow::click() {
  if (action_) {
    auto action = action_;  // the action may replace this row's inputs
    action();
  }
}

void ClickRow::paintEvent(QPaintEvent*) {
  if (!hover_ || (!action_ && !hoverWithoutAction_)) return;
  QPainter p(this);
  p.fillRect(rect(), qtColour(Colour::white(wash_)));
}

void ClickRow::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void ClickRow::leaveEvent(QEvent*) {
  hover_ = false;
  pressed_ = false;
  update();
}

void ClickRow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && action_) {
    pressed_ = true;
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void ClickRow::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    e->accept();
    click();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

FooterButton::FooterButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFont(BundledFonts::font(Fonts::control));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text);
}

void FooterButton::setSymbol(const std::string& symbol) {
  symbol_ = symbol;
  updateGeometry();
  update();
}

QSize FooterButton::sizeHint() const {
  const QFontMetricsF m(font());
  const double content = symbol_.empty() ? m.horizontalAdvance(text()) : 14;
  return QSize(int(std::ceil(content + 16)), int(std::ceil(m.height() + 8)));
}

void FooterButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool down = isDown();
  p.setOpacity(isEnabled() ? 1 : 0.4);
  p.fillPath(capsuleShape(rect()), qtColour(Colour::white(down ? 0.12 : 0.0001)));
  const QColor ink = qtColour(down ? Palette::text : Palette::textSecondary);
  const QRectF inner = QRectF(rect()).adjusted(8, 4, -8, -4);
  if (!symbol_.empty()) {
    Icons::draw(p, symbol_, inner, 14, ink);
    return;
  }
  p.setPen(ink);
  p.setFont(font());
  p.drawText(inner, Qt::AlignCenter, text());
}

TextButton::TextButton(const QString& text, const Colour& colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
  setText(text);
  setFont(BundledFonts::font(FontToken{12, FontToken::Weight::semibold}));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text);
}

QSize TextButton::sizeHint() const {
  const QFontMetricsF m(font());
  return QSize(int(std::ceil(m.horizontalAdvance(text()))) + 1, int(std::ceil(m.height())));
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1) : 0.4);
  p.setPen(qtColour(colour_));
  p.setFont(font());
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}
