#include "visual/views/AmbientVideo.hpp"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QWindow>

AmbientVideo::AmbientVideo(AmbientMood mood, QWidget* parent, std::unique_ptr<AmbientPlayer> player,
                           const QString& movieFolder)
    : QWidget(parent), mood_(mood), player_(std::move(player)), screen_(this, [this] { updatePlayback(); }) {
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

bool AmbientVideo::onScreen() const { return OnScreen::test(this); }

void AmbientVideo::updatePlayback() {
  const bool visible = onScreen();
  if (visible && hasMovie_) player_->play();
  else player_->pause();
  watchdog_.stop();
  if (visible) watchdog_.start();
}

void AmbientVideo::showEvent(QShowEvent*) {
  screen_.follow();
  updatePlayback();
}

void AmbientVideo::hideEvent(QHideEvent*) { updatePlayback(); }

bool AmbientVideo::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::ParentChange) {
    screen_.follow();
    updatePlayback();
  }
  return handled;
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
