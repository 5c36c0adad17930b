/*
 * Paints a capsule inside a margin kept for its glow, and hides that margin from layouts. The slot
 * stands in the layout at the capsule's size, while the content becomes a child of the host and is
 * laid over it. Events of the slot, the host and the widgets between them keep the content's place
 * and visibility in step.
 */
#include "visual/views/PillButton.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

PillButton::PillButton(const QString& text, bool prominent, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent) {
  setText(text);
  setFont(BundledFonts::font(Fonts::control.weighted(FontToken::Weight::semibold)));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setProminent(bool prominent) {
  prominent_ = prominent;
  update();
}

void PillButton::setAccent(const Accent& accent) {
  accent_ = accent;
  update();
}

PillButtonLook PillButton::look() const { return PillButtonLook::of(prominent_, isEnabled(), isDown(), accent_); }

QRectF PillButton::capsule() const { return QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin); }

QSize PillButton::sizeHint() const {
  const QFontMetricsF m(font());
  const double w = m.horizontalAdvance(text()) + 2 * PillButtonLook::kPaddingX;
  const double h = m.height() + 2 * PillButtonLook::kPaddingY;
  // Rounded up before the margins are added, so the text keeps its room: a capsule 80.2 wide gives
  // 81 + 20 = 101.
  return QSize(int(std::ceil(w)) + 2 * kGlowMargin, int(std::ceil(h)) + 2 * kGlowMargin);
}

void PillButton::paintEvent(QPaintEvent*) {
  const PillButtonLook l = look();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(l.opacity);
  const QRectF c = capsule();
  const QPainterPath shape = capsuleShape(c);
  Glow::draw(p, shape, qtColour(l.shadow), PillButtonLook::kShadowRadius, QPointF(0, PillButtonLook::kShadowOffsetY));
  QLinearGradient fill(c.topLeft(), c.bottomLeft());
  fill.setColorAt(0, qtColour(l.fillTop));
  fill.setColorAt(1, qtColour(l.fillBottom));
  p.fillPath(shape, fill);
  p.setPen(QPen(qtColour(l.border), 1));
  p.setBrush(Qt::NoBrush);
  // Inset by half the pen's width, which keeps the whole stroke within the capsule.
  p.drawPath(capsuleShape(c.adjusted(0.5, 0.5, -0.5, -0.5)));
  p.setPen(qtColour(l.foreground));
  p.setFont(font());
  p.drawText(c, Qt::AlignCenter, text());
}

bool PillButton::hitButton(const QPoint& pos) const { return capsuleShape(capsule()).contains(QPointF(pos)); }

PillSlot::PillSlot(QWidget* content, QWidget* host, QWidget* parent)
    : QWidget(parent), content_(content), host_(host) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  content_->setParent(host_);
  // It shows only while the slot does.
  content_->hide();
  host_->installEventFilter(this);
  shownHint_ = content_->sizeHint();
}

QSize PillSlot::sizeHint() const {
  const int m = PillButton::kGlowMargin;
  const QSize hint = content_->sizeHint();
  // A content hint of 101 × 40 gives a slot of 81 × 20; one smaller than the margins gives 0, not
  // a negative size.
  return {std::max(0, hint.width() - 2 * m), std::max(0, hint.height() - 2 * m)};
}

void PillSlot::place() {
  // `mapTo` needs the host as an ancestor, which the slot may not have before it is put in its
  // layout.
  if (!host_->isAncestorOf(this)) return;
  const int m = PillButton::kGlowMargin;
  // A slot at (30, 20) of 81 × 20 puts the content at (20, 10) with 101 × 40.
  content_->setGeometry(QRect(mapTo(host_, QPoint(0, 0)), size()).adjusted(-m, -m, m, m));
  content_->raise();
}

// Runs again at each new parent; Qt keeps a filter installed twice only once.
void PillSlot::watch() {
  // The slot moves with every ancestor up to the host.
  for (QWidget* w = parentWidget(); w && w != host_; w = w->parentWidget()) w->installEventFilter(this);
}

void PillSlot::follow() {
  // Asked relative to the host, so a host that is itself hidden does not count as the slot being
  // hidden.
  const bool shown = host_->isAncestorOf(this) && isVisibleTo(host_);
  if (shown) place();
  // Acts only where the content's own hidden flag disagrees, after `place` has moved it.
  if (content_->isHidden() == shown) content_->setVisible(shown);
}

bool PillSlot::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  switch (e->type()) {
    case QEvent::ParentChange:
      watch();
      follow();
      break;
    case QEvent::Move:
    case QEvent::Resize: place(); break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent: follow(); break;
    default: break;
  }
  return handled;
}

bool PillSlot::eventFilter(QObject* watched, QEvent* e) {
  // `updateGeometry` can bring the host another layout request; comparing with the last hint keeps
  // the two from going round for ever.
  if (watched == host_ && e->type() == QEvent::LayoutRequest && content_->sizeHint() != shownHint_) {
    // The content changed its size (a new title): the slot follows.
    shownHint_ = content_->sizeHint();
    updateGeometry();
  }
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize: place(); break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (watched != host_) follow();  // an ancestor between the slot and the host came or went
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}
