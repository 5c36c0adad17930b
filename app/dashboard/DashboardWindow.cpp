#include "dashboard/DashboardWindow.hpp"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "model/AppInfo.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/ScreenFit.hpp"
#include "platform/Log.hpp"

DashboardWindow::DashboardWindow(DashboardSource& source, SettingsSuite& frames, DashboardEnvironment environment)
    : source_(source), frames_(frames), environment_(std::move(environment)) {
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(400);
  QObject::connect(&saveTimer_, &QTimer::timeout, this, [this] { saveFrame(); });
}

DashboardWindow::~DashboardWindow() {
  if (host_) {
    host_->removeEventFilter(this);
    if (auto* handle = host_->windowHandle()) handle->removeEventFilter(this);
  }
}

void DashboardWindow::show(DashboardTab tab, const std::optional<std::string>& selected, const QScreen* from) {
  state_.tab = tab;
  state_.selectedEvent = selected;
  if (!host_) create(from);
  // Opened again, it comes back where it was left, kept inside that screen; on the primary
  // screen where that screen is gone.
  else if (host_->isHidden()) put(ScreenFit::inside(*host_, host_->size()));
  if (host_->isMinimized()) host_->setWindowState(host_->windowState() & ~Qt::WindowMinimized);
  host_->show();
  host_->refresh();
  host_->raise();
  host_->activateWindow();
  updateVisible();
}

void DashboardWindow::setDisplay(bool reduceMotion, bool reduceTransparency) {
  if (environment_.reduceMotion == reduceMotion && environment_.reduceTransparency == reduceTransparency) return;
  environment_.reduceMotion = reduceMotion;
  environment_.reduceTransparency = reduceTransparency;
  if (!host_) return;
  host_->dashboard()->environmentChanged();
  host_->refresh();
}

void DashboardWindow::create(const QScreen* from) {
  // Closing the window hides it; the application goes on.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  host_ = std::make_unique<DashboardHost>(source_, state_, environment_);
  host_->setWindowTitle(QString::fromUtf8(AppInfo::name.data(), static_cast<qsizetype>(AppInfo::name.size())));
  host_->setAttribute(Qt::WA_DeleteOnClose, false);
  host_->setAttribute(Qt::WA_StyledBackground, false);
  // Dark whatever the desktop's theme: the colours behind and on the window's own widgets.
  QPalette dark = host_->palette();
  dark.setColor(QPalette::Window, qtColour(Palette::windowBottom));
  dark.setColor(QPalette::Base, qtColour(Palette::windowBottom));
  dark.setColor(QPalette::WindowText, qtColour(Palette::text));
  dark.setColor(QPalette::Text, qtColour(Palette::text));
  dark.setColor(QPalette::ButtonText, qtColour(Palette::text));
  dark.setColor(QPalette::Button, qtColour(Palette::windowTop));
  host_->setPalette(dark);

  // A saved frame goes back to the screen it lies on; without one the window is centred on the
  // first screen: the one it was opened from, else the primary one. Its frame is estimated until
  // the window manager has framed the window: then it is placed again as it would have been.
  opening_ = Opening{DashboardFrame::read(frames_.value(DashboardFrame::settingsKey)), from};
  placeAsOpened();
  frameWatch_ = std::make_unique<ScreenFit::FrameWatch>(*host_, [this] {
    if (opening_) placeAsOpened();
    else put(ScreenFit::inside(*host_, host_->size()));
    opening_.reset();
  });

  host_->installEventFilter(this);
  host_->winId();
  if (auto* handle = host_->windowHandle()) handle->installEventFilter(this);
}

void DashboardWindow::placeAsOpened() {
  std::vector<Rect> screens;
  for (auto* screen : QGuiApplication::screens()) screens.push_back(ScreenFit::rectOf(screen->availableGeometry()));
  const QList<QScreen*> present = QGuiApplication::screens();
  const QScreen* from = opening_->from;
  const QScreen* first = from && present.contains(const_cast<QScreen*>(from)) ? from : QGuiApplication::primaryScreen();
  if (first) screens.insert(screens.begin(), ScreenFit::rectOf(first->availableGeometry()));
  const auto frame = DashboardFrame::place(opening_->saved, screens, ScreenFit::frameOf(*host_));
  put(QRect(frame.x, frame.y, frame.width, frame.height));
}

void DashboardWindow::put(const QRect& placed) {
  // A screen smaller than the window's minimum size holds the window all the same: the
  // minimum gives way (the host sets it back where the screen has room).
  if (placed.width() < host_->minimumWidth() || placed.height() < host_->minimumHeight())
    host_->setMinimumSize(std::min(placed.width(), host_->minimumWidth()),
                          std::min(placed.height(), host_->minimumHeight()));
  if (placed != host_->geometry()) host_->setGeometry(placed);
}

bool DashboardWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
      // After the event has been handled, so the window's flags are up to date.
      QMetaObject::invokeMethod(this, [this] { updateVisible(); }, Qt::QueuedConnection);
      if (event->type() == QEvent::Hide && watched == host_.get()) saveFrame();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == host_.get() && host_->isVisible()) saveTimer_.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void DashboardWindow::updateVisible() {
  if (!host_) return;
  auto* handle = host_->windowHandle();
  const bool visible = host_->isVisible() && !host_->isMinimized() && handle && handle->isExposed();
  if (visible == state_.visible) return;
  state_.visible = visible;
  host_->refresh();
}

void DashboardWindow::saveFrame() {
  saveTimer_.stop();
  if (!host_ || host_->isMinimized()) return;
  const QRect g = host_->geometry();
  const DashboardFrame frame{g.x(), g.y(), g.width(), g.height()};
  if (DashboardFrame::read(frames_.value(DashboardFrame::settingsKey)) == frame) return;
  try {
    frames_.set(DashboardFrame::settingsKey, frame.json());
  } catch (const std::exception& e) {
    Log::category("dashboard")->warn("window frame not saved: {}", e.what());
  }
}
