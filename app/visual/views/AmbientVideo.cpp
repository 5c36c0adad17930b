#include "visual/views/AmbientVideo.hpp"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QWindow>

AmbientVideo::AmbientVideo(AmbientMood mood, QWidget* parent, std::unique_ptr<AmbientPlayer> player,
                           const QString& movieFolder)
    : QWidget(parent), mood_(mood), player_(std::move(player)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  watchdog_.setSingleShot(true);
  watchdog_.setInterval(kWatchdogMilliseconds);
  connect(&watchdog_, &QTimer::timeout, this, &AmbientVideo::updatePlayback);
  const QString path = moviePath(mood, movieFolder);
  hasMovie_ = QFile::exists(path);
  if (hasMovie_) {
    player_->onFrame = [this](const QImage& image) {
      frame_ = image;
      update();
    };
    player_->setSource(path);
  }
}

QString AmbientVideo::moviePath(AmbientMood mood, const QString& movieFolder) {
  return movieFolder + "/" + QString::fromUtf8(rawValue(mood).data(), qsizetype(rawValue(mood).size())) + ".ogv";
}

bool AmbientVideo::onScreen() const {
  if (!isVisible()) return false;
  const QWidget* top = window();
  if (top->isMinimized()) return false;
  const QWindow* handle = top->windowHandle();
  return handle && handle->isExposed();
}

void AmbientVideo::updatePlayback() {
  const bool visible = onScreen();
  if (visible && hasMovie_) player_->play();
  else player_->pause();
  watchdog_.stop();
  if (visible) watchdog_.start();
}

void AmbientVideo::watchWindow() {
  QWidget* top = window();
  if (watchedWidget_ != top) {
    if (watchedWidget_) watchedWidget_->removeEventFilter(this);
    watchedWidget_ = top;
    if (top != this) top->installEventFilter(this);
  }
  QWindow* handle = top->windowHandle();
  if (watchedWindow_ != handle) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = handle;
    if (handle) handle->installEventFilter(this);
  }
}

void AmbientVideo::showEvent(QShowEvent*) {
  watchWindow();
  updatePlayback();
}

void AmbientVideo::hideEvent(QHideEvent*) { updatePlayback(); }

bool AmbientVideo::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::ParentChange) {
    watchWindow();
    updatePlayback();
  }
  return handled;
}

bool AmbientVideo::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
      // The window's own handling comes first; the playback follows its new state.
      QTimer::singleShot(0, this, [this] {
        watchWindow();
        updatePlayback();
      });
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}

void AmbientVideo::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  // Cover the view and crop, never letterbox.
  const QSizeF source = frame_.size();
  const double scale = std::max(width() / source.width(), height() / source.height());
  const QSizeF shown(width() / scale, height() / scale);
  const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                    shown.height());
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), frame_, crop);
}
