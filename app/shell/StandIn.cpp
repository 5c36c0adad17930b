/*
 * Draws the status label as a rounded pill in a small window of its own and turns clicks on it
 * into a signal or the menu. sizeHint and paintEvent share one set of measures, so a new label
 * resizes the window to just what is painted. Since the window hangs from the right edge, each
 * change of width or of the screens leads back to place. A click also records where the window
 * really stands, which onScreen then prefers.
 */
#include "shell/StandIn.hpp"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "visual/Palette.hpp"
#include "visual/WindowFit.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/ScreenFit.hpp"

namespace {
constexpr int kHeight = 26;
constexpr int kIcon = 18;
constexpr int kPadding = 8;
constexpr int kSpacing = 3;
constexpr int kTextSize = 13;
constexpr int kScreenGap = 4;

QFont labelFont() {
  QFont font(BundledFonts::kInter);
  font.setPixelSize(kTextSize);
  font.setWeight(QFont::Medium);
  return font;
}
}  // namespace

StandIn::StandIn(QMenu* menu) : QWidget(nullptr), menu_(menu) {
  // A click must not take the focus from the window the user works in, hence the no-focus flag
  // here and showing without activation below.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("statusStandIn"));
  resize(sizeHint());
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // A screen plugged in later has to be watched as well, or changes to its size or panels would go
  // unnoticed.
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    watch(screen);
    screensChanged();
  });
  connect(app, &QGuiApplication::screenRemoved, this, &StandIn::screensChanged);
  connect(app, &QGuiApplication::primaryScreenChanged, this, &StandIn::screensChanged);
  for (const QScreen* screen : QGuiApplication::screens()) watch(screen);
}

void StandIn::watch(const QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &StandIn::screensChanged);
  connect(screen, &QScreen::availableGeometryChanged, this, &StandIn::screensChanged);
}

void StandIn::screensChanged() {
  // Qt tells of one change in several signals (a screen gone, then another made primary):
  // one placement after them all.
  if (placing_) return;
  // The flag drops when the queued call runs, so a change after that queues a new one. A hidden
  // window is left alone here; the status item places it before showing it.
  placing_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        placing_ = false;
        if (isVisible()) place();
      },
      Qt::QueuedConnection);
}

QString StandIn::text() const {
  const auto text = label_.text();
  return text ? QString::fromStdString(*text) : QString();
}

// With a text 40 pixels wide the width is 8 + 8 + 18 + 40 + 3 = 77; without text the gap goes too,
// leaving 34.
QSize StandIn::sizeHint() const {
  const QString shown = text();
  int width = kPadding * 2 + kIcon;
  if (!shown.isEmpty()) width += QFontMetrics(labelFont()).horizontalAdvance(shown) + kSpacing;
  return {width, kHeight};
}

void StandIn::setLabel(const MenuBarLabelView& label) {
  if (label == label_) return;
  label_ = label;
  setAccessibleName(QString::fromUtf8(label_.accessibleName().data(), static_cast<qsizetype>(label_.accessibleName().size())));
  setAccessibleDescription(QString::fromStdString(label_.accessibleValue()));
  const QSize size = sizeHint();
  if (size != this->size()) {
    resize(size);
    // A resize keeps the left edge, so a longer label would grow past the right margin unless the
    // window is placed again.
    if (isVisible()) place();
  }
  update();
}

void StandIn::place() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // At the top right of the free area; a long label keeps it on the screen all the same.
  const Rect free = ScreenFit::rectOf(screen->availableGeometry());
  // With the free area's right edge at 1920 and its top at 30, a window 77 wide goes to x = 1920 -
  // 77 - 4 = 1839 and y = 34.
  const Rect placed = WindowFit::inside(
      Rect{free.right() - width() - kScreenGap, free.y + kScreenGap, double(width()), double(height())}, free);
  move(int(placed.x), int(placed.y));
}

void StandIn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp and
  // isn't cut at the window's edge.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2.0, kHeight / 2.0);
  painter.fillPath(shape, qtColour(Palette::windowTop));
  painter.setPen(QPen(qtColour(Palette::cardEdge), 1));
  painter.drawPath(shape);
  int x = kPadding;
  const QString shown = text();
  if (!shown.isEmpty()) {
    painter.setFont(labelFont());
    painter.setPen(qtColour(Palette::text));
    const int w = QFontMetrics(labelFont()).horizontalAdvance(shown);
    painter.drawText(QRect(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    // For that 40-pixel text the icon starts at 8 + 40 + 3 = 51 and ends at 69, which leaves the
    // same padding of 8 on the right.
    x += w + kSpacing;
  }
  Icons::draw(painter, label_.symbol(), QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), kIcon,
              qtColour(Palette::text));
}

QRect StandIn::onScreen() const {
  // A move since the click (the screens changed) makes the window system's word the newer one.
  if (clicked_ && pos() == clickedAtPos_) return QRect(clickedOrigin_, size());
  return frameGeometry();
}

void StandIn::mousePressEvent(QMouseEvent* event) {
  // Recorded before the signal goes out, because its receiver asks onScreen for the anchor during
  // the emit. A click at (1850, 40) on screen and (11, 6) in the window gives the origin (1839,
  // 34).
  clickedOrigin_ = (event->globalPosition() - event->position()).toPoint();
  clickedAtPos_ = pos();
  clicked_ = true;
  if (event->button() == Qt::LeftButton) {
    Q_EMIT activated();
  } else if (event->button() == Qt::RightButton && menu_) {
    menu_->popup(event->globalPosition().toPoint());
  }
  event->accept();
}
