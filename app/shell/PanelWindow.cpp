#include "shell/PanelWindow.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

#include "shell/Activation.hpp"
#include "shell/model/PanelPlacement.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/ScreenFit.hpp"

namespace {

/// A click on the status item that closes the pop-up (outside it) must not open it again.
constexpr qint64 kReopenGuardMs = 250;

QScreen* screenOf(const std::optional<QRect>& anchor) {
  if (anchor)
    if (QScreen* screen = QGuiApplication::screenAt(anchor->center())) return screen;
  return QGuiApplication::primaryScreen();
}

}  // namespace

PanelWindow::PanelWindow(PanelContent* content, std::function<PanelHostFields(std::optional<double>)> inputs,
                         std::function<void(bool)> live)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
      content_(content),
      inputs_(std::move(inputs)),
      live_(std::move(live)) {
  setObjectName(QStringLiteral("panelWindow"));
  setProperty(levelProperty, level);
  setFixedWidth(int(PanelPlacement::width));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->setWidget(content_);
  // The content's height changes on its own too (a card's rows arrive): the open window follows.
  content_->installEventFilter(this);
  // The scroll area paints its widget's background; the window's gradient shows through instead.
  content_->setAutoFillBackground(false);
  layout->addWidget(scroll_);
}

std::optional<double> PanelWindow::availableHeight(const std::optional<QRect>& anchor) const {
  // The panel's own screen decides, so it fits a smaller screen than the main one.
  if (const QScreen* screen = screenOf(anchor)) return double(screen->availableGeometry().height());
  return std::nullopt;
}

void PanelWindow::fit(const std::optional<QRect>& anchor) {
  const PanelHostFields fresh = inputs_(availableHeight(anchor));
  maxHeight_ = fresh.maxHeight;
  content_->setInputs(fresh);
  place(anchor);
}

void PanelWindow::place(const std::optional<QRect>& anchor) {
  const int contentWidth = int(PanelPlacement::width);
  const int wanted = std::max({1, content_->minimumSizeHint().height(),
                               content_->hasHeightForWidth() ? content_->heightForWidth(contentWidth)
                                                             : content_->sizeHint().height()});
  const int height = std::min(wanted, int(maxHeight_));
  setFixedHeight(height);
  // Content that fits never scrolls, whatever the scroll area's first layout pass thinks.
  scroll_->setVerticalScrollBarPolicy(wanted > height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  layout()->activate();
  content_->resize(contentWidth, wanted);
  if (const QScreen* screen = screenOf(anchor)) {
    const Rect frame = PanelPlacement::frame(anchor ? std::optional(ScreenFit::rectOf(*anchor)) : std::nullopt,
                                             ScreenFit::rectOf(screen->availableGeometry()), height);
    move(int(frame.x), int(frame.y));
  }
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QWidget::eventFilter(watched, event);
  if (watched == content_ && event->type() == QEvent::LayoutRequest && isVisible() && !placing_) {
    placing_ = true;
    place(anchor_);
    placing_ = false;
  }
  return handled;
}

void PanelWindow::toggle(const std::optional<QRect>& anchor) {
  if (isVisible()) {
    hide();
    return;
  }
  if (closedAt_.isValid() && closedAt_.elapsed() < kReopenGuardMs) return;
  open(anchor);
}

void PanelWindow::open(const std::optional<QRect>& anchor) {
  anchor_ = anchor;
  fit(anchor);
  show();
  Activation::apply(*this);
}

void PanelWindow::refresh() {
  if (isVisible()) fit(anchor_);
}

void PanelWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (live_) live_(true);
}

void PanelWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  closedAt_.start();
  if (live_) live_(false);
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PanelWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, qtColour(Palette::windowTop));
  gradient.setColorAt(1, qtColour(Palette::windowBottom));
  painter.fillRect(rect(), gradient);
}
